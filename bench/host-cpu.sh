#!/usr/bin/env bash
# The real Tablehost's own CPU under Xvfb against the stand-ins, as scripts/demo starts
# it: at a still table (loaded and seated, waiting for a second person who never comes)
# and during a hand (the game server plays every seat, the person's too). The figure is
# utime + stime of the host process (all its threads, the display server not counted)
# over a fixed span, as a share of one core, then the main thread's wake-ups a second
# (about one a pass) and the host's CPU per wake-up, which a different pass rate does not
# move. The load mode prints the host's own figure for the table load
# (TABLEHOST_LOAD_REPORT, see host/startup/LoadMeter.h) and the host process's resident
# memory a second after the deal. After each still or hand run the floor runs on the same
# CPUs for the same span: a process that only sleeps 1 ms at a time as the idle pass does
# (bench/SleepFloor.cpp), what the host costs with passes that cost nothing. The floor is the
# machine's price of a timed wake-up from idle, which differs widely between machines (under a
# hypervisor it is most of the figure).
# Usage: bench/host-cpu.sh [still|hand|both|load|floor] [SPAN_SECONDS] [REPEATS]
#   TABLEHOST_CPUS=8,9   pins the host (and what it starts) to those CPUs with taskset
#   TABLEHOST_PERF=FILE  also records a profile of the host over the span (perf record -g;
#                        in the load mode the whole run, with DWARF call graphs)
#   TABLEHOST_PERF_GRAPH=dwarf  DWARF call graphs over the span as well (the libraries keep
#                        no frame pointers: with -g most callers are lost)
#   TABLEHOST_STRACE=FILE counts the host's system calls over the span (strace -c; in the
#                        load mode traces file reads of the whole run)
#   TILEHALL_RUN_DIR=DIR the runtime tree (default build/default/run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-both}
span=${2:-10}
repeats=${3:-3}
run=${TILEHALL_RUN_DIR:-$root/build/default/run}
[[ -x "$run/gameserver" && -x "$run/lobby" && -x "$run/table/Tablehost" ]] || {
  echo "host-cpu: build the default preset's runtime first" >&2
  exit 1
}
source "$root/scripts/lib/run.sh"

# What the host and the floor run under.
pin=()
[[ -n "${TABLEHOST_CPUS:-}" ]] && pin=(taskset -c "$TABLEHOST_CPUS")

