"""Report writing: the CSV, HTML and office HTML reports of a file, with
korbu's defaults (the same names, request fields, encodings and page
layout), written by the library from the file it has open: the bytes the
Metadata read, opened again in memory (see _content), and the name, size
and time the file had when it was read.

The request records hold bytes: paths are taken as their bytes, texts are
UTF-8.
"""

import ctypes
import os
import tempfile
import time
import warnings
from typing import TYPE_CHECKING, Iterable, NoReturn, Sequence

from . import _content
from . import _errors
from . import _records as r
from . import _thumbnail_image
from ._entry import DIRECTORY_NAMES, Entry
from ._form_sections import FORM_SECTIONS
from ._paths import PathName

if TYPE_CHECKING:
    from ._context import Context
    from ._memory import Held
    from ._metadata import Metadata

VERSION = "4.1600.14032"
GENERATOR = ("vkbcore for Python " + VERSION).encode()
FOOTER = b"Written by vkbcore for Python " + VERSION.encode()

HTML_FORM, OFFICE_FORM = 64000, 64001

# --encoding of korbu: the name and its encoding parameter.
ENCODINGS = {
    "utf-8": r.ENCODING_UTF8 | r.ENCODING_NO_BOM,
    "utf-8-bom": r.ENCODING_UTF8,
    "utf-16le": r.ENCODING_UTF16LE,
    "utf-16be": r.ENCODING_UTF16BE,
    "ansi": r.ENCODING_ANSI,
}
# The CSV file with a mark (so that spreadsheets read it as UTF-8), the pages
# without one (they declare their charset and some tools refuse a mark).
CSV_ENCODING = "utf-8-bom"
HTML_ENCODING = "utf-8"

HEADINGS = (b"Directory", b"Tag", b"Name", b"Value")
JAPANESE_HEADINGS = tuple(s.encode() for s in ("ディレクトリ", "タグ", "名前", "値"))

_TAG_MAKE, _TAG_MODEL, _TAG_DATE_TIME, _TAG_DATE_TIME_ORIGINAL = 0x010F, 0x0110, 0x0132, 0x9003
_ASCII = 2
_TAG_IMAGE_WIDTH, _TAG_IMAGE_LENGTH = 0x0100, 0x0101


class ReportWarning(UserWarning):
    """A report was written, but not quite as asked: without its thumbnail,
    or with a TIFF thumbnail linked as TIFF."""


class _TooLong(Exception):
    pass


def _put(record: ctypes.Structure, name: str, text: bytes, index: int | None = None) -> None:
    """Copies `text` with its NUL into the text field `name` of `record` (its
    row `index` for a table of texts); _TooLong when it does not fit whole.
    (ctypes hands a char array field out as bytes, not as the field: the
    field is written at its offset.)"""
    field = getattr(type(record), name)
    address, size = ctypes.addressof(record) + field.offset, field.size
    if index is not None:
        rows = dict(record._fields_)[name]._length_
        if not 0 <= index < rows:
            raise IndexError("%s has %d rows" % (name, rows))
        size //= rows
        address += index * size
    if len(text) >= size:
        raise _TooLong()
    ctypes.memset(address, 0, size)
    ctypes.memmove(address, text, len(text))


def escape_html(text: bytes) -> bytes:
    return (text.replace(b"&", b"&amp;").replace(b"<", b"&lt;").replace(b">", b"&gt;")
            .replace(b'"', b"&quot;"))


class Facts:
    """What the reports say about the source file."""

    def __init__(self, encoded: bytes, size: int, modified: int | None, entries: Iterable[Entry]) -> None:
        """`encoded`: the photograph's name as the report gives it; `size`:
        its bytes; `modified`: the file's time as it was read, None for a
        photograph read from memory (its rows are left out)."""
        self.path = encoded
        slash = encoded.rfind(b"/")
        self.file_name = encoded if slash < 0 else encoded[slash + 1:]
        self.folder = b"." if slash < 0 else (b"/" if slash == 0 else encoded[:slash])
        self.size = size
        self.modified_utc = None if modified is None else time.strftime(
            "%Y-%m-%dT%H:%M:%SZ", time.gmtime(modified)).encode()
        # The first of each, whatever its directory: IFD0 comes before the
        # thumbnail directory. The stored bytes, up to the first NUL: the
        # pages carry a camera's text as it is.
        found: dict[int, bytes] = {}
        for entry in entries:
            tag = entry.tag
            if tag in (_TAG_MAKE, _TAG_MODEL, _TAG_DATE_TIME, _TAG_DATE_TIME_ORIGINAL) and entry.type.code == _ASCII:
                if not found.get(tag):
                    found[tag] = entry.raw.split(b"\x00", 1)[0].rstrip(b" ")
        self.make = found.get(_TAG_MAKE, b"")
        self.model = found.get(_TAG_MODEL, b"")
        captured = found.get(_TAG_DATE_TIME_ORIGINAL) or found.get(_TAG_DATE_TIME) or b""
        # An Exif date, 2008:05:30 15:56:01, as pages write dates.
        if len(captured) >= 10 and captured[4:5] == b":" and captured[7:8] == b":":
            captured = captured[:4] + b"-" + captured[5:7] + b"-" + captured[8:]
        self.captured = captured

    def camera(self) -> bytes:
        if not self.make:
            return self.model
        if not self.model or self.model.startswith(self.make):
            return self.model or self.make
        return self.make + b" " + self.model


