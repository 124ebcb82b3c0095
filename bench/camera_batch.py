#!/usr/bin/python3
"""A batch of camera-size photographs made from the samples, for
bench/camera_batch.sh.

The samples are real camera files scaled down to a few KB, their maker notes
mostly stripped. A camera's own file is 1-10 MB, most of it image data, and
carries a maker note of several KB, which korbu --json writes out as hex, so
that its lines are some tens of KB rather than a few. Each file made here is
a sample with:

  - a new IFD0 and Exif IFD written after the sample's TIFF data (the old
    ones stay where they were, unreferenced, so that no offset of the sample
    moves): the Exif IFD gets a MakerNote (0x927C, UNDEFINED) of 4-16 KB,
    the sample's own maker note where it has one and else an IFD of entries
    laid out as its maker lays them (see maker_note), and a few entries
    cameras write (ImageUniqueID, BodySerialNumber, LensModel,
    LensSpecification, SubSecTime...), IFD0 an Artist and a Copyright;
  - image data up to its size, drawn between 1 and 10 MiB: in a JPEG, more
    scan data before the end-of-image marker (a reader of the Exif segment
    stops at the start of scan, as it does on a camera's file); in a TIFF,
    IFD0's image becomes an uncompressed one of that size in strips of 16
    rows, as a scanner or raw converter writes it.

Everything comes from fixed seeds: the same arguments make the same files,
byte for byte. exiftool -validate (Debian's libimage-exiftool-perl) finds
in them what it finds in the samples, and in a Canon file's maker note that
its entries hold random data.

    bench/camera_batch.py OUT [FILES] [SEED] [PER_FOLDER]

makes FILES files (default 400) in folders of PER_FOLDER (default 50) under
OUT/DCIM, and prints one line: the count, the total bytes, the smallest and
largest file. To look at one of them:

    exiftool -validate -warning -a OUT/DCIM/100CAMRA/IMG_0001.JPG
    build/bin/korbu --json OUT/DCIM/100CAMRA/IMG_0001.JPG
"""

import os
import random
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "..", "samples")
MIB = 1 << 20

# TIFF field types and their sizes in bytes.
TYPE_SIZES = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 6: 1, 7: 1, 8: 2, 9: 4, 10: 8, 11: 4, 12: 8, 13: 4}
ASCII, SHORT, LONG, RATIONAL, UNDEFINED = 2, 3, 4, 5, 7

TAG_EXIF_IFD = 0x8769
TAG_MAKER_NOTE = 0x927C
# IFD0's image, rewritten for a TIFF's strips.
TAG_WIDTH, TAG_LENGTH, TAG_BITS, TAG_COMPRESSION = 0x100, 0x101, 0x102, 0x103
TAG_STRIP_OFFSETS, TAG_ROWS_PER_STRIP, TAG_STRIP_COUNTS, TAG_PREDICTOR = 0x111, 0x116, 0x117, 0x13D
TAG_SAMPLES_PER_PIXEL = 0x115

LENSES = ["EF-S17-85mm f/4-5.6 IS USM", "AF-S DX 18-70mm f/3.5-4.5G", "XF 35mm F1.4 R", "ZUIKO 14-54mm F2.8-3.5"]


