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
Metadata; the identity costs one stat, under 2 us (see _identity).
"""

import os
import stat

from ._identity import Identity, from_stat


class Changed(Exception):
    """The file is no longer the one read: why, in words."""


def _check(read: Identity, now: Identity) -> None:
    if (read.device, read.inode) != (now.device, now.inode):
        raise Changed("the file has been replaced by another since it was read")
    if read != now:
        raise Changed("the file has changed since it was read")


def file_content(encoded: bytes, read: "Identity | None") -> bytes:
    """The whole file at `encoded`, if it is still the one whose identity
    was `read`; Changed says why not."""
    if read is None or not stat.S_ISREG(read.mode):
        raise Changed("the file could not be examined when it was read")
    try:
        fd = os.open(encoded, os.O_RDONLY | os.O_CLOEXEC)
    except FileNotFoundError:
        raise Changed("the file has been deleted since it was read") from None
    except OSError as error:
        raise Changed("the file cannot be opened again: %s" % (error.strerror or error)) from None
    with open(fd, "rb", closefd=True) as source:
        _check(read, from_stat(os.fstat(fd)))
        try:
            data = source.read()
        except OSError as error:
            raise Changed("the file cannot be read again: %s" % (error.strerror or error)) from None
        # A writer may have been at work while it was read.
        _check(read, from_stat(os.fstat(fd)))
    if len(data) != read.size:
        raise Changed("the file has changed since it was read")
    return data
