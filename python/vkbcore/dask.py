"""vkbcore on Dask: the JSON lines of many files as a bag, and a catalogue of
one row per file as a data frame, computed wherever the cluster's workers
are. Each worker reads through its threads' own contexts; a file that
cannot be read is a record (or a row) with its code and message, never a
failed task.

Dask is imported only here: `import vkbcore` needs the standard library alone.
"""

import os
from typing import Any, Iterable

import dask
import dask.bag
import dask.dataframe
import pandas

from . import _metadata, _records
from ._context import MODULES

# One row per file: where it is, whether it was read, and the fields of the
# summary (docs/json.md), gps.latitude as gps_latitude, location.city as
# location_city and so on; keywords, hierarchical_keywords and creator are
# lists. path_hex
# holds the name's bytes in hex where they are not UTF-8: its path then has
# U+FFFD in their place, which leads back to no file.
COLUMNS = (("path", "object"), ("path_hex", "object"), ("code", "int64"), ("message", "object"),
           ("container", "object"), ("byte_order", "object"), ("entries", "int64"),
           ("datetime_original", "object"), ("make", "object"), ("model", "object"), ("lens", "object"),
           ("exposure_time", "float64"), ("f_number", "float64"), ("iso", "Int64"),
           ("focal_length", "float64"), ("focal_length_35mm", "Int64"), ("orientation", "Int64"),
           ("width", "Int64"), ("height", "Int64"),
           ("gps_latitude", "float64"), ("gps_longitude", "float64"), ("gps_altitude", "float64"),
           ("gps_timestamp", "object"),
           ("datetime_source", "object"), ("rating", "Int64"), ("label", "object"), ("keywords", "object"),
           ("hierarchical_keywords", "object"), ("title", "object"), ("description", "object"),
           ("creator", "object"), ("copyright", "object"), ("location_city", "object"),
           ("location_state", "object"), ("location_country", "object"), ("location_country_code", "object"),
           ("location_sublocation", "object"), ("color_profile", "object"),
           # A video's (docs/json.md, "The summary of a video").
           ("offset_source", "object"), ("duration", "float64"),
           ("rotation", "Int64"), ("frame_rate", "float64"), ("video_codec", "object"), ("audio_codec", "object"),
           ("content_identifier", "object"))
# Where the summary's fields begin.
_FIRST_SUMMARY_COLUMN = [name for name, _ in COLUMNS].index("datetime_original")

# What a row or record says of an item of `paths` that is no path at all (a
# None or NaN from a data frame's missing cell, a number): the code of a file
# that cannot be opened, so that it is counted among the unread, never a
# failed task that loses its partition's other files.
NOT_A_PATH = _records.E_FAILED


# A JSON line, as a dict.
Line = dict[str, Any]


def _not_a_path(item: Any) -> Line | None:
    """The JSON line of an item of `paths` that os.fspath refuses, or None
    for a path."""
    try:
        os.fspath(item)
    except TypeError:
        # The line of a failed file, as korbu writes it, with no name to give.
        message = "cannot be opened: %s is not a path (give a str, bytes or os.PathLike) (error %d)" % (
            _describe(item), NOT_A_PATH)
        return {"path": None, "result": {"code": NOT_A_PATH, "message": message}, "summary": {}, "entries": []}
    return None


def _describe(item: object) -> str:
    # The item's own repr may fail: the row is written all the same.
    try:
        text = repr(item)
    except Exception:
        text = "an object"
    if len(text) > 60:
        text = text[:57] + "..."
    return "%s (%s)" % (text, type(item).__name__)


def _record(path: Any, lang: str) -> Line:
    line = _not_a_path(path)
    return line if line is not None else _metadata.record(path, lang)


def _fields(path: Any, lang: str) -> tuple[Line, int]:
    line = _not_a_path(path)
    return (line, 0) if line is not None else _metadata.fields_of(path, lang)


