# What both Windows toolchains share: Debian's mingw-w64 cross compilers for the
# processor that the including toolchain file names in CIALO_MINGW_PREFIX, with
# the tests run under Wine of the matching width (CIALO_WINDOWS_ARCH).
set(CMAKE_SYSTEM_NAME Windows)

# The POSIX thread model: GoogleTest needs std::mutex, which the win32 model of
# GCC 12 does not have. Its threads library is linked in statically too.
set(CMAKE_C_COMPILER ${CIALO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CIALO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${CIALO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CIALO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable carries its own C and C++ run-time: nothing to ship beside it.
# Optimised for size, and the linker keeps only the functions and data in use:
# most of the statically linked run-time goes unused.
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-Os -g -DNDEBUG" CACHE STRING "Optimised for size, with debug information")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "Optimised for size")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--gc-sections")

# Test executables run under Wine, in a Wine prefix of the build tree's own.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-run;--arch=${CIALO_WINDOWS_ARCH};${CMAKE_BINARY_DIR}/wine/console")
