"""vkbcore: the Exif metadata of photographs, through libvkbcore.so.

    >>> import vkbcore
    >>> m = vkbcore.read("samples/Canon_40D.jpg")
    >>> m.entries[0].key, m.entries[0].value
    ('Make', 'Canon')
    >>> m.to_dict()["summary"]["model"]
    'Canon EOS 40D'

read() takes a path, a photograph's bytes or a binary file object and
returns a Metadata, a read-only mapping of its entries by key
(m["Model"], m.get("GPS:GPSLatitude")), made from the record the library
makes of the file; to_dict() is that record, the line `korbu --json`
writes for the same file and language. Files that cannot be read raise vkbcore.Error, in the
record's words. Each thread reads through contexts of its own, and an Open
that waits for the storage runs without the GIL, so threads gain there. vkbcore.dask reads and catalogues files on a Dask cluster.

The package needs the standard library alone; the library is found beside
the package (build or installed tree), where VKBCORE_LIBRARY points, or by
the dynamic linker.
"""

from ._entry import Directory, Entry, Type
from ._errors import (BadTiffHeaderError, Error, ModuleError, NotExifError, ReportError, TooLargeError,
                      UnreadableFileError)
from ._metadata import Metadata, read, record
from ._reports import ReportWarning
from ._walk import find_photos

# The public classes are vkbcore's, whichever module defines them.
for _public in (Directory, Entry, Type, Error, UnreadableFileError, BadTiffHeaderError, NotExifError,
                TooLargeError, ModuleError, ReportError, ReportWarning, Metadata):
    _public.__module__ = __name__
del _public

__version__ = "4.1600.14032"
LANGUAGES = ("en", "ja")

__all__ = ["read", "record", "find_photos", "Metadata", "Entry", "Directory", "Type", "Error",
           "UnreadableFileError", "BadTiffHeaderError", "NotExifError", "TooLargeError", "ModuleError",
           "ReportError", "ReportWarning", "LANGUAGES"]
