// Where the program's own start-up goes, in the process, on the real widget set: registering
// the icon entry, readying the widget set (which decodes the icon and sets it), building the
// main window from its definition (reading it, creating the controls, laying them out) and
// showing it; besides, the icon's decoding alone, repeated. Prints one line of shares of the
// whole in percent, the whole in microseconds for the ratio against the start-up measured from
// outside, and building and showing the window in microseconds, for the ratios against the direct
// window's (reference_*_phases):
//   total_us <n> register <%> initialize <%> icon_decode <%> create_form <%> show <%>
//   create_form_us <n> show_us <n>
// Run by bench/run.sh: bench_startup_phases
#include <chrono>
#include <cstdio>
#include <string_view>

#include "app/main_icon.h"
#include "toolkit/application.h"
#include "toolkit/icon.h"
#include "toolkit/resource_list.h"
#include "ui/main_window.h"

namespace {
using Clock = std::chrono::steady_clock;
double Micro(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}
}  // namespace

int main() try {
  const auto t0 = Clock::now();
  ResourceList().Add("MAINICON", "ICO", MainIconPieces());
  const auto t1 = Clock::now();
  Application->Initialize();
  const auto t2 = Clock::now();
  Application->CreateForm(Form1);
  const auto t3 = Clock::now();
  Form1->Show();
  const auto t4 = Clock::now();
  constexpr int kDecodes = 20;
  for (int i = 0; i < kDecodes; ++i) TIcon().LoadFromResourceList("MAINICON");
  const double decode = Micro(t4, Clock::now()) / kDecodes;
  const double total = Micro(t0, t4);
  std::printf(
      "total_us %.0f register %.1f initialize %.1f icon_decode %.1f create_form %.1f show %.1f create_form_us %.0f "
      "show_us %.0f\n",
      total, 100 * Micro(t0, t1) / total, 100 * Micro(t1, t2) / total, 100 * decode / total,
      100 * Micro(t2, t3) / total, 100 * Micro(t3, t4) / total, Micro(t2, t3), Micro(t3, t4));
  delete Form1;
  Form1 = nullptr;
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "bench_startup_phases: %s\n", error.what());
  return 1;
}
