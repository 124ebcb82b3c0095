"""What a thumbnail's bytes are, its size, and a PNG copy of a TIFF one.

Browsers do not show TIFF images, so a report page links a thumbnail that
the library rebuilt as TIFF through a PNG copy. The rebuilt TIFF holds the
thumbnail directory's strips as stored; this decodes the uncompressed
8-bit RGB and greyscale ones that cameras write, with the standard library
alone. Any other (YCbCr, palette, other depths) is linked as TIFF, with a
note saying why.
"""

import struct
import zlib
from typing import Any

JPEG, TIFF, UNKNOWN = "jpeg", "tiff", "unknown"

# Thumbnails are small; one that claims more pixels than this is refused
# rather than decoded (as korbu refuses it).
LARGEST_CONVERTED_PIXELS = 4096 * 4096


def image_format(data: bytes) -> str:
    if data[:3] == b"\xff\xd8\xff":
        return JPEG
    if data[:4] in (b"II*\x00", b"MM\x00*"):
        return TIFF
    return UNKNOWN


def extension(kind: int, data: bytes) -> str:
    """The file name extension of a thumbnail: what its bytes are, else what
    the library's kind says (6: JPEG)."""
    found = image_format(data)
    if found == JPEG:
        return ".jpg"
    if found == TIFF:
        return ".tif"
    return ".jpg" if kind == 6 else ".tif"


def _is_frame_header(marker: int) -> bool:
    return 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC)  # not DHT, JPG, DAC


def jpeg_frame_size(stream: bytes) -> tuple[int, int] | None:
    """(width, height) from the first frame header of a JPEG stream; None when
    the stream ends, or reaches its scan, before one."""
    if len(stream) < 2 or stream[0] != 0xFF or stream[1] != 0xD8:
        return None
    at = 2
    while len(stream) - at >= 2:
        if stream[at] != 0xFF:
            return None
        marker = stream[at + 1]
        if marker == 0xFF:  # a fill byte before the marker
            at += 1
            continue
        if marker in (0xDA, 0xD9):
            return None
        if marker == 0x01 or 0xD0 <= marker <= 0xD7:  # TEM, RST0-7 stand alone
            at += 2
            continue
        rest = len(stream) - at
        if rest < 4:
            return None
        # marker, 2 bytes length (itself included), then the segment; a frame
        # header's begins with precision, lines (height), samples per line.
        if _is_frame_header(marker):
            if rest < 9:
                return None
            height, width = struct.unpack_from(">HH", stream, at + 5)
            return width, height
        length = struct.unpack_from(">H", stream, at + 2)[0]
        if length < 2 or length > rest - 2:
            return None
        at += 2 + length
    return None


class _Tiff:
    """The first directory of a TIFF file in memory."""

    _SIZES = {1: 1, 2: 1, 3: 2, 4: 4, 6: 1, 7: 1, 8: 2, 9: 4}

    def __init__(self, data: bytes) -> None:
        self.data = data
        self.order = "<" if data[:2] == b"II" else ">"
        (first,) = self._unpack("I", 4)
        (count,) = self._unpack("H", first)
        self.fields: dict[int, tuple[int, ...]] = {}
        for i in range(count):
            tag, type_code, n = self._unpack("HHI", first + 2 + 12 * i)
            size = self._SIZES.get(type_code)
            if size is None or type_code not in (3, 4):
                continue
            at = first + 2 + 12 * i + 8
            if size * n > 4:
                (at,) = self._unpack("I", at)
            self.fields[tag] = self._unpack("%d%s" % (n, "H" if type_code == 3 else "I"), at)

    def _unpack(self, layout: str, at: int) -> tuple[Any, ...]:
        try:
            return struct.unpack_from(self.order + layout, self.data, at)
        except struct.error:
            raise ValueError("the TIFF directory lies outside the file") from None

    def get(self, tag: int, default: tuple[Any, ...] = ()) -> tuple[Any, ...]:
        values = self.fields.get(tag)
        return values if values else default


def tiff_to_png(data: bytes) -> tuple[bytes, tuple[int, int]]:
    """(PNG bytes, (width, height)) of the first image of a TIFF file, as
    8-bit RGBA; ValueError saying why the image cannot be converted."""
    tiff = _Tiff(data)
    width, height = tiff.get(256, (0,))[0], tiff.get(257, (0,))[0]
    if width == 0 or height == 0:
        raise ValueError("the image has no width or height")
    if width * height > LARGEST_CONVERTED_PIXELS:
        raise ValueError("the image claims %d x %d pixels" % (width, height))
    samples = tiff.get(277, (1,))[0]
    photometric = tiff.get(262, (None,))[0]
    if tiff.get(259, (1,))[0] != 1:
        raise ValueError("the image is compressed")
    if any(bits != 8 for bits in tiff.get(258, (1,))):
        raise ValueError("the image has samples of other than 8 bits")
    if samples > 1 and tiff.get(284, (1,))[0] != 1:
        raise ValueError("the image's samples are stored in planes")
    if not ((photometric == 2 and samples >= 3) or (photometric in (0, 1) and samples == 1)):
        raise ValueError("the image's colours are of photometric interpretation %s" % photometric)
    offsets, counts = tiff.get(273, ()), tiff.get(279, ())
    if not offsets or len(offsets) != len(counts):
        raise ValueError("the image has no strips")
    pixels = b"".join(data[o:o + c] for o, c in zip(offsets, counts))
    row = width * samples
    if len(pixels) < row * height:
        raise ValueError("the image's strips are cut short")

    lines = []
    for y in range(height):
        line = pixels[y * row:(y + 1) * row]
        if samples == 1:
            grey = line if photometric == 1 else bytes(255 - v for v in line)
            rgba = bytearray(4 * width)
            rgba[0::4] = rgba[1::4] = rgba[2::4] = grey
            rgba[3::4] = b"\xff" * width
        else:
            rgba = bytearray(4 * width)
            for channel in range(3):
                rgba[channel::4] = line[channel::samples]
            rgba[3::4] = b"\xff" * width
        lines.append(b"\x00" + bytes(rgba))  # filter type 0: the row as it is

    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(b"".join(lines))) + chunk(b"IEND", b""))
    return png, (width, height)
