# Run by cpack once it has installed what it packages (CPACK_PRE_BUILD_SCRIPTS):
# with a signing certificate and key, the programs in the staging folder are
# signed, stripped already, before any archive or installer takes them.
if(NOT CPACK_CIALO_SIGNING_CERTIFICATE)
  return()
endif()
include(${CPACK_CIALO_SOURCE_DIR}/cmake/Sign.cmake)
set(CIALO_OSSLSIGNCODE ${CPACK_CIALO_OSSLSIGNCODE})
set(CIALO_SIGNING_CERTIFICATE ${CPACK_CIALO_SIGNING_CERTIFICATE})
set(CIALO_SIGNING_KEY ${CPACK_CIALO_SIGNING_KEY})
set(CIALO_SIGNING_TIMESTAMP_URL ${CPACK_CIALO_SIGNING_TIMESTAMP_URL})
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe)
foreach(program IN LISTS programs)
  cialo_sign(${program})
endforeach()
