// The stored window definition: the text encoder, the binary reader and the two agreeing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/form_text_writer.h"
#include "tests/test_files.h"
#include "tests/window_definition.h"
#include "toolkit/class_registry.h"
#include "toolkit/component_loader.h"
#include "toolkit/form_stream_reader.h"
#include "toolkit/form_stream.h"
#include "toolkit/application.h"
#include "toolkit/resource_list.h"
#include "toolkit/edit.h"
#include "toolkit/exceptions.h"
#include "toolkit/text_utils.h"
#include "ui/main_window.h"

namespace {

// The main window's definition as the program registered it while starting.
std::string_view RegisteredDefinition() {
  // The view borrows the bytes held by the registered entry rather than copying them. A name that
  // is not registered gives an empty view, so a test using it fails on an empty definition instead
  // of dereferencing null.
  const TLResource* entry = ResourceList().Find("TForm1");
  return entry != nullptr ? std::string_view(entry->Value) : std::string_view();
}

}  // namespace

using namespace std::string_literals;

// Fixes the layout itself: the signature, then for an object its class name and name, each behind
// a length byte, then name and value pairs up to a zero byte, then child objects up to another
// zero byte. A change to both encoder and reader that still round-trips would be caught here.
TEST(FormText, EncodesSmallObjectByteForByte) {
  // The three integers each need a different width: 5 fits one byte, -200 needs two and 70000
  // needs four. J joins quoted pieces with a character given by number, and the result must be one
  // string.
  const std::string text =
      "object F: TF\n"
      "  A = 5\n"
      "  B = -200\n"
      "  C = 70000\n"
      "  D = 'it''s'\n"
      "  E = [x, yz]\n"
      "  G = (\n    'p'\n    'q'\n  )\n"
      "  H = True\n"
      "  I = alBottom\n"
      "  J = 'a'#1046'b'\n"
      "  object K: TK\n  end\n"
      "end\n";
  // Numbers are little-endian: -200 is 0xFF38, written 38 ff, and 70000 is 0x00011170, written 70
  // 11 01 00. Pieces holding a zero byte need the s suffix, because a plain literal would be
  // appended only up to that zero. Literals are split after an escape because a hex escape
  // swallows following hex digits: "\x01F" would be the single byte 0x1F. J's length is 4 since it
  // counts UTF-8 bytes, and character 1046 takes two of them.
  const std::string expected = "TPF0"s + "\x02TF" +
                               "\x01"
                               "F" +
                               "\x01"
                               "A" +
                               "\x02\x05" +
                               "\x01"
                               "B" +
                               "\x03\x38\xff" +
                               "\x01"
                               "C" +
                               "\x04\x70\x11\x01\x00"s +
                               "\x01"
                               "D" +
                               "\x06\x04it's" +
                               "\x01"
                               "E" +
                               "\x0b\x01x\x02yz\x00"s +
                               "\x01"
                               "G" +
                               "\x01\x06\x01p\x06\x01q\x00"s +
                               "\x01"
                               "H" +
                               "\x09" +
                               "\x01"
                               "I" +
                               "\x07\x08"
                               "alBottom" +
                               "\x01"
                               "J" +
                               "\x06\x04"
                               "a\xd0\x96"
                               "b" +
                               "\x00"s +                 // end of F's properties
                               "\x02TK\x01K\x00\x00"s +  // K: no properties, no children
                               "\x00"s;                  // end of F's children
  EXPECT_EQ(formstream::EncodeText(text), expected);
}

// A one-byte length ends at 255, so a 300-byte value has to switch to the form with type byte 0x0c
// and a four-byte length.
TEST(FormText, LongStringsUseAThirtyTwoBitLength) {
  const std::string value(300, 'x');
  const std::string bytes = formstream::EncodeText("object F: TF\n S = '" + value + "'\nend");
  const auto at = bytes.find("\x01S");
  ASSERT_NE(at, std::string::npos);
  // The match starts at the name's length byte, so adding 2 steps over that byte and the S to the
  // value's type byte. The length 300 is 0x12C, stored as 2c 01 00 00.
  EXPECT_EQ(bytes.substr(at + 2, 5), "\x0c\x2c\x01\x00\x00"s);
  EXPECT_EQ(ReadFormStream(bytes).Properties.at(0).second.text, value);
}

