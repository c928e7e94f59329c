# The Windows installer, made by `cpack -G NSIS` with Debian's makensis from
# our own template (NSIS.template.in beside this file): per user by default,
# for the whole machine on request, in Polish or English.

# CPack looks for NSIS.template.in here before its own.
list(PREPEND CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
# The installer's own stub matches the program it carries.
# The registry view of its install for everyone, and the view where the other
# architecture's installer keeps its own.
if(CIALO_WINDOWS_ARCH STREQUAL "win64")
  set(CPACK_CIALO_NSIS_TARGET amd64-unicode)
  set(CPACK_CIALO_NSIS_PROGRAM_FILES "$PROGRAMFILES64")
  set(CPACK_CIALO_NSIS_VIEW 64)
  set(CPACK_CIALO_NSIS_OTHER_VIEW 32)
else()
  set(CPACK_CIALO_NSIS_TARGET x86-unicode)
  set(CPACK_CIALO_NSIS_PROGRAM_FILES "$PROGRAMFILES")
  set(CPACK_CIALO_NSIS_VIEW 32)
  set(CPACK_CIALO_NSIS_OTHER_VIEW 64)
endif()
set(CPACK_CIALO_NSIS_ICON ${PROJECT_SOURCE_DIR}/resources/cialo.ico)
set(CPACK_CIALO_NSIS_BITMAP ${PROJECT_SOURCE_DIR}/resources/windows/installer.bmp)
# The copyright line of the program's version resource, for the installer's.
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/windows/version.rc.in copyright
     REGEX "VALUE \"LegalCopyright\"")
string(REGEX REPLACE ".*\"LegalCopyright\", \"([^\"]*)\".*" "\\1" CPACK_CIALO_NSIS_COPYRIGHT "${copyright}")
