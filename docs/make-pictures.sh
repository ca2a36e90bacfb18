#!/usr/bin/env bash
# Draws the README's pictures into docs/: an exact run of the bundled example and the three
# study figures, each as shipopt draws it (1280 × 720 pixels), then reduced to 160 colours by
# ImageMagick so that the committed files stay small, and stripped of their time stamps so that
# drawing them again changes no byte.
#
#   docs/make-pictures.sh [SHIPOPT]     # default: build/release/shipopt
#
# A study figure needs `shipopt sweep --plot`; a program without it gets the run picture only.
set -euo pipefail
cd "$(dirname "$0")/.."
shipopt=$(realpath "${1:-build/release/shipopt}")
docs=$(pwd)/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/ship.txt "$work/ship.txt"
cd "$work"

keep() {  # NAME.png drawn here → docs/NAME.png
  convert "$1.png" +dither -colors 160 -strip "PNG8:$docs/$1.png"
  echo "docs/$1.png"
}

"$shipopt" --qp=exact --no-dump --plot=run.png >/dev/null
keep run

# Without the subcommand, `sweep --help` is the run's own help, which has no --grid.
help=$("$shipopt" sweep --help 2>/dev/null || true)
if [[ $help != *--grid* || $help != *--plot* ]]; then
  echo "this shipopt has no 'sweep --plot': study pictures not drawn" >&2
  exit 0
fi
# The studies take the sweep's defaults: the building cost by the quasi-Newton metric and exact
# derivatives, whose runs settle to within round-off, so that what the pictures show is the ship
# and not the stopping rule.
# One parameter: the owner's deadweight; above 170 000 t no design meets it (status 5).
"$shipopt" sweep --grid requirements.deadweight=120000:180000:13 \
  --plot=sweep-one.png >/dev/null
keep sweep-one
# Two parameters: deadweight × service speed, under the admiralty machinery law, which makes
# speed cost power; the block coefficient's limit falls with the speed too, so the optimal
# length grows with both.
printf '[model]\nmachinery = "admiralty"\n' >admiralty.toml
"$shipopt" sweep --ship=admiralty.toml --grid requirements.deadweight=120000:170000:11 \
  --grid requirements.service_speed=12:16:9 --plot=sweep-two.png >/dev/null
keep sweep-two
# Several starts of the reference ship.
"$shipopt" sweep --starts=24 --seed=1 --plot=sweep-starts.png >/dev/null
keep sweep-starts
