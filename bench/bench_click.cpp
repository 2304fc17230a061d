// The cost of one generate click in the process, on the real widget set: the main window is
// built from its definition and shown, then Button1Click runs many times with the copy box
// unticked and ticked (each ticked click selects the password and puts it on the clipboard).
// The reference is the generator alone making the same number of passwords in the same run.
// Prints one line per state: "<unticked|ticked> clicks <n> click_us <mean> per_generator <ratio>"
// Run by bench/run.sh: bench_click [clicks]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gen/password.h"
#include "toolkit/application.h"
#include "toolkit/text_utils.h"
#include "ui/main_window.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double GeneratorAlone(int passwords, int item) {
  const auto start = Clock::now();
  for (int i = 0; i < passwords; ++i) {
    std::string S;
    TWipeOnExit wipe(S);
    AppendPasswordCharacters(S, PasswordLength(item));
  }
  return Seconds(start);
}
}  // namespace

int main(int argc, char** argv) try {
  const int clicks = argc > 1 ? std::atoi(argv[1]) : 2000;
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  const int item = Form1->RadioGroup1->ItemIndex();
  for (const bool ticked : {false, true}) {
    Form1->CheckBox1->SetChecked(ticked);
    Form1->Button1Click(Form1->Button1);  // the first click pays for what is made once
    const auto start = Clock::now();
    for (int i = 0; i < clicks; ++i) Form1->Button1Click(Form1->Button1);
    const double click = Seconds(start);
    const double alone = GeneratorAlone(clicks, item);
    std::printf("%s clicks %d click_us %.1f per_generator %.1f\n", ticked ? "ticked" : "unticked", clicks,
                1e6 * click / clicks, click / alone);
  }
  delete Form1;
  Form1 = nullptr;
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_click: %s\n", error.what());
  return 1;
}
