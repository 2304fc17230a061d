// Starts a program and measures it from outside on an X display: the time from the start of
// the process until its window of a given title is mapped, its peak resident memory, and, when
// asked, its processor time and context switches over a stretch of idling.
//
//   window_probe <title> <idle seconds> <program> [arguments...]
//
// Prints one line: "startup_us <n> idle_cpu_ticks <n> idle_switches <n> peak_rss_kib <n>".
// With idle seconds 0 the program is stopped as soon as the window is mapped and the idle
// counts are 0. The processor time is counted in clock ticks of all threads of the process,
// the switches are the voluntary and involuntary ones of all its threads.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern char** environ;

namespace {

long long NowMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

// The window's title as UTF-8: _NET_WM_NAME when set, else WM_NAME.
std::string Title(Display* display, Window window) {
  const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count, &rest, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (!title.empty()) return title;
  }
  XTextProperty text{};
  if (XGetWMName(display, window, &text) != 0 && text.value != nullptr) {
    title.assign(reinterpret_cast<char*>(text.value), text.nitems);
    XFree(text.value);
  }
  return title;
}

// Processor ticks (user + system) and context switches of every thread of `pid`.
void Counts(pid_t pid, long long& ticks, long long& switches) {
  ticks = switches = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = tasks + "/" + entry->d_name;
    std::ifstream stat(task + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const auto close = line.rfind(')');
    if (close != std::string::npos) {
      char* cursor = line.data() + close + 2;
      for (int field = 3; field < 14; ++field) cursor = std::strchr(cursor, ' ') + 1;
      ticks += std::strtoll(cursor, &cursor, 10);
      ticks += std::strtoll(cursor, &cursor, 10);
    }
    std::ifstream status(task + "/status");
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        switches += std::strtoll(line.c_str() + line.find(':') + 1, nullptr, 10);
  }
  closedir(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: window_probe <title> <idle seconds> <program> [arguments...]\n");
    return 2;
  }
  const std::string wanted = argv[1];
  const int idle_seconds = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_probe: no X display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  // Top-level windows are children of the root when no window manager runs: their maps show up
  // on the root's substructure.
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  pid_t pid = 0;
  const long long start = NowMicroseconds();
  if (posix_spawn(&pid, argv[3], nullptr, nullptr, argv + 3, environ) != 0) {
    std::fprintf(stderr, "window_probe: cannot start %s\n", argv[3]);
    return 2;
  }
  long long mapped = -1;
  while (mapped < 0) {
    while (XPending(display) == 0) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        std::fprintf(stderr, "window_probe: %s ended without mapping its window\n", argv[3]);
        return 1;
      }
      usleep(200);
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && Title(display, event.xmap.window) == wanted) mapped = NowMicroseconds() - start;
  }

  long long ticks = 0, switches = 0;
  if (idle_seconds > 0) {
    sleep(1);  // let the first paint and the start-up's deferred work finish
    long long ticks_before = 0, switches_before = 0;
    Counts(pid, ticks_before, switches_before);
    sleep(static_cast<unsigned>(idle_seconds));
    Counts(pid, ticks, switches);
    ticks -= ticks_before;
    switches -= switches_before;
  }
  kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::printf("startup_us %lld idle_cpu_ticks %lld idle_switches %lld peak_rss_kib %ld\n", mapped, ticks, switches,
              usage.ru_maxrss);
  XCloseDisplay(display);
  return 0;
}
