#!/usr/bin/env bash
# make_pictures.sh - redraws every picture in this folder from scratch.
#
#   ./make_pictures.sh            (run from any directory)
#
# Needs ImageMagick 6 (/usr/bin/convert), fontconfig (fc-match, fc-list),
# the DejaVu Sans fonts, any font with Japanese glyphs (for example Droid
# Sans Fallback) and python3 (only to put the drawn pictures into the .ico
# container, see pack_ico below).  All artwork is drawn here; nothing is
# copied in.
#
# Method: icons are drawn 8x too large with plain shapes, then shrunk with a
# box filter (the 16x16 ball is drawn pixel by pixel instead).  The two mouse
# pointers only have on/off transparency: their alpha is cut at 50% and their
# edge pixels mixed with the dark outline colour, so there is no light or
# dark fringe.  Logos are drawn on a light grey that sits between the usual
# dialog greys, and that grey becomes the single transparent colour of the GIF.
set -euo pipefail

CONVERT=/usr/bin/convert
IDENTIFY=/usr/bin/identify
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

FONT_BOLD=$(fc-match -f '%{file}' 'DejaVu Sans:bold')
FONT_JP=$(fc-list ':lang=ja' file | cut -d: -f1 | sort | sed -n 1p)
if [ -z "$FONT_JP" ]; then
    echo "make_pictures.sh: no font with Japanese glyphs found (install fonts-droid-fallback)" >&2
    exit 1
fi

# ---------------------------------------------------------------- helpers --

# shrink IN SIZE OUT: scale a large drawing down, averaging pixels.
shrink() {
    "$CONVERT" "$1" -filter box -resize "$2x$2" +repage "$3"
}

# harden IN EDGE OUT: on/off transparency (alpha cut at 50%); colours of
# partly covered pixels are mixed with EDGE (the outline colour).
harden() {
    "$CONVERT" "$1" \
        \( -clone 0 -background "$2" -alpha remove \) \
        \( -clone 0 -alpha extract -threshold 50% \) \
        -delete 0 -alpha off -compose CopyOpacity -composite +repage "$3"
}

# shade PNG X Y: give a large drawing soft round shading, lit from X,Y
# (multiplies by a white-to-grey radial gradient, keeps the transparency).
shade() {
    "$CONVERT" "$1" \
        \( -size 256x256 -define gradient:center="$2,$3" -define gradient:radii=230,230 \
           radial-gradient:white-'#b8b8b8' \) -compose Multiply -composite \
        \( "$1" -alpha extract \) -alpha off -compose CopyOpacity -composite "$1"
}

