#!/usr/bin/python3
"""Writes the camera files of this folder: a JPEG per maker with a maker
note of that maker's layout (header, byte order, what its offsets count
from), a DNG-like and a NEF-like TIFF whose full image is described in a
SubIFD, and an iPhone-like JPEG with a fraction of a second. README.md
says how the .exiftool.json files beside them were made.

  make_fixtures.py [FOLDER]
"""

import os
import struct
import sys

ASCII, SHORT, LONG, RATIONAL, UNDEFINED, SLONG, BYTE, IFD = 2, 3, 4, 5, 7, 9, 1, 13
SIZES = {BYTE: 1, ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8, UNDEFINED: 1, SLONG: 4, IFD: 4}


def ascii(text):
    data = text.encode() + b"\0"
    return (ASCII, len(data), data)


def numbers(kind, order, *values):
    code = {SHORT: "H", LONG: "I", SLONG: "i", BYTE: "B", IFD: "I"}[kind]
    return (kind, len(values), struct.pack(order + code * len(values), *values))


def rationals(order, *pairs):
    return (RATIONAL, len(pairs), b"".join(struct.pack(order + "II", n, d) for n, d in pairs))


def undefined(data):
    return (UNDEFINED, len(data), data)


def ifd_size(entries):
    size = 2 + 12 * len(entries) + 4
    for _, (_, _, data) in entries.items():
        if len(data) > 4:
            size += len(data) + len(data) % 2
    return size


def ifd_bytes(entries, start, order, base=0, next_ifd=0):
    """An IFD that lies at `start`; value offsets count from `base`."""
    data_start = start + 2 + 12 * len(entries) + 4
    table, data = b"", b""
    for tag in sorted(entries):
        kind, count, value = entries[tag]
        if len(value) <= 4:
            field = value.ljust(4, b"\0")
        else:
            field = struct.pack(order + "I", data_start + len(data) - base)
            data += value + b"\0" * (len(value) % 2)
        table += struct.pack(order + "HHI", tag, kind, count) + field
    return struct.pack(order + "H", len(entries)) + table + struct.pack(order + "I", next_ifd) + data


class Note:
    """A maker note: `header`, then an IFD at `ifd_at` (from the note's
    start), its offsets from the file's TIFF header (tiff_base) or from
    the note's start plus `shift`."""

    def __init__(self, header, order, entries, tiff_base, shift=0, sub=None):
        self.header, self.order, self.entries = header, order, entries
        self.tiff_base, self.shift, self.sub = tiff_base, shift, sub

    def size(self):
        return len(self.bytes(0))

    def bytes(self, note_offset):
        start = len(self.header)
        base = -note_offset if self.tiff_base else self.shift
        entries = dict(self.entries)
        sub_data = b""
        if self.sub:
            tag, sub_entries = self.sub
            entries[tag] = (IFD, 1, b"\0\0\0\0")
            sub_at = start + ifd_size(entries)
            entries[tag] = (IFD, 1, struct.pack(self.order + "I", sub_at - base))
            sub_data = ifd_bytes(sub_entries, sub_at, self.order, base)
        return self.header + ifd_bytes(entries, start, self.order, base) + sub_data


def tiff(order, ifd0, exif, note=None, sub_images=(), exif_at_end=False):
    """A TIFF structure: IFD0, its SubIFDs, the Exif IFD with the note."""
    mark = b"II*\0" if order == "<" else b"MM\0*"
    ifd0 = dict(ifd0)
    exif = dict(exif)
    ifd0[0x8769] = numbers(LONG, order, 0)
    if sub_images:
        ifd0[0x014A] = numbers(LONG, order, *([0] * len(sub_images)))
    at = 8 + ifd_size(ifd0)
    sub_offsets = []
    for sub in sub_images:
        sub_offsets.append(at)
        at += ifd_size(sub)
    if sub_images:
        ifd0[0x014A] = numbers(LONG, order, *sub_offsets)
    exif_at = at
    if note:
        exif[0x927C] = undefined(b"\0" * note.size())
    note_at = exif_at + ifd_size(exif)
    if note:
        # The note's bytes are where the Exif IFD's data area puts them: last.
        note_at = exif_at + ifd_size(exif) - note.size() - note.size() % 2
        exif[0x927C] = undefined(note.bytes(note_at))
    ifd0[0x8769] = numbers(LONG, order, exif_at)
    out = mark + struct.pack(order + "I", 8) + ifd_bytes(ifd0, 8, order)
    for offset, sub in zip(sub_offsets, sub_images):
        out += ifd_bytes(sub, offset, order)
    out += ifd_bytes(exif, exif_at, order)
    return out


