#!/usr/bin/env bash
# quarvel-cli sweep through PipeWire's JACK library, on a headless PipeWire of its own with a
# null sink whose monitor loops back: the loop's response is bit for bit the simulated rig's
# wire of one quantum (1024 frames), with and without time correction, and the MLS puts its
# peak at the same place.
# Usage: pipewire_sweep_test.sh QUARVEL_CLI  (run under dbus-run-session by the test itself)
set -euo pipefail

cli=$1
if [ -z "${QUARVEL_IN_SESSION:-}" ]; then
  exec env QUARVEL_IN_SESSION=1 timeout 240 dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset JACK_DEFAULT_SERVER PIPEWIRE_REMOTE
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

pipewire >"$work/pipewire.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pw-cli info 0 >/dev/null 2>&1 && break; sleep 0.1; done
wireplumber >"$work/wireplumber.log" 2>&1 &
pids+=($!)
pw-cli create-node adapter '{ factory.name=support.null-audio-sink node.name=loopsink
  media.class=Audio/Sink object.linger=1 audio.position=[FL FR] }' >/dev/null
for _ in $(seq 100); do pw-jack jack_lsp 2>/dev/null | grep -q 'loopsink:monitor_FL' && break; sleep 0.1; done

loop=(--input JACK --output JACK --rate 48000 --connect out=loopsink:playback_FL
      --connect in_right=loopsink:monitor_FL --connect in_left=loopsink:monitor_FL)
fail=0
cd "$work"
for atc in off on; do
  timeout 60 pw-jack "$cli" sweep "${loop[@]}" --length 2 --atc "$atc" --wav-float "pw-$atc.wav" >"pw-$atc.out"
  "$cli" sweep --model wire --pacing immediate --noise off --latency 1024 --rate 48000 --length 2 --atc "$atc" \
    --wav-float "rig-$atc.wav" >"rig-$atc.out"
  if ! cmp -s "pw-$atc.wav" "rig-$atc.wav"; then
    echo "time correction $atc: the PipeWire loop's response differs from the rig's wire" >&2
    cat "pw-$atc.out" >&2
    fail=1
  fi
done
timeout 60 pw-jack "$cli" measure "${loop[@]}" --order 14 >mls.out
for out in pw-off.out mls.out; do
  if ! grep -q '^peak position: 1025 (' "$out"; then
    echo "$out: the peak is not one quantum late" >&2
    cat "$out" >&2
    fail=1
  fi
done
exit "$fail"
