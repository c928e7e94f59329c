# Cross-builds the 32-bit Windows program with Debian's mingw-w64 (i686) and runs
# what it builds under 32-bit Wine, where the kernel can run 32-bit programs.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CIALO_MINGW_PREFIX i686-w64-mingw32)
set(CIALO_WINDOWS_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
