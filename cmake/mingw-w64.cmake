# Cross-building for 64-bit Windows with Debian's mingw-w64 (GCC 12, C++20, std::thread through
# winpthreads):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The C and C++ run-times and winpthreads are linked in statically, so that the program and the
# DLL need no DLL beyond the system's own. A program built against the unpacked Windows package
# uses this file as well.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GLIFOZA_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${GLIFOZA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLIFOZA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${GLIFOZA_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${GLIFOZA_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${GLIFOZA_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_OBJCOPY ${GLIFOZA_MINGW_TRIPLET}-objcopy CACHE FILEPATH "")
set(CMAKE_NM ${GLIFOZA_MINGW_TRIPLET}-nm CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${GLIFOZA_MINGW_TRIPLET}-objdump CACHE FILEPATH "")

# Headers and libraries of the target only; programs (the build's own tools) of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${GLIFOZA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Every program and DLL links libgcc, libstdc++ and winpthreads in (and zlib from its archive).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

# Programs built here run under Wine: ctest and try_run start them through it.
find_program(GLIFOZA_WINE NAMES wine wine64)
if(GLIFOZA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GLIFOZA_WINE})
endif()
