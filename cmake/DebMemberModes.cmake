# Run by cpack after it packages (CPACK_POST_BUILD_SCRIPTS): CPack gives the
# members of a .deb's ar archive (debian-binary, control.tar, data.tar) the
# modes of the files it wrote them from, which follow the umask. Each member
# header's mode field is set to what dpkg-deb writes, rw-r--r--.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(READ ${package} magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is no ar archive")
  endif()
  set(mode_file ${package}.mode)
  file(WRITE ${mode_file} "100644  ")
  file(SIZE ${package} size)
  # Each member: a 60-byte header (name 16, time 12, owner 6, group 6, mode 8,
  # size 10, "`\n"), its data, and a padding byte to an even offset.
  set(offset 8)
  while(offset LESS size)
    file(READ ${package} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    string(SUBSTRING "${header}" 58 2 end)
    if(NOT member_size MATCHES "^[0-9]+$" OR NOT end STREQUAL "`\n")
      message(FATAL_ERROR "${package}: no ar member header at offset ${offset}")
    endif()
    math(EXPR mode_offset "${offset} + 40")
    execute_process(COMMAND dd if=${mode_file} of=${package} bs=1 seek=${mode_offset}
                            conv=notrunc status=none
                    COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE ${mode_file})
endforeach()
