"""Entries by key: what Metadata's mapping is made of.

A key names a tag in every directory that has it (XResolution is IFD0's
and the thumbnail's); the mapping gives the first in the record's order,
which puts IFD0 before Exif, Interoperability, GPS and the thumbnail, as
korbu's table takes a key. `DIRECTORY:KEY` names that directory's alone,
by the directory names korbu's -t takes (in any case): Tiff or IFD0, Exif,
GPS, Interop or Interoperability, Thumbnail or IFD1, and the metadata
directories XMP, IPTC, ICC_Profile, MakerNote, MakerNote.Equipment, SubIFD,
HEIF and QuickTime, whose keys are their own ("XMP:dc:subject",
"IPTC:Keywords").
"""

from typing import Iterable

from ._entry import Entry

DIRECTORY_ALIASES = {
    "tiff": "Tiff", "ifd0": "Tiff", "exif": "Exif", "gps": "GPS", "interop": "Interoperability",
    "interoperability": "Interoperability", "thumbnail": "Thumbnail", "ifd1": "Thumbnail",
    "xmp": "XMP", "iptc": "IPTC", "icc_profile": "ICC_Profile", "makernote": "MakerNote", "quicktime": "QuickTime",
    "makernote.equipment": "MakerNote.Equipment", "subifd": "SubIFD", "heif": "HEIF",
}


class Index:
    """The entries of one file by key, and by directory and key."""

    __slots__ = ("first", "by_directory")

    def __init__(self, entries: Iterable[Entry]) -> None:
        first: dict[str, Entry] = {}
        by_directory: dict[tuple[str, str], Entry] = {}
        for entry in entries:
            found = entry[0]
            key = found["key"]
            first.setdefault(key, entry)
            by_directory.setdefault((found["directory"]["name"], key), entry)
        self.first = first  # in the order the keys first come
        self.by_directory = by_directory

    def get(self, name: str) -> Entry | None:
        """The entry `name` gives, or None."""
        found = self.first.get(name)
        if found is not None:
            return found
        directory, colon, key = name.partition(":")
        if not colon:
            return None
        canonical = DIRECTORY_ALIASES.get(directory.lower())
        return None if canonical is None else self.by_directory.get((canonical, key))
