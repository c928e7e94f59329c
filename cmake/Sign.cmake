# Signs one Windows executable in place with osslsigncode (Authenticode,
# SHA-256), the signing time the sources' (SOURCE_DATE_EPOCH, as cpack sets it)
# so that a rebuild gives the same bytes, with a countersignature from a
# timestamp server when one is named (which no rebuild repeats).
#
#   cmake -DCIALO_SIGN_FILE=... -DCIALO_SIGNING_CERTIFICATE=cert.pem -DCIALO_SIGNING_KEY=key.pem
#         [-DCIALO_SIGNING_TIMESTAMP_URL=...] [-DCIALO_OSSLSIGNCODE=...] -P cmake/Sign.cmake

function(cialo_sign file)
  if(NOT CIALO_OSSLSIGNCODE)
    find_program(CIALO_OSSLSIGNCODE osslsigncode)
    if(NOT CIALO_OSSLSIGNCODE)
      message(FATAL_ERROR "Signing needs osslsigncode, which is not installed")
    endif()
  endif()
  foreach(pem CIALO_SIGNING_CERTIFICATE CIALO_SIGNING_KEY)
    if(NOT EXISTS "${${pem}}")
      message(FATAL_ERROR "${pem}: no file \"${${pem}}\"")
    endif()
  endforeach()
  set(time "")
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(time -time $ENV{SOURCE_DATE_EPOCH})
  endif()
  set(timestamp "")
  if(CIALO_SIGNING_TIMESTAMP_URL)
    set(timestamp -ts ${CIALO_SIGNING_TIMESTAMP_URL})
  endif()
  get_filename_component(name "${file}" NAME)
  execute_process(
    COMMAND ${CIALO_OSSLSIGNCODE} sign -certs ${CIALO_SIGNING_CERTIFICATE} -key ${CIALO_SIGNING_KEY}
            -h sha256 -n cialo ${time} ${timestamp} -in ${file} -out ${file}.signed
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    file(REMOVE ${file}.signed)
    message(FATAL_ERROR "osslsigncode could not sign ${name}:\n${output}")
  endif()
  # Written over the file, which keeps its mode.
  execute_process(COMMAND cat ${file}.signed OUTPUT_FILE ${file} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${file}.signed)
  message(STATUS "Signed ${name}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cialo_sign("${CIALO_SIGN_FILE}")
endif()
