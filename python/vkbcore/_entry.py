"""One entry of a file: what the library's text mode and raw mode deliver
for it, with the fields of its JSON object.

An Entry is an immutable row, made in the reading loop at the cost of one
tuple; its texts are decoded and its values read from its bytes when asked
for.
"""

import collections

from . import _keys
from . import _records as r
from . import _values

Directory = collections.namedtuple("Directory", "name id")
Directory.__doc__ = "A directory kind: its name (Tiff, Exif, GPS, Interoperability, Thumbnail) and id."
Type = collections.namedtuple("Type", "name code")
Type.__doc__ = "A TIFF type: its name (BYTE ... DOUBLE, or unknown) and its code as stored."

_DIRECTORIES = {kind: Directory(name, kind) for kind, name in (
    (r.KIND_TIFF, "Tiff"), (r.KIND_EXIF, "Exif"), (r.KIND_GPS, "GPS"),
    (r.KIND_INTEROPERABILITY, "Interoperability"), (r.KIND_THUMBNAIL, "Thumbnail"))}

_TYPE_NAMES = _values.TYPE_NAMES

# The directory names in the order the report requests take them.
DIRECTORY_NAMES = ("Tiff", "Exif", "GPS", "Interoperability", "Thumbnail")


def directory_of(kind):
    found = _DIRECTORIES.get(kind)
    return found if found is not None else Directory("unknown", kind)


class Entry(tuple):
    """An entry: `directory`, `tag`, `key` (the English name, whatever the
    language), `name` and `value` (the library's texts in the language
    read), `type`, `count`, `raw` (the value bytes as stored, in
    `byte_order`) and `values` (those bytes decoded)."""

    __slots__ = ()
    # (kind, tag, name bytes, value bytes, big-endian, type code, count, raw)

    @property
    def directory(self):
        return directory_of(self[0])

    @property
    def tag(self):
        return self[1]

    @property
    def key(self):
        return _keys.entry_key(self[0], self[1])

    @property
    def name(self):
        return self[2].decode("utf-8", "replace")

    @property
    def value(self):
        return self[3].decode("utf-8", "replace")

    @property
    def name_bytes(self):
        """The display name as the library delivered it."""
        return self[2]

    @property
    def value_bytes(self):
        """The value text as the library delivered it (a camera's text in any encoding)."""
        return self[3]

    @property
    def byte_order(self):
        return "MM" if self[4] else "II"

    @property
    def type(self):
        return Type(_values.type_name(self[5]), self[5])

    @property
    def count(self):
        return self[6]

    @property
    def raw(self):
        return self[7]

    @property
    def values(self):
        """The text of an ASCII value, the numbers of a numeric one (None for
        a zero denominator or a real that is not finite), None for BYTE,
        UNDEFINED and unknown types."""
        return _values.json_values(self[5], self[6], self[7], self[4])

    def to_dict(self):
        """The entry's object in korbu's JSON line."""
        kind, tag, name, value, big, type_code, count, raw = self
        directory = _DIRECTORIES.get(kind)
        entry = {
            "directory": {"name": directory.name if directory is not None else "unknown", "id": kind},
            "tag": tag,
            "key": _keys.entry_key(kind, tag),
            "name": name.decode("utf-8", "replace"),
            "type": {"name": _TYPE_NAMES[type_code] if type_code < 13 else "unknown", "code": type_code},
            "count": count,
            "value": value.decode("utf-8", "replace"),
        }
        values = _values.json_values(type_code, count, raw, big)
        if values is not None:
            entry["values"] = values
        entry["raw"] = raw.hex()
        return entry

    def __repr__(self):
        return "Entry(directory=%r, tag=0x%04x, key=%r, value=%r)" % (
            self.directory.name, self.tag, self.key, self.value)
