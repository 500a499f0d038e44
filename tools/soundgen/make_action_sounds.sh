#!/usr/bin/env bash
# Generates the sounds of the fights, hazards and level moments with sox (Debian package sox), and
# two more music pieces (the short sounds as WAV, those of more than two seconds as Ogg Vorbis). Run by tools/art/build.sh (or by hand); the results are committed under
# content/Assets/Sounds, so the build does not need sox. sox's noise is seeded (-R), so a run
# gives the same files.
#   ExplosionSmall.wav  a sharp blast: a thump under a burst of noise, 0.9 s
#   ExplosionBig.wav    a heavy blast with a rolling rumble and crackle, 2.2 s
#   ExplosionBoss.ogg   the fortress going up: two blasts, a long rumble and falling debris, 4 s
#   HullHit.wav         a shot striking the hull: a wooden crunch and a splintering crack, 0.6 s
#   ShieldBreak.wav     a shield plate shattering: a glassy burst over a falling zap, 0.9 s
#   FireLoop.wav        a fire's crackle over a low roar, 2 s, looping
#   MineBlip.wav        a mine found by the scanner: a sonar ping with its echo, 0.7 s
#   Sinking.ogg         the ship going down: timbers groaning, a rush of water, bubbles, 3.5 s
#   StingerWon.ogg      level won: a rising fanfare ending on a held major chord, 2.6 s
#   StingerLost.ogg     level lost: a slow falling phrase ending on a low minor chord, 3 s
#   BossWarning.wav     the boss's alarm: two blasts of a deep horn over a klaxon, 2 s, looping
#   BossEntrance.ogg    the boss falling from the sky: a rising roar, a whoosh and a great splash, 4 s
#   Checkpoint.wav      a checkpoint passed: a bright two-note chime, 1 s
#   Music_Battle.ogg    fight music: 16 bars at 140 bpm (about 27 s) in A minor, a driving bass and
#                       drum under plucked chords, stereo, looping
#   Music_Boss.ogg      boss music: 8 bars at 100 bpm (about 19 s) in D minor, a low drone,
#                       timpani and a dark arpeggio, stereo, looping
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/content/Assets/Sounds"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
S="sox -R -V1"

# ---- explosions ----
$S -n -r 22050 -c 1 "$tmp/t.wav" synth 0.9 sine 90-30 fade 0 0.9 0.8 vol 0.9
$S -n -r 22050 -c 1 "$tmp/n.wav" synth 0.9 brownnoise fade 0.003 0.9 0.85 lowpass 2500 vol 0.9
$S -n -r 22050 -c 1 "$tmp/c.wav" synth 0.4 whitenoise vol 0.3 fade 0 0.4 0.38 highpass 1500 pad 0 0.5
$S -m "$tmp/t.wav" "$tmp/n.wav" "$tmp/c.wav" -b 16 "$out/ExplosionSmall.wav" norm -1

$S -n -r 22050 -c 1 "$tmp/t.wav" synth 2.2 sine 70-22 fade 0 2.2 2.0 vol 0.9
$S -n -r 22050 -c 1 "$tmp/n.wav" synth 2.2 brownnoise fade 0.005 2.2 2.1 lowpass 1800 vol 1
$S -n -r 22050 -c 1 "$tmp/r.wav" synth 2.2 pinknoise lowpass 300 tremolo 6 60 fade 0.2 2.2 1.8 vol 0.6
$S -n -r 22050 -c 1 "$tmp/c.wav" synth 1.2 whitenoise vol 0.25 highpass 2000 tremolo 23 90 fade 0 1.2 1.1 pad 0.15 0.85
$S -m "$tmp/t.wav" "$tmp/n.wav" "$tmp/r.wav" "$tmp/c.wav" "$tmp/m.wav"
$S "$tmp/m.wav" -b 16 "$out/ExplosionBig.wav" reverb 40 50 70 trim 0 2.2 fade 0 2.2 0.3 norm -1

