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
import os
from typing import Any, BinaryIO, Iterator, Union, cast

from . import _content
from . import _context
from . import _errors
from . import _memory
from . import _parse
from . import _paths
from . import _records as r
from . import _reports
from ._entry import Entry
from ._identity import Identity
from ._lookup import Index
from ._paths import PathName

# What the Metadata's fields are made of, and the whole line.
_FIELDS = r.RECORD_SUMMARY | r.RECORD_CONTAINER | r.RECORD_PATH
_WHOLE = r.RECORD_ALL
_LEAN = r.RECORD_ALL & ~r.RECORD_RAW
# Where the entries begin in a whole record: the last member, after the
# fields. No text in a record holds a quotation mark that is not escaped, so
# the first such mark followed by entries is this member's.
_ENTRIES_MEMBER = b',"entries":['


def _parts(parts: int, named: bool) -> int:
    # A record of an Open by another name of the file gives no path: the
    # path is added here.
    return parts if named else parts & ~r.RECORD_PATH


def _open_once(context: _context.Context, encoded: bytes | None, buffer: _memory.Buffer | None,
               options: int) -> tuple[int, bool]:
    # Every Open reads the metadata beyond Exif too (XMP, IPTC, the colour
    # profile, maker notes, a video's boxes), as korbu does: its entries
    # are counted, and a file that has only that is read.
    options |= r.OPEN_ALL_METADATA
    if buffer is not None:
        return context.open_memory(buffer, options), True
    assert encoded is not None, "a path or a buffer"
    return context.open(encoded, options)


def _open(context: _context.Context, given: "str | bytes | None", encoded: bytes | None, capture: bool,
          buffer: _memory.Buffer | None = None, sidecar: bool = False) -> tuple[int, bool, str]:
    """Opens the file in `context`, the one at `encoded` or, with `buffer`,
    the one in memory: (its number of entries, whether the library knows it
    by its own name, why its thumbnail was left out or ""); with `sidecar`,
    its XMP sidecar too. A file whose
    thumbnail alone cannot be read is opened again without it, so that its
    entries are not lost. Raises Error for a file that cannot be read. The
    caller holds the context's lock."""
    also = r.OPEN_XMP_SIDECAR if sidecar else 0
    try:
        opened, named = _open_once(context, encoded, buffer, also | (r.CAPTURE_THUMBNAIL if capture else 0))
        thumbnail_error = ""
        if capture and opened == r.E_THUMBNAIL_READ:
            why = _parse.parsed(context.record(r.RECORD_SUMMARY))["result"]["message"]
            again, named = _open_once(context, encoded, buffer, also)
            if again >= 0:
                opened, thumbnail_error = again, why
    except OSError as error:
        # Only a name opened here fails so: a path's.
        raise _errors.unopened(cast("str | bytes", given), error.strerror or str(error)) from None
    if opened < 0:
        raise _errors.failed_open(given, context.record(_parts(_WHOLE, named)),
                                  None if named or encoded is None else _paths.record_fields(encoded))
    return opened, named, thumbnail_error


_NO_SOURCE: Any = object()
# What read() takes by position: a path, a photograph's bytes, or a binary
# file object.
Source = Union[str, "os.PathLike[str]", "os.PathLike[bytes]", bytes, bytearray, memoryview, BinaryIO]