// The encoder reports bad text as std::invalid_argument, while the binary reader uses EReadError.
// The rows leave out the colon, a value or a closing mark, omit the last end, add one too many, or
// give no text at all.
TEST(FormText, MalformedTextIsRejected) {
  for (const char* text : {"", "object F TF end", "object F: TF\n A = \nend", "object F: TF\n A = 'x\nend",
                           "object F: TF\n A = 1\n", "object F: TF\nend\nend", "object F: TF\n A = [x,\nend"})
    EXPECT_THROW(formstream::EncodeText(text), std::invalid_argument) << text;
}

TEST(FormText, AcceptsOnlyWhatTheReaderReadsBack) {
  // Writes one object more than the number of levels, because the root is level 0:
  // nested_objects(64) opens 65 objects and closes 65.
  auto nested_objects = [](int levels) {
    std::string text;
    for (int i = 0; i <= levels; ++i) text += "object O: TO\n";
    for (int i = 0; i <= levels; ++i) text += "end\n";
    return text;
  };
  // Needs no extra list, since the outermost one is already a level below the root object: 64
  // opening brackets put the innermost list at level 64.
  auto nested_lists = [](int levels) {
    return "object O: TO\n A = " + std::string(static_cast<std::size_t>(levels), '(') +
           std::string(static_cast<std::size_t>(levels), ')') + "\nend";
  };
  // The root and 64 levels of objects below it; a property's value one level below its object,
  // and each list one below what holds it.
  EXPECT_NO_THROW(ReadFormStream(formstream::EncodeText(nested_objects(64))));
  // The encoder has to apply the reader's limit itself; otherwise it would turn this text into
  // bytes that cannot be loaded.
  EXPECT_THROW(formstream::EncodeText(nested_objects(65)), std::invalid_argument);
  EXPECT_NO_THROW(ReadFormStream(formstream::EncodeText(nested_lists(64))));
  EXPECT_THROW(formstream::EncodeText(nested_lists(65)), std::invalid_argument);
  // A class name of 240 to 255 bytes was once encoded with a length the reader takes for a prefix
  // of flags.
  const std::string longest(239, 'T');
  // 239 is 0xEF, the last length whose byte lies below 0xF0, where the reader begins to see flags.
  EXPECT_EQ(ReadFormStream(formstream::EncodeText("object F: " + longest + "\nend")).ClassName, longest);
  // The two ends of the refused range, 0xF0 and 0xFF. Both would still fit a length byte, so a
  // check on the byte's capacity alone would let them through.
  for (std::size_t n : {240u, 255u})
    EXPECT_THROW(formstream::EncodeText("object F: " + std::string(n, 'T') + "\nend"), std::invalid_argument) << n;
}

TEST(FormStream, ReadsValuesOfEveryKind) {
  const std::string bytes = formstream::EncodeText(
      "object F: TF\n A = 2147483647\n B = -1\n S = 'Квирлинд'\n E = [biSystemMenu, biMinimize]\n"
      " L = (\n 'x'\n 7\n )\n N = False\n object C: TC\n  OnClick = Handler\n end\nend");
  // The values go through the encoder first, so this checks the pair of them; properties are then
  // looked up by position, which relies on the reader keeping them in source order.
  const TStreamObject root = ReadFormStream(bytes);
  EXPECT_EQ(root.ClassName, "TF");
  EXPECT_EQ(root.Name, "F");
  // The fatal form of the check stops the test here, before the indexing below could run past the
  // end.
  ASSERT_EQ(root.Properties.size(), 6u);
  EXPECT_EQ(root.Properties[0].second.integer, 2147483647);
  EXPECT_EQ(root.Properties[1].second.integer, -1);
  EXPECT_EQ(root.Properties[2].second.text, "Квирлинд");
  EXPECT_EQ(root.Properties[3].second.names, (std::vector<std::string>{"biSystemMenu", "biMinimize"}));
  ASSERT_EQ(root.Properties[4].second.items.size(), 2u);
  EXPECT_EQ(root.Properties[4].second.items[1].integer, 7);
  EXPECT_FALSE(root.Properties[5].second.boolean);
  ASSERT_EQ(root.Children.size(), 1u);
  // A bare word other than True or False is kept as an identifier, told apart from a quoted string
  // by its kind. At this stage the handler is just a name; finding the method is left to the
  // loading of the tree into a form.
  EXPECT_EQ(root.Children[0].Properties[0].second.kind, TPropValue::Kind::Ident);
  EXPECT_EQ(root.Children[0].Properties[0].second.text, "Handler");
}

