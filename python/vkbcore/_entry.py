"""One entry of a file: its object in the file's record, with the fields
that object holds as attributes.

An Entry is an immutable row made at the cost of one tuple around the
object the record's parser made; its directory, type and bytes are made
when asked for.
"""

import collections
from typing import Any

Directory = collections.namedtuple("Directory", "name id")
Directory.__doc__ = "A directory kind: its name (Tiff, Exif, GPS, Interoperability, Thumbnail) and id."
Type = collections.namedtuple("Type", "name code")
Type.__doc__ = "A TIFF type: its name (BYTE ... DOUBLE, or unknown) and its code as stored."

# The directory names in the order the report requests take them.
DIRECTORY_NAMES = ("Tiff", "Exif", "GPS", "Interoperability", "Thumbnail")


class Entry(tuple[dict[str, Any], "str | None"]):
    """An entry: `directory`, `tag`, `key` (the English name, whatever the
    language), `name` and `value` (the library's texts in the language
    read), `type`, `count`, `raw` (the value bytes as stored, in
    `byte_order`) and `values` (those bytes decoded)."""

    __slots__ = ()
    # (the entry's object in the record, the file's byte order)

    @property
    def directory(self) -> Directory:
        found = self[0]["directory"]
        return Directory(found["name"], found["id"])

    @property
    def tag(self) -> int:
        return self[0]["tag"]

    @property
    def key(self) -> str:
        return self[0]["key"]

    @property
    def name(self) -> str:
        return self[0]["name"]

    @property
    def value(self) -> str:
        return self[0]["value"]

    @property
    def name_bytes(self) -> bytes:
        """The display name in UTF-8."""
        return self[0]["name"].encode("utf-8")

    @property
    def value_bytes(self) -> bytes:
        """The value text in UTF-8 (bytes of a camera's text that are not
        UTF-8 are U+FFFD in it; the value's own bytes are `raw`)."""
        return self[0]["value"].encode("utf-8")

    @property
    def byte_order(self) -> str | None:
        return self[1]

    @property
    def type(self) -> Type:
        found = self[0]["type"]
        return Type(found["name"], found["code"])

    # The entry's count of values, which a row of two has no use for as
    # tuple.count.
    @property  # type: ignore[override]
    def count(self) -> int:
        return self[0]["count"]

    @property
    def raw(self) -> bytes:
        return bytes.fromhex(self[0]["raw"])

    @property
    def values(self) -> "str | list[int | float | None] | None":
        """The text of an ASCII value, the numbers of a numeric one (None for
        a zero denominator or a real that is not finite), None for BYTE,
        UNDEFINED and unknown types."""
        values = self[0].get("values")
        return list(values) if isinstance(values, list) else values

    def to_dict(self) -> dict[str, Any]:
        """The entry's object in korbu's JSON line (a copy: changing it
        changes no Entry)."""
        entry = dict(self[0])
        entry["directory"] = dict(entry["directory"])
        entry["type"] = dict(entry["type"])
        if isinstance(entry.get("values"), list):
            entry["values"] = list(entry["values"])
        return entry

    def __hash__(self) -> int:
        found = self[0]
        return hash((found["directory"]["id"], found["tag"], found["type"]["code"], found["count"], found["raw"],
                     found["value"]))

    def __repr__(self) -> str:
        return "Entry(directory=%r, tag=0x%04x, key=%r, value=%r)" % (
            self[0]["directory"]["name"], self.tag, self.key, self.value)
