#!/usr/bin/env bash
# Regenerates resources/sounds/*.wav: each Polish body-part word spoken once
# by espeak-ng, trimmed so the speech starts at once, normalised to a peak of
# -3 dBFS and padded with silence (zero samples) to a fixed length.
#
# Voice: espeak-ng "pl" with the "f1" variant (pl+f1), 120 words per minute,
# default pitch.  Among the variants tried (pl, pl+f1..f4, pl+m1, pl+m3,
# pl+klatt4 at 110..140 wpm) f1 gives a light female voice without the echo
# and breath noise of f2/f3/f4, which smear the consonants and leave a
# reverberant tail; 120 wpm makes the two-syllable words last about 0.6-0.8 s,
# slow enough for a child to follow without sounding drawn out.
#
# The result is deterministic: espeak-ng renders identically on every run and
# sox is run without dither (-D).  espeak-ng already produces 22050 Hz mono;
# the rate effect with a fixed quality only matters if a build differs.
#
# Usage (from the repository root): tools/make_recordings.sh
set -euo pipefail

cd "$(dirname "$0")/.."

VOICE="pl+f1"
SPEED=120
PITCH=50
OUT_DIR="resources/sounds"

for tool in espeak-ng sox python3; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$OUT_DIR"

# From the one list of recordings: resource name | spoken word | data size in bytes.
while IFS='|' read -r name word data_bytes; do
  # -b 1: the words are UTF-8 ("ręka", "głowa"), whatever the locale.
  espeak-ng -b 1 -v "$VOICE" -s "$SPEED" -p "$PITCH" -w "$work/$name-tts.wav" "$word"
  # Trim leading silence (speech starts within a few ms) with a 2 ms fade-in,
  # trim the trailing silence (it is replaced by exact zeros) with a 20 ms
  # fade-out (done on the reversed audio), then normalise the peak.
  sox -D -V1 "$work/$name-tts.wav" \
    -t raw -e signed-integer -b 16 -L -c 1 -r 22050 "$work/$name.raw" \
    rate -v 22050 \
    silence 1 0.005 1% fade t 0.002 \
    reverse silence 1 0.005 0.1% fade t 0.02 reverse \
    gain -n -3
  python3 tools/wav_pack.py pack "$work/$name.raw" "$OUT_DIR/$name.wav" "$data_bytes"
  python3 tools/wav_pack.py check "$OUT_DIR/$name.wav" "$data_bytes"
done < <(grep '^[a-z]' "$OUT_DIR/recordings.txt")
