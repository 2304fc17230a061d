// Writes the seed corpora of the fuzz targets: small valid inputs of each kind, and the inputs
// of findings already fixed, kept as regression cases. Its output is committed in corpus/;
// run it again when the seeds change:
//   cmake --build --preset fuzz --target fuzz_make_seeds
//   build/fuzz/tests/fuzz/fuzz_make_seeds . tests/fuzz/corpus
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/form_stream.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

fs::path g_out;

void Write(const std::string& target, const std::string& name, const std::string& bytes) {
  const fs::path dir = g_out / target;
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Little-endian and big-endian integers.
std::string Le16(std::uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

// A PNG of `side` x `side` RGBA pixels, its image data in one stored (uncompressed) deflate block.
std::string Png(int side) {
  std::string raw;
  for (int y = 0; y < side; ++y) {
    raw += '\0';  // filter: none
    for (int x = 0; x < side; ++x) raw += {static_cast<char>(40 * x), static_cast<char>(40 * y), '\x80', '\xff'};
  }
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  const auto n = static_cast<std::uint32_t>(raw.size());
  const std::string zlib = "\x78\x01\x01"s + Le16(n) + Le16(~n & 0xFFFF) + raw + Be32(b << 16 | a);
  auto chunk = [](const std::string& type, const std::string& data) {
    return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
  };
  const std::string header =
      Be32(static_cast<std::uint32_t>(side)) + Be32(static_cast<std::uint32_t>(side)) + "\x08\x06\x00\x00\x00"s;
  return "\x89PNG\r\n\x1a\n"s + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", "");
}

// A bitmap icon image of `side` x `side` pixels and `bits` bits, with a palette for 8 bits and
// fewer, a simple pattern and an AND mask with its left half set.
std::string Bmp(int side, int bits) {
  const auto s = static_cast<std::uint32_t>(side);
  std::string d = Le32(40) + Le32(s) + Le32(2 * s) + Le16(1) + Le16(static_cast<std::uint32_t>(bits)) + Le32(0) +
                  Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
  if (bits <= 8)
    for (std::uint32_t i = 0; i < (1u << bits); ++i) d += Le32(0x010203u * i);
  const std::uint32_t colour_stride = (s * static_cast<std::uint32_t>(bits) + 31) / 32 * 4,
                      mask_stride = (s + 31) / 32 * 4;
  for (std::uint32_t y = 0; y < s; ++y)
    for (std::uint32_t i = 0; i < colour_stride; ++i) d += static_cast<char>(y * 7 + i * 13);
  for (std::uint32_t y = 0; y < s; ++y)
    for (std::uint32_t i = 0; i < mask_stride; ++i) d += i < mask_stride / 2 ? '\xff' : '\0';
  return d;
}

struct Image {
  int side;
  std::string data;
};

// An .ico file of the images, their data one after the other behind the directory.
std::string Ico(const std::vector<Image>& images) {
  std::string header = Le16(0) + Le16(1) + Le16(static_cast<std::uint32_t>(images.size()));
  std::string data;
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const auto& im : images) {
    const char side = static_cast<char>(im.side >= 256 ? 0 : im.side);
    header += std::string{side, side, 0, 0} + Le16(1) + Le16(32) + Le32(static_cast<std::uint32_t>(im.data.size())) +
              Le32(offset);
    offset += static_cast<std::uint32_t>(im.data.size());
    data += im.data;
  }
  return header + data;
}

// `count` directory entries that all point at the one image behind them.
std::string IcoSharingOneImage(std::uint32_t count) {
  const std::string image = Bmp(16, 1);
  std::string file = Le16(0) + Le16(1) + Le16(count);
  for (std::uint32_t i = 0; i < count; ++i)
    file +=
        "\x10\x10\x00\x00"s + Le16(1) + Le16(1) + Le32(static_cast<std::uint32_t>(image.size())) + Le32(6 + 16 * count);
  return file + image;
}

std::string Nested(int levels) {
  std::string text;
  for (int i = 0; i <= levels; ++i) text += "object O" + std::to_string(i) + ": TO\n";
  for (int i = 0; i <= levels; ++i) text += "end\n";
  return text;
}

void FormSeeds(const fs::path& root) {
  std::string window = ReadFile(root / "ui/main_window.form");
  const std::string placeholder = "@KVIRLIND_MAKER_URL@";
  window.replace(window.find(placeholder), placeholder.size(), "https://kvirlind.example");

  // Every kind of value the text has, on objects no window need accept.
  const std::string every_value =
      "object Form1: TForm1\n"
      "  A = 10\n  B = -200\n  C = 70000\n  D = -99999999999\n"
      "  E = 'it''s '#1046'x' + 'y'#10'z'\n  F = ''\n"
      "  G = [biSystemMenu, biHelp]\n  H = []\n  I = bsDialog\n  J = nil\n  K = True\n  L = False\n"
      "  M.N.O = (\n    'a'\n    (\n      1\n      [x]\n    )\n  )\n"
      "  object X: TX\n  end\n"
      "end\n";
  // A window with a control of every class and the properties each of them takes.
  const std::string every_control =
      "object Form1: TForm1\n"
      "  Left = 10\n  Top = -200\n  Width = 300\n  Height = 200\n  Caption = 'x'#10'y'\n"
      "  BorderIcons = [biSystemMenu, biMaximize, biHelp]\n  BorderStyle = bsSizeable\n  Position = poDesigned\n"
      "  OnCreate = FormCreate\n  LCLVersion = '1'\n  Visible = True\n  Enabled = True\n"
      "  object Label1: TLabel\n    Align = alTop\n    Caption = 'label'\n    ParentColor = False\n  end\n"
      "  object Edit1: TEdit\n    Align = alLeft\n    Width = 80\n    EchoMode = emPassword\n    MaxLength = 8\n"
      "    ReadOnly = True\n    AutoSelect = False\n    Text = 'secret'\n    TabOrder = 1\n  end\n"
      "  object CheckBox1: TCheckBox\n    Align = alRight\n    Width = 80\n    State = cbChecked\n    TabStop = False\n  end\n"
      "  object Button1: TButton\n    Align = alBottom\n    Height = 30\n    OnClick = Button1Click\n    TabOrder = 0\n"
      "    Enabled = False\n  end\n"
      "  object RadioGroup1: TRadioGroup\n    Align = alClient\n    AutoFill = True\n    Columns = 2\n    ItemIndex = 1\n"
      "    ChildSizing.LeftRightSpacing = 4\n    ChildSizing.TopBottomSpacing = 4\n    ChildSizing.ControlsPerLine = 2\n"
      "    ChildSizing.Layout = cclLeftToRightThenTopToBottom\n    ClientWidth = 100\n"
      "    Items.Strings = (\n      'a'\n      'b'\n      'c'\n    )\n  end\n"
      "end\n";
  // Once overflowed the layout's arithmetic.
  const std::string huge_spacing =
      "object Form1: TForm1\n"
      "  object RadioGroup1: TRadioGroup\n"
      "    Width = 100\n    Height = 100\n"
      "    ChildSizing.TopBottomSpacing = 2000000000\n    ChildSizing.LeftRightSpacing = 2000000000\n"
      "    Items.Strings = (\n      'a'\n      'b'\n    )\n"
      "  end\n"
      "end\n";
  const std::string huge_position =
      "object Form1: TForm1\n  Left = 2000000000\n  ClientHeight = 2147483647\n"
      "  object Label1: TLabel\n    Align = alBottom\n    Top = -2147483647\n  end\nend\n";

  // The largest window a definition may give: too large for the offscreen platform to show.
  const std::string huge_window = "object Form1: TForm1\n  Width = 32767\n  Height = 32767\nend\n";

  for (const char* target : {"fuzz_form_stream", "fuzz_form_load"}) {
    Write(target, "main_window", formstream::EncodeText(window));
    Write(target, "huge_window", formstream::EncodeText(huge_window));
    Write(target, "every_value", formstream::EncodeText(every_value));
    Write(target, "every_control", formstream::EncodeText(every_control));
    Write(target, "huge_spacing", formstream::EncodeText(huge_spacing));
    // Bytes an encoder could not write: a value of each remaining type, and a prefix of flags
    // with a child position.
    Write(target, "other_value_types",
          "TPF0\x06TForm1\x05"
          "Form1"
          "\x07"
          "Caption\x12\x02\x00\x00\x00\x16\x04x\x00"  // UTF-16 text
          "\x04"
          "Hint\x15\x01\x00\x00\x00\x00\xd8"  // UTF-16, a lone surrogate
          "\x03Tag\x14\x03\x00\x00\x00"
          "abc"                                           // UTF-8 text
          "\x04Left\x13\x05\x00\x00\x00\x00\x00\x00\x00"  // 64-bit integer
          "\x03Top\x03\x10\x00"                           // 16-bit integer
          "\x00"
          "\xf2\x02\x03\x06TLabel\x01L\x00\x00"  // prefix: child position 3
          "\x00"s);
    // Once freed a native control twice: the form holding a button holding an edit field.
    Write(target, "button_holding_edit",
          "TPF0\x06TForm1\x05"
          "Form1\x00\x07TButton\x01"
          "B\x00\x05TEdit\x01"
          "E\x00\x00\x00\x00"s);
    // Once read wrongly: what an encoder that allowed a class name of 240 bytes wrote.
    Write(target, "class_name_240",
          "TPF0\xf0"s + std::string(240, 'T') +
              "\x01"
              "F\x00\x00"s);
    // Objects and lists one level deeper than the reader takes.
    std::string deep = "TPF0";
    for (int i = 0; i <= 65; ++i) deep += "\x02TO\x01O\x00"s;
    for (int i = 0; i <= 65; ++i) deep += '\0';
    Write(target, "objects_65_deep", deep);
    Write(target, "lists_65_deep",
          "TPF0\x02TO\x01O\x01"
          "A"s +
              std::string(65, '\x01') + std::string(65, '\0') + "\x00\x00"s);
  }
  Write("fuzz_form_load", "huge_position", formstream::EncodeText(huge_position));

  Write("fuzz_form_text", "main_window", window);
  Write("fuzz_form_text", "every_value", every_value);
  Write("fuzz_form_text", "every_control", every_control);
  Write("fuzz_form_text", "huge_spacing", huge_spacing);
  Write("fuzz_form_text", "objects_64_deep", Nested(64));
  Write("fuzz_form_text", "objects_65_deep", Nested(65));  // refused now
  Write("fuzz_form_text", "lists_64_deep",
        "object O: TO\n  A = " + std::string(64, '(') + std::string(64, ')') + "\nend\n");
  Write("fuzz_form_text", "class_name_239", "object F: " + std::string(239, 'T') + "\nend\n");
  Write("fuzz_form_text", "class_name_240", "object F: " + std::string(240, 'T') + "\nend\n");  // refused now
}

void IconSeeds() {
  const char* t = "fuzz_icon";
  Write(t, "bmp_1bit_16", Ico({{16, Bmp(16, 1)}}));
  Write(t, "bmp_4bit_16", Ico({{16, Bmp(16, 4)}}));
  Write(t, "bmp_8bit_8", Ico({{8, Bmp(8, 8)}}));
  Write(t, "bmp_16_24_32bit", Ico({{4, Bmp(4, 16)}, {4, Bmp(4, 24)}, {4, Bmp(4, 32)}}));
  Write(t, "png_3", Ico({{3, Png(3)}}));
  Write(t, "png_and_bmp", Ico({{2, Png(2)}, {16, Bmp(16, 1)}}));
  // The program's icon in small: a compressed PNG image and a 32-bit bitmap, rendered and joined
  // as the real one is (see CMakeLists.txt; the real one is replayed whole by run.sh rather than
  // mutated).
  Write(t, "program_icon_small", ReadFile(KVIRLIND_SMALL_ICON));
  // Once decoded one image as many times as the directory named it (65,535 times); now more than
  // 64 images are refused, and so are images that share data.
  Write(t, "65_entries_one_image", IcoSharingOneImage(65));
  Write(t, "64_entries_one_image", IcoSharingOneImage(64));
}

void ResourceListSeeds() {
  // Operations: an even byte adds (pieces: byte / 2 % 5), an odd one finds; texts are a length
  // byte and the bytes; a find of kind 1 (byte / 2 % 2 == 0) names an added entry by index, in
  // the letter case a mask byte mixes.
  auto text = [](const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; };
  const std::string add_icon = "\x04"s + text("MainIcon") + text("ico") + text("ab") + text("cd");
  const std::string add_form = "\x02"s + text("TForm1") + text("FormData") + text("TPF0");
  const std::string add_nothing = "\x00"s + text("Empty") + text("x");
  const std::string add_again = "\x06"s + text("MAINICON") + text("Icon") + text("1") + text("2") + text("3");
  Write("fuzz_resource_list", "add_and_find",
        add_icon + add_form + add_nothing + add_again + "\x03"s + text("mainicon") + "\x03"s + text("Empty") +
            "\x01\x00\x55"s + "\x01\x01\xaa"s);
  Write("fuzz_resource_list", "non_ascii_names",
        "\x02"s + text("\xc3\x89t\xc3\xa9") + text("t") + text("v") + "\x03"s + text("\xc3\xa9T\xc3\x89") + "\x03"s +
            text("\xc3\x89T\xc3\xa9"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <source tree> <corpus directory>\n", argv[0]);
    return 2;
  }
  g_out = argv[2];
  FormSeeds(argv[1]);
  IconSeeds();
  ResourceListSeeds();
  return 0;
}