$S -n -r 22050 -c 1 "$tmp/b1.wav" synth 1.4 brownnoise fade 0.005 1.4 1.3 lowpass 1500 vol 1
$S -n -r 22050 -c 1 "$tmp/b2.wav" synth 2.0 brownnoise fade 0.005 2.0 1.9 lowpass 1200 vol 1 pad 0.55 1.45
$S -n -r 22050 -c 1 "$tmp/t.wav" synth 4 sine 55-18 fade 0 4 3.6 vol 1
$S -n -r 22050 -c 1 "$tmp/r.wav" synth 4 pinknoise lowpass 220 tremolo 4 70 fade 0.3 4 3.2 vol 0.7
$S -n -r 22050 -c 1 "$tmp/d.wav" synth 2.5 whitenoise bandpass 3000 1500 tremolo 17 95 fade 0.3 2.5 2 vol 0.2 pad 1.2 0.3
$S -m "$tmp/b1.wav" "$tmp/b2.wav" "$tmp/t.wav" "$tmp/r.wav" "$tmp/d.wav" "$tmp/m.wav"
$S "$tmp/m.wav" -C 3 "$out/ExplosionBoss.ogg" reverb 60 40 90 trim 0 4 fade 0 4 0.5 norm -1

# ---- the ship ----
$S -n -r 22050 -c 1 "$tmp/k.wav" synth 0.6 sine 150-60 fade 0 0.6 0.55 vol 0.9
$S -n -r 22050 -c 1 "$tmp/n.wav" synth 0.6 brownnoise bandpass 700 600 fade 0.002 0.6 0.5 vol 1
$S -n -r 22050 -c 1 "$tmp/s.wav" synth 0.25 whitenoise vol 0.4 bandpass 2500 1200 tremolo 40 90 fade 0 0.25 0.22 pad 0.03 0.32
$S -m "$tmp/k.wav" "$tmp/n.wav" "$tmp/s.wav" -b 16 "$out/HullHit.wav" norm -1

$S -n -r 22050 -c 1 "$tmp/g.wav" synth 0.9 whitenoise vol 0.6 highpass 3500 tremolo 31 95 fade 0 0.9 0.8
$S -n -r 22050 -c 1 "$tmp/z.wav" synth 0.9 square 1800-160 vol 0.8 lowpass 3500 fade 0 0.9 0.7 vol 0.35
$S -n -r 22050 -c 1 "$tmp/p.wav" synth 0.3 sine 2400 sine 3100 fade 0 0.3 0.28 vol 0.3 pad 0 0.6
$S -m "$tmp/g.wav" "$tmp/z.wav" "$tmp/p.wav" "$tmp/m.wav"
$S "$tmp/m.wav" -b 16 "$out/ShieldBreak.wav" reverb 20 50 40 trim 0 0.9 fade 0 0.9 0.2 norm -2

$S -n -r 22050 -c 1 "$tmp/roar.wav" synth 2 brownnoise lowpass 400 tremolo 1.5 30 vol 0.7
$S -n -r 22050 -c 1 "$tmp/cr1.wav" synth 2 whitenoise vol 0.22 highpass 1800 tremolo 13 97
$S -n -r 22050 -c 1 "$tmp/cr2.wav" synth 2 whitenoise bandpass 4000 2000 tremolo 7.5 98 vol 0.16
$S -m "$tmp/roar.wav" "$tmp/cr1.wav" "$tmp/cr2.wav" -b 16 "$out/FireLoop.wav" norm -4

$S -n -r 22050 -c 1 "$tmp/ping.wav" synth 0.7 sine 1250 fade 0.005 0.7 0.65 vol 0.7
$S "$tmp/ping.wav" -b 16 "$out/MineBlip.wav" echo 0.8 0.7 180 0.35 trim 0 0.7 fade 0 0.7 0.1 norm -3

$S -n -r 22050 -c 1 "$tmp/groan.wav" synth 3.5 sawtooth 65-45 lowpass 400 tremolo 0.8 50 fade 0.4 3.5 1.5 vol 0.5
$S -n -r 22050 -c 1 "$tmp/rush.wav" synth 3.5 pinknoise lowpass 900 fade 0.8 3.5 1.2 vol 0.7
$S -n -r 22050 -c 1 "$tmp/bub.wav" synth 3.5 sine 300-900 tremolo 9 100 lowpass 1200 fade 1 3.5 1 vol 0.25
$S -m "$tmp/groan.wav" "$tmp/rush.wav" "$tmp/bub.wav" -C 3 "$out/Sinking.ogg" norm -2

