// The resources and headers of the built Windows program, read back from the .exe.
//
// The program's path comes from the environment variable KVIRLIND_EXE; without it the
// tests of the program skip. The reader itself is tested on small hand-made images.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/test_files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/pe_resources.h"

namespace {

using pe::Resource;
using pe::ResourceId;

std::string SourceFile(const char* relative) { return ReadFile(TestPath("KVIRLIND_SOURCE_DIR") + "/" + relative); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// DLLs that come with every Windows installation.
bool IsSystemDll(const std::string& name) {
  static const char* const kAllowed[] = {"kernel32.dll", "user32.dll",   "gdi32.dll",   "comctl32.dll",
                                         "comdlg32.dll", "bcrypt.dll",   "msvcrt.dll",  "advapi32.dll",
                                         "ole32.dll",    "oleaut32.dll", "shell32.dll", "uxtheme.dll"};
  const std::string n = Lower(name);
  if (n.rfind("api-ms-win-", 0) == 0) return true;
  return std::find(std::begin(kAllowed), std::end(kAllowed), n) != std::end(kAllowed);
}

class BuiltProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("KVIRLIND_EXE");
    if (path == nullptr || *path == '\0') GTEST_SKIP() << "KVIRLIND_EXE is not set";
    exe_ = pe::ReadPe(ReadFile(path));
  }
  const Resource* Find(std::uint32_t type, const ResourceId& name) const {
    for (const Resource& r : exe_.resources)
      if (r.type == ResourceId::Number(type) && r.name == name) return &r;
    return nullptr;
  }
  pe::PeFile exe_;
};

// The icon file this build made from the drawings; a Windows build of the same sources made
// the same file.
std::string BuiltIconFile() { return ReadFile(TestPath("KVIRLIND_ICON_FILE")); }

std::uint32_t IcoU32(const std::string& ico, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(ico.at(at + i))} << (8 * i);
  return v;
}

TEST_F(BuiltProgram, HasExactlyTheIconAndTheManifest) {
  struct Want {
    std::uint32_t type;
    ResourceId name;
    std::size_t size;
  };
  // The group: a 6-byte header and a 14-byte entry per image; image n: the n-th image's bytes
  // of the icon file, whose directory gives their size.
  const std::string ico = BuiltIconFile();
  ASSERT_GE(ico.size(), 6u + 16 * 6);
  std::vector<Want> want = {{14, ResourceId::Name("MAINICON"), 6 + 14 * 6}, {24, ResourceId::Number(1), 791}};
  for (std::uint32_t n = 1; n <= 6; ++n) want.push_back({3, ResourceId::Number(n), IcoU32(ico, 6 + 16 * (n - 1) + 8)});
  for (const Resource& r : exe_.resources) {
    SCOPED_TRACE("resource type " + r.type.ToString() + " name " + r.name.ToString());
    EXPECT_EQ(r.language, 1033u);
    const auto match = std::find_if(want.begin(), want.end(), [&](const Want& w) {
      return ResourceId::Number(w.type) == r.type && w.name == r.name;
    });
    ASSERT_NE(match, want.end()) << "unexpected resource";
    EXPECT_EQ(r.data.size(), match->size);
  }
  EXPECT_EQ(exe_.resources.size(), want.size());
}

TEST_F(BuiltProgram, IconGroupRebuildsTheIconFile) {
  const Resource* group = Find(14, ResourceId::Name("MAINICON"));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(pe::AssembleIco(group->data, exe_.resources) == BuiltIconFile());
}

TEST_F(BuiltProgram, ManifestIsTheSourceFile) {
  const Resource* manifest = Find(24, ResourceId::Number(1));
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->data, SourceFile("app/kvirlind.manifest"));
}

TEST_F(BuiltProgram, HeaderMatchesTheMachine) {
  ASSERT_TRUE(exe_.machine == 0x14c || exe_.machine == 0x8664) << "machine " << exe_.machine;
  EXPECT_EQ(exe_.pe32_plus, exe_.machine == 0x8664);
}

TEST_F(BuiltProgram, I386BuildIsAReproducibleGuiProgramUsingOnlySystemDlls) {
  if (exe_.machine != 0x14c) GTEST_SKIP() << "not an i386 program";
  EXPECT_FALSE(exe_.pe32_plus);
  EXPECT_EQ(exe_.subsystem, 2) << "not a GUI program";
  EXPECT_EQ(exe_.time_date_stamp, 0u) << "the link stamped a build time";
  EXPECT_FALSE(exe_.imported_dlls.empty());
  for (const std::string& dll : exe_.imported_dlls) EXPECT_TRUE(IsSystemDll(dll)) << dll;
}

