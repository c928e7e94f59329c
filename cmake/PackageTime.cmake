# Read by cpack before it packages (cmake/CPackPerGenerator.cmake): every time in
# a package is the sources' time (cmake/SourceDateEpoch.cmake), which the
# archives take for their members and strip writes into a PE header; and the
# times that archives keep in local time (a ZIP's) are kept in UTC.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  include(${CPACK_CIALO_SOURCE_DIR}/cmake/SourceDateEpoch.cmake)
  cialo_source_date_epoch(epoch ${CPACK_CIALO_SOURCE_DIR})
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
set(ENV{TZ} UTC)
