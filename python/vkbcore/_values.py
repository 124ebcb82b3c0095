"""The values of raw entries as numbers and text: what the bytes of each TIFF
type mean in the file's byte order. An entry's "values", the summary and
the catalogue read entries through here.
"""

import struct

from . import _numbers

# How the elements of each type are read, by type code.
NONE, BYTES, ASCII, UNSIGNED, SIGNED, RATIONAL, SRATIONAL, FLOAT, DOUBLE = range(9)

# (form, bytes per element, struct code of an element), by type code 0 to 12.
_TYPES = (
    (NONE, 0, ""), (BYTES, 1, "B"), (ASCII, 1, "c"), (UNSIGNED, 2, "H"), (UNSIGNED, 4, "I"),
    (RATIONAL, 8, "I"), (SIGNED, 1, "b"), (BYTES, 1, "B"), (SIGNED, 2, "h"), (SIGNED, 4, "i"),
    (SRATIONAL, 8, "i"), (FLOAT, 4, "f"), (DOUBLE, 8, "d"),
)

# Bytes per element, by type code 0 to 12.
ELEMENT_SIZES = tuple(size for _, size, _ in _TYPES)

TYPE_NAMES = ("unknown", "BYTE", "ASCII", "SHORT", "LONG", "RATIONAL", "SBYTE", "UNDEFINED",
              "SSHORT", "SLONG", "SRATIONAL", "FLOAT", "DOUBLE")


def type_name(code):
    return TYPE_NAMES[code] if code < 13 else TYPE_NAMES[0]


def form_of(code):
    return _TYPES[code][0] if code < 13 else NONE


def value_bytes(code, count, limit):
    """How many bytes raw mode delivers for `count` elements of type `code`
    into an area of `limit` bytes."""
    size = (ELEMENT_SIZES[code] if code < 13 else 0) * count
    return size if size < limit else limit


def ascii_text(count, raw):
    """An ASCII value's bytes up to the first NUL (or all of them)."""
    text = raw[:count] if count < len(raw) else raw
    nul = text.find(b"\x00")
    return text if nul < 0 else text[:nul]


_LAYOUTS = {}


def _elements(code, count, raw, big):
    """The numbers stored, as many as the delivered bytes hold whole (two for
    each rational)."""
    form, size, element = _TYPES[code]
    n = min(len(raw) // size, count)
    key = (big, code, n)
    layout = _LAYOUTS.get(key)
    if layout is None:
        layout = struct.Struct("%s%d%s" % (">" if big else "<", 2 * n if form in (RATIONAL, SRATIONAL) else n,
                                           element))
        if len(_LAYOUTS) < 4096:  # the few counts files use, not every count a file may claim
            _LAYOUTS[key] = layout
    return form, layout.unpack_from(raw)


def numbers(code, count, raw, big):
    """The exact numbers of a numeric entry: ints for the integer types, the
    quotient of a rational (None for a zero denominator), a FLOAT or DOUBLE
    as it is (None when not finite). Empty for other types."""
    if code >= 13 or _TYPES[code][0] in (NONE, BYTES, ASCII):
        return []
    form, items = _elements(code, count, raw, big)
    if form in (UNSIGNED, SIGNED):
        return list(items)
    if form in (RATIONAL, SRATIONAL):
        return [items[i] / items[i + 1] if items[i + 1] else None for i in range(0, len(items), 2)]
    return [x if x - x == 0 else None for x in items]  # x - x is NaN for NaN and infinities


def json_values(code, count, raw, big):
    """An entry's "values": the text of an ASCII value, the numbers of a
    numeric one as the JSON line holds them, None for BYTE, UNDEFINED and
    unknown types (their bytes are all there is)."""
    form = _TYPES[code][0] if code < 13 else NONE
    if form == NONE or form == BYTES:
        return None
    if form == ASCII:
        return ascii_text(count, raw).decode("utf-8", "replace")
    form, items = _elements(code, count, raw, big)
    if form in (UNSIGNED, SIGNED):
        return list(items)
    if form in (RATIONAL, SRATIONAL):
        return [_numbers.double_json(items[i] / items[i + 1]) if items[i + 1] else None
                for i in range(0, len(items), 2)]
    if form == FLOAT:
        return [_numbers.float_json(x) for x in items]
    return [_numbers.double_json(x) for x in items]
