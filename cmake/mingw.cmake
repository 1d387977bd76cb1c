# Cross build for Windows with Debian's MinGW-w64 (posix threads, so that
# std::thread works): apt-get install g++-mingw-w64-x86-64-posix (64-bit) or
# g++-mingw-w64-i686-posix (32-bit).  ZAZA_MINGW names the target, as the
# presets windows-x64 and windows-x86 set it: x86_64-w64-mingw32 or
# i686-w64-mingw32.
set(ZAZA_MINGW x86_64-w64-mingw32 CACHE STRING "MinGW-w64 target: x86_64-w64-mingw32 or i686-w64-mingw32")
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${ZAZA_MINGW}")
set(CMAKE_CXX_COMPILER ${ZAZA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZAZA_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZAZA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
