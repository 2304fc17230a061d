// What the fuzz targets share: turning an exception that may not escape into a finding, and
// starting the application on Qt's offscreen platform.
#pragma once

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>

#include "toolkit/application.h"
#include "toolkit/exceptions.h"
#include "toolkit/form_stream_reader.h"

namespace fuzz {

/// Call from a catch block: names the exception being handled and where, then aborts, which
/// libFuzzer reports as a crash with this input.
[[noreturn]] inline void Unexpected(const char* where) {
  try {
    throw;
  } catch (const std::exception& e) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> type(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                      std::free);
    std::fprintf(stderr, "FINDING: %s threw %s: %s\n", where, type ? type.get() : typeid(e).name(), e.what());
  } catch (...) {
    std::fprintf(stderr, "FINDING: %s threw something that is no std::exception\n", where);
  }
  std::abort();
}

/// Stops with a finding when `holds` is false.
inline void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "FINDING: %s\n", what);
    std::abort();
  }
}

/// The input as bytes.
inline std::string_view Bytes(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The tree the definition reader makes of the input, or nothing when it refuses it with
/// EReadError; any other exception is a finding.
inline std::optional<TStreamObject> ReadTree(const unsigned char* data, std::size_t size) {
  try {
    return ReadFormStream(Bytes(data, size));
  } catch (const EReadError&) {
    return std::nullopt;
  } catch (...) {
    Unexpected("ReadFormStream");
  }
}

/// Initialises the application with native widgets on Qt's offscreen platform (no display
/// needed). Exceptions that escape are reported by the targets themselves, never through the
/// application's error box, which would wait for a click.
inline void StartOffscreenApplication() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->CaptureExceptions = false;
  Application->Title = "kvirlind-fuzz";
  Application->Initialize();
}

}  // namespace fuzz
