# Read by cpack before it runs each generator (CPACK_PROJECT_CONFIG_FILE).
include(${CPACK_CIALO_SOURCE_DIR}/cmake/PackageTime.cmake)
include(${CPACK_CIALO_SOURCE_DIR}/cmake/nsis/CPackOptions.cmake)
