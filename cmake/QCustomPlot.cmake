# QCustomPlot, the charts' widget, as the target kestran_qcustomplot: Debian's library where
# it is installed for the target (libqcustomplot-dev); else compiled into the program from its
# source file, which scripts/qt-windows puts beside Qt for Windows (KESTRAN_QCUSTOMPLOT_SOURCE).
set(KESTRAN_QCUSTOMPLOT_SOURCE "" CACHE PATH
    "QCustomPlot's source folder (qcustomplot.cpp), for a target without its library")
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
if(KESTRAN_QCUSTOMPLOT_SOURCE)
    add_library(kestran_qcustomplot STATIC ${KESTRAN_QCUSTOMPLOT_SOURCE}/qcustomplot.cpp)
    set_target_properties(kestran_qcustomplot PROPERTIES AUTOMOC ON)
    # Not ours to warn about: it is compiled as it comes.
    target_compile_options(kestran_qcustomplot PRIVATE -w)
    target_include_directories(kestran_qcustomplot SYSTEM PUBLIC ${KESTRAN_QCUSTOMPLOT_SOURCE})
    target_link_libraries(kestran_qcustomplot PUBLIC Qt6::Widgets Qt6::PrintSupport)
else()
    find_package(QCustomPlotQt6 REQUIRED)
    add_library(kestran_qcustomplot INTERFACE)
    target_link_libraries(kestran_qcustomplot INTERFACE QCustomPlotQt6::QCustomPlotQt6)
endif()