class Tiff:
    """A TIFF structure in bytes: read its IFDs, add new ones after its end."""

    def __init__(self, data):
        self.data = bytearray(data)
        self.order = "<" if data[:2] == b"II" else ">"

    def u16(self, at):
        return struct.unpack_from(self.order + "H", self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from(self.order + "I", self.data, at)[0]

    def read_ifd(self, offset):
        """{tag: (type, count, value bytes)} and the next IFD's offset."""
        entries = {}
        for i in range(self.u16(offset)):
            at = offset + 2 + 12 * i
            tag, kind, count = struct.unpack_from(self.order + "HHI", self.data, at)
            size = TYPE_SIZES.get(kind, 1) * count
            where = at + 8 if size <= 4 else self.u32(at + 8)
            entries[tag] = (kind, count, bytes(self.data[where : where + size]))
        return entries, self.u32(offset + 2 + 12 * len(entries))

    def pack(self, fmt, *values):
        return struct.pack(self.order + fmt, *values)

    def end(self):
        """Where the next bytes appended go, word-aligned."""
        return len(self.data) + len(self.data) % 2

    def append(self, data):
        """`data` at the end, word-aligned: its offset."""
        at = self.end()
        self.data += b"\0" * (at - len(self.data)) + data
        return at

    def ifd_bytes(self, entries, next_offset, at):
        """`entries` (sorted by tag) as an IFD at `at`, with its values after it.
        An entry of four fields has its value already in place, at the fourth."""
        values_at = at + 2 + 12 * len(entries) + 4
        table, values = bytearray(self.pack("H", len(entries))), bytearray()
        for tag in sorted(entries):
            kind, count, value = entries[tag][:3]
            table += self.pack("HHI", tag, kind, count)
            if len(value) <= 4:
                table += value.ljust(4, b"\0")
            elif len(entries[tag]) == 4:
                table += self.pack("I", entries[tag][3])
            else:
                table += self.pack("I", values_at + len(values))
                values += value
                if len(values) % 2:
                    values.append(0)
        table += self.pack("I", next_offset)
        return bytes(table + values)

    def append_ifd(self, entries, next_offset):
        """Writes `entries` and their values at the end; its offset."""
        return self.append(self.ifd_bytes(entries, next_offset, self.end()))


def ascii_entry(text):
    raw = text.encode() + b"\0"
    return (ASCII, len(raw), raw)


def maker_note(tiff, rng, old, make, size):
    """A maker note of about `size` bytes appended to `tiff`: its offset and
    length. The sample's own note where it has one (its offsets are its
    own), with the maker's further data after it. Else an IFD of the maker's
    entries, their offsets counted from the file's TIFF header: for Canon the
    bare IFD, for the others after the maker's name; Nikon's with a TIFF
    header of the note's own, which its offsets are counted from. Their
    raw bytes differ to korbu in their value text alone: one that begins
    with a name shows the name, a bare IFD every byte (some 6 characters a
    byte, so that a Canon file's JSON line is some 100 KB)."""
    if old:
        note = (old + rng.randbytes(max(0, size - len(old))))[:size]
        return tiff.append(note), len(note)
    entries, room = {}, 2 + 4 + 18
    tag = 0
    while room < size:
        # 0x11 is where Nikon keeps a pointer to an IFD, not data.
        tag += 2 if tag == 0x10 else 1
        kind = rng.choice([SHORT, LONG, UNDEFINED, UNDEFINED, ASCII])
        if kind == SHORT:
            count = rng.randrange(1, 64)
            value = tiff.pack("%dH" % count, *[rng.randrange(1 << 16) for _ in range(count)])
        elif kind == LONG:
            count = rng.randrange(1, 16)
            value = tiff.pack("%dI" % count, *[rng.getrandbits(32) for _ in range(count)])
        elif kind == ASCII:
            value = bytes(rng.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") for _ in range(rng.randrange(7, 32))) + b"\0"
            count = len(value)
        else:
            count = rng.randrange(16, 1024)
            value = rng.randbytes(count)
        entries[tag] = (kind, count, value)
        room += 12 + (len(value) + 1) // 2 * 2 if len(value) > 4 else 12
    name = make.split()[0].title().encode()
    if make.startswith("Canon"):
        note = tiff.ifd_bytes(entries, 0, tiff.end())
    elif make.startswith("NIKON"):
        mark = b"II*\0" if tiff.order == "<" else b"MM\0*"
        note = name + b"\0\x02\x10\0\0" + mark + tiff.pack("I", 8) + tiff.ifd_bytes(entries, 0, 8)
    else:
        head = name + b"\0" * (2 - len(name) % 2 + 2)
        note = head + tiff.ifd_bytes(entries, 0, tiff.end() + len(head))
    return tiff.append(note), len(note)


def camera_exif(tiff, rng, make):
    """Gives `tiff` its new IFD0 and Exif IFD; IFD0's entries, for the caller to change."""
    ifd0_offset = tiff.u32(4)
    ifd0, next_ifd = tiff.read_ifd(ifd0_offset)
    exif = {}
    if TAG_EXIF_IFD in ifd0:
        exif, _ = tiff.read_ifd(struct.unpack(tiff.order + "I", ifd0[TAG_EXIF_IFD][2])[0])
    # The version of the tags added below.
    exif[0x9000] = (UNDEFINED, 4, b"0230")
    old_note = exif.get(TAG_MAKER_NOTE, (0, 0, b""))[2]
    if 0x10F in ifd0:
        make = ifd0[0x10F][2].rstrip(b"\0").decode(errors="replace").strip() or make
    note_at, note_size = maker_note(tiff, rng, old_note, make, rng.randrange(4 << 10, 16 << 10))
    exif[TAG_MAKER_NOTE] = (UNDEFINED, note_size, bytes(tiff.data[note_at : note_at + note_size]), note_at)
    extras = {
        0xA000: (UNDEFINED, 4, b"0100"),
        0xA001: (SHORT, 1, tiff.pack("H", 1)),
        0x9290: ascii_entry("%02d" % rng.randrange(100)),
        0x9291: ascii_entry("%02d" % rng.randrange(100)),
        0xA420: ascii_entry("%032x" % rng.getrandbits(128)),
        0xA431: ascii_entry("%010d" % rng.randrange(10**10)),
        0xA434: ascii_entry(rng.choice(LENSES)),
        0xA432: (RATIONAL, 4, tiff.pack("8I", 17, 1, 85, 1, 4, 1, 56, 10)),
    }
    for tag, entry in extras.items():
        exif.setdefault(tag, entry)
    ifd0.setdefault(0x13B, ascii_entry("Photographer %d" % rng.randrange(1000)))
    ifd0.setdefault(0x8298, ascii_entry("Copyright %d, all rights reserved" % rng.randrange(1990, 2030)))
    ifd0.setdefault(0x10F, ascii_entry(make))
    for tag in (0x11A, 0x11B):
        ifd0.setdefault(tag, (RATIONAL, 1, tiff.pack("2I", 300, 1)))
    ifd0.setdefault(0x128, (SHORT, 1, tiff.pack("H", 2)))
    exif_offset = tiff.append_ifd(exif, 0)
    ifd0[TAG_EXIF_IFD] = (LONG, 1, tiff.pack("I", exif_offset))
    return ifd0, next_ifd


def make_jpeg(sample, rng, size, pad):
    data = open(sample, "rb").read()
    at, exif_segment = 2, None
    while data[at + 1] != 0xDA:
        length = struct.unpack_from(">H", data, at + 2)[0]
        if data[at + 1] == 0xE1 and data[at + 4 : at + 10] == b"Exif\0\0" and exif_segment is None:
            exif_segment = (at, at + 2 + length)
        at += 2 + length
    begin, end = exif_segment
    tiff = Tiff(data[begin + 10 : end])
    make = "Camera"
    ifd0, next_ifd = camera_exif(tiff, rng, make)
    tiff.data[4:8] = tiff.pack("I", tiff.append_ifd(ifd0, next_ifd))
    payload = b"Exif\0\0" + bytes(tiff.data)
    assert len(payload) + 2 <= 0xFFFF, sample
    segment = b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload
    # The sample's scan, then more of it up to the size, before the end of image.
    head = data[:begin] + segment + data[end:-2]
    return head + pad(max(0, size - len(head) - 2)) + b"\xff\xd9"


def make_tiff(sample, rng, size, pad):
    tiff = Tiff(open(sample, "rb").read())
    ifd0, next_ifd = camera_exif(tiff, rng, "Scanner")
    samples = struct.unpack(tiff.order + "H", ifd0[TAG_SAMPLES_PER_PIXEL][2][:2])[0]
    width, rows_per_strip = 2000, 16
    height = max(rows_per_strip, (size - len(tiff.data) - 4096) // (width * samples))
    strip = width * samples * rows_per_strip
    strips = (height + rows_per_strip - 1) // rows_per_strip
    image_at = len(tiff.data) + 8 * strips + 4096  # after the new IFD0 and its arrays
    image_at += image_at % 2
    last = width * samples * height - strip * (strips - 1)
    ifd0[TAG_WIDTH] = (LONG, 1, tiff.pack("I", width))
    ifd0[TAG_LENGTH] = (LONG, 1, tiff.pack("I", height))
    ifd0[TAG_BITS] = (SHORT, samples, tiff.pack("%dH" % samples, *[8] * samples))
    ifd0[TAG_COMPRESSION] = (SHORT, 1, tiff.pack("H", 1))
    ifd0[TAG_ROWS_PER_STRIP] = (LONG, 1, tiff.pack("I", rows_per_strip))
    ifd0[TAG_STRIP_OFFSETS] = (LONG, strips, tiff.pack("%dI" % strips, *[image_at + i * strip for i in range(strips)]))
    ifd0[TAG_STRIP_COUNTS] = (LONG, strips, tiff.pack("%dI" % strips, *([strip] * (strips - 1) + [last])))
    ifd0.pop(TAG_PREDICTOR, None)
    tiff.data[4:8] = tiff.pack("I", tiff.append_ifd(ifd0, next_ifd))
    assert len(tiff.data) <= image_at, sample
    return bytes(tiff.data.ljust(image_at, b"\0")) + pad(width * samples * height)


def main():
    out = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    per_folder = int(sys.argv[4]) if len(sys.argv) > 4 else 50
    samples = sorted(os.path.join(SAMPLES, name) for name in os.listdir(SAMPLES) if name.endswith((".jpg", ".tiff")))

    # One pool of image data, of entropy-coded scan's look (no 0xFF byte, so
    # that no marker appears in it), that every file takes a slice of.
    pool = random.Random(seed).randbytes(10 * MIB + MIB).translate(bytes(range(255)) + b"\xfe")
    pool_rng = random.Random(seed + 1)

    def pad(n):
        start = pool_rng.randrange(len(pool) - n + 1)
        return pool[start : start + n]

    total, sizes = 0, []
    for i in range(files):
        rng = random.Random(seed * 1_000_003 + i)
        sample = samples[i % len(samples)]
        size = rng.randrange(1 * MIB, 10 * MIB + 1)
        folder = os.path.join(out, "DCIM", "%03dCAMRA" % (100 + i // per_folder))
        os.makedirs(folder, exist_ok=True)
        if sample.endswith(".jpg"):
            name, data = "IMG_%04d.JPG" % (i + 1), make_jpeg(sample, rng, size, pad)
        else:
            name, data = "SCAN_%04d.TIF" % (i + 1), make_tiff(sample, rng, size, pad)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        total += len(data)
        sizes.append(len(data))
    print("%d files, %d bytes, %.2f to %.2f MiB each" % (files, total, min(sizes) / MIB, max(sizes) / MIB))


if __name__ == "__main__":
    main()