# ---- stingers ----
# A note: note NAME SEMITONES-FROM-A4 SECONDS VOLUME (a brassy tone: two detuned saws, lowpassed).
note() {
  $S -n -r 22050 -c 1 "$tmp/$1.wav" synth "$3" sawtooth "%$2" sawtooth "%$2.1" remix 1v0.4,2v0.4 lowpass 1800 \
    fade 0.02 "$3" "$(awk "BEGIN{print $3*0.6}")" vol "$4"
}
note w1 -9 0.22 0.5; note w2 -5 0.22 0.5; note w3 -2 0.22 0.5
note w4a 3 1.9 0.35; note w4b -2 1.9 0.3; note w4c -9 1.9 0.3
$S -m "$tmp/w4a.wav" "$tmp/w4b.wav" "$tmp/w4c.wav" "$tmp/w4.wav"
$S "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/w3.wav" "$tmp/w4.wav" "$tmp/won.wav"
$S "$tmp/won.wav" -C 3 "$out/StingerWon.ogg" reverb 40 50 60 trim 0 2.6 fade 0 2.6 0.4 norm -2

note l1 -2 0.5 0.5; note l2 -5 0.5 0.5; note l3 -6 0.5 0.5
note l4a -9 1.6 0.35; note l4b -21 1.6 0.35; note l4c -18 1.6 0.3
$S -m "$tmp/l4a.wav" "$tmp/l4b.wav" "$tmp/l4c.wav" "$tmp/l4.wav"
$S "$tmp/l1.wav" "$tmp/l2.wav" "$tmp/l3.wav" "$tmp/l4.wav" "$tmp/lost.wav"
$S "$tmp/lost.wav" -C 3 "$out/StingerLost.ogg" reverb 50 50 70 trim 0 3 fade 0 3 0.5 norm -2

# ---- the boss ----
# Two horn blasts of 0.7 s, 0.3 s apart, over a klaxon; silent at both ends, so it loops.
$S -n -r 22050 -c 1 "$tmp/horn.wav" synth 0.7 sawtooth 55 sawtooth 82.5 remix 1v0.5,2v0.5 lowpass 700 fade 0.05 0.7 0.15 vol 0.6
$S -n -r 22050 -c 1 "$tmp/kl.wav" synth 0.7 square 520-700 vol 0.8 lowpass 2200 fade 0.02 0.7 0.1 vol 0.25
$S -m "$tmp/horn.wav" "$tmp/kl.wav" "$tmp/blast.wav"
$S "$tmp/blast.wav" "$tmp/blast_pad.wav" pad 0 0.3
$S "$tmp/blast_pad.wav" "$tmp/blast_pad.wav" -b 16 "$out/BossWarning.wav" norm -2

$S -n -r 22050 -c 1 "$tmp/rise.wav" synth 2.6 brownnoise lowpass 600 fade 1.8 2.6 0.2 vol 0.8
$S -n -r 22050 -c 1 "$tmp/whoosh.wav" synth 1.0 pinknoise bandpass 1200 900 fade 0.6 1.0 0.2 vol 0.6 pad 1.7 1.3
$S -n -r 22050 -c 1 "$tmp/low.wav" synth 2.6 sine 40-70 fade 1 2.6 0.2 vol 0.7
$S -n -r 22050 -c 1 "$tmp/splash.wav" synth 1.4 brownnoise lowpass 2500 fade 0.003 1.4 1.3 vol 1 pad 2.6 0
$S -n -r 22050 -c 1 "$tmp/boom.wav" synth 1.4 sine 60-25 fade 0 1.4 1.3 vol 1 pad 2.6 0
$S -m "$tmp/rise.wav" "$tmp/whoosh.wav" "$tmp/low.wav" "$tmp/splash.wav" "$tmp/boom.wav" "$tmp/m.wav"
$S "$tmp/m.wav" -C 3 "$out/BossEntrance.ogg" reverb 50 40 80 trim 0 4 fade 0 4 0.4 norm -1

# ---- a checkpoint ----
$S -n -r 22050 -c 1 "$tmp/c1.wav" synth 1 pluck %19 fade 0 1 0.9 vol 0.5
$S -n -r 22050 -c 1 "$tmp/c2.wav" synth 0.85 pluck %26 fade 0 0.85 0.8 vol 0.5 pad 0.15 0
$S -m "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/m.wav"
$S "$tmp/m.wav" -b 16 "$out/Checkpoint.wav" reverb 30 50 50 trim 0 1 fade 0 1 0.3 norm -3

