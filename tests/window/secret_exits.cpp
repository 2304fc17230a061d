// Every way the password can leave the main window's field, in one table written once and run on
// every widget set through its driver: each way the widget set offers carries the marks of a
// secret, read back by another program (the clipboard's formats on Windows, the offer's types on
// X11); a way it does not offer is tried and lets nothing out; no input method reaches the field.
// The field still types, selects and pastes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/password_check.h"
#include "tests/window/window_driver.h"
#include "toolkit/text_utils.h"

namespace window {
namespace {

const std::string kEarlier = "held by another program";

/// What a way out does with the password, as the row expects it.
enum class Outcome {
  Copied,         // on the selection the row names, with every mark
  Cut,            // the same, and gone from the field
  Selected,       // on PRIMARY with every mark where the window system has one; elsewhere nothing leaves
  NoDrag,         // the field starts no drag: a press into its selection starts a new one
  NoInputMethod,  // no input method composes in the field or learns its text
};

struct Row {
  const char* name;
  Outcome outcome;
  Selection selection;
  std::function<void(WindowDriver&)> act;
  bool ticked = false;  // the copy box, for the click that makes the password
};

void SelectByKeys(WindowDriver& w) {
  w.Focus(Stop::Field);
  w.Hit(Key::Home);
  w.Hit(Key::End, {.shift = true});
}

void Keys(WindowDriver& w, Key key, Modifiers modifiers) {
  SelectByKeys(w);
  w.Hit(key, modifiers);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += "\n  " + line;
  return joined;
}

class SecretExits : public DrivenWindowTest {};

TEST_F(SecretExits, EveryWayOutOfTheFieldCarriesTheMarksOrIsNotOffered) {
  const Row rows[] = {
      {"the copy step (the box ticked)", Outcome::Copied, Selection::Clipboard, [](WindowDriver&) {}, true},
      {"Ctrl+C", Outcome::Copied, Selection::Clipboard, [](WindowDriver& w) { Keys(w, Key::C, {.ctrl = true}); }},
      {"Ctrl+Insert", Outcome::Copied, Selection::Clipboard,
       [](WindowDriver& w) { Keys(w, Key::Insert, {.ctrl = true}); }},
      {"Ctrl+X", Outcome::Cut, Selection::Clipboard, [](WindowDriver& w) { Keys(w, Key::X, {.ctrl = true}); }},
      {"Shift+Delete", Outcome::Cut, Selection::Clipboard,
       [](WindowDriver& w) { Keys(w, Key::Delete, {.shift = true}); }},
      {"the context menu's Copy", Outcome::Copied, Selection::Clipboard,
       [](WindowDriver& w) {
         SelectByKeys(w);
         w.ChooseFromFieldMenu(MenuEntry::Copy);
       }},
      {"the context menu's Cut", Outcome::Cut, Selection::Clipboard,
       [](WindowDriver& w) {
         SelectByKeys(w);
         w.ChooseFromFieldMenu(MenuEntry::Cut);
       }},
      {"a selection by keys (Home, Shift+End)", Outcome::Selected, Selection::Primary, SelectByKeys},
      {"a selection with the mouse", Outcome::Selected, Selection::Primary,
       [](WindowDriver& w) { w.SelectFieldWithMouse(); }},
      {"a drag of the selected text", Outcome::NoDrag, Selection::Clipboard,
       [](WindowDriver& w) {
         SelectByKeys(w);
         w.DragFromFieldSelection();
       }},
      {"input-method queries", Outcome::NoInputMethod, Selection::Clipboard, SelectByKeys},
  };
  const bool primary = w().HasPrimarySelection();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w().PutOnClipboard(kEarlier);
    if (primary) w().PutOnClipboard(kEarlier, Selection::Primary);
    if (w().BoxTicked() != row.ticked) w().ClickBox();
    ASSERT_EQ(w().BoxTicked(), row.ticked);
    w().ClickButton();
    std::string password = w().FieldText();
    ASSERT_TRUE(IsPassword(password, 6, 8));
    row.act(w());

    // Where the password should be now, if anywhere; what must still hold the earlier text.
    std::optional<Selection> reached;
    std::vector<Selection> untouched;
    switch (row.outcome) {
      case Outcome::Copied:
      case Outcome::Cut:
        reached = row.selection;
        break;
      case Outcome::Selected:
        if (primary) reached = Selection::Primary;
        else untouched.push_back(Selection::Clipboard);  // the window system has no PRIMARY
        break;
      case Outcome::NoDrag:
        EXPECT_NE(w().FieldSelection(), password)
            << "a press into the selected text kept it selected: the field started a drag of it";
        untouched.push_back(Selection::Clipboard);
        break;
      case Outcome::NoInputMethod:
        EXPECT_FALSE(w().InputMethodReachesField());
        untouched.push_back(Selection::Clipboard);
        break;
    }
    if (reached) {
      EXPECT_EQ(w().PastedElsewhere(*reached), password) << "not the password on " << SelectionName(*reached);
      const std::vector<std::string> missing = w().MissingSecretMarks(*reached);
      EXPECT_TRUE(missing.empty()) << "on " << SelectionName(*reached) << ", missing:" << Joined(missing);
    }
    for (const Selection selection : untouched)
      EXPECT_EQ(w().PastedElsewhere(selection), kEarlier) << "something reached " << SelectionName(selection);
    if (row.outcome == Outcome::Cut) EXPECT_EQ(w().FieldText(), "") << "the cut left the text in the field";
    else EXPECT_EQ(w().FieldText(), password) << "the field's text changed";
    WipeString(password);
  }
}

TEST_F(SecretExits, TheFieldStillTypesSelectsAndPastes) {
  w().ClickButton();
  std::string password = w().FieldText();
  ASSERT_TRUE(IsPassword(password, 6, 8));
  w().Focus(Stop::Field);
  w().Hit(Key::End);
  w().Type("x7");
  EXPECT_EQ(w().FieldText(), password + "x7");
  SelectByKeys(w());
  EXPECT_EQ(w().FieldSelection(), password + "x7");
  w().PutOnClipboard(kEarlier);
  w().Hit(Key::V, {.ctrl = true});
  EXPECT_EQ(w().FieldText(), kEarlier) << "Ctrl+V did not paste over the selection";
  WipeString(password);
}

}  // namespace
}  // namespace window
