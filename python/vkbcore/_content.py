"""The bytes a Metadata's reports are written from: the photograph as read()
found it.

The library writes a report from the file its context opened last, so each
report opens the photograph again, in memory (vkbContextOpenMemory): opened
again by its path, it would be the file as it is at the report, which may
have been replaced, rewritten or deleted since. A photograph read from
memory keeps its bytes. A file read by its path keeps its identity alone,
taken before the Open (so that a file replaced during the Open shows as
another); its first report reads it whole, if it is still the file read,
and the Metadata keeps those bytes for the reports after it. Reading every
file whole at read() would spare even the first report that check, but
costs 17 times the read itself on a camera's 2 to 5 MB files (123 us in
place of 7; 1.4 ms with the bytes kept) and holds megabytes in every
Metadata; the identity costs one stat, about 1 us.
"""

import os
import stat

# What tells a file from another, and from what it was: an edit in place that
# keeps the size and puts the modification time back still moves the change
# time, which no caller can set.
Identity = os.stat_result


class Changed(Exception):
    """The file is no longer the one read: why, in words."""


def identity(encoded: bytes) -> "Identity | None":
    """The identity of the file at `encoded`, or None where it cannot be had
    (the Open that follows then says why the file cannot be read)."""
    try:
        return os.stat(encoded)
    except (OSError, ValueError):
        return None


def _same(a: Identity, b: Identity) -> bool:
    return (a.st_dev, a.st_ino, a.st_size, a.st_mtime_ns, a.st_ctime_ns) == (
        b.st_dev, b.st_ino, b.st_size, b.st_mtime_ns, b.st_ctime_ns)


def _check(read: Identity, now: Identity) -> None:
    if (read.st_dev, read.st_ino) != (now.st_dev, now.st_ino):
        raise Changed("the file has been replaced by another since it was read")
    if not _same(read, now):
        raise Changed("the file has changed since it was read")


def file_content(encoded: bytes, read: "Identity | None") -> bytes:
    """The whole file at `encoded`, if it is still the one whose identity
    was `read`; Changed says why not."""
    if read is None or not stat.S_ISREG(read.st_mode):
        raise Changed("the file could not be examined when it was read")
    try:
        fd = os.open(encoded, os.O_RDONLY | os.O_CLOEXEC)
    except FileNotFoundError:
        raise Changed("the file has been deleted since it was read") from None
    except OSError as error:
        raise Changed("the file cannot be opened again: %s" % (error.strerror or error)) from None
    with open(fd, "rb", closefd=True) as source:
        _check(read, os.fstat(fd))
        try:
            data = source.read()
        except OSError as error:
            raise Changed("the file cannot be read again: %s" % (error.strerror or error)) from None
        # A writer may have been at work while it was read.
        _check(read, os.fstat(fd))
    if len(data) != read.st_size:
        raise Changed("the file has changed since it was read")
    return data
