# The program icon, built from its drawings in app/icon/ with standard tools: librsvg's
# rsvg-convert renders each size to PNG, icoutils' icotool joins the images into one .ico file,
# and this file, run as a script, turns the .ico into the pieces the resource list holds.
#
# Included from app/CMakeLists.txt in every build (native and cross, with or without tests), and
# from tests/fuzz/CMakeLists.txt, whose icon target replays the icon file:
#   build/<preset>/icon/kvirlind-<size>.png   the rendered images, 16 to 256 pixels
#   build/<preset>/icon/kvirlind.ico           the icon file: the 256-pixel image as PNG first,
#                                              then 32-bit bitmaps of 128, 64, 48, 32 and 16
#   build/<preset>/icon/main_icon.cpp          MainIconPieces() (app/main_icon.h) over that file
#   kvicon                                     the library of main_icon.cpp; it also gives the
#                                              Windows resource script its search path
# kvirlind_use_program_icon(<target>) links kvicon into a target that carries the icon.
# The drawings, sizes and output paths are cmake/icon_files.cmake's (included at the top).
# kvirlind_add_icon_tests() adds the tests of the icon and of built Windows program files
# (called from tests/CMakeLists.txt; host builds only).

if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DICON=<.ico file> -DOUTPUT=<.cpp file> -P icon.cmake
  # Each piece is one string literal of at most 2048 bytes, every byte as a \x escape.
  file(READ "${ICON}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  set(piece_hex 4096)
  set(pieces "")
  set(at 0)
  while(at LESS hex_length)
    string(SUBSTRING "${hex}" ${at} ${piece_hex} part)
    string(LENGTH "${part}" part_length)
    math(EXPR bytes "${part_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${part}")
    string(APPEND pieces "    std::string_view(\"${escaped}\", ${bytes}),\n")
    math(EXPR at "${at} + ${piece_hex}")
  endwhile()
  file(WRITE "${OUTPUT}.tmp"
    "// The program icon file as pieces for the resource list; written by cmake/icon.cmake from\n"
    "// the built kvirlind.ico.\n"
    "#include \"app/main_icon.h\"\n\n"
    "namespace {\n"
    "constexpr std::string_view kPieces[] = {\n"
    "${pieces}"
    "};\n"
    "}  // namespace\n\n"
    "std::span<const std::string_view> MainIconPieces() { return kPieces; }\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

find_program(KVIRLIND_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(KVIRLIND_ICOTOOL icotool REQUIRED)

# The drawing used for a size.
function(kvirlind_icon_drawing out size)
  if(size LESS 48)
    set(${out} "${KVIRLIND_ICON_SMALL_SVG}" PARENT_SCOPE)
  else()
    set(${out} "${KVIRLIND_ICON_SVG}" PARENT_SCOPE)
  endif()
endfunction()

set(kvirlind_icon_pngs "")
foreach(size IN LISTS KVIRLIND_ICON_SIZES)
  kvirlind_icon_drawing(svg ${size})
  set(png "${KVIRLIND_ICON_DIR}/kvirlind-${size}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${KVIRLIND_ICON_DIR}"
    COMMAND "${KVIRLIND_RSVG_CONVERT}" --width ${size} --height ${size} --output "${png}" "${svg}"
    DEPENDS "${svg}"
    COMMENT "Rendering the ${size}-pixel icon image"
    VERBATIM)
  list(APPEND kvirlind_icon_pngs "${png}")
endforeach()

# The 256-pixel image stays PNG (--raw); the others become 32-bit bitmaps whose mask marks
# exactly the pixels of alpha 0 (--alpha-threshold=0).
list(GET kvirlind_icon_pngs 0 kvirlind_icon_png_256)
list(SUBLIST kvirlind_icon_pngs 1 -1 kvirlind_icon_bitmaps)
add_custom_command(OUTPUT "${KVIRLIND_ICON_FILE}"
  COMMAND "${KVIRLIND_ICOTOOL}" --create --alpha-threshold=0 --output "${KVIRLIND_ICON_FILE}"
          "--raw=${kvirlind_icon_png_256}" ${kvirlind_icon_bitmaps}
  DEPENDS ${kvirlind_icon_pngs}
  COMMENT "Joining the icon images into kvirlind.ico"
  VERBATIM)

add_custom_command(OUTPUT "${KVIRLIND_ICON_DIR}/main_icon.cpp"
  COMMAND "${CMAKE_COMMAND}" "-DICON=${KVIRLIND_ICON_FILE}"
          "-DOUTPUT=${KVIRLIND_ICON_DIR}/main_icon.cpp" -P "${CMAKE_CURRENT_LIST_FILE}"
  DEPENDS "${KVIRLIND_ICON_FILE}" "${CMAKE_CURRENT_LIST_FILE}"
  COMMENT "Writing the icon's pieces for the resource list"
  VERBATIM)

# The images and the icon file are built with everything: the Linux install takes the images.
add_custom_target(kvirlind_icon_files ALL DEPENDS "${KVIRLIND_ICON_FILE}" ${kvirlind_icon_pngs})

add_library(kvicon STATIC "${KVIRLIND_ICON_DIR}/main_icon.cpp" "${KVIRLIND_ICON_FILE}")
target_link_libraries(kvicon PRIVATE kvirlind_options)
if(KVIRLIND_LTO)
  # Plain data, with nothing to optimise across files: compiled as it is, it stays an object of
  # its own in the linker's map, where the benchmarks' size table finds the icon. (A source's
  # options come after its target's, which take -flto from kvirlind_options.)
  set_source_files_properties("${KVIRLIND_ICON_DIR}/main_icon.cpp" TARGET_DIRECTORY kvicon
    PROPERTIES COMPILE_OPTIONS -fno-lto)
endif()
# The Windows resource script names kvirlind.ico; windres finds it on the include path.
target_include_directories(kvicon INTERFACE "${KVIRLIND_ICON_DIR}")

# Links the icon's pieces into `target`; when the target carries the Windows resource script,
# its resource object is rebuilt with the icon file.
function(kvirlind_use_program_icon target)
  target_link_libraries(${target} PRIVATE kvicon)
  if(KVIRLIND_PROGRAM_RESOURCES)
    set_source_files_properties(${KVIRLIND_PROGRAM_RESOURCES} TARGET_DIRECTORY ${target}
      PROPERTIES OBJECT_DEPENDS "${KVIRLIND_ICON_FILE}")
  endif()
endfunction()

# The tests of the icon file and of built Windows program files. Everything here builds for
# the host only; cross builds add nothing.
#   test_icon          TIcon, and the built icon file against the renderer's images
#   test_pe_resources  resources and headers of a built .exe named by KVIRLIND_EXE
# To check a cross-built program from a native build tree:
#   kvirlind_add_pe_test(<name> <path of the .exe>)
# adds a test <name> running test_pe_resources with KVIRLIND_EXE set to that path; or run
#   KVIRLIND_EXE=/path/kvirlind.exe ./test_pe_resources
function(kvirlind_add_icon_tests)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  kvirlind_add_test(test_icon "${PROJECT_SOURCE_DIR}/tests/test_icon.cpp"
                    ENV "KVIRLIND_ICON_DIR=${KVIRLIND_ICON_DIR}")
  target_link_libraries(test_icon PRIVATE kvtoolkit Qt6::Gui)
  kvirlind_use_program_icon(test_icon)

  add_executable(test_pe_resources
    "${PROJECT_SOURCE_DIR}/tests/test_pe_resources.cpp"
    "${PROJECT_SOURCE_DIR}/tests/pe_resources.cpp"
    "${PROJECT_SOURCE_DIR}/toolkit/byte_reader.cpp")
  target_link_libraries(test_pe_resources PRIVATE kvirlind_options GTest::gmock GTest::gtest_main)
  # The icon file it compares with is this build's.
  add_dependencies(test_pe_resources kvicon)
  # Its tests read a built Windows program: they are registered per program with
  # kvirlind_add_pe_test, for the programs named in KVIRLIND_WINDOWS_PROGRAMS.
endfunction()

# Adds test `name`: test_pe_resources on the Windows program at `exe_path` (a file built by
# a cross build; its tree is separate, so the path is given, not a target). Host builds only;
# in a cross build it adds nothing.
function(kvirlind_add_pe_test name exe_path)
  if(CMAKE_CROSSCOMPILING)
    message(STATUS "kvirlind_add_pe_test(${name}): skipped in a cross build")
    return()
  endif()
  add_test(NAME "${name}" COMMAND test_pe_resources)
  set_tests_properties("${name}" PROPERTIES ENVIRONMENT
    "KVIRLIND_EXE=${exe_path};KVIRLIND_SOURCE_DIR=${PROJECT_SOURCE_DIR};KVIRLIND_ICON_FILE=${KVIRLIND_ICON_FILE}")
endfunction()
