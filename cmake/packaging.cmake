# Installation and packages (CPack). What every package shares is set here; the Linux files and
# the Debian package are described in cmake/packaging_linux.cmake, the Windows ZIP and installer
# in cmake/packaging_windows.cmake.
set(CPACK_PACKAGE_NAME kvirlind)
set(CPACK_PACKAGE_VENDOR "Kvirlind")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Password generator with a single window")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KVIRLIND_MAKER_URL})
set(CPACK_PACKAGE_CONTACT "Kvirlind <kvirlind@kvirlind.example>")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake OPTIONAL)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_linux.cmake OPTIONAL)
endif()
include(CPack)
