# Reproducible builds: the same commit built in another directory, on another day, gives the same
# program and package files byte for byte.
#
# - Paths: the compilers write the source and build directories into debug information and into
#   __FILE__; -ffile-prefix-map rewrites them to fixed names. The build directory is mapped after
#   the source directory because it usually lies inside it, and the compiler takes the last map
#   that matches.
# - Time: every time stamp that lands in a package is the time of the last commit,
#   SOURCE_DATE_EPOCH, taken from the environment if set, else from git. CPack reads it from its
#   own environment, so the time found here is handed to CPack through the package settings
#   script (cmake/package_run.cmake).

if(NOT MSVC)
  target_compile_options(kvirlind_options INTERFACE
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()

set(KVIRLIND_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(KVIRLIND_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE KVIRLIND_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_result)
    if(NOT git_result EQUAL 0)
      set(KVIRLIND_SOURCE_DATE_EPOCH "")
    endif()
    # A new commit changes the time: configure again when the checkout's HEAD moves.
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --absolute-git-dir
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${git_dir}/logs/HEAD")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
    endif()
  endif()
endif()
if(NOT KVIRLIND_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(WARNING "No commit time (not a git checkout and SOURCE_DATE_EPOCH unset): "
                  "packages get the time they are made")
  set(KVIRLIND_SOURCE_DATE_EPOCH "")
endif()
set(CPACK_KVIRLIND_SOURCE_DATE_EPOCH "${KVIRLIND_SOURCE_DATE_EPOCH}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/package_run.cmake")
