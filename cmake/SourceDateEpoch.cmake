# The one time that every build of a commit stamps on what it packages, as
# SOURCE_DATE_EPOCH (seconds since 1970 UTC): the environment's, when it sets
# one; else the last commit's, from git, or in a tarball made by git archive
# from cmake/commit-time.txt, where git archive writes it; else, in sources
# with neither, the time of the newest release in NEWS. A checkout whose
# commit time git cannot give stops the build.
#
#   cmake -DCIALO_SOURCE_DIR=<sources> -P cmake/SourceDateEpoch.cmake   prints it

function(cialo_source_date_epoch out source_dir)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    if(NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is no count of seconds: \"${epoch}\"")
    endif()
    set(${out} ${epoch} PARENT_SCOPE)
    return()
  endif()

  # Only the sources' own repository: a tarball unpacked inside another one
  # must not take that one's time.
  find_program(CIALO_GIT git)
  file(REAL_PATH "${source_dir}" real_source)
  if(CIALO_GIT)
    execute_process(COMMAND ${CIALO_GIT} rev-parse --show-toplevel
                    WORKING_DIRECTORY ${source_dir}
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_VARIABLE why)
    # Git refuses a checkout that another user owns (a container building a
    # mounted checkout as root). The build runs these sources' own scripts
    # already, so their repository is trusted as far as naming its last commit.
    set(trust "")
    if(failed AND why MATCHES "dubious ownership")
      set(trust -c safe.directory=${real_source})
      execute_process(COMMAND ${CIALO_GIT} ${trust} rev-parse --show-toplevel
                      WORKING_DIRECTORY ${source_dir}
                      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE failed ERROR_VARIABLE why)
    endif()
    if(NOT failed)
      file(REAL_PATH "${top}" top)
    endif()
    if(NOT failed AND top STREQUAL real_source)
      execute_process(COMMAND ${CIALO_GIT} ${trust} log -1 --format=%ct
                      WORKING_DIRECTORY ${source_dir}
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE failed ERROR_VARIABLE why)
      if(NOT failed AND epoch MATCHES "^[0-9]+$")
        set(${out} ${epoch} PARENT_SCOPE)
        return()
      endif()
    endif()
  endif()
  # A checkout whose commit time cannot be read would silently take another time.
  if(EXISTS ${source_dir}/.git)
    if(NOT CIALO_GIT)
      set(why "git is not installed")
    endif()
    string(STRIP "${why}" why)
    message(FATAL_ERROR "The time of the last commit of ${source_dir} cannot be read (${why}). "
                        "Make git able to read the checkout, or set SOURCE_DATE_EPOCH.")
  endif()

  file(STRINGS ${source_dir}/cmake/commit-time.txt epoch LIMIT_COUNT 1)
  if(epoch MATCHES "^[0-9]+$")
    set(${out} ${epoch} PARENT_SCOPE)
    return()
  endif()

  # The heading of the newest release: "cialo 1.0.0 (Tue, 15 Dec 2026 19:41:18 +0000)".
  set(news ${source_dir}/NEWS)
  file(STRINGS ${news} heading REGEX "^cialo " LIMIT_COUNT 1)
  if(NOT heading MATCHES
     ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])\\)$")
    message(FATAL_ERROR "${news}: the newest entry has no date in RFC 5322 form")
  endif()
  set(day ${CMAKE_MATCH_1})
  list(FIND CIALO_MONTHS ${CMAKE_MATCH_2} month)
  if(month EQUAL -1)
    message(FATAL_ERROR "${news}: \"${CMAKE_MATCH_2}\" is no month")
  endif()
  set(year ${CMAKE_MATCH_3})
  math(EXPR clock "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
  math(EXPR offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
  # Days since 1970-01-01 in the Gregorian calendar, counted from the March
  # of a 400-year era, so that February's leap day ends each year.
  if(month LESS 2)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ((${month} + 10) % 12) + 2) / 5 + ${day} - 1")
  math(EXPR days "${era} * 146097 + ${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year} - 719468")
  math(EXPR epoch "${days} * 86400 + ${clock} - ${offset}")
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()

set(CIALO_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT CIALO_SOURCE_DIR)
    get_filename_component(CIALO_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
  endif()
  cialo_source_date_epoch(epoch ${CIALO_SOURCE_DIR})
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${epoch})
endif()
