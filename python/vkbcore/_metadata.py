"""Reading a file: vkbcore.read, its Metadata, and the JSON line of any file,
all from the record the library makes of the file (vkbContextRecord).

read() opens the file and takes nothing of its record yet. What is asked
for first is taken from the context while it still has the file open: the
few parts the summary, container and byte order are made of, or the whole
record for the entries and to_dict(). Before the context opens the next
file, it hands the whole record to the Metadata that still lacks it (see
_context.Context.hold), and the fields are then cut from that.
"""

import collections.abc
import json
import os
from typing import Any, BinaryIO, Iterator, Union

from . import _context
from . import _errors
from . import _memory
from . import _paths
from . import _records as r
from . import _reports
from ._entry import Entry
from ._lookup import Index

# What the Metadata's fields are made of, and the whole line.
_FIELDS = r.RECORD_SUMMARY | r.RECORD_CONTAINER | r.RECORD_PATH
_WHOLE = r.RECORD_ALL
_LEAN = r.RECORD_ALL & ~r.RECORD_RAW
# Where the entries begin in a whole record: the last member, after the
# fields. No text in a record holds a quotation mark that is not escaped, so
# the first such mark followed by entries is this member's.
_ENTRIES_MEMBER = b',"entries":['


def _parts(parts, named):
    # A record of an Open by another name of the file gives no path: the
    # path is added here.
    return parts if named else parts & ~r.RECORD_PATH


def _open(context, given, encoded, capture, buffer=None):
    """Opens the file in `context`, the one at `encoded` or, with `buffer`,
    the one in memory: (its number of entries, whether the library knows it
    by its own name, why its thumbnail was left out or ""). A file whose
    thumbnail alone cannot be read is opened again without it, so that its
    entries are not lost. Raises Error for a file that cannot be read. The
    caller holds the context's lock."""
    if buffer is not None:
        def open_once(options):
            return context.open_memory(buffer, options), True
    else:
        def open_once(options):
            return context.open(encoded, options)
    try:
        # The count is the record's entries, the metadata directories' (a
        # maker's note) among them.
        opened, named = open_once(r.OPEN_ALL_METADATA | (r.CAPTURE_THUMBNAIL if capture else 0))
        thumbnail_error = ""
        if capture and opened == r.E_THUMBNAIL_READ:
            why = json.loads(context.record(r.RECORD_SUMMARY))["result"]["message"]
            again, named = open_once(r.OPEN_ALL_METADATA)
            if again >= 0:
                opened, thumbnail_error = again, why
    except OSError as error:
        raise _errors.unopened(given, error.strerror or str(error)) from None
    if opened < 0:
        raise _errors.failed_open(given, context.record(_parts(_WHOLE, named)),
                                  None if named else _paths.record_fields(encoded))
    return opened, named, thumbnail_error


_NO_SOURCE: Any = object()
# What read() takes by position: a path, a photograph's bytes, or a binary
# file object.
Source = Union[str, os.PathLike, bytes, bytearray, memoryview, BinaryIO]


def read(source: Source = _NO_SOURCE, lang: str = "en", thumbnail: bool = False, *,
         path: "str | bytes | os.PathLike | None" = None) -> "Metadata":
    """The metadata of a photograph, with names and value texts in `lang`
    ("en" or "ja"), and its thumbnail when `thumbnail`.

    `source` is the file's path (str or os.PathLike), its content (bytes,
    bytearray, memoryview) or a binary file object (open(..., "rb"),
    io.BytesIO), read from where it stands to its end. A path given as
    bytes goes by keyword: read(path=b"..."), as bytes given by position are
    a photograph's content. Raises vkbcore.Error (NotExifError,
    UnreadableFileError, ...) when the file cannot be read, TypeError for
    anything else."""
    if path is not None:
        if source is not _NO_SOURCE:
            raise TypeError("vkbcore: read() takes a source or path=, not both")
        return _read_path(path, lang, thumbnail)
    if source is _NO_SOURCE:
        raise TypeError("vkbcore: read() needs a path, a photograph's bytes or a binary file object")
    if isinstance(source, _memory.BYTES_LIKE):
        return _read_memory(source, lang, thumbnail)
    if isinstance(source, str) or hasattr(source, "__fspath__"):
        return _read_path(source, lang, thumbnail)
    if _memory.is_file_object(source):
        return _read_memory(_memory.read_stream(source), lang, thumbnail)
    raise TypeError("vkbcore: read() takes a path, bytes, a bytearray, a memoryview or a binary file object, "
                    "not %s" % type(source).__name__)


def _read_path(path, lang, thumbnail):
    given, encoded = _paths.file_name(path)
    context = _context.context(lang)
    with context.lock:
        opened, named, thumbnail_error = _open(context, given, encoded, thumbnail)
        found = context.thumbnail() if thumbnail and not thumbnail_error else None
        metadata = Metadata(given, lang, opened, context, None if named else encoded, found, thumbnail_error)
        context.hold(metadata)
    return metadata


