# Where the program's icon comes from and where the build puts it: the drawings, the sizes and the
# built files, for the icon's build (cmake/icon.cmake), the packages, the tests and the benchmarks.
# Included from the top-level CMakeLists.txt, so that every directory below sees them.
set(KVIRLIND_ICON_SVG "${PROJECT_SOURCE_DIR}/app/icon/kvirlind.svg")              # 48 pixels and larger
set(KVIRLIND_ICON_SMALL_SVG "${PROJECT_SOURCE_DIR}/app/icon/kvirlind-small.svg")  # 16 and 32 pixels
# In the order of the .ico file's images.
set(KVIRLIND_ICON_SIZES 256 128 64 48 32 16)
set(KVIRLIND_ICON_DIR "${PROJECT_BINARY_DIR}/icon")
set(KVIRLIND_ICON_FILE "${KVIRLIND_ICON_DIR}/kvirlind.ico")
