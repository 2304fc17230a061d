// Where the program's own start-up goes, in the process, on the real widget set: registering
// the icon entry, readying the widget set (which decodes the icon and sets it), building the
// main window from its definition (reading it, creating the controls, laying them out) and
// showing it; besides, the icon's decoding alone and setting it on the application alone, each
// repeated, which split readying the widget set into its steps: the widget set's own (the
// native library, font, window classes and application window: readying less the other two),
// decoding the icon, setting it. Prints one line of shares of the whole in percent, the whole in
// microseconds for the ratio against the start-up measured from outside, and readying (with its
// icon steps), building and showing the window in microseconds, for the ratios against the direct
// window's (reference_*_phases):
//   total_us <n> register <%> initialize <%> icon_decode <%> create_form <%> show <%>
//   create_form_us <n> show_us <n> ready_us <n> icon_decode_us <n> icon_set_us <n>
// With --without-icon it registers no icon entry, so that readying the widget set does only its
// own steps, each for the first time in the process as in a real start, and prints only
//   ready_us <n>
// (the repeated icon steps above run warm, and readying less them would count a first run's
// extra cost of the icon as the widget set's own).
// Run by bench/run.sh: bench_startup_phases [--without-icon]
#include <chrono>
#include <cstdio>
#include <string_view>

#include "app/main_icon.h"
#include "toolkit/application.h"
#include "toolkit/icon.h"
#include "toolkit/resource_list.h"
#include "toolkit/native_application.h"
#include "ui/main_window.h"

namespace {
using Clock = std::chrono::steady_clock;
double Micro(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}
}  // namespace

int main(int argc, char** argv) try {
  if (argc > 1 && std::string_view(argv[1]) == "--without-icon") {
    const auto start = Clock::now();
    Application->Initialize();
    std::printf("ready_us %.0f\n", Micro(start, Clock::now()));
    return 0;
  }
  const auto t0 = Clock::now();
  ResourceList().Add("MAINICON", "ICO", MainIconPieces());
  const auto t1 = Clock::now();
  Application->Initialize();
  const auto t2 = Clock::now();
  Application->CreateForm(Form1);
  const auto t3 = Clock::now();
  Form1->Show();
  const auto t4 = Clock::now();
  constexpr int kRepeats = 20;
  for (int i = 0; i < kRepeats; ++i) TIcon().LoadFromResourceList("MAINICON");
  const auto t5 = Clock::now();
  for (int i = 0; i < kRepeats; ++i) NativeApplication().SetIcon(Application->Icon());
  const double decode = Micro(t4, t5) / kRepeats;
  const double set_icon = Micro(t5, Clock::now()) / kRepeats;
  const double total = Micro(t0, t4);
  std::printf(
      "total_us %.0f register %.1f initialize %.1f icon_decode %.1f create_form %.1f show %.1f create_form_us %.0f "
      "show_us %.0f ready_us %.0f icon_decode_us %.0f icon_set_us %.0f\n",
      total, 100 * Micro(t0, t1) / total, 100 * Micro(t1, t2) / total, 100 * decode / total,
      100 * Micro(t2, t3) / total, 100 * Micro(t3, t4) / total, Micro(t2, t3), Micro(t3, t4), Micro(t1, t2), decode,
      set_icon);
  delete Form1;
  Form1 = nullptr;
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_startup_phases: %s\n", error.what());
  return 1;
}