// Windows may load the program at a random address (ASLR, which needs the relocations to move
// it) and never runs its data (DEP); a 64-bit program takes its address from the whole 64-bit
// range (high-entropy ASLR, which Windows applies only to a program that handles addresses above
// 2 GiB).
TEST_F(BuiltProgram, LoadsAtARandomAddressAndRunsNoData) {
  struct Flag {
    const char* name;
    std::uint16_t bit;
    bool applies;
  };
  const Flag flags[] = {
      {"DYNAMIC_BASE", 0x40, true},
      {"NX_COMPAT", 0x100, true},
      {"HIGH_ENTROPY_VA", 0x20, exe_.pe32_plus},
  };
  for (const Flag& flag : flags) {
    if (flag.applies) {
      EXPECT_TRUE(exe_.dll_characteristics & flag.bit) << flag.name << " is not set";
    }
  }
  EXPECT_GT(exe_.relocations_size, 0u) << "no base relocations: the program cannot be moved";
  if (exe_.pe32_plus) {
    EXPECT_TRUE(exe_.characteristics & 0x20) << "LARGE_ADDRESS_AWARE is not set";
  }
}

// ---- The reader on hand-made images ------------------------------------------------------

void Put(std::string& s, std::size_t at, std::uint32_t v, int bytes) {
  if (s.size() < at + bytes) s.resize(at + bytes, '\0');
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A small PE32 GUI image with one section at RVA 0x1000 (file offset 0x200) holding an
// import of KERNEL32.dll and resources: type 24 / id 1 / language 1033 = "abc", and
// type 14 / name "AB" / language 1033 = "hello". The last resource's bytes end the file.
std::string TinyPe() {
  std::string f(0x400, '\0');
  Put(f, 0, 0x5A4D, 2);
  Put(f, 0x3C, 0x40, 4);
  Put(f, 0x40, 0x00004550, 4);
  const std::size_t coff = 0x44, opt = coff + 20;
  Put(f, coff, 0x14c, 2);
  Put(f, coff + 2, 1, 2);             // sections
  Put(f, coff + 4, 0x5F000000, 4);    // time stamp
  Put(f, coff + 16, 96 + 16 * 8, 2);  // optional header size
  Put(f, coff + 18, 0x0102, 2);       // characteristics
  Put(f, opt, 0x10B, 2);
  Put(f, opt + 68, 2, 2);           // subsystem
  Put(f, opt + 70, 0x0140, 2);      // DLL characteristics
  Put(f, opt + 92, 16, 4);          // data directories
  Put(f, opt + 96 + 8, 0x1000, 4);  // imports
  Put(f, opt + 96 + 12, 40, 4);
  Put(f, opt + 96 + 16, 0x1100, 4);  // resources
  Put(f, opt + 96 + 20, 0x100, 4);
  Put(f, opt + 96 + 40, 0x1000, 4);  // base relocations (their contents are not read)
  Put(f, opt + 96 + 44, 12, 4);
  const std::size_t sec = opt + 96 + 16 * 8;
  f.replace(sec, 5, ".rsrc");
  Put(f, sec + 8, 0x200, 4);    // virtual size
  Put(f, sec + 12, 0x1000, 4);  // virtual address
  Put(f, sec + 16, 0x200, 4);   // size in the file
  Put(f, sec + 20, 0x200, 4);   // file offset
  const std::size_t base = 0x200;
  auto at = [&](std::uint32_t rva) { return base + (rva - 0x1000); };
  // Imports: one descriptor naming the DLL, then an empty one.
  Put(f, at(0x1000 + 12), 0x1080, 4);  // the second descriptor stays all zero
  f.replace(at(0x1080), 13, std::string("KERNEL32.dll\0", 13));
  // Resource tree at RVA 0x1100; offsets inside are relative to it.
  const std::size_t r = at(0x1100);
  auto dir = [&](std::size_t off, int named, int numbered) {
    Put(f, r + off + 12, named, 2);
    Put(f, r + off + 14, numbered, 2);
  };
  auto entry = [&](std::size_t off, std::uint32_t id, std::uint32_t target) {
    Put(f, r + off, id, 4);
    Put(f, r + off + 4, target, 4);
  };
  dir(0x00, 0, 2);
  entry(0x10, 14, 0x80000000u | 0x20);
  entry(0x18, 24, 0x80000000u | 0x50);
  dir(0x20, 1, 0);  // type 14: one named entry
  entry(0x30, 0x80000000u | 0xC0, 0x80000000u | 0x38);
  dir(0x38, 0, 1);
  entry(0x48, 1033, 0xA0);
  dir(0x50, 0, 1);  // type 24: id 1
  entry(0x60, 1, 0x80000000u | 0x68);
  dir(0x68, 0, 1);
  entry(0x78, 1033, 0xB0);
  Put(f, r + 0xA0, 0x11F0 + 0x0B, 4);  // "hello" at the very end
  Put(f, r + 0xA4, 5, 4);
  Put(f, r + 0xB0, 0x11E0, 4);  // "abc"
  Put(f, r + 0xB4, 3, 4);
  Put(f, r + 0xC0, 2, 2);  // name "AB" in UTF-16
  Put(f, r + 0xC2, 'A', 2);
  Put(f, r + 0xC4, 'B', 2);
  f.replace(at(0x11E0), 3, "abc");
  f.resize(at(0x11FB));
  f += "hello";
  return f;
}

TEST(PeReader, ReadsHeadersImportsAndResources) {
  const pe::PeFile p = pe::ReadPe(TinyPe());
  EXPECT_EQ(p.machine, 0x14c);
  EXPECT_FALSE(p.pe32_plus);
  EXPECT_EQ(p.subsystem, 2);
  EXPECT_EQ(p.characteristics, 0x0102);
  EXPECT_EQ(p.dll_characteristics, 0x0140);
  EXPECT_EQ(p.relocations_size, 12u);
  EXPECT_EQ(p.time_date_stamp, 0x5F000000u);
  EXPECT_EQ(p.imported_dlls, std::vector<std::string>{"KERNEL32.dll"});
  ASSERT_EQ(p.resources.size(), 2u);
  EXPECT_EQ(p.resources[0].type, ResourceId::Number(14));
  EXPECT_EQ(p.resources[0].name, ResourceId::Name("AB"));
  EXPECT_EQ(p.resources[0].language, 1033u);
  EXPECT_EQ(p.resources[0].data, "hello");
  EXPECT_EQ(p.resources[1].type, ResourceId::Number(24));
  EXPECT_EQ(p.resources[1].name, ResourceId::Number(1));
  EXPECT_EQ(p.resources[1].data, "abc");
}

TEST(PeReader, EveryTruncationThrows) {
  const std::string full = TinyPe();
  for (std::size_t n = 0; n < full.size(); ++n)
    EXPECT_THROW(pe::ReadPe(std::string_view(full).substr(0, n)), std::runtime_error) << "cut at " << n;
}

TEST(PeReader, OutOfRangeFieldsThrow) {
  const std::string full = TinyPe();
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int bytes;
  };
  const Case cases[] = {
      {"header offset past the end", 0x3C, 0xFFFFFFF0u, 4},
      {"optional header magic", 0x58, 0x1234, 2},
      {"optional header larger than the file", 0x54, 0xFFFF, 2},
      {"section count", 0x46, 0xFFFF, 2},
      {"resource directory outside the sections", 0x58 + 96 + 16, 0x9000, 4},
      {"resource data past the section", 0x200 + 0x100 + 0xA4, 0x7FFFFFFF, 4},
      {"subdirectory past the end", 0x200 + 0x100 + 0x14, 0x8FFFFFFFu, 4},
  };
  for (const Case& c : cases) {
    std::string f = full;
    Put(f, c.at, c.value, c.bytes);
    EXPECT_THROW(pe::ReadPe(f), std::runtime_error) << c.what;
  }
}

