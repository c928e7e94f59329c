# Makes the release archive and the installer with one cpack run, and unpacks
# the archive's program beside them, for the installer's tests to compare with;
# and in older/ the installer as an older version, 0.9.0.
#   cmake -DCPACK=... -DCONFIG=... -DOUT=... -DEXPECTED=cialo-VERSION-ARCH -P make-installer.cmake
file(REMOVE_RECURSE ${OUT})
# strip stamps the time into the program's header: one time for both packages.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP now "%s" UTC)
  set(ENV{SOURCE_DATE_EPOCH} ${now})
endif()
execute_process(COMMAND ${CPACK} -G "ZIP;NSIS" --config ${CONFIG} -B ${OUT}
                RESULT_VARIABLE made OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
foreach(package ${EXPECTED}.zip ${EXPECTED}-setup.exe)
  if(NOT EXISTS ${OUT}/${package})
    message(FATAL_ERROR "cpack made no ${package}:\n${output}")
  endif()
endforeach()
# An installer of an older version, for installing a newer one over it.
execute_process(COMMAND ${CPACK} -G NSIS --config ${CONFIG} -B ${OUT}/older
                        -D CPACK_PACKAGE_VERSION=0.9.0 -D CPACK_PACKAGE_VERSION_MAJOR=0
                        -D CPACK_PACKAGE_VERSION_MINOR=9 -D CPACK_PACKAGE_VERSION_PATCH=0
                RESULT_VARIABLE made OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "-[0-9.]+-" "-0.9.0-" older ${EXPECTED}-setup.exe)
if(NOT made EQUAL 0 OR NOT EXISTS ${OUT}/older/${older})
  message(FATAL_ERROR "cpack made no older installer ${older}:\n${output}")
endif()
file(MAKE_DIRECTORY ${OUT}/zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${OUT}/${EXPECTED}.zip WORKING_DIRECTORY ${OUT}/zip)
file(SIZE ${OUT}/${EXPECTED}-setup.exe size)
message(STATUS "${OUT}/${EXPECTED}-setup.exe: ${size} bytes")