TEST(FormStream, ReadsWideStringsAsUtf8) {
  // "Жx" as UTF-16: 0x0416, 'x'; and a lone surrogate becomes U+FFFD.
  const std::string bytes =
      "TPF0\x02TF\x01"
      "F"
      "\x01W\x12\x02\x00\x00\x00\x16\x04x\x00"
      "\x01V\x12\x01\x00\x00\x00\x00\xd8"
      "\x00\x00"s;
  // The bytes are spelled out by hand, so the encoder plays no part. After type byte 0x12 comes a
  // four-byte count of UTF-16 units, not bytes: 2 for W, followed by 16 04 and 78 00. V holds the
  // one unit 0xD800, the first half of a pair with no second half.
  const TStreamObject root = ReadFormStream(bytes);
  EXPECT_EQ(root.Properties.at(0).second.text, "Жx");
  EXPECT_EQ(root.Properties.at(1).second.text, "\xef\xbf\xbd");
}

TEST(FormStream, EveryTruncationOfTheWindowDefinitionIsAReadError) {
  const std::string_view full = RegisteredDefinition();
  // Stops one short of the full size, so each pass hands over a proper prefix, beginning with no
  // bytes at all. Another exception type, or a cut that happens to parse, fails the test.
  for (std::size_t n = 0; n < full.size(); ++n)
    EXPECT_THROW(ReadFormStream(full.substr(0, n)), EReadError) << "cut at " << n;
  // Also catches a definition that was not registered: the loop then runs zero times, and it is
  // this read of empty data that fails.
  EXPECT_NO_THROW(ReadFormStream(full));
}

TEST(FormStream, MalformedStreamsSayWhatAndWhere) {
  // The message field is a fragment to be found within the error's text, so a row can fix the
  // wording, the offset or both.
  struct Row {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // Offsets count from zero at the signature. For the unknown type, TPF0 fills 0 to 3, the class 4
  // to 6, the name 7 and 8 and the property name 9 and 10, so the type byte 0x63, which is 99,
  // sits at 11. The short string cut off has its type at 11 and length at 12, so its text starts
  // at 13. The two huge lengths must be compared with the data left before anything is sized by
  // them; the wide one counts 2147483647 units, twice as many bytes.
  const Row rows[] = {
      {"signature",
       "TPF1\x02TF\x01"
       "F\x00\x00"s,
       "missing \"TPF0\" signature"},
      {"value type",
       "TPF0\x02TF\x01"
       "F\x01"
       "A\x63\x00\x00"s,
       "unsupported value type 99 at offset 11"},
      {"trailing data",
       "TPF0\x02TF\x01"
       "F\x00\x00!"s,
       "data after the end of the root object at offset 11"},
      {"string past end",
       "TPF0\x02TF\x01"
       "F\x01"
       "A\x06\x09"
       "ab"s,
       "unexpected end of data at offset 13"},
      {"long string past end",
       "TPF0\x02TF\x01"
       "F\x01"
       "A\x0c\xff\xff\xff\xff"
       "ab"s,
       "unexpected end of data"},
      {"wide string past end",
       "TPF0\x02TF\x01"
       "F\x01"
       "A\x12\xff\xff\xff\x7f"
       "ab"s,
       "text longer than the data"},
      {"no class",
       "TPF0\x00\x01"
       "F\x00\x00"s,
       "object without a class name"},
      // Data that ends inside a record is an end of data where the cut read began, whatever the
      // zeros read after it would otherwise look like.
      {"class name cut", "TPF0\x05TF"s, "unexpected end of data at offset 5"},
      {"value type cut",
       "TPF0\x02TF\x01"
       "F\x01"
       "A"s,
       "unexpected end of data at offset 11"},
  };
  for (const auto& r : rows) {
    try {
      ReadFormStream(r.bytes);
      // Reached only if the read succeeded. It records a failure without leaving the loop, so the
      // remaining rows still run.
      ADD_FAILURE() << r.name << ": no error";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(r.message), std::string::npos) << r.name << ": " << e.Message();
    }
  }
}

