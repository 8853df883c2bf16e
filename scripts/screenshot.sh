#!/usr/bin/env bash
# Makes docs/screenshot.png again: the shipped game as played, the level the
# main menu's "Play" starts (StdConfig\level.cfg) five seconds into the
# flight, the aircraft seen from its chase camera with the island beside it.
# The picture is the game's own screenshot of its frame, so no mouse pointer
# is in it. Needs a build (scripts/setup.sh run or test makes one) and
# ImageMagick's convert (Debian package imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
[ -x "$ROOT/data/system/quendrvk" ] || { echo "No engine program: build it first (scripts/setup.sh run)." >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is missing: apt-get install imagemagick" >&2; exit 1; }

# A game folder of its own: the shipped data, with a demo played after the
# start-up scripts and the default settings, so the data folder here stays as
# it is.
GAME=$(mktemp -d)
trap 'rm -rf "$GAME"' EXIT
mkdir -p "$GAME/data"
(cd "$ROOT/data" && tar cf - --exclude=./Cache --exclude=./ScreenShots .) | (cd "$GAME/data" && tar xf -)
cp "$ROOT/data/StdConfig/Defaults/engine.ini" "$ROOT/data/StdConfig/Defaults/engine.cfg" "$GAME/data/StdConfig/"
printf 'WAIT 0.5\r\nExec StdConfig\\level.cfg\r\nWAIT 5\r\nScreenShot screenshot.bmp\r\nWAIT 0.3\r\nQuit\r\n' \
  > "$GAME/data/StdConfig/screenshot.cfg"
printf 'PlayDemo StdConfig\\screenshot.cfg\r\n' >> "$GAME/data/StdConfig/console.cfg"

cd "$GAME"
LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null QUENDARVIK_NO_MESSAGEBOX=1 SDL_VIDEODRIVER=x11 \
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$GAME/data/system/quendrvk" > /dev/null
convert "$GAME/data/ScreenShots/screenshot.bmp" "$ROOT/docs/screenshot.png"
echo "Wrote docs/screenshot.png"
