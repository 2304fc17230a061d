// The text of the error box and its title, as every widget set shows them.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/application.h"

// A full stop is added only where it is missing and there is text to end: "Boom" becomes "Boom.",
// while "Ends with a stop.." and the empty message stay as they are. Lines are parted by a bare
// \r.
TEST(ErrorText, MessageGetsOneFullStopThenAnEmptyLineAndTheTwoChoices) {
  struct Row {
    const char* message;
    const char* first_line;
  };
  const Row rows[] = {{"Boom", "Boom."},
                      {"Boom.", "Boom."},
                      {"", ""},
                      {"Ends with a stop..", "Ends with a stop.."},
                      {"Нет данных", "Нет данных."}};
  for (const auto& r : rows)
    EXPECT_EQ(FormatErrorText(r.message), std::string(r.first_line) +
                                              "\r\rPress OK to ignore and risk data corruption.\r"
                                              "Press Cancel to kill the program.")
        << r.message;
}

TEST(ErrorText, TitleIsTheProgramFileNameWithoutDirectoryAndLastExtension) {
  struct Row {
    const char* path;
    const char* title;
  };
  const Row rows[] = {{"/usr/bin/kvirlind", "kvirlind"},
                      {"C:\\Program Files\\Kvirlind\\kvirlind.exe", "kvirlind"},
                      {"/opt/my.tools/gen.v2.exe", "gen.v2"},
                      {"Пароли.exe", "Пароли"},
                      {"/home/u/.hidden", ""}};
  for (const auto& r : rows) EXPECT_EQ(TitleFromProgramFile(r.path), r.title) << r.path;
}
