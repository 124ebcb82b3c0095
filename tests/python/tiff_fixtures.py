"""Builds TIFF and JPEG/Exif files for the tests, in either byte order:

    tiff = Tiff(big=True)
    exif = tiff.new_ifd()
    tiff.ifd0.ascii(0x010F, b"Maker").short(0x0112, 6).pointer(0x8769, exif)
    exif.rational(0x829A, (1, 125))
    data = wrap_in_jpeg(tiff.build())

Entries are laid out in the order they were added, with exactly the type,
count and bytes given, so that hostile entries are one line each.
"""

import struct

BYTE, ASCII, SHORT, LONG, RATIONAL, SBYTE, UNDEFINED, SSHORT, SLONG, SRATIONAL, FLOAT, DOUBLE = range(1, 13)


class Ifd:
    def __init__(self, tiff):
        self.tiff = tiff
        self.entries = []  # (tag, type, count, bytes or a callable of the layout)

    def _pack(self, layout, *values):
        return struct.pack(self.tiff.order + layout, *values)

    def raw(self, tag, type_code, count, data):
        """An entry of exactly these value bytes (in the file's order)."""
        self.entries.append((tag, type_code, count, data))
        return self

    def ascii(self, tag, text):
        """`text` (bytes) and a NUL."""
        return self.raw(tag, ASCII, len(text) + 1, text + b"\x00")

    def ascii_raw(self, tag, data):
        return self.raw(tag, ASCII, len(data), data)

    def byte(self, tag, *values):
        return self.raw(tag, BYTE, len(values), bytes(values))

    def undefined(self, tag, data):
        return self.raw(tag, UNDEFINED, len(data), data)

    def _numbers(self, tag, type_code, code, values):
        return self.raw(tag, type_code, len(values), self._pack("%d%s" % (len(values), code), *values))

    def short(self, tag, *values):
        return self._numbers(tag, SHORT, "H", values)

    def long(self, tag, *values):
        return self._numbers(tag, LONG, "I", values)

    def sbyte(self, tag, *values):
        return self._numbers(tag, SBYTE, "b", values)

    def sshort(self, tag, *values):
        return self._numbers(tag, SSHORT, "h", values)

    def slong(self, tag, *values):
        return self._numbers(tag, SLONG, "i", values)

    def float(self, tag, *values):
        return self._numbers(tag, FLOAT, "f", values)

    def float_bits(self, tag, *bits):
        """FLOATs by their bit patterns (NaN, infinities)."""
        return self.raw(tag, FLOAT, len(bits), self._pack("%dI" % len(bits), *bits))

    def double(self, tag, *values):
        return self._numbers(tag, DOUBLE, "d", values)

    def _pairs(self, tag, type_code, code, pairs):
        """Rationals: a count of pairs, each numerator and denominator."""
        numbers = [x for pair in pairs for x in pair]
        return self.raw(tag, type_code, len(pairs), self._pack("%d%s" % (len(numbers), code), *numbers))

    def rational(self, tag, *pairs):
        return self._pairs(tag, RATIONAL, "I", pairs)

    def srational(self, tag, *pairs):
        return self._pairs(tag, SRATIONAL, "i", pairs)

    def pointer(self, tag, ifd):
        """A LONG holding the offset of another directory."""
        return self.raw(tag, LONG, 1, lambda offsets: self._pack("I", offsets[id(ifd)]))

    def offset_of(self, tag, blob):
        """A LONG holding the offset of `blob`, bytes placed after the directories."""
        self.tiff.blobs.append(blob)
        return self.raw(tag, LONG, 1, lambda offsets: self._pack("I", offsets[id(blob)]))


class Tiff:
    def __init__(self, big=False):
        self.order = ">" if big else "<"
        self.ifd0 = Ifd(self)
        self.ifds = [self.ifd0]
        self.next_of_ifd0 = None
        self.blobs = []

    def new_ifd(self):
        ifd = Ifd(self)
        self.ifds.append(ifd)
        return ifd

    def set_thumbnail_ifd(self, ifd):
        """IFD0's link to the next directory: IFD1, the thumbnail's."""
        self.next_of_ifd0 = ifd

    def build(self):
        # Every directory, each followed by its values of more than 4 bytes,
        # then the blobs.
        offsets, at = {}, 8
        sizes = []
        for ifd in self.ifds:
            offsets[id(ifd)] = at
            size = 2 + 12 * len(ifd.entries) + 4
            for _, _, _, data in ifd.entries:
                n = 4 if callable(data) else len(data)
                if n > 4:
                    size += n + (n & 1)
            sizes.append(size)
            at += size
        for blob in self.blobs:
            offsets[id(blob)] = at
            at += len(blob)
        out = bytearray((b"MM\x00\x2a" if self.order == ">" else b"II\x2a\x00") + struct.pack(self.order + "I", 8))
        for ifd, size in zip(self.ifds, sizes):
            start = offsets[id(ifd)]
            values_at = start + 2 + 12 * len(ifd.entries) + 4
            head, tail = bytearray(struct.pack(self.order + "H", len(ifd.entries))), bytearray()
            for tag, type_code, count, data in ifd.entries:
                data = data(offsets) if callable(data) else data
                head += struct.pack(self.order + "HHI", tag, type_code, count)
                if len(data) <= 4:
                    head += data.ljust(4, b"\x00")
                else:
                    head += struct.pack(self.order + "I", values_at + len(tail))
                    tail += data + (b"\x00" if len(data) & 1 else b"")
            following = offsets[id(self.next_of_ifd0)] if ifd is self.ifd0 and self.next_of_ifd0 else 0
            head += struct.pack(self.order + "I", following)
            out += head + tail
        for blob in self.blobs:
            out += blob
        return bytes(out)


def wrap_in_jpeg(tiff):
    """SOI, an APP1 segment "Exif\\0\\0" holding the TIFF data, EOI."""
    payload = b"Exif\x00\x00" + tiff
    return b"\xff\xd8\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload + b"\xff\xd9"
