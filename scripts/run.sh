#!/usr/bin/env bash
# Installs what the project needs, builds the app and runs it. Extra arguments
# go to the app (for example --headless --frames 120 --screenshot shot.png).
# Without a display it runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  case " ${args[*]:-} " in *" --headless "*) ;; *) echo "run: no display found, running headless"; args+=(--headless) ;; esac
fi
exec ./build/pivvora "${args[@]}"
