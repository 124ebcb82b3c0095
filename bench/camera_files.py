"""Photographs of a camera's size made from the small samples, for the
benchmarks: the sample's Exif with a MakerNote of some kilobytes added to
its Exif directory, a large APP2 segment after it (as cameras write their
colour profile and preview index), and scan data up to a few megabytes.

    camera_jpeg(sample_bytes, size, maker_note_size, seed) -> bytes

The sample's own entries and values stay where they are: the Exif directory
is written again, with the MakerNote among its entries, after the TIFF data,
and IFD0's pointer to it is changed. What Open reads is what it reads in a
camera's file: a long APP1 segment at the start, a longer value to render
(a MakerNote is listed byte by byte), and far more file behind it that it
need not read.
"""

import random
import struct

_SOI, _SOS, _APP1, _APP2 = 0xD8, 0xDA, 0xE1, 0xE2
_EXIF_POINTER, _MAKER_NOTE, _UNDEFINED, _LONG = 0x8769, 0x927C, 7, 4
_LARGEST_SEGMENT = 65535 - 2


def _segments(jpeg):
    """[(marker, segment bytes from the 0xFF)] up to the scan, and the offset
    of the scan's marker."""
    if jpeg[:2] != b"\xff\xd8":
        raise ValueError("not a JPEG file")
    at, found = 2, []
    while jpeg[at + 1] != _SOS:
        size = struct.unpack_from(">H", jpeg, at + 2)[0]
        found.append((jpeg[at + 1], jpeg[at:at + 2 + size]))
        at += 2 + size
    return found, at


def _with_maker_note(tiff, maker_note):
    """The TIFF data of an Exif segment with `maker_note` added to its Exif
    directory (replacing one it has)."""
    order = "<" if tiff[:2] == b"II" else ">"
    ifd0 = struct.unpack_from(order + "I", tiff, 4)[0]
    count = struct.unpack_from(order + "H", tiff, ifd0)[0]
    pointer_at = None
    for i in range(count):
        at = ifd0 + 2 + 12 * i
        if struct.unpack_from(order + "H", tiff, at)[0] == _EXIF_POINTER:
            pointer_at = at + 8
    if pointer_at is None:
        raise ValueError("the sample has no Exif directory")
    exif = struct.unpack_from(order + "I", tiff, pointer_at)[0]
    n = struct.unpack_from(order + "H", tiff, exif)[0]
    entries = [tiff[exif + 2 + 12 * i:exif + 14 + 12 * i] for i in range(n)]
    next_ifd = tiff[exif + 2 + 12 * n:exif + 6 + 12 * n]
    entries = [e for e in entries if struct.unpack_from(order + "H", e)[0] != _MAKER_NOTE]

    out = bytearray(tiff + (b"\x00" if len(tiff) & 1 else b""))
    note_at = len(out)
    out += maker_note + (b"\x00" if len(maker_note) & 1 else b"")
    entries.append(struct.pack(order + "HHII", _MAKER_NOTE, _UNDEFINED, len(maker_note), note_at))
    entries.sort(key=lambda e: struct.unpack_from(order + "H", e)[0])
    directory_at = len(out)
    out += struct.pack(order + "H", len(entries)) + b"".join(entries) + next_ifd
    struct.pack_into(order + "I", out, pointer_at, directory_at)
    return bytes(out)


def camera_jpeg(sample, size, maker_note_size, seed=0):
    """`sample` (a JPEG file's bytes with Exif) grown to `size` bytes, with a
    MakerNote of `maker_note_size` bytes."""
    rng = random.Random(seed)
    segments, scan = _segments(sample)
    maker_note = b"Nikon\x00\x02\x10\x00\x00" + rng.randbytes(maker_note_size - 10)
    out = bytearray(b"\xff\xd8")
    for marker, segment in segments:
        if marker == _APP1 and segment[4:10] == b"Exif\x00\x00":
            payload = b"Exif\x00\x00" + _with_maker_note(segment[10:], maker_note)
            if len(payload) > _LARGEST_SEGMENT:
                raise ValueError("the MakerNote does not fit the Exif segment")
            out += struct.pack(">BBH", 0xFF, _APP1, len(payload) + 2) + payload
            filler = b"ICC_PROFILE\x00\x01\x01" + rng.randbytes(_LARGEST_SEGMENT - 14)
            out += struct.pack(">BBH", 0xFF, _APP2, len(filler) + 2) + filler
        else:
            out += segment
    # Scan data with no marker in it (no 0xFF), before the sample's own.
    header_size = struct.unpack_from(">H", sample, scan + 2)[0]
    out += sample[scan:scan + 2 + header_size]
    padding = max(0, size - len(out) - (len(sample) - scan))
    out += rng.randbytes(padding).replace(b"\xff", b"\xfe")
    out += sample[scan + 2 + header_size:]
    return bytes(out)
