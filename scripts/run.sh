#!/usr/bin/env bash
# Builds the program and starts it with the sample company (under Xvfb when
# there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1366x768x24" build/bin/vellmark
fi
exec build/bin/vellmark
