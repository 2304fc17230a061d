// Reading a committed or built file whole, and the paths tests are given, for tests.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

/// The bytes of the file at `path`; throws std::runtime_error when it cannot be opened.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The path a test is given at run time in the environment variable `name` (its CTest test sets
/// it, tests/CMakeLists.txt): no path is compiled in, so that a clone in another folder compiles
/// no test again. Throws std::runtime_error naming the variable when it is unset.
inline std::string TestPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0')
    throw std::runtime_error(std::string("the environment variable ") + name +
                             " is not set (CTest sets it; by hand, set it to the path)");
  return value;
}
