# Shared by the mingw-w64 toolchain files, which set BREVORA_MINGW_TRIPLE first.
set(CMAKE_SYSTEM_NAME Windows)

# The posix flavour: std::thread and std::mutex come from winpthreads.
set(CMAKE_C_COMPILER ${BREVORA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BREVORA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BREVORA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BREVORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One program file that runs without any runtime DLL: libgcc, libstdc++ and
# winpthreads are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
