# The sample profiles beside the executables. A sample goes only where no file of its name
# is, so a profile that the user edited or added there survives every build; a sample that
# the user deleted comes back.
#
# kestran_sample_profiles(TARGET SAMPLES DESTINATION) adds TARGET, built with ALL, that
# brings DESTINATION up to date from the folder SAMPLES.
function(kestran_sample_profiles target samples destination)
    add_custom_target(${target} ALL
        COMMAND ${CMAKE_COMMAND} -DSAMPLES=${samples} -DDESTINATION=${destination}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        COMMENT "Adding sample profiles missing from ${destination}"
        VERBATIM)
endfunction()

# Run as a script (cmake -P): the copying itself.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_policy(VERSION 3.25)
    file(MAKE_DIRECTORY ${DESTINATION})
    file(GLOB names RELATIVE ${SAMPLES} ${SAMPLES}/*)
    foreach(name IN LISTS names)
        # A dangling link is the user's too: EXISTS alone would follow it and copy through.
        if(NOT EXISTS ${DESTINATION}/${name} AND NOT IS_SYMLINK ${DESTINATION}/${name})
            file(COPY ${SAMPLES}/${name} DESTINATION ${DESTINATION})
        endif()
    endforeach()
endif()
