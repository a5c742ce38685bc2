#!/usr/bin/env bash
# Installs what the project needs, builds the app and runs it against the
# local content service, which serves the sample library on 127.0.0.1 at a
# free port. Extra arguments go to the app (for example --frames 120
# --screenshot shot.png, --set key=value, --script FILE).
#
#   scripts/run.sh            the app with the local content service
#   scripts/run.sh --offline  the app on its package alone, no service
#
# It builds only what it runs: the app, the content service and the sample
# content. Without a display it says so and runs headless; unless given
# --frames or --script it then runs until the book is open (and one second
# more), saves a screenshot to a path it prints and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

offline=0
args=()
for a in "$@"; do
  if [ "$a" = "--offline" ]; then offline=1; else args+=("$a"); fi
done

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(pivvora content-service)
# The sample content exists only where its tools could be built.
known=$(cmake --build build --target help)
if grep -q '^\.\.\. sample-content$' <<<"$known"; then targets+=(sample-content); fi
cmake --build build -j "$(nproc 2>/dev/null || echo 4)" --target "${targets[@]}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, running headless (and silent)"
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  case " ${args[*]:-} " in *" --headless "*) ;; *) args+=(--headless) ;; esac
  case " ${args[*]:-} " in
    *" --frames "* | *" --script "*)
      case " ${args[*]:-} " in
        *" --screenshot "*) ;;
        *) shot="$root/build/run-screenshot.png"; args+=(--screenshot "$shot"); echo "run: screenshot will be saved to $shot" ;;
      esac
      ;;
    *)
      # A launch as a reader takes it (scripts/run-until-open.script): a
      # first launch's onboarding screens are pictured and closed, then the
      # run ends a moment after the book has opened, with its picture.
      shot="$root/build/run-screenshot.png"
      rest=()
      for ((i = 0; i < ${#args[@]}; i++)); do
        if [ "${args[i]}" = "--screenshot" ] && [ $((i + 1)) -lt ${#args[@]} ]; then
          shot=${args[i + 1]}
          i=$((i + 1))
        else
          rest+=("${args[i]}")
        fi
      done
      args=("${rest[@]}")
      script="$root/build/run-until-open.script"
      sed -e "s|OUT/run-screenshot.png|$shot|g" -e "s|OUT/|$root/build/|g" scripts/run-until-open.script >"$script"
      args+=(--script "$script")
      echo "run: running until the book is open; the picture will be saved to $shot"
      ;;
  esac
fi

data="$root/build/run-data"
mkdir -p "$data"

if [ "$offline" = 1 ]; then
  # Nothing listens on port 9 of this machine: every request fails at once
  # and the app runs on its package copy of the catalogue.
  echo "run: offline, the app runs on its package alone"
  echo "run: offline: only saved stories can be read; run once online first"
  exec ./build/pivvora --data-root "$data" --set service.host=127.0.0.1:9 --set images.host=127.0.0.1:9 \
    "${args[@]}"
fi

ready=$(mktemp)
service=
trap 'kill "$service" 2>/dev/null || true; rm -f "$ready"' EXIT
# The package's copy of the catalogue names media on port 8443, and a first
# launch shows that copy: the service takes that port when it is free, so
# the first run shows its pictures too, and any free port otherwise.
start_service() {
  : >"$ready"
  ./build/content-service --root content/sample --media build/content --host 127.0.0.1 --port "$1" --plain-port 0 \
    --print-port >"$ready" 2>/dev/null &
  service=$!
  for _ in $(seq 1 200); do
    grep -q '^ready$' "$ready" && return 0
    kill -0 "$service" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
if ! start_service 8443; then
  kill "$service" 2>/dev/null || true
  start_service 0 || { echo "run: the content service did not start" >&2; exit 1; }
fi
port=$(sed -n 's/^port //p' "$ready")
plain=$(sed -n 's/^plain-port //p' "$ready")
ca=$(sed -n 's/^ca-file //p' "$ready")
echo "run: content service at https://127.0.0.1:$port (plain http on $plain)"

# The trackers post to the service too, which records them (GET /trackers/recorded).
trackers=()
for t in mixpanel facebook appsflyer appboy; do
  trackers+=(--set "trackers.${t}_url=https://127.0.0.1:$port/trackers/$t")
done

status=0
./build/pivvora --data-root "$data" --set service.host="127.0.0.1:$port" --set service.ca_file="$ca" \
  --set images.host="127.0.0.1:$plain" "${trackers[@]}" "${args[@]}" || status=$?
exit "$status"
