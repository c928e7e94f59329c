# Cross-builds the 64-bit Windows program from the same sources with Debian's
# mingw-w64 (x86_64) and runs what it builds under 64-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CIALO_MINGW_PREFIX x86_64-w64-mingw32)
set(CIALO_WINDOWS_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