def read(source: Source = _NO_SOURCE, lang: str = "en", thumbnail: bool = False, *,
         path: "str | bytes | os.PathLike | None" = None, sidecar: bool = False) -> "Metadata":
    """The metadata of a photograph, with names and value texts in `lang`
    ("en" or "ja"), and its thumbnail when `thumbnail`; with `sidecar`, a
    file read by its path is read with the XMP sidecar beside it
    (NAME.EXT.xmp, else NAME.xmp), which its record then names.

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
        return _read_path(path, lang, thumbnail, sidecar=sidecar)
    if source is _NO_SOURCE:
        raise TypeError("vkbcore: read() needs a path, a photograph's bytes or a binary file object")
    if isinstance(source, _memory.BYTES_LIKE):
        return _read_memory(_memory.kept(source), lang, thumbnail)
    if isinstance(source, str) or hasattr(source, "__fspath__"):
        return _read_path(source, lang, thumbnail, sidecar=sidecar)
    if _memory.is_file_object(source):
        return _read_memory(_memory.read_stream(source), lang, thumbnail)
    raise TypeError("vkbcore: read() takes a path, bytes, a bytearray, a memoryview or a binary file object, "
                    "not %s" % type(source).__name__)


def _read_path(path: PathName, lang: str, thumbnail: bool, reported: bool = True,
               sidecar: bool = False) -> "Metadata":
    """The Metadata of the file at `path`; one that writes no report
    (`reported` false) is spared the file's identity."""
    given, encoded = _paths.file_name(path)
    context = _context.context(lang)
    with context.lock:
        # Before the Open: a file replaced during it is then told from the one read.
        identity = context.identity(encoded) if reported else None
        opened, named, thumbnail_error = _open(context, given, encoded, thumbnail, sidecar=sidecar)
        found = context.thumbnail() if thumbnail and not thumbnail_error else None
        metadata = Metadata(given, lang, opened, context, None if named else encoded, found, thumbnail_error,
                            identity)
        context.hold(metadata)
    return metadata


def _read_memory(data: _memory.Held, lang: str, thumbnail: bool) -> "Metadata":
    """The Metadata of the photograph in `data`, which it keeps (what
    _memory.kept gives: no one changes it)."""
    # A photograph in memory has no path: its errors and its Metadata have
    # None for one, and its record no "path".
    context = _context.context(lang)
    with _memory.Buffer(data) as buffer, context.lock:
        opened, _, thumbnail_error = _open(context, None, None, thumbnail, buffer)
        found = context.thumbnail() if thumbnail and not thumbnail_error else None
        metadata = Metadata(None, lang, opened, context, None, found, thumbnail_error, photo=data)
        context.hold(metadata)
    return metadata


def record(path: PathName, lang: str = "en") -> dict[str, Any]:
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
            _, named = context.open(encoded, r.OPEN_ALL_METADATA)
        except OSError as error:
            return _errors.unopened(given, error.strerror or str(error)).to_dict()
        line = _parse.parsed(context.record(_parts(_WHOLE, named)))
    return line if named else {**_paths.record_fields(encoded), **line}


def fields_of(path: PathName, lang: str = "en") -> tuple[dict[str, Any], int]:
    """(the JSON line of the file at `path` without its entries, how many
    entries it has): what a catalogue's row is made of, at the cost of the
    record's fields alone. Only a language module that cannot be loaded
    raises."""
    try:
        metadata = _read_path(path, lang, False, reported=False)
    except _errors.ModuleError:
        raise
    except _errors.Error as error:
        return error.to_dict(), 0
    return metadata._with_path(_parse.parsed(metadata._fields_record())), metadata._count


def open_for_report(context: _context.Context, given: "str | bytes | None", content: _memory.Held,
                    capture: bool) -> str:
    """Opens the photograph in `content` (the bytes a Metadata read, of the
    file `given`) in `context` for a report (the context may have read other
    files since): why its thumbnail is left out, or "". The caller holds the
    context's lock."""
    with _memory.Buffer(content) as buffer:
        return _open(context, given, None, capture, buffer)[2]


def thumbnail_format(data: bytes | None) -> str | None:
    """"jpeg" or "tiff" by the thumbnail's first bytes; None for neither."""
    if data is None:
        return None
    if data[:2] == b"\xff\xd8":
        return "jpeg"
    if data[:4] in (b"II*\x00", b"MM\x00*"):
        return "tiff"
    return None


