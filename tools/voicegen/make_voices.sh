#!/usr/bin/env bash
# Speaks the narrative box's voice clips with espeak-ng (Debian package espeak-ng) and evens them
# out with sox: one clip per batch of lines, as the narrative box plays it when the batch starts.
# Run once by hand; the results are committed under content/Assets/Sounds, so the build needs
# neither tool. The words are those of the batches in content/Assets/Scenes/Story.scn.txt.
#
#   Voice_Briefing.wav  Toven, the harbour master (en-gb-scotland, low and slow)
#   Voice_Pigeon.wav    the messenger pigeon (high and quick)
#   Voice_Orders.wav    the captain (en-gb)
#   Voice_Cheer.wav     the captain
#   Voice_Praise.wav    Toven
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/content/Assets/Sounds"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

toven=(-v en-gb-scotland+m2 -p 22 -s 140)
captain=(-v en-gb+m7 -p 48 -s 158)
pigeon=(-v en-gb+f4 -p 96 -s 190)

# speak NAME VOICE-ARGS... -- TEXT: espeak-ng to a WAV, then 22050 Hz mono 16-bit, silence trimmed
# from both ends, peak at -1 dB.
speak() {
  local name="$1"; shift
  local args=()
  while [ "$1" != "--" ]; do args+=("$1"); shift; done
  shift
  espeak-ng "${args[@]}" -w "$tmp/$name.raw.wav" "$*"
  sox "$tmp/$name.raw.wav" -r 22050 -c 1 -b 16 "$out/$name.wav" \
    silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse norm -1
}

speak Voice_Briefing "${toven[@]}" -- "Ahoy, crew of the Tidewright! The storm broke our buoys loose. \
The red one drifted out past the rocks. Bring it home before the tide turns."
speak Voice_Pigeon "${pigeon[@]}" -- "Coo! There it bobs, by the rocks! Follow my marker, captain!"
speak Voice_Orders "${captain[@]}" -- "Helm, bring her round to the arrow! Up arrow rows, left and right steer. \
Keep the buoy under the gold pin."
speak Voice_Cheer "${captain[@]}" -- "We have it! Well sailed, crew!"
speak Voice_Praise "${toven[@]}" -- "Fine work. Now tow it home."
