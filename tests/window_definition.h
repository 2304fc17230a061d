// The main window's stored definition, encoded by the tests themselves from the same generated
// text the program compiles (ui/main_window.form with the maker's address filled in), to compare
// with what the program registers, or to register before it.
#pragma once

#include <cstddef>
#include <string_view>

#include "toolkit/form_stream.h"

namespace window_definition {

inline constexpr std::string_view kText =
#include "generated/main_window_form.inc"
    ;
inline constexpr std::size_t kSize = formstream::EncodeText(kText).size();
inline constexpr auto kBytes = formstream::EncodedArray<kSize>(kText);

}  // namespace window_definition

/// The binary definition of the main window, as the build's source says it.
inline std::string_view WindowDefinitionBytes() {
  return {window_definition::kBytes.data(), window_definition::kBytes.size()};
}
