# Run by CPack after it has made each package (CPACK_POST_BUILD_SCRIPTS): writes the ZIP's entries
# again, sorted by name. CPack adds files in the order the file system lists a directory, which
# differs between file systems; sorted, the same files always give the same archive. Every entry
# keeps the commit's time (SOURCE_DATE_EPOCH, set by cmake/package_run.cmake) and its mode.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.zip$")
    continue()
  endif()
  set(work "${CPACK_TOPLEVEL_DIRECTORY}/zip_entries")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(ARCHIVE_EXTRACT INPUT "${package}" DESTINATION "${work}")
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${work}" "${work}/*")
  list(SORT entries)
  file(REMOVE "${package}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${package}" --format=zip -- ${entries}
                  WORKING_DIRECTORY "${work}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not write ${package} again: ${result}")
  endif()
  file(REMOVE_RECURSE "${work}")
endforeach()
