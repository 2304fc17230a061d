# Cross build of the tests for 32-bit Windows: the release program's toolchain with the mingw-w64
# compilers of the posix thread model, which GoogleTest needs (std::mutex). The programs run in
# the project's 32-bit Windows runtime (tools/win32-run.sh), which CTest uses as the emulator.
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-i686.cmake)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)

get_filename_component(kvirlind_tools_dir ${CMAKE_CURRENT_LIST_DIR}/../tools ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${kvirlind_tools_dir}/win32-run.sh)
