# Cross-build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64).
# The runtime is linked statically, so hzplanes.exe runs without any MinGW
# DLL next to it; it needs only the msvcrt.dll that every Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HZPLANES_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${HZPLANES_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${HZPLANES_MINGW_TRIPLET}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${HZPLANES_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HZPLANES_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# For every executable of the build, not only those that src/CMakeLists.txt
# gives the static flags itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
