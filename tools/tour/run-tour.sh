#!/usr/bin/env bash
# Runs one script of the screenshot tour with a built launcher against a local test server of its
# own, started on a free loopback port with the tour's store and stopped on exit:
#
#     tools/tour/run-tour.sh <launcher> <default|kitchen|staff|batch> <folder>
#
# The screenshots, the tour's log (tour.log), the server's (server.log), the requests the server
# received (requests.json), its data at the end (state.json) and the run's own home folder land in
# <folder>. The batch script runs against a store of its own (fixtures/tour-batch.json: the dishes
# it sells, live orders to step back, a stock to buy for and a long history), the others against
# fixtures/tour.json. The owner's password comes from the store's seed unless
# ZANVO_TOUR_PASSWORD is set; the staff script signs in as the seed's cashier unless
# ZANVO_TOUR_STAFF ("user:password") is set, and the kitchen script as the owner unless it is.
# With ZANVO_TOUR_OFFLINE set, the default script goes on offline: it takes the server off the
# network and back itself, through the server's control port (ZANVO_TOUR_CONTROL).
# Under a faked clock (faketime), the launcher runs at the faked time and the server, which
# libfaketime would break, on the computer's clock with its store told the launcher's time.
# Exits with the launcher's code (2: refused, not a test server).
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 <launcher> <default|kitchen|staff|batch> <folder>" >&2
    exit 64
fi
launcher=$(realpath "$1")
script=$2
mkdir -p "$3"
folder=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
server_dir=$(cd "$here/../testserver" && pwd)
seed="$server_dir/fixtures/tour.json"
[ "$script" = batch ] && seed="$server_dir/fixtures/tour-batch.json"

unset ZANVO_TOUR_KITCHEN ZANVO_TOUR_BATCH
case "$script" in
    default) unset ZANVO_TOUR_STAFF ;;
    kitchen) export ZANVO_TOUR_KITCHEN=1 ;;
    staff)
        if [ -z "${ZANVO_TOUR_STAFF+set}" ]; then
            ZANVO_TOUR_STAFF=$(python3 -c 'import json,sys; s=json.load(open(sys.argv[1]))["staff"][0]; print(s["username"] + ":" + s["password"])' "$seed")
            export ZANVO_TOUR_STAFF
        fi ;;
    batch) export ZANVO_TOUR_BATCH=1; unset ZANVO_TOUR_STAFF ;;
    *) echo "unknown script: $script (default, kitchen, staff or batch)" >&2; exit 64 ;;
esac
if [ -z "${ZANVO_TOUR_PASSWORD+set}" ]; then
    ZANVO_TOUR_PASSWORD=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["owner"]["password"])' "$seed")
    export ZANVO_TOUR_PASSWORD
fi

# Python's timers stop under libfaketime: the server and the calls to it run without it.
unfaked=(env)
for name in $(compgen -e | grep '^FAKETIME' || true); do unfaked+=(-u "$name"); done
faked=false
if [[ "${LD_PRELOAD:-}" == *faketime* || -n "${FAKETIME+set}" ]]; then
    faked=true
    kept=$(tr ' :' '\n\n' <<<"${LD_PRELOAD:-}" | grep -v -e faketime -e '^$' | paste -sd: || true)
    if [ -n "$kept" ]; then unfaked+=(LD_PRELOAD="$kept"); else unfaked+=(-u LD_PRELOAD); fi
fi

# Under a faked clock the store's clock starts at the launcher's time, before the seed is read.
clock=()
$faked && clock=(--now "$(date -u +%Y-%m-%dT%H:%M:%S.%3NZ)")

ports="$folder/server.ports"
: >"$ports"
"${unfaked[@]}" python3 "$server_dir/server.py" --port 0 --seed "$seed" "${clock[@]}" >"$ports" 2>"$folder/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$ports"' EXIT
trap 'exit 130' INT TERM
for _ in $(seq 100); do
    grep -q '^CONTROL ' "$ports" && break
    sleep 0.1
done
port=$(sed -n 's/^PORT //p' "$ports")
control=$(sed -n 's/^CONTROL //p' "$ports")
[ -n "$port" ] && [ -n "$control" ] || { echo "The test server did not start (see $folder/server.log)" >&2; exit 1; }

export ZANVO_BASE_URL="http://127.0.0.1:$port"
export ZANVO_TOUR_CONTROL="http://127.0.0.1:$control"
export QT_QPA_PLATFORM="offscreen:configfile=$here/screen.json"
echo "Tour '$script' against $ZANVO_BASE_URL into $folder"
status=0
"$launcher" "$folder" >"$folder/tour.log" 2>&1 || status=$?
grep -a '^\[tour\]' "$folder/tour.log" || true
"${unfaked[@]}" python3 - "$control" "$folder" <<'PY' || echo "Could not read the server's request log and data" >&2
import sys, urllib.request
for path, name in (("/_mock/log", "requests.json"), ("/_mock/state", "state.json")):
    with urllib.request.urlopen("http://127.0.0.1:%s%s" % (sys.argv[1], path), timeout=30) as answer:
        data = answer.read()
    with open("%s/%s" % (sys.argv[2], name), "wb") as f:
        f.write(data)
PY
exit "$status"
