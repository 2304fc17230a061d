// Reading a committed or built file whole, for tests.
#pragma once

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
