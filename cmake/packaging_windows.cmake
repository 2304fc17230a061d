# The Windows packages, made by `cpack` in a Windows build tree (build/win32, build/win64):
#   packages/kvirlind-<version>-<win32|win64>.zip  the portable program, a short read-me and
#                                                  the licence
#   packages/kvirlind-<version>-<win32|win64>.exe  the installer (NSIS, packaging/windows)
# The program file carries no version resource; the installer carries the version, in its file
# name and in the list of installed programs.
#
# Included from cmake/packaging.cmake before include(CPack).

set(kvirlind_windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
  # The installer itself runs as a 64-bit program and installs into the 64-bit program folder.
  set(CPACK_KVIRLIND_NSIS_TARGET amd64-unicode)
else()
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_KVIRLIND_NSIS_TARGET x86-unicode)
endif()

install(TARGETS kvirlind RUNTIME DESTINATION . COMPONENT program)
# The read-me is UTF-8 with a byte-order mark and CRLF line ends: the Notepad of older Windows
# reads a file as UTF-8 only after the mark, and ends lines only at CRLF.
string(ASCII 239 187 191 KVIRLIND_UTF8_BOM)
configure_file(${kvirlind_windows_dir}/README.txt.in ${PROJECT_BINARY_DIR}/packaging/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt DESTINATION . COMPONENT program)
# The licence asks for its notice in every copy: in the ZIP and in the installed folder, with
# CRLF line ends for Notepad (it is ASCII).
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt DESTINATION . COMPONENT program)

set(CPACK_GENERATOR ZIP NSIS)

# ZIP: one folder kvirlind-<version>-<system> with the program, the read-me and the licence (set
# per package in cmake/package_run.cmake). CPack writes the entries in the order it finds the
# files on disk, which differs between file systems; the script writes them again sorted by name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_POST_BUILD_SCRIPTS ${kvirlind_windows_dir}/sort_zip.cmake)

# NSIS: our own installer script (packaging/windows/NSIS.template.in) instead of CPack's.
set(CPACK_MODULE_PATH ${kvirlind_windows_dir})
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS -INPUTCHARSET UTF8)
set(CPACK_KVIRLIND_DISPLAY_NAME "Квирлинд")
set(CPACK_KVIRLIND_ICON ${KVIRLIND_ICON_FILE})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kvirlind)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kvirlind)
