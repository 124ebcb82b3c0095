"""Files that test the JSON line's every rule: texts that are not UTF-8 or
hold controls, every type at its edges, values cut at 64 KiB, tags in the
directories that do and do not name them, summaries from odd facts, a file
without entries, thumbnails stored and rebuilt, and broken files.

write(folder) makes them all and returns their paths; a name that is not
UTF-8 is bytes.
"""

import os
import struct

from tiff_fixtures import FLOAT, SHORT, Tiff, wrap_in_jpeg

# A baseline JPEG stream of 8 x 8 grey pixels, as a thumbnail.
TINY_JPEG = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300080606070605080707070909080a0c140d0c0b0b0c1912"
    "130f141d1a1f1e1d1a1c1c20242e2720222c231c1c2837292c30313434341f27393d38323c2e333432ffc0000b080008"
    "000801011100ffc4001f0000010501010101010100000000000000000102030405060708090a0bffc400b51000020103"
    "03020403050504040000017d01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282"
    "090a161718191a25262728292a3435363738393a434445464748494a535455565758595a636465666768696a73747576"
    "7778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9ca"
    "d2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffda0008010100003f00fbfcffd9")


def _texts(big):
    tiff = Tiff(big)
    exif = tiff.new_ifd()
    ifd0 = tiff.ifd0
    ifd0.ascii_raw(0x010E, b"a\xff\xc3b\x00")  # a byte that is no UTF-8, a cut sequence
    ifd0.ascii_raw(0x010F, b'Can"on\\ \x01\x1f\x7f\xc2\x80\xc2\x9f\xc2\xa0 \xe2\x82\x00')  # controls, C1
    ifd0.ascii_raw(0x0110, b"Model X  ")  # no NUL, blanks after
    ifd0.ascii_raw(0x0131, b"before\x00after\x00")  # a NUL inside
    ifd0.ascii_raw(0x013B, b"\xed\xa0\x80\xf4\x90\x80\x80\xf0\x90\x80\xc0\xaf")  # surrogates, overlong
    ifd0.ascii(0x8298, "日本語のテキスト".encode())
    ifd0.ascii(0x9999, b"a tag of no name")
    ifd0.ascii_raw(0x9998, b"")
    ifd0.pointer(0x8769, exif)
    exif.ascii(0x9003, b"2021:13:01 00:00:00")  # no 13th month: no datetime_original
    exif.ascii(0x9011, b"+09:00")
    exif.undefined(0x9286, b"ASCII\x00\x00\x00caf\xe9 \xff")
    exif.ascii(0xA434, "Objectif \xe9tranger".encode("latin-1"))
    return tiff.build()


def _values(big):
    tiff = Tiff(big)
    exif = tiff.new_ifd()
    gps = tiff.new_ifd()
    ifd0 = tiff.ifd0
    ifd0.float_bits(0xC000, 0x7FC00000, 0x7F800000, 0xFF800000, 0x80000000, 0x00000001, 0x7F7FFFFF,
                    0x47C35000, 0x501502F9, 0x4B800000, 0x3DCCCCCD, 0x33D6BF95)
    ifd0.double(0xC001, float("nan"), float("inf"), -float("inf"), 2.0 ** 60, 1e300, -1e-300, 0.1, 5e-324,
                123456789012345678.0, -0.0)
    ifd0.rational(0xC002, (0, 0), (1, 0), (4294967295, 1), (1, 3), (7, 7), (1, 4294967295))
    ifd0.srational(0xC003, (-1, 0), (-2147483648, -1), (5, -4), (-7, 3))
    ifd0.sbyte(0xC004, -128, -1, 0, 127).sshort(0xC005, -32768, 32767).slong(0xC006, -2147483648, 2147483647)
    ifd0.raw(0xC007, 13, 3, b"\x01\x02\x03\x04")  # a type past DOUBLE
    ifd0.raw(0xC008, 0, 2, b"\x05\x06")  # type 0
    ifd0.raw(0xC009, 0xFFFF, 1, b"\x07")
    ifd0.byte(0xC00A, 0, 1, 254, 255).undefined(0xC00B, b"\x00\xff\x10")
    ifd0.raw(0xC00C, SHORT, 0, b"")  # no elements
    ifd0.short(0x0112, 9)  # no orientation 9
    ifd0.long(0x0100, 4000).long(0x0101, 3000)  # beaten by the Exif dimensions
    ifd0.ascii(0x010F, b"Maker").ascii(0x0110, b"Maker Model 1")
    ifd0.pointer(0x8769, exif).pointer(0x8825, gps)
    exif.float(0x829A, 0.125)  # an exposure time as FLOAT
    exif.double(0x829D, float("nan"))  # no f_number
    exif.rational(0x8827, (400, 1))  # ISO as a rational, whole
    exif.srational(0x920A, (-35, 2))
    exif.double(0xA405, 27.5)  # not whole: no focal_length_35mm
    exif.raw(0xA002, FLOAT, 1, struct.pack((">" if big else "<") + "f", 4032.0)).short(0xA003, 3024)
    exif.ascii(0x9003, b"2020-02-29T23:59:60")
    exif.ascii(0x9011, b"+15:00")  # no such offset: left out
    gps.ascii(0x0001, b"S ").rational(0x0002, (33, 1), (30, 1))  # two components
    gps.ascii(0x0003, b"X").rational(0x0004, (151, 1), (12, 1), (0, 1))  # no such reference
    gps.byte(0x0005, 1).rational(0x0006, (1234, 10))
    gps.rational(0x0007, (1, 1), (75, 1), (3075, 100))  # minutes run over; a fraction
    gps.ascii(0x001D, b"2020:02:30")
    return tiff.build()


