# The hardening Debian gives its packages (dpkg-buildflags with all hardening
# on) and stack clash protection, for every Linux build whatever its configure
# line: a position-independent executable, full RELRO with immediate binding,
# the stack protector, format-string checks and, where the optimiser runs,
# _FORTIFY_SOURCE=2; on amd64 the marks of control-flow enforcement (CET).
# Each flag only where the compiler and linker take it.
#
# The Windows programs get the stack protector, whose checks mingw-w64 keeps in
# libssp: the flag on the link line too makes GCC link it, statically as the
# rest of the run-time. The linker marks them for ASLR and DEP on its own.
include(CheckCompilerFlag)
include(CheckLinkerFlag)
include(CheckCXXSourceCompiles)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong)
  return()
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

set(CMAKE_REQUIRED_QUIET ON)
set(flags -fstack-protector-strong -fstack-clash-protection -Wformat)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  list(APPEND flags -fcf-protection)
endif()
foreach(flag IN LISTS flags)
  string(MAKE_C_IDENTIFIER "CIALO_CXX_HAS${flag}" takes)
  check_compiler_flag(CXX ${flag} ${takes})
  if(${takes})
    add_compile_options(${flag})
  endif()
endforeach()
# Checked together: without -Wformat the compiler ignores it with a warning.
set(CMAKE_REQUIRED_FLAGS -Wformat)
check_compiler_flag(CXX -Werror=format-security CIALO_CXX_HAS_Werror_format_security)
unset(CMAKE_REQUIRED_FLAGS)
if(CIALO_CXX_HAS_Werror_format_security)
  add_compile_options(-Werror=format-security)
endif()

foreach(flag -z,relro -z,now)
  string(MAKE_C_IDENTIFIER "CIALO_LINKER_HAS${flag}" takes)
  check_linker_flag(CXX LINKER:${flag} ${takes})
  if(${takes})
    add_link_options(LINKER:${flag})
  endif()
endforeach()

# Fortification needs the optimiser, so only the optimised configurations get
# it. It is left out where the compiler fortifies already, perhaps at a higher
# level, and beside AddressSanitizer, whose checks it would bypass.
set(CMAKE_REQUIRED_FLAGS "-O2 ${CMAKE_CXX_FLAGS}")
check_cxx_source_compiles("
#include <cstdio>
#ifdef _FORTIFY_SOURCE
#error fortified already
#endif
int main() { return 0; }" CIALO_CXX_UNFORTIFIED)
unset(CMAKE_REQUIRED_FLAGS)
if(CIALO_CXX_UNFORTIFIED AND NOT CIALO_SANITIZE)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
unset(CMAKE_REQUIRED_QUIET)