TEST(FormStream, DeepNestingIsRefusedNotFollowed) {
  std::string bytes = "TPF0";
  // Each round opens an object, ends its properties and leaves its child list open, so the next
  // round's object becomes its child, 10000 deep. A reader that made a nested call per level
  // without a limit could exhaust the stack.
  for (int i = 0; i < 10000; ++i)
    bytes +=
        "\x02TF\x01"
        "F\x00"s;
  EXPECT_THROW(ReadFormStream(bytes), EReadError);
  // Here one byte per level is enough: 0x01 opens a list, and the next 0x01 is that list's first
  // item, again a list.
  std::string lists =
      "TPF0\x02TF\x01"
      "F\x01"
      "A"s +
      std::string(10000, '\x01');
  EXPECT_THROW(ReadFormStream(lists), EReadError);
}

// The limit itself: the root is at depth 0, so 64 levels below it load and 65 do not.
TEST(FormStream, NestingStopsExactlyAtTheLimit) {
  struct Row {
    const char* name;
    int depth;
    bool loads;
  };
  const Row rows[] = {{"64", 64, true}, {"65", 65, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Objects: the root and `depth` generations of children, each with no properties.
    std::string objects = "TPF0";
    // Runs depth + 1 times to include the root: for 64, the root and 64 generations below it.
    for (int i = 0; i <= r.depth; ++i)
      objects +=
          "\x02TF\x01"
          "F\x00"s;
    // One zero for each object opened, ending its list of children from the innermost outwards.
    objects += std::string(static_cast<std::size_t>(r.depth) + 1, '\0');
    // Values: one property holding lists within lists, the innermost at `depth`.
    const std::string lists =
        "TPF0\x02TF\x01"
        "F\x01"
        "A"s +
        std::string(static_cast<std::size_t>(r.depth), '\x01') +
        std::string(static_cast<std::size_t>(r.depth) + 2, '\0');
    // Both streams are complete, so depth is the only reason left for a refusal. In the list
    // stream for 64, the 66 closing zeros end the 64 lists, then the root's properties, then its
    // children. The property's own value is at depth 1, which puts the 64th list at 64.
    for (const std::string& bytes : {objects, lists}) {
      if (r.loads) {
        EXPECT_NO_THROW(ReadFormStream(bytes));
      } else {
        EXPECT_THROW(ReadFormStream(bytes), EReadError);
      }
    }
  }
}

TEST(WindowDefinition, BinaryAgreesWithTheReadableSource) {
  std::string source = ReadFile(TestPath("KVIRLIND_SOURCE_DIR") + "/ui/main_window.form");
  // Stops with a plain failure if the source could not be read, before the replacement below
  // searches it.
  ASSERT_FALSE(source.empty());
  const std::string placeholder = "@KVIRLIND_MAKER_URL@";
  // Replaces the first occurrence only, so the source must hold the placeholder exactly once. If
  // it were absent, find would give npos and replace would throw std::out_of_range, failing the
  // test.
  source.replace(source.find(placeholder), placeholder.size(), KVIRLIND_MAKER_URL);
  // The comparison is of text, not of meaning: the source must be laid out just as WriteText lays
  // it out, including spacing and the order of properties, or this fails even though both describe
  // the same window.
  EXPECT_EQ(formtext::WriteText(ReadFormStream(RegisteredDefinition())), source);
}

TEST(WindowDefinition, IsRegisteredInOnePieceUnderItsClassName) {
  // The lookup must ignore case, so all three spellings have to reach an entry with the same
  // content.
  for (const char* name : {"TForm1", "tform1", "TFORM1"}) {
    const TLResource* entry = ResourceList().Find(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->ValueType, "FORMDATA");
    // Comparing the whole value shows that the definition was not split over several entries or
    // cut short.
    EXPECT_EQ(entry->Value, WindowDefinitionBytes());
  }
}

// A button of a class made from TButton, for the definitions below (registered with a plain
// component, which is no control).
class TWideButton : public TButton {
 public:
  using TButton::TButton;
  // The same name that the fixture registers the class under and that the definitions below use.
  std::string_view ClassName() const override { return "TWideButton"; }
};

// Loading a tree into a form: what binds, and what a broken definition reports.
class LoadTest : public ::testing::Test {
 protected:
  // Runs once before the first test of this suite, so the tests share these registrations.
  static void SetUpTestSuite() {
    // The return type is spelled out because the lambda would otherwise return TWideButton*,
    // unlike the one below, which already yields TComponent*.
    RegisterClass("TWideButton", [](TComponent* owner) -> TComponent* { return new TWideButton(owner); });
    RegisterClass("TPlainComponent", [](TComponent* owner) { return new TComponent(owner); });
  }
  // Frees whatever form the test left, including one whose loading failed halfway; deleting null
  // does nothing.
  void TearDown() override { delete form; }
  void Load(const std::string& text) {
    // The form is stored in the member before loading starts, so it can still be freed when the
    // load throws. The old pointer is overwritten without being freed, so a test that loads again
    // must delete the form and clear the pointer first.
    form = new TForm1(nullptr);
    // Text passes through the encoder, the reader and then the loader. Bad syntax would surface as
    // std::invalid_argument, so the tests expecting EReadError need text that the encoder accepts.
    LoadComponentTree(*form, ReadFormStream(formstream::EncodeText(text)));
  }
  TForm1* form = nullptr;
};

TEST_F(LoadTest, TheWindowDefinitionBindsFieldsEventsAndOrder) {
  form = new TForm1(nullptr);
  LoadComponentTree(*form, ReadFormStream(RegisteredDefinition()));
  ASSERT_EQ(form->ControlCount(), 5);
  const char* order[] = {"Label1", "Edit1", "Button1", "CheckBox1", "RadioGroup1"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form->Controls(i)->Name(), order[i]);
  EXPECT_EQ(form->Name(), "Form1");
  // Pointer comparisons: a field must refer to the very control in the form's list, not to another
  // of the same name.
  EXPECT_EQ(form->Label1, form->Controls(0));
  EXPECT_EQ(form->Edit1, form->Controls(1));
  EXPECT_EQ(form->Button1, form->Controls(2));
  EXPECT_EQ(form->CheckBox1, form->Controls(3));
  EXPECT_EQ(form->RadioGroup1, form->Controls(4));
  // The rectangle is left, top, width and height, so the window is designed 359 wide and 221 high.
  EXPECT_EQ(form->DesignBounds(), (TRect{361, 236, 359, 221}));
  EXPECT_EQ(form->Caption(), "Квирлинд");
  EXPECT_EQ(form->BorderStyle(), TBorderStyle::bsSingle);
  EXPECT_TRUE(form->BorderIcons().SystemMenu && form->BorderIcons().Minimize);
  EXPECT_FALSE(form->BorderIcons().Maximize || form->BorderIcons().Help);
  EXPECT_EQ(form->Edit1->Text(), "[Тут будет Ваш пароль]");
  EXPECT_EQ(form->Edit1->EchoMode(), TEchoMode::emNormal);
  EXPECT_FALSE(form->CheckBox1->Checked());
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(form->RadioGroup1->Items(),
            (std::vector<std::string>{"от 6 до 8 символов", "от 8 до 15 символов", "от 16 до 24 символов"}));
  EXPECT_EQ(form->RadioGroup1->ChildSizing().LeftRightSpacing, 6);
  EXPECT_EQ(form->RadioGroup1->ChildSizing().TopBottomSpacing, 6);
  EXPECT_EQ(form->Label1->Caption(), KVIRLIND_MAKER_URL);
  const auto stops = form->TabStops();
  // Four stops for five controls: the label takes no keyboard focus and must be left out.
  ASSERT_EQ(stops.size(), 4u);
  EXPECT_EQ(stops[0], form->Edit1);
  EXPECT_EQ(stops[1], form->Button1);
  EXPECT_EQ(stops[2], form->CheckBox1);
  EXPECT_EQ(stops[3], form->RadioGroup1);
}

// A field takes a control of its own class or of one made from it, and only those.
TEST_F(LoadTest, AFieldTakesAControlOfAClassMadeFromItsOwn) {
  Load("object Form1: TForm1\n object Button1: TWideButton\n end\nend");
  ASSERT_EQ(form->ControlCount(), 1);
  EXPECT_EQ(form->Button1, form->Controls(0));
  delete form;
  // Cleared because the next Load is expected to throw; a stale pointer must not be left for
  // TearDown to free a second time.
  form = nullptr;
  // TWideButton is made from TButton and not from TEdit, so the name matches the field but the
  // class does not.
  EXPECT_THROW(Load("object Form1: TForm1\n object Edit1: TWideButton\n end\nend"), EReadError);
}

// The keyboard stops go by TabOrder whatever the order of the controls, ties in that order.
TEST_F(LoadTest, TabStopsFollowTabOrderWithTiesInTheControlsOrder) {
  // The orders given are 2, 1, 1 and 0. Sorting puts the group first and the edit field last;
  // Button1 and CheckBox1 tie at 1 and keep the order in which they were created, so the sort has
  // to be stable.
  Load(
      "object Form1: TForm1\n"
      " object Edit1: TEdit\n  TabOrder = 2\n end\n"
      " object Button1: TButton\n  TabOrder = 1\n end\n"
      " object CheckBox1: TCheckBox\n  TabOrder = 1\n end\n"
      " object RadioGroup1: TRadioGroup\n  TabOrder = 0\n end\n"
      "end");
  const auto stops = form->TabStops();
  ASSERT_EQ(stops.size(), 4u);
  EXPECT_EQ(stops[0], form->RadioGroup1);
  EXPECT_EQ(stops[1], form->Button1);
  EXPECT_EQ(stops[2], form->CheckBox1);
  EXPECT_EQ(stops[3], form->Edit1);
}

TEST_F(LoadTest, BrokenDefinitionsRaiseReadErrors) {
  struct Row {
    const char* name;
    const char* text;
    const char* message;
  };
  // Each row spoils one thing in an otherwise loadable definition. The expected fragments name the
  // object and property at fault, and often the value, so that a wrong line can be found from the
  // message alone. Size limits are tested on both sides, with a width of -1 and a client height of
  // 40000.
  const Row rows[] = {
      {"root class", "object Form1: TForm2\nend", "does not match"},
      {"unknown class", "object Form1: TForm1\n object X: TGizmo\n end\nend", "Class \"TGizmo\" not found"},
      {"unknown property", "object Form1: TForm1\n Colour = 5\nend", "Form1.Colour = 5: unknown property"},
      {"a property of another class", "object Form1: TForm1\n object Button1: TButton\n  Checked = True\n end\nend",
       "Button1.Checked = True: unknown property"},
      {"read-only field", "object Form1: TForm1\n object Edit1: TEdit\n  ReadOnly = True\n end\nend",
       "Edit1.ReadOnly = True: this window supports only False"},
      {"limited field", "object Form1: TForm1\n object Edit1: TEdit\n  MaxLength = 10\n end\nend",
       "Edit1.MaxLength = 10: this window supports only 0"},
      {"wrong value kind", "object Form1: TForm1\n Left = 'x'\nend", "Invalid property value"},
      {"unknown method", "object Form1: TForm1\n OnCreate = FormDestroy\nend", "\"FormDestroy\" not found"},
      {"field of another class", "object Form1: TForm1\n object Edit1: TButton\n end\nend", "does not match the class"},
      {"no control", "object Form1: TForm1\n object Part1: TPlainComponent\n end\nend",
       "Class \"TPlainComponent\" is not a control"},
      {"children of a label", "object Form1: TForm1\n object Label1: TLabel\n  object Edit1: TEdit\n  end\n end\nend",
       "\"Label1\" cannot hold other controls"},
      // Values no window can use, which once overflowed the layout's arithmetic.
      {"position far off", "object Form1: TForm1\n Left = 2000000000\nend", "Form1.Left: Invalid property value"},
      {"negative width", "object Form1: TForm1\n object Edit1: TEdit\n  Width = -1\n end\nend", "Edit1.Width: Invalid"},
      {"huge client height", "object Form1: TForm1\n ClientHeight = 40000\nend", "ClientHeight: Invalid"},
      // The designer's version stamp is read and dropped, but only as a text.
      {"version stamp not a text", "object Form1: TForm1\n LCLVersion = 1\nend", "Form1.LCLVersion: Invalid"},
      {"huge spacing",
       "object Form1: TForm1\n object RadioGroup1: TRadioGroup\n  ChildSizing.TopBottomSpacing = 2000000000\n end\nend",
       "TopBottomSpacing: Invalid"},
  };
  for (const auto& r : rows) {
    delete form;
    // Keeps the pointer from dangling if Load throws before it has stored a new form.
    form = nullptr;
    try {
      Load(r.text);
      ADD_FAILURE() << r.name << ": no error";
    } catch (const EReadError& e) {
      // The right exception type is not enough: an unrelated read error would lack the fragment
      // and fail the row, and the full message is printed to show what was reported instead.
      EXPECT_NE(e.Message().find(r.message), std::string::npos) << r.name << ": " << e.Message();
    }
  }
}

// Every property the reader accepts loads on a class that has it, at a value the window honours.
TEST_F(LoadTest, EveryAcceptedPropertyLoads) {
  struct Row {
    const char* property;
    const char* object;  // where it is set: the form itself, or a child of the given class
    const char* value;
  };
  // ReadOnly and MaxLength are set to False and 0 because other values raise an error, as the test
  // above checks. The table is kept by hand, so a property added to the loader is covered only
  // once it has a row here.
  const Row rows[] = {
      {"Left", "", "10"},
      {"Top", "", "10"},
      {"Width", "", "300"},
      {"Height", "", "200"},
      {"Align", "Edit1: TEdit", "alBottom"},
      {"Caption", "", "'x'"},
      {"Text", "Edit1: TEdit", "'x'"},
      {"AutoSize", "Edit1: TEdit", "True"},
      {"Visible", "Edit1: TEdit", "True"},
      {"Enabled", "Edit1: TEdit", "True"},
      {"ParentColor", "Label1: TLabel", "False"},
      {"TabOrder", "Edit1: TEdit", "0"},
      {"TabStop", "Edit1: TEdit", "True"},
      {"BorderIcons", "", "[biSystemMenu]"},
      {"BorderStyle", "", "bsSingle"},
      {"ClientWidth", "", "300"},
      {"ClientHeight", "", "200"},
      {"Position", "", "poDesigned"},
      {"LCLVersion", "", "'1.0'"},
      {"EchoMode", "Edit1: TEdit", "emNormal"},
      {"ReadOnly", "Edit1: TEdit", "False"},
      {"MaxLength", "Edit1: TEdit", "0"},
      {"Checked", "CheckBox1: TCheckBox", "True"},
      {"State", "CheckBox1: TCheckBox", "cbChecked"},
      {"Items.Strings", "RadioGroup1: TRadioGroup", "(\n 'a'\n 'b'\n )"},
      {"ItemIndex", "RadioGroup1: TRadioGroup", "0"},
      {"ChildSizing.LeftRightSpacing", "RadioGroup1: TRadioGroup", "6"},
      {"ChildSizing.TopBottomSpacing", "RadioGroup1: TRadioGroup", "6"},
      {"Columns", "RadioGroup1: TRadioGroup", "1"},
      {"AutoFill", "RadioGroup1: TRadioGroup", "True"},
      {"ChildSizing.EnlargeHorizontal", "RadioGroup1: TRadioGroup", "crsHomogenousChildResize"},
      {"ChildSizing.EnlargeVertical", "RadioGroup1: TRadioGroup", "crsHomogenousChildResize"},
      {"ChildSizing.ShrinkHorizontal", "RadioGroup1: TRadioGroup", "crsScaleChilds"},
      {"ChildSizing.ShrinkVertical", "RadioGroup1: TRadioGroup", "crsScaleChilds"},
      {"ChildSizing.Layout", "RadioGroup1: TRadioGroup", "cclLeftToRightThenTopToBottom"},
      {"ChildSizing.ControlsPerLine", "RadioGroup1: TRadioGroup", "1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.property);
    delete form;
    form = nullptr;
    const std::string line = std::string(r.property) + " = " + r.value + "\n";
    // An empty object field puts the line directly in the form. Otherwise it goes inside a child:
    // the MaxLength row becomes Form1 holding "object Edit1: TEdit", then "MaxLength = 0", then an
    // end for each of the two.
    const std::string text =
        *r.object == '\0' ? "object Form1: TForm1\n " + line + "end"
                          : "object Form1: TForm1\n object " + std::string(r.object) + "\n  " + line + " end\nend";
    EXPECT_NO_THROW(Load(text)) << text;
  }
}
