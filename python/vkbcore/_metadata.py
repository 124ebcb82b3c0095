"""Reading a file: vkbcore.read, its Metadata, and the JSON line of any file."""

from . import _containers
from . import _context
from . import _errors
from . import _json_line
from . import _paths
from . import _records as r
from . import _reports
from . import _summary


def _open(context, given, encoded, capture):
    """Opens the file in `context`: (its number of entries, why its thumbnail
    was left out or ""). A file whose thumbnail alone cannot be read is
    opened again without it, so that its entries are not lost."""
    opened = context.open(encoded, r.CAPTURE_THUMBNAIL if capture else 0)
    if capture and opened == r.E_THUMBNAIL_READ:
        again = context.open(encoded, 0)
        if again >= 0:
            return again, _errors.coded(_errors.result_message(opened), opened)
    if opened < 0:
        raise _errors.reading_error(given, opened, _containers.unread_message(encoded, opened))
    return opened, ""


def read(path, lang="en", thumbnail=False):
    """The metadata of the photograph at `path` (str, bytes or os.PathLike),
    with names and value texts in `lang` ("en" or "ja"), and its thumbnail
    when `thumbnail`. Raises vkbcore.Error (NotExifError,
    UnreadableFileError, ...) when the file cannot be read."""
    given, encoded = _paths.file_name(path)
    context = _context.context(lang)
    opened, thumbnail_error = _open(context, given, encoded, thumbnail)
    entries = context.entries(given) if opened > 0 else []
    found = context.thumbnail() if thumbnail and not thumbnail_error else None
    return Metadata(given, lang, entries, found, thumbnail_error)


def record(path, lang="en"):
    """korbu's JSON line of the file at `path`, as a dict: Metadata.to_dict()
    for a file read, Error.to_dict() for one that could not be read (its
    code and message, no entries). Only a language module that cannot be
    loaded raises."""
    try:
        return read(path, lang).to_dict()
    except _errors.ModuleError:
        raise
    except _errors.Error as error:
        return error.to_dict()


def open_for_report(context, metadata, capture):
    """Opens `metadata`'s file again in `context` for a report (the context may
    have read other files since): why its thumbnail is left out, or ""."""
    given = metadata.path
    _, encoded = _paths.file_name(given)
    return _open(context, given, encoded, capture)[1]


class Metadata:
    """What vkbcore.read found in a file.

    path            the path as given (through os.fspath)
    lang            the language of the names and value texts
    entries         the entries, Entry each, in the library's order (IFD0,
                    Exif, Interoperability, GPS, IFD1)
    byte_order      "II" or "MM", the order of the entries' raw bytes; None
                    without entries
    summary         the facts people search by, as in the JSON line
    thumbnail       the thumbnail's bytes (read with thumbnail=True), or None
    thumbnail_kind  1 for a TIFF the library rebuilt, else the stored
                    stream's compression (6: JPEG); None without a thumbnail
    thumbnail_error why the thumbnail was left out although asked for (it
                    cannot be read), or None
    """

    __slots__ = ("path", "lang", "entries", "thumbnail", "thumbnail_kind", "thumbnail_error", "_summary")

    def __init__(self, path, lang, entries, thumbnail, thumbnail_error):
        self.path = path
        self.lang = lang
        self.entries = entries
        self.thumbnail_kind, self.thumbnail = thumbnail if thumbnail is not None else (None, None)
        self.thumbnail_error = thumbnail_error or None
        self._summary = None

    @property
    def byte_order(self):
        return self.entries[0].byte_order if self.entries else None

    def _flat_summary(self):
        if self._summary is None:
            self._summary = _summary.collect([(e[0], e[1], e[5], e[6], e[7], e[4]) for e in self.entries])
        return self._summary

    @property
    def summary(self):
        """{"datetime_original": ..., "make": ..., "gps": {"latitude": ...}}:
        the fields the file has."""
        return _summary.nested(self._flat_summary())

    def to_dict(self):
        """The object of the line korbu --json writes for this file (and
        language): the same keys and values, by the same schema."""
        return _json_line.success(self.path, self.entries, self._flat_summary())

    def _write(self, place, style, encoding):
        return _reports.write(self, _context.context(self.lang), place, style, encoding)

    def write_csv(self, path, encoding=None):
        """Writes the CSV report: to `path`, or into `path`/<file>.csv when
        `path` is a folder. The path written; ReportError when it cannot be.
        `encoding` as korbu's --encoding (default "utf-8-bom")."""
        return self._write(path, "csv", encoding)

    def write_html(self, folder, encoding=None):
        """Writes the HTML report to `folder`/<file>.htm, its thumbnail in a
        folder beside it. The path written. `encoding` default "utf-8"."""
        return self._write(folder, "html", encoding)

    def write_office(self, folder, encoding=None):
        """Writes the office HTML report to `folder`/<file>.office.htm."""
        return self._write(folder, "office", encoding)

    def __repr__(self):
        return "<vkbcore.Metadata %r: %d entries>" % (self.path, len(self.entries))
