"""What a file is, from its first bytes: the "container" of a JSON line, and
the words for a file the library found no Exif data in.

The library's result codes do not tell containers apart, so, as korbu does,
the file's signature is read here.
"""

import ctypes
import os
import stat

from . import _errors
from . import _records as r

SIGNATURE_BYTES = 16

# JPEG: start of image and the first byte of the next marker. TIFF: the
# byte order mark and 42 in that order.
_SIGNATURES = ((b"\xff\xd8\xff", "jpeg"), (b"II*\x00", "tiff"), (b"MM\x00*", "tiff"))


def _head(path, flags=0):
    """The first SIGNATURE_BYTES bytes of the file (fewer for a shorter one);
    None when it cannot be opened or read."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_CLOEXEC | flags)
    except OSError:
        return None
    try:
        return os.pread(fd, SIGNATURE_BYTES, 0)
    except OSError:
        return None
    finally:
        os.close(fd)


def container_of_signature(head):
    for signature, container in _SIGNATURES:
        if head.startswith(signature):
            return container
    return "unknown"


def container_of_file(path):
    """"jpeg", "tiff" or "unknown"; None when the file cannot be read."""
    head = _head(path)
    return None if head is None else container_of_signature(head)


def container_name(path):
    """The container a file without Exif data is ("PNG", "WebP", "JPEG XL",
    "CR3", "AVIF", "HEIF"); empty for anything else."""
    b = _head(path, os.O_NONBLOCK)
    if not b:
        return ""
    if b.startswith(b"\x89PNG\r\n\x1a\n"):
        return "PNG"
    if b.startswith(b"RIFF") and b[8:12] == b"WEBP":
        return "WebP"
    if b.startswith(b"\x00\x00\x00\x0cJXL \r\n\x87\n") or b.startswith(b"\xff\x0a"):
        return "JPEG XL"
    if b[4:8] == b"ftyp":
        if b[8:12] == b"crx ":
            return "CR3"
        if b[8:11] == b"avi":
            return "AVIF"
        return "HEIF"
    return ""


_START_OF_IMAGE, _START_OF_SCAN, _APP1 = 0xD8, 0xDA, 0xE1
# Far more segments than any camera or editor writes before the scan.
_SEGMENT_LIMIT = 4096


def is_jpeg_without_exif(path):
    """A JPEG file whose segments up to the scan hold no Exif APP1 segment."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC)
    except OSError:
        return False
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            return False

        def read(at, n):
            data = os.pread(fd, n, at)
            return data if len(data) == n else None

        soi = read(0, 2)
        if soi != b"\xff\xd8":
            return False
        at = 2
        for _ in range(_SEGMENT_LIMIT):
            # 0xFF, perhaps fill bytes 0xFF, then the marker.
            marker = read(at, 2)
            if marker is None or marker[0] != 0xFF:
                return False
            if marker[1] == 0xFF:
                at += 1
                continue
            if marker[1] == _START_OF_SCAN:
                return True
            if marker[1] == 0x01 or 0xD0 <= marker[1] <= 0xD7:  # TEM, RST0-7: no length
                at += 2
                continue
            length = read(at + 2, 2)
            if length is None:
                return False
            size = length[0] << 8 | length[1]
            if size < 2:
                return False
            if marker[1] == _APP1 and size >= 8 and read(at + 4, 6) == b"Exif\x00\x00":
                return False  # it has Exif: whatever the library refused, it was not the lack of it
            at += 2 + size
        return False
    except OSError:
        return False
    finally:
        os.close(fd)


_libc = None


def _access_errno(path):
    """0 when the file is readable, else the errno of access(2)."""
    global _libc
    if _libc is None:
        _libc = ctypes.CDLL(None, use_errno=True)
        _libc.access.argtypes = [ctypes.c_char_p, ctypes.c_int]
    ctypes.set_errno(0)
    if _libc.access(path, os.R_OK) == 0:
        return 0
    return ctypes.get_errno()


def unread_message(path, code):
    """Why the file at `path` (bytes) could not be opened with `code`, as
    korbu's JSON line and its message on standard error say it."""
    if code == r.E_NOT_EXIF:
        container = container_name(path)
        if container or is_jpeg_without_exif(path):
            return _errors.coded("is a %s file without Exif data" % (container or "JPEG"), code)
    if code == r.E_FAILED:
        error = _access_errno(path)
        if error:
            return _errors.coded("cannot be opened: " + os.strerror(error), code)
    return _errors.coded(_errors.result_message(code), code)
