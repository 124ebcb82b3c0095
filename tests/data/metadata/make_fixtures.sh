#!/bin/sh
# Makes the metadata fixtures of this folder from a sample and tiny images.
# Needs Debian's exiftool, webp (cwebp), libjpeg-turbo-progs (cjpeg),
# libheif-examples (heif-enc), brotli and icc-profiles-free; run from this
# folder:
#   sh make_fixtures.sh
# The tests read the files it leaves and never run it.
set -eu
SAMPLES=../../../samples
ICC=/usr/share/color/icc/compatibleWithAdobeRGB1998.icc
PY=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
x() { exiftool -q -overwrite_original "$@"; }

# Tiny images: an 8 x 8 grey PNG, PPM and TIFF, written by hand.
$PY - "$work" <<'PYEOF'
import struct, sys, zlib
out = sys.argv[1]
w = h = 8
rows = b"".join(b"\0" + bytes([128] * w) for _ in range(h))
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(out + "/grey.png", "wb").write(png)
open(out + "/grey.ppm", "wb").write(b"P6 8 8 255\n" + bytes([128] * (w * h * 3)))
# TIFF, little-endian: width, height, bits, compression 1, photometric 1,
# strip offsets, rows per strip, strip byte counts.
entries = [(256, 3, 1, w), (257, 3, 1, h), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
           (273, 4, 1, 0), (278, 3, 1, h), (279, 4, 1, w * h)]
ifd = 8
data = ifd + 2 + 12 * len(entries) + 4
body = struct.pack("<H", len(entries))
for tag, typ, count, value in entries:
    if tag == 273: value = data
    body += struct.pack("<HHII", tag, typ, count, value)
body += struct.pack("<I", 0)
open(out + "/grey.tif", "wb").write(b"II*\0" + struct.pack("<I", ifd) + body + bytes([128] * (w * h)))
PYEOF

# The argument files hold one exiftool argument a line (-@).
# JPEG: a sample's copy with the XMP a photo editor writes: keywords and their
# hierarchy, rating, label, a title in two languages, creator, rights, places.
cp $SAMPLES/Fujifilm_FinePix_E500.jpg jpeg_xmp.jpg
x -@ editor.args jpeg_xmp.jpg

# JPEG with extended XMP: a description too large for one segment.
cp $SAMPLES/Fujifilm_FinePix_E500.jpg jpeg_xmp_extended.jpg
big=$($PY -c "print(' '.join('word%05d' % i for i in range(8000)))")
x -XMP-dc:Title=Extended "-XMP-dc:Description=$big" jpeg_xmp_extended.jpg

# JPEG with IPTC in Latin-1 (the default) and in UTF-8.
cp $SAMPLES/Fujifilm_FinePix_E500.jpg jpeg_iptc_latin1.jpg
x -charset iptc=Latin -@ iptc.args jpeg_iptc_latin1.jpg
cp $SAMPLES/Fujifilm_FinePix_E500.jpg jpeg_iptc_utf8.jpg
x -IPTC:CodedCharacterSet=UTF8 -@ iptc.args jpeg_iptc_utf8.jpg

# JPEG with an ICC profile, and one without Exif holding XMP, IPTC and ICC.
cp $SAMPLES/Fujifilm_FinePix_E500.jpg jpeg_icc.jpg
x "-icc_profile<=$ICC" jpeg_icc.jpg
cjpeg -quality 50 "$work/grey.ppm" > jpeg_no_exif.jpg
x "-XMP-dc:Title=No Exif" "-IPTC:ObjectName=No Exif" "-icc_profile<=$ICC" jpeg_no_exif.jpg

# TIFF with XMP, IPTC and ICC; a DNG-like TIFF.
cp "$work/grey.tif" tiff_all.tif
x "-XMP-dc:Title=A TIFF" -XMP-xmp:Rating=3 "-IPTC:ObjectName=A TIFF" -IPTC:Keywords=tiff "-icc_profile<=$ICC" tiff_all.tif
cp "$work/grey.tif" dng_like.dng
x -DNGVersion=1.4.0.0 -Make=Maker -Model=Model "-XMP-dc:Title=A DNG" -XMP-xmp:Label=Blue "-icc_profile<=$ICC" dng_like.dng

# PNG with iTXt XMP and iCCP; a PNG with XMP alone (no Exif).
cp "$work/grey.png" png_xmp_icc.png
x "-XMP-dc:Title=A PNG" -XMP-xmp:Rating=2 "-icc_profile<=$ICC" png_xmp_icc.png
cp "$work/grey.png" png_xmp_only.png
x "-XMP-dc:Title=XMP alone" png_xmp_only.png

# WebP with XMP and ICCP.
cwebp -quiet -lossless "$work/grey.png" -o webp_xmp_icc.webp
x "-XMP-dc:Title=A WebP" -XMP-xmp:Rating=5 "-icc_profile<=$ICC" webp_xmp_icc.webp

# HEIC with XMP.
heif-enc -q 30 -o heic_xmp.heic "$work/grey.png" >/dev/null
x "-XMP-dc:Title=A HEIC" -XMP-xmp:Rating=1 heic_xmp.heic

# JPEG XL containers: the Exif container of ../canon_40d.jxl with an 'xml '
# box, and with a 'brob' box of the same packet Brotli compressed (brotli).
# This exiftool writes neither box: the packet is its XMP file, the boxes
# are appended by hand.
exiftool -q -o "$work/jxl.xmp" "-XMP-dc:Title=A JPEG XL" -XMP-xmp:Rating=3
$PY - "$work/jxl.xmp" <<'PYEOF'
import struct, subprocess, sys
base = open("../canon_40d.jxl", "rb").read()
packet = open(sys.argv[1], "rb").read()
def box(kind, data):
    return struct.pack(">I", 8 + len(data)) + kind + data
open("jxl_xml.jxl", "wb").write(base + box(b"xml ", packet))
squeezed = subprocess.run(["brotli", "-c", "-q", "11"], input=packet, capture_output=True, check=True).stdout
open("jxl_brob.jxl", "wb").write(base + box(b"brob", b"xml " + squeezed))
PYEOF

# What exiftool reads from each, for the summary checks after the merge.
for f in *.jpg *.tif *.dng *.png *.webp *.heic *.jxl; do
  exiftool -j -G1 -XMP:all -IPTC:all -ICC_Profile:ProfileDescription "$f" > "$f.exiftool.json"
done