def _read_memory(data, lang, thumbnail):
    # A photograph in memory has no path: its errors and its Metadata have
    # None for one, and its record no "path".
    context = _context.context(lang)
    with _memory.Buffer(data) as buffer, context.lock:
        opened, _, thumbnail_error = _open(context, None, None, thumbnail, buffer)
        found = context.thumbnail() if thumbnail and not thumbnail_error else None
        metadata = Metadata(None, lang, opened, context, None, found, thumbnail_error)
        context.hold(metadata)
    return metadata


def record(path: "str | bytes | os.PathLike", lang: str = "en") -> dict[str, Any]:
    """korbu's JSON line of the file at `path`, as a dict: Metadata.to_dict()
    for a file read, Error.to_dict() for one that could not be read (its
    code and message, no entries). Only a language module that cannot be
    loaded raises."""
    try:
        given, encoded = _paths.file_name(path)
    except _errors.Error as error:
        return error.to_dict()
    context = _context.context(lang)
    with context.lock:
        try:
            _, named = context.open(encoded)
        except OSError as error:
            return _errors.unopened(given, error.strerror or str(error)).to_dict()
        line = json.loads(context.record(_parts(_WHOLE, named)))
    return line if named else {**_paths.record_fields(encoded), **line}


def fields_of(path: "str | bytes | os.PathLike", lang: str = "en") -> tuple[dict[str, Any], int]:
    """(the JSON line of the file at `path` without its entries, how many
    entries it has): what a catalogue's row is made of, at the cost of the
    record's fields alone. Only a language module that cannot be loaded
    raises."""
    try:
        metadata = _read_path(path, lang, False)
    except _errors.ModuleError:
        raise
    except _errors.Error as error:
        return error.to_dict(), 0
    return metadata._with_path(json.loads(metadata._fields_record())), metadata._count


def open_for_report(context, metadata, capture):
    """Opens `metadata`'s file again in `context` for a report (the context may
    have read other files since): why its thumbnail is left out, or "". The
    caller holds the context's lock."""
    given = metadata.path
    _, encoded = _paths.file_name(given)
    return _open(context, given, encoded, capture)[2]


def thumbnail_format(data: bytes | None) -> str | None:
    """"jpeg" or "tiff" by the thumbnail's first bytes; None for neither."""
    if data is None:
        return None
    if data[:2] == b"\xff\xd8":
        return "jpeg"
    if data[:4] in (b"II*\x00", b"MM\x00*"):
        return "tiff"
    return None


