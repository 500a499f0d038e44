#!/usr/bin/env bash
# Generates the story's and the credits' music with sox (Debian package sox), in the manner of
# make_sounds.sh's sea piece. Run once by hand; the results are committed under
# content/Assets/Sounds, so the build does not need sox.
#   Music_Quest.ogg    the quest under way: four bars in D minor at 150 bpm (6.4 s), a driving
#                      plucked bass in eighths under a rising arpeggio in sixteenths
#   Music_Credits.ogg  the end credits: four slow bars in F major at 80 bpm (12 s), held chords of
#                      soft sines under a plucked melody
# Every note has died away by the end of its clip, so each loops without a click.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/content/Assets/Sounds"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# ---- Music_Quest: semitones from A4; bars Dm Bb C Dm (the last bar A major, back to D) ----
roots=(-7 -11 -9 -12)
thirds=(3 4 4 4)
bar=0
for r in "${roots[@]}"; do
  t=${thirds[$bar]}
  notes=()
  for n in 0 1 2 3 4 5 6 7; do
    # The bass: root, root, fifth, root ... in eighths (0.2 s).
    step=0; [ $((n % 4)) -eq 2 ] && step=7
    sox -n -r 44100 -c 1 "$tmp/qb$bar-$n.wav" synth 0.2 pluck "%$((r - 12 + step))" fade 0 0.2 0.15 vol 0.55
    notes+=("$tmp/qb$bar-$n.wav")
  done
  sox "${notes[@]}" "$tmp/qbass$bar.wav"
  notes=()
  n=0
  for step in 0 "$t" 7 12 "$t" 7 12 15 12 7 "$t" 7 12 7 "$t" 0; do
    sox -n -r 44100 -c 1 "$tmp/qa$bar-$n.wav" synth 0.1 pluck "%$((r + 12 + step))" fade 0 0.1 0.08 vol 0.2
    notes+=("$tmp/qa$bar-$n.wav")
    n=$((n + 1))
  done
  sox "${notes[@]}" "$tmp/qarp$bar.wav"
  sox -m "$tmp/qbass$bar.wav" "$tmp/qarp$bar.wav" "$tmp/qbar$bar.wav"
  bar=$((bar + 1))
done
sox "$tmp"/qbar{0..3}.wav "$tmp/quest_mono.wav"
sox "$tmp/quest_mono.wav" "$tmp/quest.wav" remix 1v0.8 1v0.9 reverb 20 50 40 trim 0 6.4 fade 0 6.4 0.04
sox "$tmp/quest.wav" -C 0 "$out/Music_Quest.ogg"

# ---- Music_Credits: bars F Dm Bb C at 80 bpm, 3 s a bar ----
roots=(-4 -7 -11 -9)
thirds=(4 3 4 4)
melody=(12 16 19 16   15 12 10 12   14 10 7 10   12 14 16 19)
bar=0
for r in "${roots[@]}"; do
  t=${thirds[$bar]}
  # A held chord of three soft sines that swells in and dies out within its bar.
  sox -n -r 44100 -c 1 "$tmp/cp$bar.wav" synth 3 sine "%$((r - 12))" sine "%$((r - 12 + t))" sine "%$((r - 5))" \
    remix 1,2,3 fade q 0.6 3 1.2 vol 0.18
  notes=()
  for n in 0 1 2 3; do
    step=${melody[$((bar * 4 + n))]}
    sox -n -r 44100 -c 1 "$tmp/cm$bar-$n.wav" synth 0.75 pluck "%$((r + step - 12))" fade 0 0.75 0.6 vol 0.3
    notes+=("$tmp/cm$bar-$n.wav")
  done
  sox "${notes[@]}" "$tmp/cmel$bar.wav"
  sox -m "$tmp/cp$bar.wav" "$tmp/cmel$bar.wav" "$tmp/cbar$bar.wav"
  bar=$((bar + 1))
done
sox "$tmp"/cbar{0..3}.wav "$tmp/credits_mono.wav"
sox "$tmp/credits_mono.wav" "$tmp/credits.wav" remix 1v0.85 1v0.75 reverb 40 50 70 trim 0 12 fade 0 12 0.05
sox "$tmp/credits.wav" -C 0 "$out/Music_Credits.ogg"
