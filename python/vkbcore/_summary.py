"""The facts of a photograph that people search and sort by, taken from its
entries as numbers in SI units and ISO 8601 strings: the "summary" of a
JSON line, and the columns of the catalogue.

Each field is present only when the file has what it is made of and that
is valid; docs/json.md says where each comes from.
"""

import math

from . import _numbers
from . import _records as r
from . import _values

FIELDS = ("datetime_original", "make", "model", "lens", "exposure_time", "f_number", "iso",
          "focal_length", "focal_length_35mm", "orientation", "width", "height",
          "gps.latitude", "gps.longitude", "gps.altitude", "gps.timestamp")

# The entries a summary is made of: (directory, tag) -> fact. No two facts
# share a tag number.
_FACTS = {
    (r.KIND_EXIF, 0x9003): "DateTimeOriginal",
    (r.KIND_EXIF, 0x9011): "OffsetTimeOriginal",
    (r.KIND_TIFF, 0x010F): "Make",
    (r.KIND_TIFF, 0x0110): "Model",
    (r.KIND_EXIF, 0xA434): "LensModel",
    (r.KIND_EXIF, 0x829A): "ExposureTime",
    (r.KIND_EXIF, 0x829D): "FNumber",
    (r.KIND_EXIF, 0x8827): "PhotographicSensitivity",  # ISOSpeedRatings before Exif 2.3
    (r.KIND_EXIF, 0x920A): "FocalLength",
    (r.KIND_EXIF, 0xA405): "FocalLengthIn35mmFilm",
    (r.KIND_TIFF, 0x0112): "Orientation",
    (r.KIND_EXIF, 0xA002): "PixelXDimension",
    (r.KIND_EXIF, 0xA003): "PixelYDimension",
    (r.KIND_TIFF, 0x0100): "ImageWidth",
    (r.KIND_TIFF, 0x0101): "ImageLength",
    (r.KIND_GPS, 0x0001): "GPSLatitudeRef",
    (r.KIND_GPS, 0x0002): "GPSLatitude",
    (r.KIND_GPS, 0x0003): "GPSLongitudeRef",
    (r.KIND_GPS, 0x0004): "GPSLongitude",
    (r.KIND_GPS, 0x0005): "GPSAltitudeRef",
    (r.KIND_GPS, 0x0006): "GPSAltitude",
    (r.KIND_GPS, 0x0007): "GPSTimeStamp",
    (r.KIND_GPS, 0x001D): "GPSDateStamp",
}


class _Fact:
    """One entry a fact is read from: type, count, bytes, byte order."""

    __slots__ = ("type", "count", "raw", "big")

    def __init__(self, type_code, count, raw, big):
        self.type, self.count, self.raw, self.big = type_code, count, raw, big


def _text(fact):
    """An ASCII fact's bytes without the blanks that pad it; b"" when the fact
    is missing or not ASCII."""
    if fact is None or fact.type != 2:
        return b""
    return _values.ascii_text(fact.count, fact.raw).rstrip(b" ")


def _real(fact, index=0):
    """Number `index` of a numeric fact as a float; None when there is none."""
    if fact is None:
        return None
    numbers = _values.numbers(fact.type, fact.count, fact.raw, fact.big)
    if len(numbers) <= index or numbers[index] is None:
        return None
    return float(numbers[index])


def _integer(fact):
    """The first number of a fact that must be whole; a BYTE counts
    (GPSAltitudeRef is one)."""
    if fact is None:
        return None
    if fact.type == 1:
        return fact.raw[0] if fact.raw else None
    value = _real(fact)
    if value is None or value != math.floor(value) or abs(value) > 9.0e15:
        return None
    return int(value)


def _digits(text, at, n):
    """The number the `n` digits of `text` from `at` make; -1 when they are not digits."""
    if len(text) < at + n:
        return -1
    part = text[at:at + n]
    return int(part) if all(48 <= c <= 57 for c in part) else -1


def _iso_date(text):
    """b"YYYY:MM:DD" at the start of `text` as "YYYY-MM-DD"; "" when it is not
    a date (cameras write blanks or zeros when they do not know it)."""
    year, month, day = _digits(text, 0, 4), _digits(text, 5, 2), _digits(text, 8, 2)
    if year < 0 or not 1 <= month <= 12 or not 1 <= day <= 31:
        return ""
    if text[4] not in b":-" or text[7] != text[4]:
        return ""
    return "%s-%s-%s" % (text[0:4].decode(), text[5:7].decode(), text[8:10].decode())


def _iso_datetime(text, offset):
    """"YYYY:MM:DD HH:MM:SS" as "YYYY-MM-DDTHH:MM:SS", and "+HH:MM" after it
    when `offset` is one."""
    iso = _iso_date(text)
    if not iso or len(text) < 19 or text[10] not in b" T":
        return ""
    hour, minute, second = _digits(text, 11, 2), _digits(text, 14, 2), _digits(text, 17, 2)
    if not 0 <= hour <= 23 or not 0 <= minute <= 59 or not 0 <= second <= 60:
        return ""
    if text[13] != 0x3A or text[16] != 0x3A:
        return ""
    iso += "T" + text[11:19].decode()
    hours, minutes = _digits(offset, 1, 2), _digits(offset, 4, 2)
    if (len(offset) == 6 and offset[0] in b"+-" and offset[3] == 0x3A and 0 <= hours <= 14
            and 0 <= minutes <= 59):
        iso += offset.decode()
    return iso


