"""The stable key of an entry: its English tag name, whatever language the
names are in, looked up by directory (a GPS tag number means something else
in the other directories, and the Interoperability directory has names of
its own); "0x" and four lowercase hexadecimal digits for a tag without one.
"""

from . import _records as r
from ._tag_names import ENGLISH_TAG_NAMES

# The English module names the GPS tags by their own numbers, 0x0000 to
# 0x001F, which no tag of the image directories uses.
_LAST_GPS_TAG = 0x001F

# The module has no names for the Interoperability directory; these are the
# names the Exif standard gives its tags.
_INTEROPERABILITY_NAMES = {
    0x0001: "InteroperabilityIndex",
    0x0002: "InteroperabilityVersion",
    0x1000: "RelatedImageFileFormat",
    0x1001: "RelatedImageWidth",
    0x1002: "RelatedImageLength",
}

_GPS_NAMES = {tag: name for tag, name in ENGLISH_TAG_NAMES.items() if tag <= _LAST_GPS_TAG}
_IMAGE_NAMES = {tag: name for tag, name in ENGLISH_TAG_NAMES.items() if tag > _LAST_GPS_TAG}


def entry_key(kind, tag):
    if kind == r.KIND_GPS:
        names = _GPS_NAMES
    elif kind == r.KIND_INTEROPERABILITY:
        names = _INTEROPERABILITY_NAMES
    else:
        names = _IMAGE_NAMES
    name = names.get(tag)
    return name if name is not None else "0x%04x" % tag