def jpeg(tiff_bytes, width, height):
    app1 = b"Exif\0\0" + tiff_bytes
    sof = struct.pack(">BBHHB", 8, 0, 0, 0, 3)[:1] + struct.pack(">HHB", height, width, 3)
    sof += b"\x01\x22\x00\x02\x11\x01\x03\x11\x01"
    return (b"\xff\xd8" + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + b"\xff\xc0" +
            struct.pack(">H", len(sof) + 2) + sof + b"\xff\xd9")


def camera(order, make, model, when, subsec=None, offset=None, lens=None):
    ifd0 = {0x010F: ascii(make), 0x0110: ascii(model), 0x0112: numbers(SHORT, order, 1),
            0x0132: ascii(when)}
    exif = {0x9003: ascii(when), 0x9004: ascii(when), 0xA002: numbers(LONG, order, 640),
            0xA003: numbers(LONG, order, 480)}
    if subsec:
        exif[0x9291] = ascii(subsec)
    if offset:
        exif[0x9011] = ascii(offset)
    if lens:
        exif[0xA434] = ascii(lens)
    return ifd0, exif


def canon():
    o = "<"
    ifd0, exif = camera(o, "Canon", "Canon EOS 5D Mark IV", "2019:05:04 10:11:12", subsec="45")
    settings = [0] * 47
    settings[0] = 94
    settings[22] = 368
    note = Note(b"", o, {
        0x0001: numbers(SHORT, o, *settings),
        0x0006: ascii("Canon EOS 5D Mark IV"),
        0x000C: numbers(LONG, o, 412345678),
        0x0035: numbers(LONG, o, 16, 60, 0, 60),
        0x0095: ascii("EF24-70mm f/2.8L II USM"),
        0x0096: ascii("HB0123456"),
    }, tiff_base=True)
    return jpeg(tiff(o, ifd0, exif, note), 640, 480)


def nikon_note(o, shutter=12345):
    return Note(b"Nikon\0\x02\x10\0\0" + (b"MM\0*" if o == ">" else b"II*\0") + struct.pack(o + "I", 8), o, {
        0x0001: undefined(b"0210"),
        0x001D: ascii("3012345"),
        0x0024: undefined(struct.pack(o + "h", -300) + b"\x01\x00"),
        0x0084: rationals(o, (24, 1), (70, 1), (28, 10), (28, 10)),
        0x00A7: numbers(LONG, o, shutter),
    }, tiff_base=False, shift=10)


def nikon():
    o = "<"
    ifd0, exif = camera(o, "NIKON CORPORATION", "NIKON D750", "2018:11:23 16:05:59", subsec="30")
    return jpeg(tiff(o, ifd0, exif, nikon_note(">")), 640, 480)


def sony():
    o = "<"
    ifd0, exif = camera(o, "SONY", "ILCE-7M3", "2020:02:29 23:59:58", subsec="123", offset="+09:00",
                        lens="FE 24-105mm F4 G OSS")
    exif[0xA432] = rationals(o, (24, 1), (105, 1), (4, 1), (4, 1))
    note = Note(b"SONY DSC \0\0\0", o, {
        0x0102: numbers(LONG, o, 0),
        0xB001: numbers(SHORT, o, 358),
        0xB027: numbers(LONG, o, 32815),
    }, tiff_base=True)
    return jpeg(tiff(o, ifd0, exif, note), 640, 480)


def olympus():
    o = "<"
    ifd0, exif = camera(o, "OLYMPUS CORPORATION", "E-M1MarkII", "2017:07:14 08:30:00")
    note = Note(b"OLYMPUS\0II\x03\0", o, {
        0x0000: undefined(b"0100"),
    }, tiff_base=False, sub=(0x2010, {
        0x0000: undefined(b"0100"),
        0x0101: ascii("BHP212345"),
        0x0201: (BYTE, 6, bytes([0, 0, 0x21, 0x10, 0, 0])),
        0x0202: ascii("ABK123456"),
        0x0203: ascii("OLYMPUS M.12-40mm F2.8"),
    }))
    return jpeg(tiff(o, ifd0, exif, note), 640, 480)