def _fixed_fraction(seconds):
    """The fraction of `seconds` as the shortest fixed decimal of it has it:
    ".24" of 7.24."""
    from decimal import Decimal
    text = format(Decimal(repr(seconds)), "f")
    point = text.find(".")
    return text[point:] if point >= 0 else ""


def _gps_timestamp(date_stamp, time_stamp):
    """GPSDateStamp and the three rationals of GPSTimeStamp (UTC) as
    "YYYY-MM-DDTHH:MM:SS[.fraction]Z"."""
    iso = _iso_date(date_stamp)
    h, m, s = _real(time_stamp, 0), _real(time_stamp, 1), _real(time_stamp, 2)
    if not iso or h is None or m is None or s is None or h < 0 or m < 0 or s < 0:
        return ""
    hours, minutes, seconds = h, m, s
    if hours != math.floor(hours) or minutes != math.floor(minutes) or minutes >= 60 or seconds >= 60:
        # Pieces that are not whole, or that run over: the time of day they add up to.
        total = hours * 3600 + minutes * 60 + seconds
        hours = math.floor(total / 3600)
        minutes = math.floor((total - hours * 3600) / 60)
        seconds = total - hours * 3600 - minutes * 60
    if hours >= 24:
        return ""
    whole = math.floor(seconds)
    iso += "T%02d:%02d:%02d" % (int(hours), int(minutes), int(whole))
    if seconds != whole:
        iso += _fixed_fraction(seconds)
    return iso + "Z"


def _degrees(value, ref, positive, negative):
    """Degrees, minutes and seconds (as many as there are) in signed decimal
    degrees: negative for the reference `negative` (b"S" or b"W")."""
    if value is None or not ref or ref[0] not in (positive, negative):
        return None
    n = len(_values.numbers(value.type, value.count, value.raw, value.big))
    if n == 0:
        return None
    degrees = 0.0
    for i, scale in enumerate((1, 60, 3600)[:n]):
        fact = _real(value, i)
        if fact is None:
            return None
        degrees += fact / scale
    return -degrees if ref[0] == negative else degrees


def collect(entries):
    """The summary of a file's entries: {field: value} for the fields present,
    in the order of FIELDS, text as str (bytes that are not UTF-8
    replaced), numbers as the JSON line holds them. Each entry is
    (kind, tag, type, count, raw, big)."""
    facts = {}
    for kind, tag, type_code, count, raw, big in entries:
        fact = _FACTS.get((kind, tag))
        if fact is not None and fact not in facts:
            facts[fact] = _Fact(type_code, count, raw, big)
    get = facts.get
    found = {}

    def text(field, value):
        if value:
            found[field] = value.decode("utf-8", "replace") if isinstance(value, bytes) else value

    def real(field, value):
        if value is not None and math.isfinite(value):
            found[field] = _numbers.double_json(value)

    def integer(field, value):
        if value is not None:
            found[field] = value

    text("datetime_original", _iso_datetime(_text(get("DateTimeOriginal")), _text(get("OffsetTimeOriginal"))))
    text("make", _text(get("Make")))
    text("model", _text(get("Model")))
    text("lens", _text(get("LensModel")))
    real("exposure_time", _real(get("ExposureTime")))
    real("f_number", _real(get("FNumber")))
    integer("iso", _integer(get("PhotographicSensitivity")))
    real("focal_length", _real(get("FocalLength")))
    integer("focal_length_35mm", _integer(get("FocalLengthIn35mmFilm")))
    orientation = _integer(get("Orientation"))
    if orientation is not None and 1 <= orientation <= 8:
        found["orientation"] = orientation
    pixel_x, pixel_y = _integer(get("PixelXDimension")), _integer(get("PixelYDimension"))
    integer("width", pixel_x if pixel_x is not None else _integer(get("ImageWidth")))
    integer("height", pixel_y if pixel_y is not None else _integer(get("ImageLength")))
    real("gps.latitude", _degrees(get("GPSLatitude"), _text(get("GPSLatitudeRef")), 0x4E, 0x53))
    real("gps.longitude", _degrees(get("GPSLongitude"), _text(get("GPSLongitudeRef")), 0x45, 0x57))
    altitude = _real(get("GPSAltitude"))
    if altitude is not None and _integer(get("GPSAltitudeRef")) == 1:
        altitude = -altitude
    real("gps.altitude", altitude)
    text("gps.timestamp", _gps_timestamp(_text(get("GPSDateStamp")), get("GPSTimeStamp")))
    return found


def nested(found):
    """The summary as the JSON line writes it: the GPS fields in an object "gps"."""
    summary = {}
    gps = {}
    for field, value in found.items():
        if field.startswith("gps."):
            gps[field[4:]] = value
        else:
            summary[field] = value
    if gps:
        summary["gps"] = gps
    return summary