def csv_name(facts: Facts) -> bytes:
    return facts.file_name + b".csv"


def html_name(facts: Facts) -> bytes:
    return facts.file_name + b".htm"


def office_name(facts: Facts) -> bytes:
    return facts.file_name + b".office.htm"


def _fill_csv(facts: Facts, folder: bytes, file_name: bytes, request: r.CsvReportRequest) -> None:
    _put(request, "folder", folder)
    _put(request, "fileName", file_name)
    for i, name in enumerate(DIRECTORY_NAMES):
        _put(request, "kindNames", name.encode(), i)
    rows = ((b"File Name", facts.file_name), (b"Folder", facts.folder), (b"Size", b"%d" % facts.size),
            (b"Modified", facts.modified_utc), (b"Camera", facts.camera()),
            (b"Captured", facts.captured), (b"Generator", GENERATOR))
    headers = [(label, value) for label, value in rows if value is not None]
    for i, (label, value) in enumerate(headers):
        _put(request, "headerLabels", label, i)
        _put(request, "headerValues", value, i)
    request.headerCount = len(headers)


def _fill_common(facts: Facts, folder: bytes, file_name: bytes, japanese: bool, html: r.HtmlReportRequest) -> None:
    _put(html, "folder", folder)
    _put(html, "fileName", file_name)
    layout = (1, 2, 3, 4, 15, 25)
    for i, part in enumerate(layout):
        html.layout[i] = part
    html.layoutCount = len(layout)
    _put(html, "title", escape_html(facts.file_name) + " \u2013 Exif".encode())
    _put(html, "header1", escape_html(facts.file_name))
    # The subtitle says what was photographed with, and when: the file's own
    # time is only when it was last copied or edited.
    camera, captured = escape_html(facts.camera()), escape_html(facts.captured)
    _put(html, "header2", camera + captured if not camera or not captured else camera + b", " + captured)
    html.propertyCount = 2
    _put(html, "propertyNames", b"generator", 0)
    _put(html, "propertyValues", GENERATOR, 0)
    _put(html, "propertyNames", b"description", 1)
    _put(html, "propertyValues", b"Exif metadata of " + escape_html(facts.path), 1)
    for i, heading in enumerate(JAPANESE_HEADINGS if japanese else HEADINGS):
        _put(html, "columnHeadings", heading, i)
    for i, name in enumerate(DIRECTORY_NAMES):
        _put(html, "kindNames", name.encode(), i)
    # Lower line 0 is placed as it stands: a row of its own below the entries.
    _put(html, "lowerLines", b'<tr><td colspan="4">' + escape_html(facts.folder + b"/" + facts.file_name) +
         b", %d bytes</td></tr>" % facts.size, 0)
    _put(html, "footer", FOOTER)


def _fill_office(facts: Facts, folder: bytes, file_name: bytes, japanese: bool,
                 request: r.OfficeReportRequest) -> None:
    _fill_common(facts, folder, file_name, japanese, request.html)
    properties = ((b"Title", escape_html(facts.file_name)), (b"Subject", b"Exif metadata"),
                  (b"LastSaved", facts.modified_utc))
    documents = [(name, value) for name, value in properties if value is not None]
    for i, (name, value) in enumerate(documents):
        _put(request, "documentPropertyNames", name, i)
        _put(request, "documentPropertyValues", value, i)
    request.documentPropertyCount = len(documents)
    custom = [(b"SourceFile", b"string", escape_html(facts.path)),
              (b"SourceSize", b"float", b"%d" % facts.size)]
    if facts.modified_utc is not None:
        custom.append((b"SourceModified", b"dateTime.tz", facts.modified_utc))
    if facts.camera():
        custom.append((b"Camera", b"string", escape_html(facts.camera())))
    for i, (name, type_name, value) in enumerate(custom):
        _put(request, "customPropertyNames", name, i)
        _put(request, "customPropertyTypes", type_name, i)
        _put(request, "customPropertyValues", value, i)
    request.customPropertyCount = len(custom)


