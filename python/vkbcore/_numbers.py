"""Numbers as korbu's JSON writes them, and so as a JSON reader reads them
back.

korbu writes a real in the shortest form that reads back as the same value
(for a FLOAT, the same float), choosing fixed or scientific notation as
std::to_chars does: whichever is shorter, fixed on a tie. A whole DOUBLE
below 9e15 (most rationals: 72/1) is written as an integer. What a reader
gets from the text is an int when it has neither '.' nor an exponent, a
float otherwise; these functions return exactly that.
"""

import math
import struct
from decimal import Decimal

_FLOAT = struct.Struct("<f")
_WHOLE_LIMIT = 9.0e15


def _text(value):
    """std::to_chars's shortest text of the finite Decimal `value`, the
    shortest digits that read back as the number. Where fixed notation is
    chosen for a whole number, to_chars writes its exact digits (as printf's
    %.0f does), not the shortest digits padded with zeros: those are as
    long, so the choice of notation is the same."""
    sign, digits, exponent = value.as_tuple()
    digits = "".join(map(str, digits)).rstrip("0") or "0"
    exponent += len("".join(map(str, value.as_tuple().digits))) - len(digits)
    prefix = "-" if sign else ""
    fixed = prefix + format(Decimal((0, tuple(map(int, digits)), exponent)), "f")
    # d.ddde+XX, with at least two digits of exponent.
    power = exponent + len(digits) - 1
    mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    scientific = "%s%se%s%02d" % (prefix, mantissa, "-" if power < 0 else "+", abs(power))
    return fixed if len(fixed) <= len(scientific) else scientific


def _read_back(text, x):
    """What a JSON reader makes of `text`, the to_chars text of `x`."""
    if "." in text or "e" in text:
        return float(text)
    return int(x)  # the exact digits of the whole number x


def double_json(x):
    """A DOUBLE (or a rational's quotient) as the JSON line holds it; None
    when it is not finite."""
    if not math.isfinite(x):
        return None
    if x.is_integer():
        if abs(x) < _WHOLE_LIMIT:
            return int(x)
        return _read_back(_text(Decimal(repr(x))), x)
    return x  # its text has a point or an exponent, and reads back as x


def _is_float(text, x):
    try:
        return _FLOAT.unpack(_FLOAT.pack(float(text)))[0] == x
    except OverflowError:
        return False


def _shortest_float(x):
    """The shortest decimal that reads back as the float `x` (exactly a
    float's value), the nearest to it of those as long."""
    exact = Decimal(x)
    for precision in range(1, 10):
        nearest = Decimal("%.*e" % (precision - 1, x))
        if _is_float(nearest, x):
            return nearest
        # Where the float's neighbours are not equally far (at a power of
        # two), the nearest decimal of this length may miss while the next
        # one on the wider side reads back.
        step = Decimal((0, (1,), nearest.as_tuple().exponent))
        fits = [c for c in (nearest - step, nearest + step) if _is_float(c, x)]
        if fits:
            return min(fits, key=lambda c: abs(c - exact))
    return exact


def float_json(x):
    """A FLOAT (`x` is the float's exact value) as the JSON line holds it;
    None when it is not finite."""
    if not math.isfinite(x):
        return None
    if x == 0:
        return 0
    return _read_back(_text(_shortest_float(x)), x)
