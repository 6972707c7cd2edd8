# Cross build for 64-bit Windows with Debian's MinGW-w64 (package mingw-w64), the POSIX-threads
# variant of its compilers. Qt for Windows is built with it too (scripts/build-qt-windows.sh), so
# programs link the MinGW run-time as DLLs (libstdc++-6, libgcc_s_seh-1, libwinpthread-1), as Qt's
# own DLLs do: one run-time in the process. The tests find them through WINEPATH
# (scripts/test-windows.sh); the installer puts them beside the programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# A cross build against Qt for Windows adds its folder with -DCMAKE_FIND_ROOT_PATH=...
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