def panasonic():
    o = "<"
    ifd0, exif = camera(o, "Panasonic", "DC-GH5", "2021:03:14 15:09:26")
    note = Note(b"Panasonic\0\0\0", o, {
        0x0001: numbers(SHORT, o, 2),
        0x0025: undefined(b"F541712345678\0\0\0"),
        0x0051: ascii("LUMIX G VARIO 12-35/F2.8II"),
        0x0052: ascii("XA7123456"),
    }, tiff_base=True)
    return jpeg(tiff(o, ifd0, exif, note), 640, 480)


def pentax():
    o = ">"
    ifd0, exif = camera(o, "PENTAX", "PENTAX K-3", "2016:12:31 12:00:00")
    note = Note(b"AOC\0MM", o, {
        0x0000: (BYTE, 4, bytes([4, 0, 0, 0])),
        0x003F: (BYTE, 2, bytes([3, 44])),
        0x0229: ascii("4512345"),
    }, tiff_base=False)
    return jpeg(tiff(o, ifd0, exif, note), 640, 480)


def samsung():
    o = "<"
    ifd0, exif = camera(o, "SAMSUNG", "NX300", "2015:06:01 06:01:06")
    note = Note(b"", o, {
        0x0001: undefined(b"0100"),
        0xA002: ascii("R0123456789"),
        0xA003: numbers(SHORT, o, 5),
    }, tiff_base=True)
    return jpeg(tiff(o, ifd0, exif, note), 640, 480)


def apple():
    o = ">"
    ifd0, exif = camera(o, "Apple", "iPhone 13", "2019:05:04 10:11:12", subsec="762", offset="+02:00",
                        lens="iPhone 13 back dual wide camera 5.1mm f/1.6")
    exif[0xA433] = ascii("Apple")
    exif[0xA432] = rationals(o, (1540, 1000), (51, 10), (24, 10), (16, 10))
    note = Note(b"Apple iOS\0\0\x01MM", o, {
        0x0001: numbers(SLONG, o, 14),
        0x000B: ascii("0E0B3F07-2D5E-4B7B-9C2A-6F4C1B9D8E11"),
        0x0011: ascii("7C2E9A41-5B3D-4F6E-8A1C-2D9B0E4F7A35"),
    }, tiff_base=False)
    return jpeg(tiff(o, ifd0, exif, note), 640, 480)


def raw_ifd0(o, make, model, width, height):
    return {0x00FE: numbers(LONG, o, 1), 0x0100: numbers(LONG, o, width), 0x0101: numbers(LONG, o, height),
            0x0102: numbers(SHORT, o, 8, 8, 8), 0x0103: numbers(SHORT, o, 1), 0x0106: numbers(SHORT, o, 2),
            0x010F: ascii(make), 0x0110: ascii(model), 0x0115: numbers(SHORT, o, 3)}


def raw_image(o, subfile, width, height, compression=1):
    return {0x00FE: numbers(LONG, o, subfile), 0x0100: numbers(LONG, o, width),
            0x0101: numbers(LONG, o, height), 0x0102: numbers(SHORT, o, 16), 0x0103: numbers(SHORT, o, compression),
            0x0106: numbers(SHORT, o, 32803), 0x0115: numbers(SHORT, o, 1)}


def dng():
    o = "<"
    ifd0 = raw_ifd0(o, "Canon", "Canon EOS 5D", 8, 8)
    ifd0[0xC612] = (BYTE, 4, bytes([1, 4, 0, 0]))
    exif = {0x9003: ascii("2010:01:02 03:04:05")}
    return tiff(o, ifd0, exif, sub_images=[raw_image(o, 0, 3516, 2328)])


def nef():
    o = ">"
    ifd0 = raw_ifd0(o, "NIKON CORPORATION", "NIKON D200", 160, 120)
    exif = {0x9003: ascii("2007:08:09 10:11:12")}
    preview = raw_image(o, 1, 640, 424, compression=6)
    return tiff(o, ifd0, exif, nikon_note(">", shutter=4567),
                sub_images=[preview, raw_image(o, 0, 3040, 2014, compression=34713)])


FILES = {
    "canon.jpg": canon, "nikon.jpg": nikon, "sony.jpg": sony, "olympus.jpg": olympus,
    "panasonic.jpg": panasonic, "pentax.jpg": pentax, "samsung.jpg": samsung, "apple.jpg": apple,
    "dng_like.dng": dng, "nef_like.nef": nef,
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make in FILES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(make())