def _big_values(big):
    tiff = Tiff(big)
    tiff.ifd0.undefined(0x927C, bytes(range(256)) * 274)  # 70144 bytes
    tiff.ifd0.short(0xC100, *range(40000))
    tiff.ifd0.ascii(0x010E, b"x" * 70000)
    tiff.ifd0.rational(0xC101, *[(i, 7) for i in range(9000)])
    return tiff.build()


def _directories():
    tiff = Tiff(False)
    exif, gps, interop, ifd1 = tiff.new_ifd(), tiff.new_ifd(), tiff.new_ifd(), tiff.new_ifd()
    tiff.ifd0.ascii(0x010F, b"Dirs").short(0x0001, 5).pointer(0x8769, exif).pointer(0x8825, gps)
    exif.rational(0x829A, (1, 60)).pointer(0xA005, interop).short(0x0002, 7)
    gps.byte(0x0000, 2, 3, 0, 0).ascii(0x0001, b"N").short(0x0100, 1).short(0x0112, 3)
    interop.ascii(0x0001, b"R98").undefined(0x0002, b"0100").long(0x1001, 640).short(0x1002, 480)
    interop.short(0x0112, 1)
    ifd1.short(0x0103, 6).offset_of(0x0201, TINY_JPEG).long(0x0202, len(TINY_JPEG))
    tiff.set_thumbnail_ifd(ifd1)
    return wrap_in_jpeg(tiff.build())


def rgb_thumbnail_file(width=4, height=3, big=True, photometric=2):
    """A JPEG whose thumbnail directory holds an uncompressed image of three
    samples a pixel: RGB, or what `photometric` says."""
    pixels = bytes(((x * 60) & 0xFF, (y * 80) & 0xFF, ((x + y) * 30) & 0xFF)[c]
                   for y in range(height) for x in range(width) for c in range(3))
    tiff = Tiff(big)
    ifd1 = tiff.new_ifd()
    tiff.ifd0.ascii(0x010F, b"Thumbs").ascii(0x0110, b"RGB")
    ifd1.short(0x0100, width).short(0x0101, height).short(0x0102, 8, 8, 8).short(0x0103, 1)
    ifd1.short(0x0106, photometric).offset_of(0x0111, pixels).short(0x0115, 3).short(0x0116, height)
    ifd1.long(0x0117, len(pixels))
    tiff.set_thumbnail_ifd(ifd1)
    return wrap_in_jpeg(tiff.build()), pixels


def _thumbnail_outside():
    tiff = Tiff(False)
    ifd1 = tiff.new_ifd()
    tiff.ifd0.ascii(0x010F, b"Far")
    ifd1.short(0x0103, 6).long(0x0201, 1 << 30).long(0x0202, 5000)
    tiff.set_thumbnail_ifd(ifd1)
    return wrap_in_jpeg(tiff.build())


def _no_entries():
    return b"MM\x00\x2a\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00"


def write(folder, sample):
    """Writes every file into `folder`; `sample` is a photograph to copy
    under names of all kinds and to cut. Returns the paths written."""
    with open(sample, "rb") as source:
        photo = source.read()
    files = [
        ("texts_ii.jpg", wrap_in_jpeg(_texts(False))),
        ("texts_mm.tif", _texts(True)),
        ("values_ii.jpg", wrap_in_jpeg(_values(False))),
        ("values_mm.tif", _values(True)),
        ("big_values_ii.tif", _big_values(False)),
        ("big_values_mm.tif", _big_values(True)),
        ("directories.jpg", _directories()),
        ("rgb_thumbnail.jpg", rgb_thumbnail_file()[0]),
        ("thumbnail_outside.jpg", _thumbnail_outside()),
        ("no_entries.tif", _no_entries()),
        # Broken files, as korbu's schema test makes them.
        ("cut.jpg", photo[:20]),
        ("text.jpg", b"not a photograph\n"),
        ("empty.jpg", b""),
        ("bad\xffname.jpg".encode("latin-1"), photo),
        ("caf\xe9 \xe0 l'\xe9cole.jpg".encode("latin-1"), b"not one either"),
        ("名前 with \"quotes\".jpg", photo),
    ]
    paths = []
    for name, data in files:
        path = os.path.join(os.fsencode(folder), name) if isinstance(name, bytes) else os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(data)
        paths.append(path)
    return paths
