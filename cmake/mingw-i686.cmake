# Windows 32-bit x86: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(KESTRAN_MINGW_TARGET i686-w64-mingw32)
set(KESTRAN_MINGW_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
