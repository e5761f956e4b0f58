# Windows x86-64: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
set(KESTRAN_MINGW_TARGET x86_64-w64-mingw32)
set(KESTRAN_MINGW_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
