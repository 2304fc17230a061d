# The program icon: the drawing tool, the tests of icons and of the built Windows program.
#
# Included from tests/CMakeLists.txt, where the library `kvtoolkit` exists, GoogleTest is found
# and testing is enabled. Everything here builds for the host only; cross builds skip it.
#
# Targets of native builds:
#   mkicon             tools/mkicon: draws the icon; writes app/kvirlind.ico,
#                      app/mainicon_data.inc and docs/icon.png (see the `icon` target)
#   icon               runs mkicon over the committed files (after changing the artwork)
#   test_icon          TIcon and the layout of app/kvirlind.ico
#   test_pe_resources  resources and headers of a built .exe named by KVIRLIND_EXE
# Tests: test_icon's cases, mkicon_is_deterministic, and test_pe_resources' cases (which
# skip without KVIRLIND_EXE). To check a cross-built program from a native build tree:
#   kvirlind_add_pe_test(<name> <path of the .exe>)
# adds a test <name> running test_pe_resources with KVIRLIND_EXE set to that path; or run
#   KVIRLIND_EXE=/path/kvirlind.exe ./test_pe_resources
#
# This file doubles as the script of the determinism test (run with cmake -P).

if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DMKICON=<tool> -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch dir> -P icon.cmake
  file(REMOVE_RECURSE "${WORK_DIR}")
  file(MAKE_DIRECTORY "${WORK_DIR}")
  execute_process(
    COMMAND "${MKICON}" --ico "${WORK_DIR}/kvirlind.ico" --inc "${WORK_DIR}/mainicon_data.inc"
            --preview "${WORK_DIR}/icon.png"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "mkicon failed: ${result}")
  endif()
  foreach(pair "kvirlind.ico;app/kvirlind.ico" "mainicon_data.inc;app/mainicon_data.inc"
               "icon.png;docs/icon.png")
    list(GET pair 0 made)
    list(GET pair 1 committed)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${made}"
                            "${SOURCE_DIR}/${committed}" RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "mkicon output ${made} differs from ${committed}")
    endif()
  endforeach()
  return()
endif()

# Adds test `name`: test_pe_resources on the Windows program at `exe_path` (a file built by
# a cross build; its tree is separate, so the path is given, not a target). Host builds only;
# in a cross build it adds nothing.
function(kvirlind_add_pe_test name exe_path)
  if(CMAKE_CROSSCOMPILING)
    message(STATUS "kvirlind_add_pe_test(${name}): skipped in a cross build")
    return()
  endif()
  add_test(NAME "${name}" COMMAND test_pe_resources)
  set_tests_properties("${name}" PROPERTIES ENVIRONMENT "KVIRLIND_EXE=${exe_path}")
endfunction()

if(CMAKE_CROSSCOMPILING)
  return()
endif()

set(KVIRLIND_ICON_SOURCE_DIR "${PROJECT_SOURCE_DIR}")

add_executable(mkicon
  "${KVIRLIND_ICON_SOURCE_DIR}/tools/mkicon/main.cpp"
  "${KVIRLIND_ICON_SOURCE_DIR}/tools/mkicon/artwork.cpp"
  "${KVIRLIND_ICON_SOURCE_DIR}/tools/mkicon/deflate.cpp"
  "${KVIRLIND_ICON_SOURCE_DIR}/tools/mkicon/ico.cpp"
  "${KVIRLIND_ICON_SOURCE_DIR}/tools/mkicon/png.cpp")
target_link_libraries(mkicon PRIVATE kvirlind_options)

add_custom_target(icon
  COMMAND mkicon --ico "${KVIRLIND_ICON_SOURCE_DIR}/app/kvirlind.ico"
                 --inc "${KVIRLIND_ICON_SOURCE_DIR}/app/mainicon_data.inc"
                 --preview "${KVIRLIND_ICON_SOURCE_DIR}/docs/icon.png"
  COMMENT "Drawing app/kvirlind.ico, app/mainicon_data.inc and docs/icon.png"
  VERBATIM)

add_test(NAME mkicon_is_deterministic
  COMMAND "${CMAKE_COMMAND}" "-DMKICON=$<TARGET_FILE:mkicon>"
          "-DSOURCE_DIR=${KVIRLIND_ICON_SOURCE_DIR}"
          "-DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/mkicon_check"
          -P "${CMAKE_CURRENT_LIST_FILE}")

kvirlind_add_test(test_icon "${KVIRLIND_ICON_SOURCE_DIR}/tests/test_icon.cpp"
                  "${KVIRLIND_ICON_SOURCE_DIR}/tools/mkicon/artwork.cpp")
target_link_libraries(test_icon PRIVATE kvtoolkit)

add_executable(test_pe_resources
  "${KVIRLIND_ICON_SOURCE_DIR}/tests/test_pe_resources.cpp"
  "${KVIRLIND_ICON_SOURCE_DIR}/tests/pe_resources.cpp")
target_compile_definitions(test_pe_resources PRIVATE
  "KVIRLIND_SOURCE_DIR=\"${KVIRLIND_ICON_SOURCE_DIR}\"")
target_link_libraries(test_pe_resources PRIVATE kvirlind_options GTest::gmock GTest::gtest_main)
# Its tests read a built Windows program: they are registered per program with
# kvirlind_add_pe_test, for the programs named in KVIRLIND_WINDOWS_PROGRAMS.
