"""The photographs inside a folder tree, found as `korbu -r` finds them: in
name order (of the names' bytes), subfolders where their names fall,
symbolic links to folders not followed, regular files with a photograph's
extension only."""

import os
from typing import AnyStr, Callable, Iterator

# JPEG and TIFF; the containers phones and the web use; raw files; the
# videos of a phone's camera roll, read as photos are.
PHOTO_EXTENSIONS = frozenset((
    ".jpg", ".jpeg", ".jpe", ".jfif", ".tif", ".tiff", ".heic", ".heif", ".hif", ".avif", ".png", ".webp",
    ".jxl", ".dng", ".cr2", ".cr3", ".nef", ".nrw", ".arw", ".orf", ".rw2", ".pef", ".srw",
    ".mp4", ".mov", ".m4v", ".3gp"))


def has_photo_extension(name: "str | bytes") -> bool:
    """Whether a file name (str or bytes) ends in a photograph's extension, in any case."""
    name = os.fsdecode(name)
    dot = name.rfind(".")
    if dot <= 0:
        return False
    # Only ASCII letters change case, as in korbu.
    return name[dot:].translate(_LOWER) in PHOTO_EXTENSIONS


_LOWER = {c: c + 32 for c in range(ord("A"), ord("Z") + 1)}


def find_photos(top: "str | bytes | os.PathLike[str] | os.PathLike[bytes]",
                onerror: "Callable[[OSError], object] | None" = None) -> "Iterator[str | bytes]":
    """The paths of the photographs below the folder `top` (str, bytes or
    os.PathLike), as korbu -r lists them; `top` itself when it is not a
    folder. Paths are of top's type (str or bytes). A folder that cannot be
    read is passed over, and handed to `onerror` (an OSError) when given."""
    folder = os.fspath(top)
    if not os.path.isdir(folder):
        yield folder
    elif isinstance(folder, bytes):
        yield from _walk(folder, onerror)
    else:
        yield from _walk(folder, onerror)


def _walk(folder: AnyStr, onerror: "Callable[[OSError], object] | None") -> Iterator[AnyStr]:
    try:
        with os.scandir(folder) as it:
            entries = list(it)
    except OSError as error:
        if onerror is not None:
            onerror(error)
        return
    entries.sort(key=lambda e: os.fsencode(e.name))
    for entry in entries:
        try:
            if entry.is_symlink() and entry.is_dir():
                continue
            if entry.is_dir(follow_symlinks=False):
                yield from _walk(entry.path, onerror)
            elif entry.is_file() and has_photo_extension(entry.name):
                yield entry.path
        except OSError as error:
            if onerror is not None:
                onerror(error)