# The types a thumbnail's size is given in: SHORT, LONG, SLONG.
_SIZE_TYPES = (3, 4, 9)


def thumbnail_directory_size(entries: Iterable[Entry]) -> tuple[int, int]:
    """The size of a rebuilt TIFF thumbnail as the thumbnail directory says it:
    the first value of its last ImageWidth and ImageLength entries when they
    are SHORT, LONG or SLONG; 0 for a dimension no such entry gives."""
    size = [0, 0]
    for entry in entries:
        if entry.directory.id != r.KIND_THUMBNAIL or entry.tag not in (_TAG_IMAGE_WIDTH, _TAG_IMAGE_LENGTH):
            continue
        values = entry.values if entry.type.code in _SIZE_TYPES else None
        first = values[0] if isinstance(values, list) and values else 0
        size[0 if entry.tag == _TAG_IMAGE_WIDTH else 1] = first if isinstance(first, int) else 0
    return size[0], size[1]


class _StagedThumbnail:
    """The open file's thumbnail as a page shows it, in a temporary file for
    the library to copy beside the page: a JPEG as it is, a TIFF as PNG (or as
    it is, with a note, when it cannot be converted)."""

    path: bytes | None
    name: bytes | None
    size: tuple[int, int]

    def __init__(self, context: "Context", entries: Sequence[Entry]) -> None:
        self.path = self.name = None
        self.size = (0, 0)
        self.note = self.missing = ""
        found = context.thumbnail()
        if found is None:
            return
        kind, data = found
        form = _thumbnail_image.image_format(data)
        size: tuple[int, int]
        if form == _thumbnail_image.JPEG:
            name = "thumbnail.jpg"
            size = _thumbnail_image.jpeg_frame_size(data) or (0, 0)
        elif form == _thumbnail_image.TIFF:
            try:
                data, size = _thumbnail_image.tiff_to_png(data)
                name = "thumbnail.png"
            except ValueError as why:
                self.note = "its TIFF thumbnail cannot be converted to PNG (%s); the page links it as TIFF" % why
                name = "thumbnail.tif"
                # A rebuilt TIFF holds the thumbnail directory's entries: its size is theirs.
                size = thumbnail_directory_size(entries) if kind == r.THUMBNAIL_TIFF else (0, 0)
        else:
            # A stream of another compression: copied, not measured.
            name = "thumbnail" + _thumbnail_image.extension(kind, data)
            size = (0, 0)
        try:
            fd, path = tempfile.mkstemp(prefix="vkbcore-thumbnail-")
            with os.fdopen(fd, "wb") as staged:
                self.path = os.fsencode(path)
                staged.write(data)
        except OSError as error:
            self.note = ""
            self.missing = "the thumbnail cannot be staged: %s" % error
            self.remove()
            return
        self.name, self.size = name.encode(), size

    def put(self, html: r.HtmlReportRequest) -> None:
        if self.name is None:
            return
        html.thumbnailWidth, html.thumbnailHeight = self.size
        assert self.path is not None, "staged with its name"
        _put(html, "thumbnailSource", self.path)
        _put(html, "thumbnailName", self.name)

    def remove(self) -> None:
        if self.path is not None:
            try:
                os.unlink(self.path)
            except OSError:
                pass
            self.path = None


def _encoding(name: str | None, default: str) -> int:
    name = default if name is None else name
    if name not in ENCODINGS:
        raise ValueError("vkbcore: unknown report encoding %r; give one of %s" % (name, ", ".join(ENCODINGS)))
    return ENCODINGS[name]


def _fail(source: "str | bytes | None", code: int, what: str, message: str | None = None) -> NoReturn:
    raise _errors.ReportError(source, code, "the %s cannot be written: %s" % (
        what, _errors.coded(message or _errors.result_message(code), code)))


def _target(place: PathName, default_name: bytes | None) -> tuple[bytes, bytes]:
    """(output folder, report file name) as bytes, for `place`, a folder or
    (when `default_name` is None) the report file itself."""
    encoded = os.fsencode(os.fspath(place))
    if default_name is not None:
        return encoded, default_name
    slash = encoded.rfind(b"/")
    return (b"." if slash < 0 else encoded[:slash] or b"/"), encoded[slash + 1:]