# measure MODE: one run; prints "MODE <percent of a core>".
measure() {
  local mode=$1 work server
  work=$(mktemp -d)
  private_runtime "$work/runtime"
  local serverArgs=(--play --seed 4 --decision-timeout 1 --computer-pause 400)
  [[ $mode == still ]] && serverArgs+=(--people 2)
  "$run/gameserver" "${serverArgs[@]}" --port 0 --port-file "$work/port" -v >"$work/traffic" 2>&1 &
  server=$!
  if ! wait_for 120 "$server" test -s "$work/port"; then
    echo "host-cpu: the game server did not start" >&2
    kill "$server" 2>/dev/null || true
    rm -rf "$work"
    return 1
  fi
  export port=$(cat "$work/port") work mode span run root
  export pin_text="${pin[*]}"
  "$root/scripts/lib/on-xvfb" 1024x768x24 bash -c '
    set -euo pipefail
    source "$root/scripts/lib/run.sh"
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    cd "$run"
    export TABLEHOST_LOAD_REPORT=$work/load
    prof=
    [[ $mode == load && -n "${TABLEHOST_PERF:-}" ]] && prof="perf record --call-graph dwarf,16384 -o $TABLEHOST_PERF.load --"
    [[ $mode == load && -n "${TABLEHOST_STRACE:-}" ]] && prof="strace -f -tt -e trace=openat,read,lseek,pread64 -o $TABLEHOST_STRACE --"
    $pin_text $prof ./lobby --game_port="$port" --launch=1 --start_on=12 --log="$work/lobby.log" 2>>"${TABLEHOST_STDERR:-/dev/stderr}" &
    lobby=$!
    # The table has loaded and asked for its seat: still from here on; a hand starts at the deal.
    if [[ $mode == hand || $mode == load ]]; then
      wait_for 600 "$lobby" grep -q "<- 103 179" "$work/traffic" || { echo "host-cpu: no deal" >&2; kill "$lobby"; exit 1; }
    else
      wait_for 600 "$lobby" grep -qs "recv 12 " "$work/lobby.log" || { echo "host-cpu: the table never loaded" >&2; kill "$lobby"; exit 1; }
      sleep 3
    fi
    # The child of the lobby (its grandchild under perf).
    host=$(pgrep -P "$lobby" -x Tablehost | head -1 || true)
    for child in $(pgrep -P "$lobby" || true); do
      [[ -n "$host" ]] || host=$(pgrep -P "$child" -x Tablehost | head -1 || true)
    done
    [[ -n "$host" ]] || { echo "host-cpu: no Tablehost under the lobby" >&2; kill "$lobby"; exit 1; }
    if [[ $mode == load ]]; then
      sleep 1
      rss=$(awk "/^VmRSS:/ { printf \"%.1f\", \$2 / 1024 }" "/proc/$host/status")
      echo "$(cat "$work/load") rss_after_deal_MB=$rss" > "$work/result"
      kill "$lobby" 2>/dev/null || true
      wait "$lobby" 2>/dev/null || true
      exit 0
    fi
    ticks() { awk "{print \$14 + \$15}" "/proc/$1/stat"; }
    # The main thread sleeps once a pass: its voluntary switches count its wake-ups.
    wakes() { awk "/^voluntary_ctxt_switches:/ {print \$2}" "/proc/$1/task/$1/status"; }
    perf=
    if [[ -n "${TABLEHOST_PERF:-}" ]]; then
      graph=-g
      [[ "${TABLEHOST_PERF_GRAPH:-}" == dwarf ]] && graph="--call-graph dwarf,16384"
      perf record $graph -o "$TABLEHOST_PERF.$mode" -p "$host" -- sleep "$span" >/dev/null 2>&1 &
      perf=$!
    fi
    if [[ -n "${TABLEHOST_STRACE:-}" ]]; then
      timeout "$span" strace -c -f -p "$host" -o "$TABLEHOST_STRACE.$mode" >/dev/null 2>&1 &
    fi
    before=$(ticks "$host"); w0=$(wakes "$host"); t0=$(date +%s.%N)
    sleep "$span"
    after=$(ticks "$host"); w1=$(wakes "$host"); t1=$(date +%s.%N)
    [[ -z "$perf" ]] || wait "$perf" || true
    awk -v a="$after" -v b="$before" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" -v m="$mode" \
      -v w="$((w1 - w0))" \
      "BEGIN { cpu = (a - b) / hz; printf \"%s %.1f wakeups_per_s=%.0f cpu_us_per_wakeup=%.1f\n\", m, 100 * cpu / (t1 - t0), w / (t1 - t0), (w > 0 ? 1e6 * cpu / w : 0) }" > "$work/result"
    kill "$lobby" 2>/dev/null || true
    wait "$lobby" 2>/dev/null || true
  '
  local status=$?
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  [[ -s "$work/result" ]] && cat "$work/result"
  rm -rf "$work"
  return $status
}

# floor: the idle sleep alone, pinned as the host was.
floor_bin=$(dirname "$run")/bench/sleep_floor
floor() {
  [[ -x "$floor_bin" ]] || { echo "host-cpu: no $floor_bin (build the sleep_floor target)" >&2; return 1; }
  "${pin[@]}" "$floor_bin" "$span"
}

modes=(still hand)
[[ $which == still || $which == hand || $which == load || $which == floor ]] && modes=("$which")
echo "host-cpu: span ${span} s, ${repeats} runs each, load average $(cut -d" " -f1-3 /proc/loadavg)"
for mode in "${modes[@]}"; do
  for _ in $(seq 1 "$repeats"); do
    if [[ $mode == floor ]]; then
      floor
      continue
    fi
    (measure "$mode")
    [[ $mode == load ]] || floor
  done
done
