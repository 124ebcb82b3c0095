#!/usr/bin/python3
"""Writes, into FOLDER, photographs whose reading needs the libraries that
the packaged library and korbu open only when a file needs them:

  profile.png    the Exif data of SAMPLE (a JPEG) as a zlib-compressed
                 "Raw profile type exif" text chunk (zlib)
  brotli.jxl     the same Exif data in a JPEG XL container's 'brob' box
                 (Brotli's decoder)
  thumbnail.tif  a TIFF whose IFD1 is an uncompressed 2x2 RGB thumbnail,
                 which korbu's pages turn into PNG (libtiff and libpng)

usage: make_fixtures.py SAMPLE FOLDER
"""
import os
import struct
import sys
import zlib


def exif_of_jpeg(path):
    """The APP1 Exif payload of a JPEG: 'Exif\\0\\0' and the TIFF bytes."""
    data = open(path, "rb").read()
    at = 2
    while at + 4 <= len(data) and data[at] == 0xFF:
        marker, length = data[at + 1], struct.unpack(">H", data[at + 2:at + 4])[0]
        payload = data[at + 4:at + 2 + length]
        if marker == 0xE1 and payload.startswith(b"Exif\0\0"):
            return payload
        at += 2 + length
    sys.exit(f"{path}: no Exif segment")


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def profile_png(exif):
    # The profile text: a name line, the byte count, the bytes in hex.
    hexed = exif.hex()
    lines = "\n".join(hexed[i:i + 72] for i in range(0, len(hexed), 72))
    text = f"\nexif\n{len(exif):8d}\n{lines}\n".encode()
    header = struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)  # 1x1, 8-bit grey
    pixels = zlib.compress(b"\0\0")  # filter byte, one pixel
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"zTXt", b"Raw profile type exif\0\0" + zlib.compress(text))
            + png_chunk(b"IDAT", pixels) + png_chunk(b"IEND", b""))


def brotli_stored(data):
    """A Brotli stream that holds DATA in uncompressed meta-blocks.

    Bits, least significant first: WBITS 16 (one 0 bit); per meta-block
    ISLAST 0, MNIBBLES 4 (00), MLEN - 1 (16 bits), ISUNCOMPRESSED 1, then
    zero bits up to the byte and the bytes themselves; last an empty last
    meta-block (ISLAST 1, ISLASTEMPTY 1)."""
    out, first = bytearray(), True
    for at in range(0, len(data), 0x10000):
        block = data[at:at + 0x10000]
        shift = 1 if first else 0
        bits = ((len(block) - 1) << (3 + shift)) | (1 << (19 + shift))
        out += bits.to_bytes(3, "little")
        out += block
        first = False
    out += b"\x03"
    return bytes(out)


def brotli_jxl(exif):
    def box(kind, data):
        return struct.pack(">I", 8 + len(data)) + kind + data

    tiff = exif[6:]
    payload = struct.pack(">I", 0) + tiff  # the offset of the TIFF header
    return (box(b"JXL ", b"\r\n\x87\n") + box(b"ftyp", b"jxl \0\0\0\0jxl ")
            + box(b"brob", b"Exif" + brotli_stored(payload)))


def thumbnail_tiff():
    """Little-endian: IFD0 with Make, IFD1 an uncompressed 2x2 RGB strip."""
    pixels = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])
    make = b"Packaging test\0"

    def ifd(entries, at, next_ifd):
        # 2 bytes count, 12 bytes per entry, 4 bytes next IFD; values that
        # do not fit in 4 bytes follow the directory.
        size = 2 + 12 * len(entries) + 4
        head, extra = struct.pack("<H", len(entries)), b""
        for tag, kind, count, value in sorted(entries):
            if isinstance(value, bytes) and len(value) > 4:
                head += struct.pack("<HHII", tag, kind, count, at + size + len(extra))
                extra += value + b"\0" * (len(value) % 2)
            elif isinstance(value, bytes):
                head += struct.pack("<HHI", tag, kind, count) + value.ljust(4, b"\0")
            elif kind == 3:
                head += struct.pack("<HHIHH", tag, kind, count, value, 0)
            else:
                head += struct.pack("<HHII", tag, kind, count, value)
        return head + struct.pack("<I", next_ifd) + extra

    ifd0_at = 8
    ifd0_size = len(ifd([(0x010F, 2, len(make), make)], ifd0_at, 0))
    ifd1_at = ifd0_at + ifd0_size
    bits = struct.pack("<HHH", 8, 8, 8)
    ifd1_entries = lambda strip: [
        (0x0100, 3, 1, 2), (0x0101, 3, 1, 2), (0x0102, 3, 3, bits), (0x0103, 3, 1, 1),
        (0x0106, 3, 1, 2), (0x0111, 4, 1, strip), (0x0115, 3, 1, 3), (0x0116, 3, 1, 2),
        (0x0117, 4, 1, len(pixels))]
    strip_at = ifd1_at + len(ifd(ifd1_entries(0), ifd1_at, 0))
    return (b"II*\0" + struct.pack("<I", ifd0_at)
            + ifd([(0x010F, 2, len(make), make)], ifd0_at, ifd1_at)
            + ifd(ifd1_entries(strip_at), ifd1_at, 0) + pixels)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sample, folder = sys.argv[1:]
    os.makedirs(folder, exist_ok=True)
    exif = exif_of_jpeg(sample)
    for name, data in (("profile.png", profile_png(exif)), ("brotli.jxl", brotli_jxl(exif)),
                       ("thumbnail.tif", thumbnail_tiff())):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