# pack_ico OUT DEPTH:PNG [DEPTH:PNG ...]: write a Windows .ico holding the
# given square pictures, each stored with exactly the colour depth asked for:
#   8  = 256-colour palette + 1-bit transparency mask
#   24 = true colour        + 1-bit transparency mask
#   32 = true colour with alpha (the mask is still filled in for old readers)
# ImageMagick draws everything; its own .ico writer picks the depth by itself
# (a 7-colour picture becomes 4-bit, true colour always 32-bit), so the icon
# container is put together here by python3 from ImageMagick's raw RGBA.
pack_ico() {
    local out=$1 args=() depth png size
    shift
    for item in "$@"; do
        depth=${item%%:*}
        png=${item#*:}
        size=$("$IDENTIFY" -format '%w' "$png")
        "$CONVERT" "$png" -depth 8 "rgba:$WORK/$size-$depth.rgba"
        args+=("$depth" "$size" "$WORK/$size-$depth.rgba")
    done
    python3 - "$out" "${args[@]}" <<'PY'
import struct, sys

def bitmap(depth, n, raw):
    """One icon picture: BITMAPINFOHEADER, palette, colour rows, mask rows."""
    pixels = [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]
    seen = lambda p: p[3] >= 128 if depth != 32 else p[3] > 0
    palette = []
    if depth == 8:   # black first: hidden pixels must be black under the mask
        palette = [(0, 0, 0)] + sorted({p[:3] for p in pixels if seen(p)} - {(0, 0, 0)})
        if len(palette) > 256:
            sys.exit('pack_ico: more than 256 colours in an 8-bit picture')
    index = {c: i for i, c in enumerate(palette)}
    colour_row = (n * depth // 8 + 3) // 4 * 4   # rows are padded to 4 bytes
    mask_row = (n + 31) // 32 * 4
    colour, mask = b'', b''
    for y in reversed(range(n)):                  # rows are stored bottom-up
        c, m = bytearray(colour_row), bytearray(mask_row)
        for x in range(n):
            r, g, b, a = pixels[y * n + x]
            if not seen(pixels[y * n + x]):
                m[x // 8] |= 0x80 >> (x % 8)
                r = g = b = a = 0
            if depth == 8:
                c[x] = index[(r, g, b)]
            elif depth == 24:
                c[x * 3:x * 3 + 3] = bytes((b, g, r))
            else:
                c[x * 4:x * 4 + 4] = bytes((b, g, r, a))
        colour += bytes(c)
        mask += bytes(m)
    table = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    table += bytes(4 * (256 - len(palette))) if depth == 8 else b''
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, depth, 0,
                         len(colour) + len(mask), 0, 0, 256 if depth == 8 else 0, 0)
    return header + table + colour + mask

out, items = sys.argv[1], sys.argv[2:]
pictures = []
for i in range(0, len(items), 3):
    depth, n = int(items[i]), int(items[i + 1])
    pictures.append((depth, n, bitmap(depth, n, open(items[i + 2], 'rb').read())))
offset = 6 + 16 * len(pictures)
data = struct.pack('<HHH', 0, 1, len(pictures))
for depth, n, bits in pictures:
    data += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, depth, len(bits), offset)
    offset += len(bits)
data += b''.join(bits for _, _, bits in pictures)
open(out, 'wb').write(data)
PY
}

# word OUT TEXT POINTSIZE TOP BOTTOM LINE WIDTH: bold text with a vertical
# TOP-to-BOTTOM gradient and a LINE coloured outline WIDTH pixels wide.
word() {
    local out=$1 text=$2 pt=$3 top=$4 bottom=$5 line=$6 width=$7 size
    "$CONVERT" -background black -fill white -font "$FONT_BOLD" -pointsize "$pt" \
        label:"$text" -trim +repage -bordercolor black -border 3 "$WORK/mask.png"
    "$CONVERT" "$WORK/mask.png" -morphology Dilate "Disk:$width" "$WORK/edge.png"
    size=$("$IDENTIFY" -format '%wx%h' "$WORK/mask.png")
    "$CONVERT" \
        \( -size "$size" "xc:$line" "$WORK/edge.png" -alpha off -compose CopyOpacity -composite \) \
        \( -size "$size" "gradient:$top-$bottom" "$WORK/mask.png" -alpha off -compose CopyOpacity -composite \) \
        -compose Over -composite "$out"
}

# tag OUT COLOUR POINTSIZE FONT TEXT [FONT TEXT ...]: white text pieces side
# by side on a rounded COLOUR box.
tag() {
    local out=$1 colour=$2 pt=$3 pieces=() w h
    shift 3
    while [ $# -gt 0 ]; do
        if [ ${#pieces[@]} -gt 0 ]; then
            pieces+=(-size 4x1 xc:none)      # small gap between pieces
        fi
        pieces+=(\( +size -background none -fill white -font "$1" -pointsize "$pt" label:"$2" -trim +repage \))
        shift 2
    done
    "$CONVERT" "${pieces[@]}" -background none -gravity center +append +repage "$WORK/tagtext.png"
    w=$(( $("$IDENTIFY" -format '%w' "$WORK/tagtext.png") + 12 ))
    h=$(( $("$IDENTIFY" -format '%h' "$WORK/tagtext.png") + 6 ))
    "$CONVERT" -size "${w}x${h}" xc:none -fill "$colour" \
        -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) 5,5" \
        "$WORK/tagtext.png" -gravity center -compose Over -composite "$out"
}

# gif OUT: turn the finished logo in $WORK/logo.png into a one-frame GIF whose
# only transparent colour is the logo background (near-background pixels
# within 6% go transparent too, so no faint grey rim is left).
LOGO_BG='#e2e0dc'
gif() {
    "$CONVERT" "$WORK/logo.png" -fuzz 6% -transparent "$LOGO_BG" \
        +dither -colors 255 -transparent-color "$LOGO_BG" "$1"
}

RUBY_TOP='#f0506a';     RUBY_BOTTOM='#98081e';     RUBY_LINE='#5a0010'
SAPPHIRE_TOP='#4a8cf0'; SAPPHIRE_BOTTOM='#0c2a8a'; SAPPHIRE_LINE='#06164a'

# -------------------------------------------------- kestrivo.ico (window) --
# A red and white capture ball.  32x32 true colour with soft edges, plus a
# 16x16 256-colour version drawn pixel by pixel so it stays sharp.
BALL_LINE='#1e1e24'
"$CONVERT" -size 256x256 xc:none \
    -fill "$BALL_LINE" -draw 'circle 128,128 128,6' \
    -fill '#e02a2a'    -draw 'circle 128,128 128,18' \
    -fill '#f4f4f4'    -draw "path 'M 18,128 A 110,110 0 0,0 238,128 Z'" \
    -fill "$BALL_LINE" -draw 'rectangle 8,118 248,138' \
                       -draw 'circle 128,128 128,88' \
    -fill '#f4f4f4'    -draw 'circle 128,128 128,102' \
    "$WORK/ball-big.png"
shade "$WORK/ball-big.png" 90 70
"$CONVERT" "$WORK/ball-big.png" -fill '#ffffffa0' -draw 'ellipse 84,66 26,16 0,360' "$WORK/ball-big.png"
shrink "$WORK/ball-big.png" 32 "$WORK/ball32.png"

cat > "$WORK/ball16.xpm" <<'XPM'
/* XPM */
static char *ball16[] = {
"16 16 7 1",
". c None",
"# c #1e1e24",
"R c #e02a2a",
"r c #b81c22",
"H c #ff9a9a",
"W c #f4f4f4",
"g c #c4c4cc",
".....######.....",
"...##RRRRRR##...",
"..#RRRRRRRRRR#..",
".#RHHRRRRRRRRr#.",
".#RHRRRRRRRRRr#.",
"#RRRRR####RRRrr#",
"#RRRR#gWWg#RRRr#",
"######WWWW######",
"######WWWW######",
"#WWWW#gWWg#WWWg#",
"#WWWWW####WWWgg#",
".#WWWWWWWWWWWg#.",
".#WWWWWWWWWWgg#.",
"..#WWWWWWWWgg#..",
"...##gggggg##...",
".....######....."
};
XPM
"$CONVERT" "$WORK/ball16.xpm" "$WORK/ball16.png"
pack_ico "$HERE/kestrivo.ico" 8:"$WORK/ball16.png" 32:"$WORK/ball32.png"

# The same ball for the desktop's menus and launchers, at the sizes of the hicolor icon theme: the
# two pictures of the .ico, and the big drawing shrunk for the others.
for size in 48 64 128 256; do
    shrink "$WORK/ball-big.png" "$size" "$WORK/ball$size.png"
done
for size in 16 32 48 64 128 256; do
    "$CONVERT" "$WORK/ball$size.png" -strip -depth 8 -define png:exclude-chunks=date,time \
        "PNG32:$HERE/kestrivo-$size.png"
done

# ------------------------------------------------------- about.ico (About) --
# White question mark on a round blue badge, transparent around the circle.
"$CONVERT" -size 256x256 xc:none \
    -fill '#17489a' -draw 'circle 128,128 128,4' \
    -fill '#2f7ee0' -draw 'circle 128,128 128,20' \
    -fill '#4f98ee' -draw 'ellipse 128,80 88,52 0,360' \
    -fill '#2f7ee0' -draw 'ellipse 128,150 104,84 0,360' \
    "$WORK/about-big.png"
shade "$WORK/about-big.png" 100 70
"$CONVERT" "$WORK/about-big.png" \
    -font "$FONT_BOLD" -pointsize 200 -fill white -gravity center -annotate +0+4 '?' \
    "$WORK/about-big.png"
shrink "$WORK/about-big.png" 32 "$WORK/about32.png"
pack_ico "$HERE/about.ico" 32:"$WORK/about32.png"

# ------------------------------------------- pointer_odrik.ico (turquoise) --
# Odrik: a round turquoise blob with a little tuft, two dot eyes, a smile.
# 32x32, 256 colours with a transparency mask.
ODRIK_LINE='#0b4f4c'
ODRIK_BODY="ellipse 128,156 100,86 0,360"
ODRIK_TUFT="path 'M 92,84 C 104,40 128,28 150,16 C 146,40 158,60 168,84 Z'"
"$CONVERT" -size 256x256 xc:none \
    -fill "$ODRIK_LINE" -stroke "$ODRIK_LINE" -strokewidth 22 \
        -draw "$ODRIK_BODY" -draw "$ODRIK_TUFT" \
    -stroke none -fill '#2cc7b8' -draw "$ODRIK_BODY" -draw "$ODRIK_TUFT" \
    "$WORK/odrik-big.png"
shade "$WORK/odrik-big.png" 90 90
"$CONVERT" "$WORK/odrik-big.png" \
    -fill '#8ef0e4' -draw 'ellipse 78,118 22,14 -30,360' \
    -fill "$ODRIK_LINE" -draw 'ellipse 96,148 13,19 0,360' -draw 'ellipse 160,148 13,19 0,360' \
    -fill white -draw 'circle 99,141 99,135' -draw 'circle 163,141 163,135' \
    -fill none -stroke "$ODRIK_LINE" -strokewidth 9 -draw 'arc 100,160 156,206 20,160' \
    "$WORK/odrik-big.png"
shrink "$WORK/odrik-big.png" 32 "$WORK/odrik-soft.png"
harden "$WORK/odrik-soft.png" "$ODRIK_LINE" "$WORK/odrik32.png"
"$CONVERT" "$WORK/odrik32.png" +dither -colors 255 "$WORK/odrik256.png"
pack_ico "$HERE/pointer_odrik.ico" 8:"$WORK/odrik256.png"

# ---------------------------------------------- pointer_varn.ico (orange) --
# Varn: a small orange fox-like creature with a flame at the tip of its tail.
# 32x32 true colour with on/off transparency, stored as 32-bit with alpha
# (plus the mask).  Not 24-bit + mask: Qt 6's .ico reader ignores the mask
# of 24-bit icons, so the creature would sit on a black square.
VARN_LINE='#4a1e08'
VARN_BODY='#f7862a'
VARN_TAIL="path 'M 150,222 C 206,236 236,200 222,150'"
VARN_FLAME="path 'M 222,150 C 192,134 196,96 224,56 C 228,86 252,104 244,132 C 240,144 232,152 222,150 Z'"
VARN_CORE="path 'M 224,142 C 210,130 212,110 224,92 C 228,110 238,118 234,132 C 232,138 228,144 224,142 Z'"
VARN_EARS=(-draw "path 'M 50,76 L 40,14 L 94,48 Z'" -draw "path 'M 100,48 L 150,14 L 144,76 Z'")
VARN_SHAPE=(-draw 'ellipse 112,190 58,54 0,360' -draw 'circle 96,104 96,46' "${VARN_EARS[@]}"
            -draw 'ellipse 80,238 22,12 0,360' -draw 'ellipse 144,238 22,12 0,360')
"$CONVERT" -size 256x256 xc:none \
    -fill none -stroke "$VARN_LINE" -strokewidth 40 -draw "$VARN_TAIL" \
    -fill "$VARN_LINE" -strokewidth 20 "${VARN_SHAPE[@]}" -draw "$VARN_FLAME" \
    -fill none -stroke "$VARN_BODY" -strokewidth 20 -draw "$VARN_TAIL" \
    -stroke none -fill "$VARN_BODY" "${VARN_SHAPE[@]}" \
    -fill '#c8561a' -draw "path 'M 56,66 L 50,30 L 80,50 Z'" -draw "path 'M 112,50 L 140,30 L 136,66 Z'" \
    -fill '#ffe2a8' -draw 'ellipse 108,202 30,30 0,360' \
    "$WORK/varn-big.png"
shade "$WORK/varn-big.png" 70 70
"$CONVERT" "$WORK/varn-big.png" \
    -fill '#e8381a' -draw "$VARN_FLAME" \
    -fill '#ffd43a' -draw "$VARN_CORE" \
    -fill "$VARN_LINE" -draw 'ellipse 76,102 11,16 0,360' -draw 'ellipse 120,102 11,16 0,360' \
    -fill white -draw 'circle 79,95 79,90' -draw 'circle 123,95 123,90' \
    -fill none -stroke "$VARN_LINE" -strokewidth 8 -draw "path 'M 84,130 Q 98,142 112,130'" \
    "$WORK/varn-big.png"
shrink "$WORK/varn-big.png" 32 "$WORK/varn-soft.png"
harden "$WORK/varn-soft.png" "$VARN_LINE" "$WORK/varn32.png"
pack_ico "$HERE/pointer_varn.ico" 32:"$WORK/varn32.png"

# ------------------------------------------------------------------ logos --
# Japanese release: the game's name with a "日本 JAPAN" tag underneath.
word "$WORK/ruby.png" RUBY 40 "$RUBY_TOP" "$RUBY_BOTTOM" "$RUBY_LINE" 2
tag "$WORK/tag.png" "$RUBY_BOTTOM" 11 "$FONT_JP" '日本' "$FONT_BOLD" 'JAPAN'
"$CONVERT" -size 224x58 "xc:$LOGO_BG" \
    "$WORK/ruby.png" -gravity north -geometry +0+0 -composite \
    "$WORK/tag.png"  -gravity south -geometry +0+1 -composite "$WORK/logo.png"
gif "$HERE/logo_ruby_j.gif"

word "$WORK/sapphire.png" SAPPHIRE 34 "$SAPPHIRE_TOP" "$SAPPHIRE_BOTTOM" "$SAPPHIRE_LINE" 2
tag "$WORK/tag.png" "$SAPPHIRE_BOTTOM" 11 "$FONT_JP" '日本' "$FONT_BOLD" 'JAPAN'
"$CONVERT" -size 226x58 "xc:$LOGO_BG" \
    "$WORK/sapphire.png" -gravity north -geometry +0+2 -composite \
    "$WORK/tag.png"      -gravity south -geometry +0+1 -composite "$WORK/logo.png"
gif "$HERE/logo_sapp_j.gif"

# English release: the name, an "ENGLISH" tag and a small "USA · EUROPE" line.
"$CONVERT" -background none -fill '#404040' -font "$FONT_BOLD" -pointsize 9 \
    label:'USA · EUROPE' -trim +repage "$WORK/region.png"

word "$WORK/ruby.png" RUBY 44 "$RUBY_TOP" "$RUBY_BOTTOM" "$RUBY_LINE" 2
tag "$WORK/tag.png" "$RUBY_BOTTOM" 10 "$FONT_BOLD" 'ENGLISH'
"$CONVERT" -size 164x76 "xc:$LOGO_BG" -gravity north \
    "$WORK/ruby.png"   -geometry +0+0  -composite \
    "$WORK/tag.png"    -geometry +0+44 -composite \
    "$WORK/region.png" -geometry +0+64 -composite "$WORK/logo.png"
gif "$HERE/logo_ruby_e.gif"

word "$WORK/sapphire.png" SAPPHIRE 27 "$SAPPHIRE_TOP" "$SAPPHIRE_BOTTOM" "$SAPPHIRE_LINE" 1.5
tag "$WORK/tag.png" "$SAPPHIRE_BOTTOM" 10 "$FONT_BOLD" 'ENGLISH'
"$CONVERT" -size 164x76 "xc:$LOGO_BG" -gravity north \
    "$WORK/sapphire.png" -geometry +0+8  -composite \
    "$WORK/tag.png"      -geometry +0+44 -composite \
    "$WORK/region.png"   -geometry +0+64 -composite "$WORK/logo.png"
gif "$HERE/logo_sapp_e.gif"

echo "make_pictures.sh: pictures written to $HERE"