class Metadata(collections.abc.Mapping[str, Entry]):
    """What vkbcore.read found in a file.

    A read-only mapping of the entries by key: md["Model"],
    md.get("GPS:GPSLatitude"), "Make" in md, iteration over the keys in the
    order they first come, len(md) the number of keys. A key of several
    directories gives the first entry, IFD0's before the thumbnail's;
    "DIRECTORY:KEY" gives that directory's (Tiff or IFD0, Exif, GPS,
    Interop, Thumbnail or IFD1). Metadata compare by identity, not by
    content: dict(md) compares the entries.

    Its reports (write_csv, write_html, write_office) are of what it read,
    whatever became of the file since: a photograph read from memory keeps
    its bytes; a file read by its path keeps the bytes its first report
    read, and refuses that report (ReportError) when the file is no longer
    the one read.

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
                 "_entries", "_index", "_source", "_other_name", "_identity", "_photo", "__weakref__")

    # A mapping's == would compare every entry of two files: a Metadata is
    # one read of a file, equal to itself alone.
    __eq__ = object.__eq__
    __ne__ = object.__ne__
    __hash__ = object.__hash__

    path: "str | bytes | None"
    lang: str
    thumbnail: bytes | None
    thumbnail_kind: int | None
    thumbnail_error: str | None
    _count: int
    _fields: dict[str, Any] | None
    _whole: bytes | None
    _entries: list[Entry] | None
    _index: Index | None
    _source: _context.Context | None
    _other_name: bytes | None
    _identity: Identity | None
    _photo: _memory.Held | None

    def __init__(self, path: "str | bytes | None", lang: str, count: int, source: _context.Context | None,
                 other_name: bytes | None, thumbnail: tuple[int, bytes] | None, thumbnail_error: str,
                 identity: Identity | None = None, photo: _memory.Held | None = None) -> None:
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
        self._identity = identity  # the file's, as read() found it: see _content
        self._photo = photo  # the bytes read, once a report or read() had them

    # -- the record ---------------------------------------------------------

    def _keep(self, context: _context.Context) -> bytes:
        """Takes the whole record from `context`, which has this file open,
        unless it is taken; the caller holds its lock."""
        whole = self._whole
        if whole is None:
            whole = self._whole = context.record(_parts(_WHOLE, self._other_name is None))
            self._source = None
        return whole

    def _whole_record(self) -> bytes:
        if self._whole is None:
            source = self._source
            if source is not None:
                # Another thread may be using the context: its lock keeps the
                # file open until the record is taken.
                with source.lock:
                    return self._keep(source)
        # _keep sets it before it lets go of the context.
        return cast(bytes, self._whole)

    def _fields_record(self) -> bytes:
        """The record's fields without the entries: from the context while it
        has the file open, else cut from the whole record."""
        source = self._source
        if source is not None:
            with source.lock:
                if self._whole is None:
                    return source.record(_parts(_FIELDS, self._other_name is None))
        whole = self._whole_record()
        return whole[:whole.index(_ENTRIES_MEMBER)] + b"}"

    def _parsed_fields(self) -> dict[str, Any]:
        found = self._fields
        if found is None:
            found = self._fields = _parse.parsed(self._fields_record())
        return found

    def _with_path(self, line: dict[str, Any]) -> dict[str, Any]:
        if self._other_name is None:
            return line
        return {**_paths.record_fields(self._other_name), **line}

    # -- the fields -----------------------------------------------------------

    @property
    def entries(self) -> list[Entry]:
        found = self._entries
        if found is None:
            line = _parse.parsed(self._whole_record())
            order = line.get("byte_order")
            new = tuple.__new__
            found = self._entries = [new(Entry, (entry, order)) for entry in line["entries"]]
        return found

    @property
    def thumbnail_format(self) -> str | None:
        return thumbnail_format(self.thumbnail)

    # -- the mapping ----------------------------------------------------------

    def _lookup(self) -> Index:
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
        """{"datetime_original": ..., "make": ..., "gps": {"latitude": ...},
        "keywords": [...], "location": {"city": ...}}: the fields the file has."""
        summary = dict(self._parsed_fields()["summary"])
        for name, value in summary.items():
            # The caller's to change: no list or object of the record's own.
            if isinstance(value, dict):
                summary[name] = dict(value)
            elif isinstance(value, list):
                summary[name] = list(value)
        return summary

    def to_dict(self, raw: bool = True, entries: bool = True) -> dict[str, Any]:
        """The object of the line korbu --json writes for this file (and
        language): the same keys and values, by the same schema. Without
        `raw`, the entries lack their "raw" bytes; without `entries`, the
        line has the summary and the container's facts alone. The lean forms
        are taken as such from the library while the context still has the
        file open, and cost less to parse than the whole line."""
        if not entries:
            return _parse.shared_keys(self._with_path(_parse.parsed(self._fields_record())))
        if raw:
            return self._with_path(_parse.parsed(self._whole_record()))
        return self._with_path(self._line_without_raw())

    def _line_without_raw(self) -> dict[str, Any]:
        source = self._source
        if source is not None:
            with source.lock:
                if self._whole is None:
                    return _parse.parsed(source.record(_parts(_LEAN, self._other_name is None)))
        # The context has moved on: the whole record is cut down instead.
        line: dict[str, Any] = _parse.parsed(self._whole_record())
        for entry in line["entries"]:
            entry.pop("raw", None)
        return line

    # -- reports --------------------------------------------------------------

    def _report_content(self) -> _memory.Held:
        """The bytes read() read, for a report: _content.Changed when the file
        is no longer the one read and no report has kept them yet."""
        content = self._photo
        if content is None:
            # A photograph from memory has its bytes from read() on.
            path = cast("str | bytes", self.path)
            content = self._photo = _content.file_content(_paths.file_name(path)[1], self._identity)
        return content

    def _modified(self) -> int | None:
        """The file's modification time when it was read, in whole seconds;
        None in memory."""
        return self._identity.modified_ns // 1_000_000_000 if self._identity is not None else None

    def _write(self, place: PathName, style: str, encoding: str | None, name: "PathName | None") -> "str | bytes":
        return _reports.write(self, _context.context(self.lang), place, style, encoding, name)

    def write_csv(self, path: PathName, encoding: str | None = None, *,
                  name: "PathName | None" = None) -> "str | bytes":
        """Writes the CSV report: to `path`, or into `path`/<file>.csv when
        `path` is a folder. The path written; ReportError when it cannot be.
        `encoding` as korbu's --encoding (default "utf-8-bom"). `name` is
        what the report calls the photograph, its file name and folder
        (default: the path read, or "memory")."""
        return self._write(path, "csv", encoding, name)

    def write_html(self, folder: PathName, encoding: str | None = None,
                   *, name: "PathName | None" = None) -> "str | bytes":
        """Writes the HTML report to `folder`/<file>.htm, its thumbnail in a
        folder beside it. The path written. `encoding` default "utf-8";
        `name` as write_csv's."""
        return self._write(folder, "html", encoding, name)

    def write_office(self, folder: PathName, encoding: str | None = None,
                     *, name: "PathName | None" = None) -> "str | bytes":
        """Writes the office HTML report to `folder`/<file>.office.htm;
        `encoding` and `name` as write_html's."""
        return self._write(folder, "office", encoding, name)

    def __repr__(self) -> str:
        where = "in memory" if self.path is None else repr(_errors.quoted_path(self.path))
        fields = self._parsed_fields()
        summary = fields["summary"]
        camera = summary.get("model") or summary.get("make")
        return "<vkbcore.Metadata %s: %s, %d entries%s>" % (
            where, fields.get("container", "unknown"), self._count, ", %r" % camera if isinstance(camera, str) else "")
