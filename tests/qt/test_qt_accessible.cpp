// What the window tells assistive technology on the real Qt widget set: every control's name and
// role as QAccessible reports them on the live window. The field is named "Пароль", a name not
// shown on screen; every other control is named by its caption.
#include <QAccessible>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include "tests/qt/qt_fixture.h"
#include "tests/qt/native_access.h"

namespace {

using AccessibleTest = QtWindowTest;

struct Named {
  const char* control;
  QWidget* (*widget)();
  const char* name;
  QAccessible::Role role;
};

TEST_F(AccessibleTest, EveryControlHasItsNameAndRole) {
  const Named table[] = {
      {"Edit1", [] { return QtWidget(Form1->Edit1->Native()); }, "Пароль", QAccessible::EditableText},
      {"Button1", [] { return QtWidget(Form1->Button1->Native()); }, "Абракадабра, создайся пароль!",
       QAccessible::Button},
      {"CheckBox1", [] { return QtWidget(Form1->CheckBox1->Native()); }, "Скопировать в буфер обмена",
       QAccessible::CheckBox},
      {"RadioGroup1", [] { return QtWidget(Form1->RadioGroup1->Native()); }, "Сколько символов будет в пароле?",
       QAccessible::Grouping},
      {"item 0", [] { return static_cast<QWidget*>(QtRadioItem(NativeGroupOf(*Form1->RadioGroup1), 0)); },
       "от 6 до 8 символов", QAccessible::RadioButton},
      {"item 2", [] { return static_cast<QWidget*>(QtRadioItem(NativeGroupOf(*Form1->RadioGroup1), 2)); },
       "от 16 до 24 символов", QAccessible::RadioButton},
      {"Form1", [] { return QtWidget(Form1->Native()); }, "Квирлинд", QAccessible::Window},
  };
  for (const Named& row : table) {
    SCOPED_TRACE(row.control);
    QWidget* widget = row.widget();
    ASSERT_NE(widget, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(row.name));
    EXPECT_EQ(accessible->role(), row.role);
  }
}

TEST_F(AccessibleTest, TheLabelIsNamedByItsTextAndNamesNothingElse) {
  QWidget* label = Native(*Form1->Label1);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
  ASSERT_NE(accessible, nullptr);
  const QString address = QString::fromUtf8(Form1->Label1->Caption());
  ASSERT_FALSE(address.isEmpty());
  EXPECT_EQ(accessible->text(QAccessible::Name), address);
  EXPECT_EQ(accessible->role(), QAccessible::StaticText);
  // No relation makes the label the field's name.
  for (const auto& [other, relation] : accessible->relations(QAccessible::Labelled))
    EXPECT_NE(other->object(), Native(*Form1->Edit1));
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Native(*Form1->Edit1));
  ASSERT_NE(field, nullptr);
  EXPECT_NE(field->text(QAccessible::Name), address);
}

TEST_F(AccessibleTest, TheFieldsNameIsNotShownOnScreen) {
  // Case matters: the button's caption holds the word in lower case.
  const QString name = QString::fromUtf8("Пароль");
  QWidget* field = Native(*Form1->Edit1);
  for (QWidget* widget : QtWidget(Form1->Native())->findChildren<QWidget*>()) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr) continue;
    // Only the field carries the name, and only for assistive technology. Within a longer text
    // ("Пароль:") the name would show as well.
    if (widget != field) {
      EXPECT_FALSE(accessible->text(QAccessible::Name).contains(name)) << widget->metaObject()->className();
    }
    EXPECT_FALSE(accessible->text(QAccessible::Value).contains(name)) << widget->metaObject()->className();
  }
  // The window opens with the field empty, and an empty field shows its placeholder text.
  auto* line = qobject_cast<QLineEdit*>(field);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->placeholderText().contains(name));
}

}  // namespace
