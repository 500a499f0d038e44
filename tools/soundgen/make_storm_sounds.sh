#!/usr/bin/env bash
# Generates the storm's sounds with sox (Debian package sox), the same bytes on every run (-R):
#   content/Assets/Sounds/Rain.ogg      4 s of steady rain on the sea, mono, made to loop
#   content/Assets/Sounds/Thunder.wav   a lightning crack rolling away into a long rumble, 4 s
# Run by tools/make_weather_assets.sh; the results are committed, so the build does not need sox.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/content/Assets/Sounds"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Rain: a hiss of pink noise over a softer wash, with a patter of brighter noise beating slowly
# through it (tremolo); nothing fades, so the loop runs on without a seam.
sox -R -n -r 22050 -c 1 "$tmp/hiss.wav" synth 4 pinknoise vol 0.4 highpass 900 lowpass 7000
sox -R -n -r 22050 -c 1 "$tmp/wash.wav" synth 4 brownnoise vol 0.35 lowpass 500
sox -R -n -r 22050 -c 1 "$tmp/patter.wav" synth 4 whitenoise vol 0.15 highpass 3000 tremolo 7 90
sox -R -m "$tmp/hiss.wav" "$tmp/wash.wav" "$tmp/patter.wav" "$tmp/rain.wav" norm -3
sox -R "$tmp/rain.wav" -C 3 "$out/Rain.ogg"

# Thunder: a sharp crack of white noise, then a brown-noise rumble that swells and rolls away.
sox -R -n -r 22050 -c 1 "$tmp/crack.wav" synth 0.35 whitenoise lowpass 4000 fade 0.002 0.35 0.3 vol 0.9
sox -R -n -r 22050 -c 1 "$tmp/rumble.wav" synth 3.5 brownnoise lowpass 180 tremolo 1.3 60 \
  fade 0.3 3.5 2.6 vol 1.0
sox -R -m "$tmp/crack.wav" "$tmp/rumble.wav" "$tmp/mixed.wav"
sox -R "$tmp/mixed.wav" "$tmp/thunder.wav" pad 0 0.5
sox -R "$tmp/thunder.wav" -b 16 "$out/Thunder.wav" reverb 40 50 80 norm -1