class Metadata(collections.abc.Mapping):
    """What vkbcore.read found in a file.

    A read-only mapping of the entries by key: md["Model"],
    md.get("GPS:GPSLatitude"), "Make" in md, iteration over the keys in the
    order they first come, len(md) the number of keys. A key of several
    directories gives the first entry, IFD0's before the thumbnail's;
    "DIRECTORY:KEY" gives that directory's (Tiff or IFD0, Exif, GPS,
    Interop, Thumbnail or IFD1). Metadata compare by identity, not by
    content: dict(md) compares the entries.

    path            the path as given (through os.fspath)
    lang            the language of the names and value texts
    entries         the entries, Entry each, in the library's order (IFD0,
                    Exif, Interoperability, GPS, IFD1)
    container       what kind of file it is ("jpeg", "tiff", "heif", "dng", ...)
    byte_order      "II" or "MM", the order of the entries' raw bytes; None
                    without entries
    summary         the facts people search by, as in the JSON line
    thumbnail       the thumbnail's bytes (read with thumbnail=True), or None
    thumbnail_kind  1 for a TIFF the library rebuilt, else the stored
                    stream's compression (6: JPEG); None without a thumbnail
    thumbnail_format "jpeg" or "tiff", from the thumbnail's bytes; None
                    without a thumbnail
    thumbnail_error why the thumbnail was left out although asked for (it
                    cannot be read), or None
    """

    __slots__ = ("path", "lang", "thumbnail", "thumbnail_kind", "thumbnail_error", "_count", "_fields", "_whole",
                 "_entries", "_index", "_source", "_other_name", "__weakref__")

    # A mapping's == would compare every entry of two files: a Metadata is
    # one read of a file, equal to itself alone.
    __eq__ = object.__eq__
    __ne__ = object.__ne__
    __hash__ = object.__hash__

    def __init__(self, path, lang, count, source, other_name, thumbnail, thumbnail_error):
        self.path = path
        self.lang = lang
        self.thumbnail_kind, self.thumbnail = thumbnail if thumbnail is not None else (None, None)
        self.thumbnail_error = thumbnail_error or None
        self._count = count
        self._fields = None  # the record's path, result, container, byte order and summary, parsed
        self._whole = None  # the whole record, once taken
        self._entries = None
        self._index = None
        self._source = source  # the context that has the file open, while the whole record is not taken
        self._other_name = other_name  # the name's bytes, when the library opened it by another name

    # -- the record ---------------------------------------------------------

    def _keep(self, context):
        """Takes the whole record from `context`, which has this file open;
        the caller holds its lock."""
        if self._whole is None:
            self._whole = context.record(_parts(_WHOLE, self._other_name is None))
            self._source = None

    def _whole_record(self):
        if self._whole is None:
            source = self._source
            if source is not None:
                # Another thread may be using the context: its lock keeps the
                # file open until the record is taken.
                with source.lock:
                    self._keep(source)
        return self._whole

    def _fields_record(self):
        """The record's fields without the entries: from the context while it
        has the file open, else cut from the whole record."""
        source = self._source
        if source is not None:
            with source.lock:
                if self._whole is None:
                    return source.record(_parts(_FIELDS, self._other_name is None))
        whole = self._whole
        return whole[:whole.index(_ENTRIES_MEMBER)] + b"}"

    def _parsed_fields(self):
        found = self._fields
        if found is None:
            found = self._fields = json.loads(self._fields_record())
        return found

    def _with_path(self, line):
        if self._other_name is None:
            return line
        return {**_paths.record_fields(self._other_name), **line}

    # -- the fields -----------------------------------------------------------

    @property
    def entries(self) -> list[Entry]:
        found = self._entries
        if found is None:
            line = json.loads(self._whole_record())
            order = line.get("byte_order")
            new = tuple.__new__
            found = self._entries = [new(Entry, (entry, order)) for entry in line["entries"]]
        return found

    @property
    def thumbnail_format(self) -> str | None:
        return thumbnail_format(self.thumbnail)

    # -- the mapping ----------------------------------------------------------

    def _lookup(self):
        found = self._index
        if found is None:
            found = self._index = Index(self.entries)
        return found

    def __getitem__(self, key: str) -> Entry:
        found = self._lookup().get(key) if isinstance(key, str) else None
        if found is None:
            raise KeyError(key)
        return found

    def __iter__(self) -> Iterator[str]:
        return iter(self._lookup().first)

    def __len__(self) -> int:
        return len(self._lookup().first)

    def __contains__(self, key: object) -> bool:
        return isinstance(key, str) and self._lookup().get(key) is not None

    @property
    def container(self) -> str | None:
        return self._parsed_fields().get("container")

    @property
    def byte_order(self) -> str | None:
        return self._parsed_fields().get("byte_order")

    @property
    def summary(self) -> dict[str, Any]:
        """{"datetime_original": ..., "make": ..., "gps": {"latitude": ...}}:
        the fields the file has."""
        summary = dict(self._parsed_fields()["summary"])
        if "gps" in summary:
            summary["gps"] = dict(summary["gps"])
        return summary

    def to_dict(self, raw: bool = True, entries: bool = True) -> dict[str, Any]:
        """The object of the line korbu --json writes for this file (and
        language): the same keys and values, by the same schema. Without
        `raw`, the entries lack their "raw" bytes; without `entries`, the
        line has the summary and the container's facts alone. The lean forms
        are taken as such from the library while the context still has the
        file open, and cost less to parse than the whole line."""
        if not entries:
            return self._with_path(json.loads(self._fields_record()))
        if raw:
            return self._with_path(json.loads(self._whole_record()))
        return self._with_path(self._line_without_raw())

    def _line_without_raw(self):
        source = self._source
        if source is not None:
            with source.lock:
                if self._whole is None:
                    return json.loads(source.record(_parts(_LEAN, self._other_name is None)))
        # The context has moved on: the whole record is cut down instead.
        line = json.loads(self._whole)
        for entry in line["entries"]:
            entry.pop("raw", None)
        return line

    # -- reports --------------------------------------------------------------

    def _write(self, place, style, encoding):
        if self.path is None:
            # A report names its file and reads its size and dates from it.
            raise _errors.ReportError(None, r.E_FAILED, _errors.coded(
                "a photograph read from memory has no file to report on: read it by its path", r.E_FAILED))
        return _reports.write(self, _context.context(self.lang), place, style, encoding)

    def write_csv(self, path: "str | bytes | os.PathLike", encoding: str | None = None) -> "str | bytes":
        """Writes the CSV report: to `path`, or into `path`/<file>.csv when
        `path` is a folder. The path written; ReportError when it cannot be.
        `encoding` as korbu's --encoding (default "utf-8-bom")."""
        return self._write(path, "csv", encoding)

    def write_html(self, folder: "str | bytes | os.PathLike", encoding: str | None = None) -> "str | bytes":
        """Writes the HTML report to `folder`/<file>.htm, its thumbnail in a
        folder beside it. The path written. `encoding` default "utf-8"."""
        return self._write(folder, "html", encoding)

    def write_office(self, folder: "str | bytes | os.PathLike", encoding: str | None = None) -> "str | bytes":
        """Writes the office HTML report to `folder`/<file>.office.htm."""
        return self._write(folder, "office", encoding)

    def __repr__(self) -> str:
        where = "in memory" if self.path is None else repr(_errors.quoted_path(self.path))
        fields = self._parsed_fields()
        summary = fields["summary"]
        camera = summary.get("model") or summary.get("make")
        return "<vkbcore.Metadata %s: %s, %d entries%s>" % (
            where, fields.get("container", "unknown"), self._count, ", %r" % camera if isinstance(camera, str) else "")
