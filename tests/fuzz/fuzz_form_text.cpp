// Fuzz target: the encoder's round trip. Text the encoder accepts gives a stream the reader reads
// without complaint, and that tree written back as text encodes to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "tests/form_text_writer.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolkit/form_stream_reader.h"
#include "toolkit/form_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes;
  try {
    bytes = formstream::EncodeText(fuzz::Bytes(data, size));
  } catch (const std::invalid_argument&) {
    return 0;
  } catch (...) {
    fuzz::Unexpected("EncodeText");
  }
  TStreamObject tree;
  try {
    tree = ReadFormStream(bytes);
  } catch (...) {
    fuzz::Unexpected("ReadFormStream of what EncodeText wrote");
  }
  const std::string text = formtext::WriteText(tree);
  std::string again;
  try {
    again = formstream::EncodeText(text);
  } catch (...) {
    fuzz::Unexpected("EncodeText of the tree written back as text");
  }
  fuzz::Check(again == bytes, "the tree written back as text encodes to other bytes");
  return 0;
}
