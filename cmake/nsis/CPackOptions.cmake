# Read by cpack for each generator it runs.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}-setup")
endif()
# With a signing certificate, makensis has the uninstaller it writes and the
# installer signed (cmake/Sign.cmake).
set(CPACK_CIALO_NSIS_SIGNING "")
if(CPACK_GENERATOR STREQUAL "NSIS" AND CPACK_CIALO_SIGNING_CERTIFICATE)
  set(sign "\"${CPACK_CIALO_CMAKE}\" -DCIALO_OSSLSIGNCODE=\"${CPACK_CIALO_OSSLSIGNCODE}\" \
-DCIALO_SIGNING_CERTIFICATE=\"${CPACK_CIALO_SIGNING_CERTIFICATE}\" \
-DCIALO_SIGNING_KEY=\"${CPACK_CIALO_SIGNING_KEY}\" \
-DCIALO_SIGNING_TIMESTAMP_URL=\"${CPACK_CIALO_SIGNING_TIMESTAMP_URL}\" \
-DCIALO_SIGN_FILE=\"%1\" -P \"${CPACK_CIALO_SOURCE_DIR}/cmake/Sign.cmake\"")
  set(CPACK_CIALO_NSIS_SIGNING "!uninstfinalize '${sign}' = 0\n!finalize '${sign}' = 0")
endif()
