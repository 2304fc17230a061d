# The Linux install and the Debian package: the program, its desktop entry, the icon in every
# hicolor size and as SVG, the AppStream metainfo, the manual page, and the copyright and
# changelog a Debian package carries. Included from cmake/packaging.cmake before CPack.
#
#   cmake --install build/linux --prefix <dir>     installs the files below <dir>
#   cpack --config build/linux/CPackConfig.cmake   writes build/linux/packages/kvirlind_<v>_<arch>.deb
include(GNUInstallDirs)

set(kvirlind_linux_dir "${PROJECT_SOURCE_DIR}/packaging/linux")
set(kvirlind_package_build_dir "${PROJECT_BINARY_DIR}/packaging")
set(KVIRLIND_APPSTREAM_ID example.kvirlind.kvirlind)

install(TARGETS kvirlind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${kvirlind_linux_dir}/kvirlind.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS KVIRLIND_ICON_SIZES)
  install(FILES "${KVIRLIND_ICON_DIR}/kvirlind-${size}.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME kvirlind.png)
endforeach()
install(FILES "${KVIRLIND_ICON_SVG}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file("${kvirlind_linux_dir}/${KVIRLIND_APPSTREAM_ID}.metainfo.xml.in"
               "${kvirlind_package_build_dir}/${KVIRLIND_APPSTREAM_ID}.metainfo.xml" @ONLY)
install(FILES "${kvirlind_package_build_dir}/${KVIRLIND_APPSTREAM_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian keeps manual pages and changelogs compressed; -n leaves out the name and time, so the
# same sources give the same files.
find_program(KVIRLIND_GZIP gzip REQUIRED)
set(kvirlind_gzipped "")
foreach(pair "kvirlind.1;kvirlind.1.gz" "changelog;changelog.gz")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT "${kvirlind_package_build_dir}/${target}"
    COMMAND "${KVIRLIND_GZIP}" -9 -n -c "${kvirlind_linux_dir}/${source}" > "${kvirlind_package_build_dir}/${target}"
    DEPENDS "${kvirlind_linux_dir}/${source}"
    VERBATIM)
  list(APPEND kvirlind_gzipped "${kvirlind_package_build_dir}/${target}")
endforeach()
add_custom_target(kvirlind_linux_docs ALL DEPENDS ${kvirlind_gzipped})
install(FILES "${kvirlind_package_build_dir}/kvirlind.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${kvirlind_package_build_dir}/changelog.gz" "${kvirlind_linux_dir}/copyright"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its library dependencies come from dpkg-shlibdeps over the program; the
# fonts are named, because Qt draws the Cyrillic texts with whatever fonts are installed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# Below the summary line (CPACK_PACKAGE_DESCRIPTION_SUMMARY):
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kvirlind makes a random password of 6 to 24 letters and digits at the press of\n"
  "one button, from the operating system's secure random source, and can copy it\n"
  "to the clipboard. Its window is in Russian.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
# Directories that belong to other packages keep their usual modes.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Tests of the package (native builds with tests, without sanitizers): it is made, its files
# are checked by the validators and lintian, and, as root, it is installed with apt-get, run,
# and purged.
if(KVIRLIND_TESTS AND NOT CMAKE_CROSSCOMPILING AND NOT KVIRLIND_SANITIZE)
  set(kvirlind_package_check "${kvirlind_linux_dir}/check_package.sh")
  add_test(NAME linux_package_make
    COMMAND bash "${kvirlind_package_check}" make "${PROJECT_BINARY_DIR}")
  add_test(NAME linux_package_files
    COMMAND bash "${kvirlind_package_check}" files "${PROJECT_BINARY_DIR}")
  add_test(NAME linux_package_install
    COMMAND bash "${kvirlind_package_check}" install "${PROJECT_BINARY_DIR}")
  set_tests_properties(linux_package_make PROPERTIES FIXTURES_SETUP linux_package TIMEOUT 300)
  set_tests_properties(linux_package_files linux_package_install PROPERTIES
    FIXTURES_REQUIRED linux_package TIMEOUT 300 SKIP_RETURN_CODE 77)
  # apt-get and dpkg take one lock for the whole system.
  set_tests_properties(linux_package_install PROPERTIES RUN_SERIAL ON)
  # The Windows and Linux packages built twice from copies of the sources in fresh folders and
  # compared byte for byte. It makes four builds of its own, so the linux test preset leaves it
  # out and the test command's package step runs it alone: ctest --preset linux-reproducible.
  add_test(NAME packages_reproducible
    COMMAND bash "${PROJECT_SOURCE_DIR}/tests/packaging/reproducible.sh" "${PROJECT_SOURCE_DIR}")
  set_tests_properties(packages_reproducible PROPERTIES LABELS reproducible TIMEOUT 1800)
endif()
