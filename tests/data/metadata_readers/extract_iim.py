#!/usr/bin/python3
"""Writes the IPTC IIM stream of a JPEG (APP13, Photoshop resource 0x0404)
to a file of its own, the block the readers are tested on.

    extract_iim.py PHOTO.jpg OUT.iim
"""
import struct
import sys


def app13_payloads(data):
    at = 2
    while at + 4 <= len(data) and data[at] == 0xFF:
        marker = data[at + 1]
        size = struct.unpack(">H", data[at + 2:at + 4])[0]
        if marker == 0xED:
            yield data[at + 4:at + 2 + size]
        if marker == 0xDA:
            return
        at += 2 + size


def iim_of(payload):
    prefix = b"Photoshop 3.0\0"
    if not payload.startswith(prefix):
        return None
    at = len(prefix)
    while at + 12 <= len(payload) and payload[at:at + 4] == b"8BIM":
        resource = struct.unpack(">H", payload[at + 4:at + 6])[0]
        name_size = payload[at + 6]
        at += 6 + ((name_size + 2) & ~1)
        size = struct.unpack(">I", payload[at:at + 4])[0]
        at += 4
        if resource == 0x0404:
            return payload[at:at + size]
        at += (size + 1) & ~1
    return None


with open(sys.argv[1], "rb") as photo:
    data = photo.read()
for payload in app13_payloads(data):
    block = iim_of(payload)
    if block is not None:
        with open(sys.argv[2], "wb") as out:
            out.write(block)
        break
else:
    sys.exit("no IPTC IIM stream")
