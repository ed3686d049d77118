# Cross build for 32-bit Windows with mingw-w64's posix thread model.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QMC_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${QMC_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${QMC_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${QMC_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QMC_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Every test and tool runs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/wine)