def _checked(paths: Iterable[Any], lang: str) -> list[Any]:
    # Mistakes of the call itself are told here, before any task is made,
    # not by a worker.
    if isinstance(paths, (str, bytes, os.PathLike)):
        raise TypeError("vkbcore.dask: paths is one path (%r), not a list of them; "
                        "vkbcore.find_photos(folder) lists a folder tree" % (paths,))
    if lang not in MODULES:
        raise ValueError("vkbcore: unknown language %r; give one of %s" % (lang, ", ".join(MODULES)))
    return list(paths)


def _partition_size(paths: list[Any], partition_size: int | None) -> int:
    # Reading a file takes tens of microseconds: partitions of a few hundred
    # files keep the scheduler's share small.
    return partition_size if partition_size is not None else max(1, min(500, len(paths) // 64 or 1))


def read_bag(paths: Iterable[Any], lang: str = "en", partition_size: int | None = None) -> "dask.bag.Bag":
    """A dask.bag.Bag of the JSON line (as a dict) of each file of `paths`, in
    order: vkbcore.record(path, lang) of each. An item that is no path (None,
    NaN, a number) gives a record with path None and code NOT_A_PATH."""
    items = _checked(paths, lang)
    return dask.bag.from_sequence(items, partition_size=_partition_size(items, partition_size)).map(_record, lang)


def catalogue_row(line: Line) -> dict[str, Any]:
    """The catalogue's row of a file, as a dict of COLUMNS, from its JSON line
    (vkbcore.record's, or korbu's)."""
    return _row(line, len(line["entries"]))


def _row(line: Line, entries: int) -> dict[str, Any]:
    # `line` need not hold the entries: their number is given.
    summary = dict(line["summary"])
    # The fields of the summary's objects, gps and location, as OBJECT_FIELD.
    for name in ("gps", "location"):
        for field, value in summary.pop(name, {}).items():
            summary[name + "_" + field] = value
    row = {"path": line.get("path"), "path_hex": line.get("path_hex"), "code": line["result"]["code"],
           "message": line["result"]["message"],
           "container": line.get("container"), "byte_order": line.get("byte_order"), "entries": entries}
    for name, _ in COLUMNS[_FIRST_SUMMARY_COLUMN:]:
        row[name] = summary.get(name)
    return row


def frame(rows: Iterable[dict[str, Any]], start: int = 0) -> "pandas.DataFrame":
    """The catalogue of `rows` (catalogue_row's), indexed from `start`."""
    listed = list(rows)
    made = pandas.DataFrame(listed, columns=[name for name, _ in COLUMNS],
                            index=pandas.RangeIndex(start, start + len(listed)))
    return made.astype(dict(COLUMNS))


def _catalogue_partition(paths: list[Any], start: int, lang: str) -> "pandas.DataFrame":
    # A row needs the fields of a record and the number of entries, not the
    # entries themselves.
    return frame((_row(*_fields(path, lang)) for path in paths), start)


def catalogue_frame(paths: Iterable[Any], lang: str = "en") -> "pandas.DataFrame":
    """The catalogue of `paths` as a pandas.DataFrame, computed here, in this
    process: what catalogue() computes on a cluster."""
    return _catalogue_partition(_checked(paths, lang), 0, lang)


def catalogue(paths: Iterable[Any], lang: str = "en", partition_size: int | None = None) -> "dask.dataframe.DataFrame":
    """A dask.dataframe.DataFrame of one row per file of `paths`, in order and
    indexed 0, 1, ...: path, path_hex (the name's bytes in hex, where they are
    not UTF-8), code, message (in `lang`), container, byte_order, entries (how
    many) and the summary fields (gps.latitude as gps_latitude, location.city
    as location_city, ...; keywords, hierarchical_keywords and creator as
    lists); a field
    the file lacks is missing (NaN, <NA> or None). An item of `paths` that is
    no path (None, NaN, a number) gives a row with path None, code
    NOT_A_PATH and a message that names the item."""
    items = _checked(paths, lang)
    size = _partition_size(items, partition_size)
    starts = list(range(0, len(items), size)) or [0]
    parts = [dask.delayed(_catalogue_partition, pure=True)(items[s:s + size], s, lang) for s in starts]
    divisions = starts + [max(len(items) - 1, 0)]
    return dask.dataframe.from_delayed(parts, meta=frame([]), divisions=divisions, verify_meta=False)
