#!/usr/bin/python3
"""Writes the two small ICC profiles the readers are tested on: a version 2
display profile whose texts are 'desc' and 'text' tags, and a version 4 one
whose texts are 'mluc' records (a German one before the English).

    make_icc.py v2_display.icc v4_display.icc
"""
import struct
import sys


def header(size, version, tag_count):
    fields = struct.pack(
        ">I4s4s4s4s4s6H4s4sI4s4sQI12s4s16s28s",
        size, b"lcms", version, b"mntr", b"RGB ", b"XYZ ",
        2024, 6, 1, 5, 42, 10,
        b"acsp", b"APPL", 0, b"EXMP", b"D100", 0, 0,
        struct.pack(">3i", 63190, 65536, 54061), b"vkbt", bytes(16), bytes(28))
    assert len(fields) == 128
    return fields + struct.pack(">I", tag_count)


def desc(text):
    ascii_text = text.encode("ascii") + b"\0"
    # The ASCII part, then empty Unicode and ScriptCode parts.
    return b"desc" + bytes(4) + struct.pack(">I", len(ascii_text)) + ascii_text + bytes(4 + 4 + 2 + 1 + 67)


def text_tag(text):
    return b"text" + bytes(4) + text.encode("ascii") + b"\0"


def mluc(records):
    head = b"mluc" + bytes(4) + struct.pack(">II", len(records), 12)
    strings = b""
    table = b""
    start = len(head) + 12 * len(records)
    for language, country, text in records:
        encoded = text.encode("utf-16-be")
        table += language.encode() + country.encode() + struct.pack(">II", len(encoded), start + len(strings))
        strings += encoded
    return head + table + strings


def profile(version, tags):
    table_size = 12 * len(tags)
    at = 132 + table_size
    rows = b""
    data = b""
    for signature, body in tags:
        while (at + len(data)) % 4:
            data += b"\0"
        rows += signature + struct.pack(">II", at + len(data), len(body))
        data += body
    size = 132 + table_size + len(data)
    return header(size, version, len(tags)) + rows + data


v2 = profile(bytes([2, 0x10, 0, 0]), [
    (b"desc", desc("Example Display v2")),
    (b"cprt", text_tag("No copyright, use freely")),
    (b"dmnd", desc("Example Devices")),
    (b"dmdd", desc("Example Monitor 24")),
])
v4 = profile(bytes([4, 0x30, 0, 0]), [
    (b"desc", mluc([("de", "DE", "Beispielbildschirm"), ("en", "US", "Example Display v4"),
                    ("en", "GB", "Example Display (GB)")])),
    (b"cprt", mluc([("en", "US", "Copyright 2024 Example")])),
])
for name, data in zip(sys.argv[1:3], (v2, v4)):
    with open(name, "wb") as out:
        out.write(data)
