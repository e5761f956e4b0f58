# Where `cmake --install` puts an installed Kestran (the Debian package's layout): the
# programs in bin, the bridge in lib/kestran, the samples in share/kestran, which the programs
# copy into the user's folders at first start (src/profiles/ProgramProfiles.h).
include(GNUInstallDirs)
install(TARGETS kestran-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kestran-bridge RUNTIME DESTINATION lib/kestran)
if(TARGET kestran)
    install(TARGETS kestran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES packaging/kestran.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
install(DIRECTORY config/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kestran/config)
install(DIRECTORY plans/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kestran/plans)
install(FILES scripts/demo.kcli DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestran/examples)
