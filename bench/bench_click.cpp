// The cost of one generate click in the process, on the real widget set: the main window is
// built from its definition and shown, then Button1Click runs many times with the copy box
// unticked and ticked (each ticked click selects the password and puts it on the clipboard).
// The references, in the same run, the direct ones alternated click by click with the program's: the generator alone
// making the same number of passwords, and the direct click: the same password made, set in the field, and (ticked)
// selected and put on the clipboard in the same formats, all with the widget set's own calls (bench/direct_field.h).
// Ticked, the copy step's clipboard call alone (the text already made) is set against the direct
// clipboard calls alone. Prints one line per state:
//   <unticked|ticked> clicks <n> click_us <mean> per_generator <ratio> direct_us <mean>
//   per_direct <ratio> [copy_us <mean> direct_copy_us <mean> copy_per_direct <ratio>]
// Run by bench/run.sh: bench_click [clicks]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <stdexcept>
#include <string>

#include "bench/direct_field.h"
#include "gen/password.h"
#include "gen/random.h"
#include "toolkit/application.h"
#include "toolkit/clipboard.h"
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
    AppendPasswordCharacters(SystemRandomWords(), S, PasswordLength(SystemRandomWords(), item));
  }
  return Seconds(start);
}

// The click written directly: the same password, the field's text set and, ticked, selected and
// copied.
void DirectClick(int item, bool ticked) {
  std::string S;
  TWipeOnExit wipe(S);
  AppendPasswordCharacters(SystemRandomWords(), S, PasswordLength(SystemRandomWords(), item));
  DirectFieldSetText(S);
  if (ticked) {
    DirectFieldSelectAll();
    DirectCopy(S);
  }
}

// The program's clicks and the direct ones, alternated one by one so that both see the same
// state of the system (Wine's clipboard manager catching up, other load); the seconds of each.
std::pair<double, double> Alternated(int rounds, const std::function<void()>& program,
                                     const std::function<void()>& direct) {
  double program_seconds = 0, direct_seconds = 0;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    program();
    const auto middle = Clock::now();
    direct();
    const auto end = Clock::now();
    program_seconds += std::chrono::duration<double>(middle - start).count();
    direct_seconds += std::chrono::duration<double>(end - middle).count();
  }
  return {program_seconds, direct_seconds};
}
}  // namespace

int main(int argc, char** argv) try {
  const int clicks = argc > 1 ? std::atoi(argv[1]) : 2000;
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  const int item = Form1->RadioGroup1->ItemIndex();
  if (!DirectFieldFind()) throw std::runtime_error("the shown window has no field");
  for (const bool ticked : {false, true}) {
    Form1->CheckBox1->SetChecked(ticked);
    Form1->Button1Click(Form1->Button1);  // the first click pays for what is made once
    DirectClick(item, ticked);
    const auto [click, direct] = Alternated(
        clicks, [] { Form1->Button1Click(Form1->Button1); }, [item, ticked] { DirectClick(item, ticked); });
    const double alone = GeneratorAlone(clicks, item);
    std::printf("%s clicks %d click_us %.1f per_generator %.1f direct_us %.1f per_direct %.2f",
                ticked ? "ticked" : "unticked", clicks, 1e6 * click / clicks, click / alone, 1e6 * direct / clicks,
                click / direct);
    if (ticked) {
      // The clipboard calls alone, of one password made beforehand.
      std::string S;
      TWipeOnExit wipe(S);
      AppendPasswordCharacters(SystemRandomWords(), S, PasswordLength(SystemRandomWords(), item));
      const auto [copy, direct_copy] = Alternated(
          clicks, [&S] { Clipboard()->SetAsText(S, true); }, [&S] { DirectCopy(S); });
      std::printf(" copy_us %.1f direct_copy_us %.1f copy_per_direct %.2f", 1e6 * copy / clicks,
                  1e6 * direct_copy / clicks, copy / direct_copy);
    }
    std::printf("\n");
  }
  delete Form1;
  Form1 = nullptr;
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_click: %s\n", error.what());
  return 1;
}
