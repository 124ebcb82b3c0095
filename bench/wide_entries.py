"""A TIFF whose JSON line is tens of megabytes: IFD0 holds ENTRIES SHORT
entries of 64 KiB each (32768 values), their values lying side by side in a
file of SIZE bytes, overlapping where they are more than it holds. Each
entry gives 128 KiB of hexadecimal in "raw" and its values and value text
beside it, so that a batch of a few copies holds hundreds of megabytes of
output when the records wait for their turn.

    /usr/bin/python3 bench/wide_entries.py OUT [ENTRIES] [SIZE]
"""

import struct
import sys

_SHORT = 3
_VALUE_BYTES = 64 * 1024
_FIRST_TAG = 0xC000  # private tags: no value rule applies to them


def wide_tiff(entries=400, size=4 * 1024 * 1024):
    directory = 8
    data = directory + 2 + entries * 12 + 4
    data += data % 2
    room = size - _VALUE_BYTES - data
    if room < 0:
        raise ValueError("the file is too small for one value")
    out = bytearray(size)
    out[0:8] = b"II*\x00" + struct.pack("<I", directory)
    struct.pack_into("<H", out, directory, entries)
    for i in range(entries):
        # Values spread over the file, on even offsets.
        offset = data + ((i * 10007) % (room + 1)) // 2 * 2
        struct.pack_into("<HHII", out, directory + 2 + i * 12, _FIRST_TAG + i, _SHORT,
                         _VALUE_BYTES // 2, offset)
    for at in range(data, size, 2):
        struct.pack_into("<H", out, at, (at * 2654435761 >> 16) & 0xFFFF)
    return bytes(out)


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    entries = int(argv[2]) if len(argv) > 2 else 400
    size = int(argv[3]) if len(argv) > 3 else 4 * 1024 * 1024
    with open(argv[1], "wb") as out:
        out.write(wide_tiff(entries, size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