TEST(PeReader, IconAssemblyNeedsEveryImageOfTheGroup) {
  std::string group;
  Put(group, 0, 0, 2);
  Put(group, 2, 1, 2);
  Put(group, 4, 2, 2);
  for (int i = 0; i < 2; ++i) {
    const std::size_t e = 6 + 14 * i;
    Put(group, e, 0x10 * (i + 1), 1);
    Put(group, e + 1, 0x10 * (i + 1), 1);
    Put(group, e + 4, 1, 2);
    Put(group, e + 6, 32, 2);
    Put(group, e + 8, 3 + i, 4);
    Put(group, e + 12, 7 + i, 2);
  }
  std::vector<Resource> images = {{ResourceId::Number(3), ResourceId::Number(7), 1033, "one"},
                                  {ResourceId::Number(3), ResourceId::Number(8), 1033, "four"}};
  const std::string ico = pe::AssembleIco(group, images);
  ASSERT_EQ(ico.size(), 6u + 2 * 16 + 7);
  EXPECT_EQ(ico.substr(0, 6), group.substr(0, 6));
  EXPECT_EQ(ico.substr(6, 12), group.substr(6, 12));
  EXPECT_EQ(static_cast<std::uint8_t>(ico[18]), 38);  // first image right after the directory
  EXPECT_EQ(static_cast<std::uint8_t>(ico[34]), 41);
  EXPECT_EQ(ico.substr(38), "onefour");
  auto failure = [](std::string_view g, const std::vector<Resource>& r) -> std::string {
    try {
      pe::AssembleIco(g, r);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "no failure";
  };
  // A group cut inside its second entry, with both images there.
  EXPECT_THAT(failure(group.substr(0, 20), images), ::testing::HasSubstr("group icon entries lies past the end"));
  // A whole group whose second image is missing.
  images.pop_back();
  EXPECT_THAT(failure(group, images), ::testing::HasSubstr("icon 8 is missing"));
}

}  // namespace
