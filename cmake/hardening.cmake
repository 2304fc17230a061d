# The Linux build is hardened the way Debian builds its packages: the compiler and linker flags
# that `dpkg-buildflags` gives with every hardening feature on (position-independent code, the
# stack protector, _FORTIFY_SOURCE, read-only relocations with immediate binding), plus
# -fcf-protection on x86_64, which Debian's compilers support but this dpkg does not yet ask for.
# The build type keeps choosing optimisation and debug information, so -O and -g are left out;
# _FORTIFY_SOURCE needs optimisation, so a Debug build goes without these flags. So do the
# sanitizer and fuzz builds, whose instrumentation these flags would only get in the way of.
# Path maps are left out too: cmake/reproducible.cmake sets its own.
#
# Applies to every target of our own (through kvirlind_options) in a native Linux build.
option(KVIRLIND_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(NOT KVIRLIND_HARDENING OR WIN32 OR CMAKE_CROSSCOMPILING OR KVIRLIND_SANITIZE OR KVIRLIND_FUZZ)
  return()
endif()
find_program(KVIRLIND_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KVIRLIND_DPKG_BUILDFLAGS)
  message(WARNING "No dpkg-buildflags (Debian's dpkg-dev): the program is built without hardening flags")
  return()
endif()

set(kvirlind_hardening_compile "")
set(kvirlind_hardening_link "")
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
            "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
            ${KVIRLIND_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g.*|O.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
  if(kind STREQUAL "LDFLAGS")
    list(APPEND kvirlind_hardening_link ${flags})
  else()
    list(APPEND kvirlind_hardening_compile ${flags})
  endif()
endforeach()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  list(APPEND kvirlind_hardening_compile -fcf-protection)
endif()
list(REMOVE_DUPLICATES kvirlind_hardening_compile)
message(STATUS "Hardening flags: ${kvirlind_hardening_compile}; linking: ${kvirlind_hardening_link}")

# Executables are position-independent whatever the compiler's default.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
target_compile_options(kvirlind_options INTERFACE
  "$<$<NOT:$<CONFIG:Debug>>:${kvirlind_hardening_compile}>")
target_link_options(kvirlind_options INTERFACE
  "$<$<NOT:$<CONFIG:Debug>>:${kvirlind_hardening_link}>")