def _joined(folder: bytes, name: bytes, like: "str | bytes") -> "str | bytes":
    joined = folder + b"/" + name
    return joined if isinstance(like, bytes) else os.fsdecode(joined)


# What a photograph read from memory is called in its reports, unless the
# caller names it.
MEMORY_NAME = b"memory"


def report_name(name: "PathName | None", path: "str | bytes | None") -> bytes:
    """The name a report gives the photograph, as bytes: `name`, else the
    path read, else MEMORY_NAME. ValueError for a name with no file name in
    it or a NUL."""
    if name is None:
        return MEMORY_NAME if path is None else os.fsencode(path)
    encoded = os.fsencode(os.fspath(name))
    if b"\x00" in encoded:
        raise ValueError("vkbcore: a report's name holds a NUL byte")
    if not encoded or encoded.endswith(b"/"):
        raise ValueError("vkbcore: a report's name needs a file name, not %r" % (name,))
    return encoded


def write(metadata: "Metadata", context: "Context", place: PathName, style: str, encoding: str | None,
          name: "PathName | None") -> "str | bytes":
    """Writes one report of `metadata`'s photograph, called `name` (or by
    its path); the path of the file written."""
    given = metadata.path
    what = {"csv": "CSV report", "html": "HTML report", "office": "office report"}[style]
    parameter = _encoding(encoding, CSV_ENCODING if style == "csv" else HTML_ENCODING)
    called = report_name(name, given)
    # Said outside the handler: the report's error is not one of Changed.
    changed: str | None = None
    try:
        content = metadata._report_content()
    except _content.Changed as why:
        changed = "%s; read it again to report on it as it is now" % why
    if changed is not None:
        _fail(given, r.E_FAILED, what, changed)
    # Taken before the context's lock: they may come from another thread's
    # context, whose lock is then taken alone.
    entries = metadata.entries
    facts = Facts(called, len(content), metadata._modified(), entries)
    with context.lock:
        return _write_open(metadata, content, facts, entries, context, place, style, what, parameter)


def _write_open(metadata: "Metadata", content: "Held", facts: Facts, entries: Sequence[Entry], context: "Context",
                place: PathName, style: str, what: str, parameter: int) -> "str | bytes":
    from ._metadata import open_for_report
    given = metadata.path
    pages = style != "csv"
    thumbnail_problem = open_for_report(context, given, content, capture=pages)

    like = os.fspath(place)
    if style == "csv":
        folder, name = _target(place, csv_name(facts) if os.path.isdir(place) else None)
    else:
        folder, name = _target(place, html_name(facts) if style == "html" else office_name(facts))

    staged = None
    request: r.CsvReportRequest | r.HtmlReportRequest | r.OfficeReportRequest
    try:
        if style == "csv":
            request = r.CsvReportRequest()
            _fill_csv(facts, folder, name, request)
            command = r.STYLE_CSV
        else:
            form = OFFICE_FORM if style == "office" else HTML_FORM
            total, slots = FORM_SECTIONS[("Japanese" if metadata.lang == "ja" else "English", form)]
            template = r.HtmlFormRequest(form, total, (ctypes.c_int32 * r.TEMPLATE_SLOTS)(*slots))
            code = context.begin(r.CMD_LOAD_HTML_TEMPLATE, ctypes.byref(template))
            if code != 0:
                _fail(given, code, what)
            staged = _StagedThumbnail(context, entries)
            if style == "office":
                request = r.OfficeReportRequest()
                _fill_office(facts, folder, name, metadata.lang == "ja", request)
                staged.put(request.html)
                command = r.STYLE_OFFICE
            else:
                request = r.HtmlReportRequest()
                _fill_common(facts, folder, name, metadata.lang == "ja", request)
                staged.put(request)
                command = r.STYLE_HTML
        code = context.begin(r.CMD_WRITE_REPORT | command | r.encoding_parameter(parameter),
                             ctypes.byref(request))
    except _TooLong:
        _fail(given, r.E_FAILED, what, "a path or text is too long for the report request")
    finally:
        if staged is not None:
            staged.remove()
    if code != 0:
        _fail(given, code, what)
    written = _joined(folder, name, like)
    missing = thumbnail_problem or (staged.missing if staged is not None else "")
    source = os.fsdecode(facts.path)
    if missing:
        warnings.warn("%s: the %s was written to %s without its thumbnail: %s" % (
            source, what, os.fsdecode(written), missing), ReportWarning, stacklevel=5)
    elif staged is not None and staged.note:
        warnings.warn("%s: %s" % (source, staged.note), ReportWarning, stacklevel=5)
    return written