# ---- music ----
# One beat: beat NAME SECONDS BASS-SEMITONE CHORD-ROOT THIRD KICK (the bass an eighth note
# plucked twice, a kick when KICK is 1, a plucked chord on the off-beat).
beat() {
  local name=$1 len=$2 bass=$3 root=$4 third=$5 kick=$6
  local half; half=$(awk "BEGIN{print $len/2}")
  $S -n -r 44100 -c 1 "$tmp/bb.wav" synth "$half" pluck "%$((bass - 24))" fade 0 "$half" 0.1 vol 0.6
  $S "$tmp/bb.wav" "$tmp/bb.wav" "$tmp/${name}_bass.wav"
  $S -n -r 44100 -c 1 "$tmp/ch1.wav" synth "$half" pluck "%$((root - 12))" fade 0 "$half" 0.15 vol 0.25 pad "$half" 0
  $S -n -r 44100 -c 1 "$tmp/ch2.wav" synth "$half" pluck "%$((root - 12 + third))" fade 0 "$half" 0.15 vol 0.22 pad "$half" 0
  $S -n -r 44100 -c 1 "$tmp/ch3.wav" synth "$half" pluck "%$((root - 5))" fade 0 "$half" 0.15 vol 0.2 pad "$half" 0
  if [ "$kick" = 1 ]; then
    $S -n -r 44100 -c 1 "$tmp/kk.wav" synth "$len" sine 110-40 fade 0 0.18 0.16 vol 0.8
  else
    $S -n -r 44100 -c 1 "$tmp/kk.wav" synth "$len" whitenoise vol 0.25 highpass 5000 fade 0 0.05 0.04
  fi
  $S -m "$tmp/${name}_bass.wav" "$tmp/ch1.wav" "$tmp/ch2.wav" "$tmp/ch3.wav" "$tmp/kk.wav" "$tmp/$name.wav"
}

# Battle: A minor, 140 bpm, four beats a bar, a bar of each chord: Am Am F G Am Am F E (twice).
b=0
files=()
for chord in "0 3" "0 3" "-4 4" "-2 4" "0 3" "0 3" "-4 4" "-5 4" "0 3" "0 3" "-4 4" "-2 4" "3 4" "-2 4" "-4 4" "-5 4"; do
  set -- $chord
  for k in 0 1 2 3; do
    beat "bt$b" 0.4286 "$1" "$1" "$2" $(( k % 2 == 0 ? 1 : 0 ))
    files+=("$tmp/bt$b.wav")
    b=$((b + 1))
  done
done
$S "${files[@]}" "$tmp/battle_mono.wav"
$S "$tmp/battle_mono.wav" "$tmp/battle.wav" remix 1v0.9 1v0.75 reverb 25 50 50 trim 0 27.43 fade 0 27.43 0.05 norm -3
$S "$tmp/battle.wav" -C 0 "$out/Music_Battle.ogg"

# Boss: D minor, 100 bpm, a drone of D and A under timpani on each beat and an arpeggio of the
# chords Dm Dm Bb A Dm Gm Bb A.
files=()
b=0
for chord in "5 3" "5 3" "1 4" "0 4" "5 3" "-2 3" "1 4" "0 4"; do
  set -- $chord
  for k in 0 1 2 3; do
    len=0.6
    $S -n -r 44100 -c 1 "$tmp/ti.wav" synth $len sine 75-48 fade 0 0.5 0.45 vol $( [ $k = 0 ] && echo 0.9 || echo 0.5 )
    step=$(( k == 0 ? 0 : (k == 1 ? $2 : (k == 2 ? 7 : 12)) ))
    $S -n -r 44100 -c 1 "$tmp/ar.wav" synth $len pluck "%$(( $1 - 12 + step ))" fade 0 $len 0.2 vol 0.3
    $S -m "$tmp/ti.wav" "$tmp/ar.wav" "$tmp/bs$b.wav"
    files+=("$tmp/bs$b.wav")
    b=$((b + 1))
  done
done
$S "${files[@]}" "$tmp/boss_beats.wav"
$S -n -r 44100 -c 1 "$tmp/drone.wav" synth 19.2 sawtooth %-31 sawtooth %-24 remix 1v0.5,2v0.5 lowpass 350 tremolo 0.25 30 vol 0.3
$S -m "$tmp/boss_beats.wav" "$tmp/drone.wav" "$tmp/boss_mono.wav"
$S "$tmp/boss_mono.wav" "$tmp/boss.wav" remix 1v0.85 1v0.8 reverb 45 50 70 trim 0 19.2 fade 0.05 19.2 0.05 norm -3
$S "$tmp/boss.wav" -C 0 "$out/Music_Boss.ogg"
echo "sounds written to $out"
