#!/bin/bash
# Renders the logo and the program's icons from their drawings in
# resources/artwork/ (see tools/README.md). Run from anywhere; needs
# rsvg-convert (librsvg2-bin), pngquant, optipng, icotool (icoutils), convert
# (ImageMagick) and python3.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
art=$root/resources/artwork
res=$root/resources
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The drawing for each icon size: the small ones have their own.
source_for() {
  case $1 in
    16 | 32) echo "$art/cialo-$1.svg" ;;
    *) echo "$art/cialo.svg" ;;
  esac
}

render() { # SVG SIZE PNG
  rsvg-convert --width="$2" --height="$2" --format=png --output="$3" "$1"
}

# The logo: 150 x 150 pixels in an 8-bit palette, without dithering, so the
# flat colours stay flat. pngquant puts the one fully transparent entry first
# but leaves its colour as it found it; it becomes white.
render "$art/cialo.svg" 150 "$work/logo.png"
pngquant --force --strip --nofs --speed=1 --output "$work/logo-8.png" 256 "$work/logo.png"
python3 - "$work/logo-8.png" "$res/logo.png" <<'EOF'
import struct, sys, zlib

data = bytearray(open(sys.argv[1], "rb").read())
pos = 8
chunks = {}
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    chunks[kind] = pos
    pos += 12 + length
trns = chunks[b"tRNS"] + 8
if data[trns] != 0:
    sys.exit("make_artwork: the logo's palette entry 0 is not the transparent one")
plte = chunks[b"PLTE"]
data[plte + 8:plte + 11] = b"\xff\xff\xff"
length = struct.unpack(">I", data[plte:plte + 4])[0]
crc = zlib.crc32(bytes(data[plte + 4:plte + 8 + length])) & 0xFFFFFFFF
data[plte + 8 + length:plte + 12 + length] = struct.pack(">I", crc)
open(sys.argv[2], "wb").write(data)
EOF
echo "wrote resources/logo.png"

icons=()
for size in 256 128 64 48 32 16; do
  render "$(source_for "$size")" "$size" "$res/icons/cialo-$size.png"
  # Compressed harder, losslessly and staying 32-bit RGBA.
  optipng -quiet -o7 -strip all -nc -nb "$res/icons/cialo-$size.png"
  echo "wrote resources/icons/cialo-$size.png"
  icons+=("$res/icons/cialo-$size.png")
done

# The page's icons for installing it on phones and tablets: the figure at
# 192 and 512 pixels, and a maskable one, the figure on the program's green
# to every edge, within the middle 70 %, which every mask's shape keeps.
for size in 192 512; do
  render "$art/cialo.svg" "$size" "$res/icons/cialo-$size.png"
  optipng -quiet -o7 -strip all -nc -nb "$res/icons/cialo-$size.png"
  echo "wrote resources/icons/cialo-$size.png"
done
render "$art/cialo.svg" 358 "$work/maskable.png"
convert -size 512x512 xc:'#008000' "$work/maskable.png" -gravity center -composite \
  PNG32:"$res/icons/cialo-maskable-512.png"
optipng -quiet -o7 -strip all -nc -nb "$res/icons/cialo-maskable-512.png"
echo "wrote resources/icons/cialo-maskable-512.png"

# Six 32-bit images; the one of 256 pixels is kept as PNG (--raw), the others
# become bitmaps with their mask.
icotool --create --output="$res/cialo.ico" --raw="${icons[0]}" "${icons[@]:1}"
echo "wrote resources/cialo.ico"

# The picture of the Windows installer's first and last pages: the figure on
# the program's green, 164 x 314 pixels, an uncompressed 8-bit bitmap.
render "$art/cialo.svg" 140 "$work/installer.png"
convert -size 164x314 xc:'#008000' "$work/installer.png" -gravity north -geometry +0+48 \
  -composite -type Palette -compress none BMP3:"$res/windows/installer.bmp"
echo "wrote resources/windows/installer.bmp"
