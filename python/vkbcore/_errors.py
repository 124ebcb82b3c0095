"""The exceptions of vkbcore, and the words for the result codes of reports.

A file that cannot be read is told in the words of its record (the
library's message, which korbu writes too), so that it reads the same in
its JSON line and in the exception Python raises for it.
"""

import os
from typing import Any

# The longest path a message quotes whole: a longer one is cut in its middle,
# so that a name made of a file's bytes cannot fill a log.
_QUOTED_PATH = 160

from . import _parse
from . import _records as r

# What the codes a report command returns mean, in the words korbu uses. The
# codes of an Open come with their words in the file's record.
_MESSAGES = {
    r.E_FAILED: "cannot be opened, or its TIFF header cannot be read",
    r.E_NO_MEMORY: "is too large to hold in memory, or has more than seven directories",
    r.E_NO_MODULE: "no language module is loaded",
    r.E_MODULE: "the language module cannot be loaded",
    r.E_NO_THUMBNAIL: "has no thumbnail",
    r.E_THUMBNAIL_MEMORY: "its thumbnail is too large to hold in memory",
    r.E_COMPANION: "the folder for the report's thumbnail cannot be made",
    r.E_REPORT_FILE: "the report file cannot be written",
}


def quoted_path(path: "str | bytes") -> str:
    """`path` (str or bytes) as a message quotes it: whole when short, else
    its beginning and end around an ellipsis."""
    text = os.fsdecode(path)
    if len(text) <= _QUOTED_PATH:
        return text
    half = _QUOTED_PATH // 2
    return "%s...%s" % (text[:half], text[-half:])


def result_message(code: int) -> str:
    """The words for a report's result code; "failed" for a code without words of its own."""
    return _MESSAGES.get(code, "failed")


def coded(message: str, code: int) -> str:
    """A message followed by its code, as korbu writes it."""
    return "%s (error %d)" % (message, code)


class Error(Exception):
    """A file that could not be read, or a report that could not be written.

    `code` is the library's result code (negative), `path` the file as it was
    given, `message` what went wrong in words (the "message" of the file's
    JSON line).
    """

    def __init__(self, path: "str | bytes | None", code: int, message: str) -> None:
        self.path = path
        self.code = code
        self.message = message
        self._line: bytes | None = None  # the record of the failed Open, as JSON
        self._path_fields: dict[str, str] | None = None  # its "path" and "path_hex" when the record lacks them
        super().__init__(message if path is None else "%s: %s" % (quoted_path(path), message))

    # Exception pickles its args alone, the one text, which this __init__
    # cannot take back: an error sent from a worker process would fail to
    # unpickle there and leave the pool waiting. The record goes with it, so
    # that to_dict() reads the same on the other side.
    def __reduce__(self) -> tuple[type["Error"], tuple[Any, ...], dict[str, Any]]:
        return type(self), (self.path, self.code, self.message), {
            "_line": self._line, "_path_fields": self._path_fields}

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Error):
            return NotImplemented
        return (type(self), self.path, self.code, self.message) == (
            type(other), other.path, other.code, other.message)

    def __hash__(self) -> int:
        return hash((type(self), self.path, self.code, self.message))

    def to_dict(self) -> dict[str, Any]:
        """The JSON line korbu --json writes for this failed file."""
        if self._line is not None:
            record: dict[str, Any] = _parse.parsed(self._line)
            return {**self._path_fields, **record} if self._path_fields else record
        # A file the library was never handed: its line is made here.
        line: dict[str, Any] = {**_path_fields(self.path)} if self.path is not None else {}
        line.update(result={"code": self.code, "message": self.message}, summary={}, entries=[])
        return line


class UnreadableFileError(Error):
    """The file cannot be opened or read (-1)."""


class BadTiffHeaderError(Error):
    """An Exif segment whose TIFF header is not valid (-102)."""


class NotExifError(Error):
    """A file without Exif data, or of a kind whose Exif is not read (-103)."""


class TooLargeError(Error):
    """Too large to hold in memory, or more than seven directories (-104, -300)."""


class ModuleError(Error):
    """The language module cannot be loaded (-106, -107)."""


class ReportError(Error):
    """A report that could not be written (-1, -400 to -406)."""


_READING_ERRORS = {
    r.E_FAILED: UnreadableFileError,
    r.E_BAD_TIFF_HEADER: BadTiffHeaderError,
    r.E_NOT_EXIF: NotExifError,
    r.E_NO_MEMORY: TooLargeError,
    r.E_THUMBNAIL_MEMORY: TooLargeError,
    r.E_NO_MODULE: ModuleError,
    r.E_MODULE: ModuleError,
}


def reading_error(path: "str | bytes | None", code: int, message: str) -> Error:
    """The exception for a file that could not be read with `code`."""
    return _READING_ERRORS.get(code, Error)(path, code, message)


def failed_open(path: "str | bytes | None", record: bytes, path_fields: dict[str, str] | None = None) -> Error:
    """The exception for a failed Open of the file `path`, from its record
    (JSON bytes, whole): the record's code and message, and the record as
    the error's line, with `path_fields` first when the record has no path."""
    result = _parse.parsed(record)["result"]
    error = reading_error(path, result["code"], result["message"])
    error._line = record
    error._path_fields = path_fields
    return error


def unopened(path: "str | bytes", reason: str) -> UnreadableFileError:
    """The exception for a file this package could not even hand to the
    library: UnreadableFileError, "cannot be opened: `reason`"."""
    return UnreadableFileError(path, r.E_FAILED, coded("cannot be opened: " + reason, r.E_FAILED))


def _path_fields(path: "str | bytes") -> dict[str, str]:
    from . import _paths
    try:
        encoded = os.fsencode(path)
    except UnicodeEncodeError:
        # A str no file name can be: its characters as the writer would have
        # them, each code unit that is no character replaced.
        encoded = path.encode("utf-8", "surrogatepass") if isinstance(path, str) else path
    return _paths.record_fields(encoded)
