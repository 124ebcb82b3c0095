"""The exceptions of vkbcore, and the library's result codes in words.

The words are korbu's, so that a failed file reads the same in its JSON
line and in the exception Python raises for it.
"""

import os

from . import _records as r

# What each result code means, in the words korbu uses after a file's name.
_MESSAGES = {
    r.E_FAILED: "cannot be opened, or its TIFF header cannot be read",
    r.E_THUMBNAIL_READ: "its thumbnail lies outside the file",
    r.E_BAD_TIFF_HEADER: "its Exif segment holds no valid TIFF header",
    r.E_NOT_EXIF: "is neither a JPEG file with Exif data nor a TIFF file",
    r.E_NO_MEMORY: "is too large to hold in memory, or has more than seven directories",
    r.E_NO_MODULE: "no language module is loaded",
    r.E_MODULE: "the language module cannot be loaded",
    r.E_NO_THUMBNAIL: "has no thumbnail",
    r.E_THUMBNAIL_MEMORY: "its thumbnail is too large to hold in memory",
    r.E_COMPANION: "the folder for the report's thumbnail cannot be made",
    r.E_REPORT_FILE: "the report file cannot be written",
}


def result_message(code):
    """The words for a result code; "failed" for a code without words of its own."""
    return _MESSAGES.get(code, "failed")


def coded(message, code):
    """A message followed by its code, as korbu writes it."""
    return "%s (error %d)" % (message, code)


class Error(Exception):
    """A file that could not be read, or a report that could not be written.

    `code` is the library's result code (negative), `path` the file as it was
    given, `message` what went wrong in words (the "message" of the file's
    JSON line).
    """

    def __init__(self, path, code, message):
        self.path = path
        self.code = code
        self.message = message
        super().__init__(message if path is None else "%s: %s" % (os.fsdecode(path), message))

    def to_dict(self):
        """The JSON line korbu --json writes for this failed file."""
        from . import _json_line
        return _json_line.failure(self.path, self.code, self.message)


class UnreadableFileError(Error):
    """The file cannot be opened or read (-1)."""


class BadTiffHeaderError(Error):
    """An Exif segment whose TIFF header is not valid (-102)."""


class NotExifError(Error):
    """Neither JPEG with Exif data nor a TIFF file (-103)."""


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


def reading_error(path, code, message):
    """The exception for a file that could not be read with `code`."""
    return _READING_ERRORS.get(code, Error)(path, code, message)
