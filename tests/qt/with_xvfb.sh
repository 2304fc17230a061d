#!/usr/bin/env bash
# Runs a command on a private Xvfb display with Qt's X11 platform, then stops the display.
# Usage: with_xvfb.sh <command> [arguments...]
set -u
work=$(mktemp -d)
. "$(dirname "$0")/../tools/xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work" || exit 1
export XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb
"$@"
