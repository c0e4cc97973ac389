#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# An existing build folder may miss the Qt code generation of windows added
# since it was made; clearing the generators' stamps makes them look again.
find build -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build build --parallel "$(nproc)"
