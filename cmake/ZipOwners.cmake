# Run by cpack after it packages (CPACK_POST_BUILD_SCRIPTS): the ZIPs record
# the owner and group of each file in Info-ZIP's extra field 0x7875, which are
# whoever built them. Both are set to 0 in each member's local and central
# header, so that every builder's archive is the same bytes; their lengths and
# the checksums, which cover only the data, stay as they are.

# The little-endian number of SIZE bytes at OFFSET of FILE.
function(cialo_zip_number out file offset size)
  file(READ ${file} hex OFFSET ${offset} LIMIT ${size} HEX)
  set(number "")
  foreach(byte RANGE 0 ${size})
    if(byte LESS size)
      math(EXPR at "${byte} * 2")
      string(SUBSTRING "${hex}" ${at} 2 pair)
      string(PREPEND number "${pair}")
    endif()
  endforeach()
  math(EXPR number "0x${number}")
  set(${out} ${number} PARENT_SCOPE)
endfunction()

# Zeroes the owner and group of the 0x7875 fields among the LENGTH bytes of
# extra fields at OFFSET.
function(cialo_zip_clear_owners file offset length)
  math(EXPR end "${offset} + ${length}")
  while(offset LESS end)
    cialo_zip_number(tag ${file} ${offset} 2)
    math(EXPR at "${offset} + 2")
    cialo_zip_number(size ${file} ${at} 2)
    if(tag EQUAL 30837) # 0x7875: version 1, then each id's length and bytes
      math(EXPR at "${offset} + 5")
      foreach(id owner group)
        cialo_zip_number(id_size ${file} ${at} 1)
        math(EXPR at "${at} + 1")
        execute_process(COMMAND dd if=/dev/zero of=${file} bs=1 seek=${at} count=${id_size}
                                conv=notrunc status=none
                        COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR at "${at} + ${id_size}")
      endforeach()
    endif()
    math(EXPR offset "${offset} + 4 + ${size}")
  endwhile()
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.zip$")
    continue()
  endif()
  # The end of the central directory, last in the file: CPack writes no comment.
  file(SIZE ${package} size)
  math(EXPR end_record "${size} - 22")
  cialo_zip_number(signature ${package} ${end_record} 4)
  if(NOT signature EQUAL 101010256) # 0x06054b50
    message(FATAL_ERROR "${package}: no end of a ZIP's central directory")
  endif()
  math(EXPR at "${end_record} + 10")
  cialo_zip_number(entries ${package} ${at} 2)
  math(EXPR at "${end_record} + 16")
  cialo_zip_number(central ${package} ${at} 4)
  foreach(entry RANGE 1 ${entries})
    if(entry GREATER entries)
      break()
    endif()
    cialo_zip_number(signature ${package} ${central} 4)
    if(NOT signature EQUAL 33639248) # 0x02014b50
      message(FATAL_ERROR "${package}: no central directory header at ${central}")
    endif()
    math(EXPR at "${central} + 28")
    cialo_zip_number(name_length ${package} ${at} 2)
    math(EXPR at "${central} + 30")
    cialo_zip_number(extra_length ${package} ${at} 2)
    math(EXPR at "${central} + 32")
    cialo_zip_number(comment_length ${package} ${at} 2)
    math(EXPR at "${central} + 42")
    cialo_zip_number(local_header ${package} ${at} 4)
    math(EXPR at "${central} + 46 + ${name_length}")
    cialo_zip_clear_owners(${package} ${at} ${extra_length})

    cialo_zip_number(signature ${package} ${local_header} 4)
    if(NOT signature EQUAL 67324752) # 0x04034b50
      message(FATAL_ERROR "${package}: no local header at ${local_header}")
    endif()
    math(EXPR at "${local_header} + 26")
    cialo_zip_number(local_name_length ${package} ${at} 2)
    math(EXPR at "${local_header} + 28")
    cialo_zip_number(local_extra_length ${package} ${at} 2)
    math(EXPR at "${local_header} + 30 + ${local_name_length}")
    cialo_zip_clear_owners(${package} ${at} ${local_extra_length})

    math(EXPR central "${central} + 46 + ${name_length} + ${extra_length} + ${comment_length}")
  endforeach()
endforeach()
