#!/usr/bin/env bash
# Sets up what is missing, builds the Linux (Qt 6) program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Kvirlind is a desktop program and there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it from a graphical session, or start one first, for example: Xvfb :1 & DISPLAY=:1 bash tools/run.sh" >&2
  exit 1
fi
bash tools/setup.sh
cmake --preset linux -DKVIRLIND_TESTS=OFF >/dev/null
cmake --build --preset linux --target kvirlind
exec build/linux/kvirlind
