#!/usr/bin/env bash
# Generates the game's own sounds with sox (Debian package sox). Run once by hand; the results are
# committed under content/Assets/Sounds and tests/data/sounds, so the build does not need sox.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/content/Assets/Sounds"
data="$root/tests/data/sounds"
mkdir -p "$out" "$data"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Music: eight bars of plucked chords at 120 bpm (8 s), stereo. Each bar is a held bass note under
# four arpeggio notes; every note has died away by the end, so the clip loops without a click.
# Semitones from A4: the bass is two octaves down, the arpeggio one.
roots=(0 -4 3 -2 0 -4 -2 -5)      # A F C G A F G E
thirds=(3 4 4 4 3 4 4 3)          # minor or major
bar=0
for r in "${roots[@]}"; do
  t=${thirds[$bar]}
  sox -n -r 44100 -c 1 "$tmp/bass$bar.wav" synth 1.0 pluck "%$((r - 24))" fade 0 1.0 0.4 vol 0.5
  n=0
  for step in 0 "$t" 7 12; do
    sox -n -r 44100 -c 1 "$tmp/arp$bar-$n.wav" synth 0.25 pluck "%$((r - 12 + step))" fade 0 0.25 0.2 vol 0.25
    n=$((n + 1))
  done
  sox "$tmp/arp$bar-0.wav" "$tmp/arp$bar-1.wav" "$tmp/arp$bar-2.wav" "$tmp/arp$bar-3.wav" "$tmp/arp$bar.wav"
  sox -m "$tmp/bass$bar.wav" "$tmp/arp$bar.wav" "$tmp/bar$bar.wav"
  bar=$((bar + 1))
done
sox "$tmp"/bar{0..7}.wav "$tmp/music_mono.wav"
sox "$tmp/music_mono.wav" "$tmp/music.wav" remix 1v0.9 1v0.7 reverb 30 50 60 trim 0 8 fade 0 8 0.05
sox "$tmp/music.wav" -C 0 "$out/Music_Sea.ogg"

# Effect: a cannon shot, a low thump under a burst of noise, 0.7 s mono.
sox -n -r 22050 -c 1 "$tmp/thump.wav" synth 0.7 sine 70-35 fade 0 0.7 0.6 vol 0.8
sox -n -r 22050 -c 1 "$tmp/blast.wav" synth 0.7 brownnoise fade 0.005 0.7 0.65 vol 0.9
sox -m "$tmp/thump.wav" "$tmp/blast.wav" -b 16 "$out/Cannon.wav" norm -1

# A short click for menus and one-shots, 60 ms mono.
sox -n -r 22050 -c 1 -b 16 "$out/Click.wav" synth 0.06 sine 1800 fade 0 0.06 0.05 vol 0.6

# The menus' back sound, a falling blip of 90 ms mono; and the menu ship's launch, a ship's horn
# over the wash of its wake, 2.5 s mono.
sox -n -r 22050 -c 1 -b 16 "$out/MenuBack.wav" synth 0.09 sine 1200-600 fade 0 0.09 0.07 vol 0.6
sox -n -r 11025 -c 1 "$tmp/horn.wav" synth 1.4 sawtooth 98 sawtooth 147 lowpass 600 fade 0.08 1.4 0.4 pad 0 1.1 vol 0.5
sox -n -r 11025 -c 1 "$tmp/wash.wav" synth 2.5 pinknoise lowpass 1200 fade 0.6 2.5 1.2 vol 0.35
sox -m "$tmp/horn.wav" "$tmp/wash.wav" -b 16 "$out/ShipLaunch.wav" norm -3

# The ship's shields: a raised shield's hum, a whole second of two close low tones that loops
# without a click; a hit, a bright zap of 150 ms; the overheat of a broken shield, a falling
# crackle of 0.6 s. All mono.
sox -n -r 11025 -c 1 -b 16 "$out/ShieldHum.wav" synth 1 sine 110 sine 111 remix 1,2 vol 0.35
sox -n -r 22050 -c 1 -b 16 "$out/ShieldHit.wav" synth 0.15 square 1400-500 lowpass 3000 fade 0 0.15 0.12 vol 0.4
sox -n -r 11025 -c 1 "$tmp/crackle.wav" synth 0.6 brownnoise fade 0 0.6 0.5 vol 0.6
sox -n -r 11025 -c 1 "$tmp/fall.wav" synth 0.6 sawtooth 400-80 lowpass 900 fade 0 0.6 0.5 vol 0.4
sox -m "$tmp/crackle.wav" "$tmp/fall.wav" -b 16 "$out/ShieldOverheat.wav" norm -3

# The ship's oars, a looping swish of strokes (brown noise pulsed twice a second), 1 s mono; and
# the ram striking, a crunch of low noise under a falling knock, 0.5 s mono.
sox -n -r 11025 -c 1 -b 16 "$out/ShipOars.wav" synth 1 brownnoise lowpass 500 tremolo 2 90 vol 0.6
sox -n -r 11025 -c 1 "$tmp/knock.wav" synth 0.5 sine 120-40 fade 0 0.5 0.45 vol 0.9
sox -n -r 11025 -c 1 "$tmp/crunch.wav" synth 0.5 brownnoise lowpass 900 fade 0.002 0.5 0.48 vol 0.9
sox -m "$tmp/knock.wav" "$tmp/crunch.wav" -b 16 "$out/RamHit.wav" norm -1

# The on-screen warning's alarm: two harsh blasts of a klaxon (a square wave rising a fifth, with
# a buzz beating under it), 0.6 s each and 0.4 s apart, 2 s mono, one loop a flash; it starts and
# ends in silence, so it loops without a click.
sox -n -r 22050 -c 1 "$tmp/klaxon.wav" synth 0.6 square 440-660 square 447-667 remix 1,2 vol 0.4 lowpass 2500 fade 0.02 0.6 0.08 pad 0 0.4
sox "$tmp/klaxon.wav" "$tmp/klaxon.wav" -b 16 "$out/Warning.wav"

# Test data: the same one-second 440 Hz tone in each format the decoder must read, and a stereo
# WAV whose right channel is silent.
sox -D -n -r 22050 -c 1 -b 16 "$data/tone.wav" synth 1 sine 440 vol 0.5
sox "$data/tone.wav" "$data/tone.flac"
sox "$data/tone.wav" -C 0 "$data/tone.ogg"
sox -D -n -r 22050 -c 2 -b 16 "$data/left_only.wav" synth 0.5 sine 440 remix 1v0.5 0
# Not a sound file at all.
printf 'RIFF\x10\x00\x00\x00WAVEjunkjunkjunk' > "$data/broken.wav"
