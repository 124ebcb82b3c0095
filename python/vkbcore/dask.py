"""vkbcore on Dask: the JSON lines of many files as a bag, and a catalogue of
one row per file as a data frame, computed wherever the cluster's workers
are. Each worker reads through its threads' own contexts; a file that
cannot be read is a record (or a row) with its code and message, never a
failed task.

Dask is imported only here: `import vkbcore` needs the standard library alone.
"""

import dask
import dask.bag
import dask.dataframe
import pandas

from . import _metadata

# One row per file: where it is, whether it was read, and the fields of the
# summary (docs/json.md), gps.latitude as gps_latitude and so on.
COLUMNS = (("path", "object"), ("code", "int64"), ("message", "object"), ("container", "object"),
           ("byte_order", "object"), ("entries", "int64"),
           ("datetime_original", "object"), ("make", "object"), ("model", "object"), ("lens", "object"),
           ("exposure_time", "float64"), ("f_number", "float64"), ("iso", "Int64"),
           ("focal_length", "float64"), ("focal_length_35mm", "Int64"), ("orientation", "Int64"),
           ("width", "Int64"), ("height", "Int64"),
           ("gps_latitude", "float64"), ("gps_longitude", "float64"), ("gps_altitude", "float64"),
           ("gps_timestamp", "object"))


def _partition_size(paths, partition_size):
    # Reading a file takes tens of microseconds: partitions of a few hundred
    # files keep the scheduler's share small.
    return partition_size if partition_size is not None else max(1, min(500, len(paths) // 64 or 1))


def read_bag(paths, lang="en", partition_size=None):
    """A dask.bag.Bag of the JSON line (as a dict) of each file of `paths`, in
    order: vkbcore.record(path, lang) of each."""
    paths = list(paths)
    return dask.bag.from_sequence(paths, partition_size=_partition_size(paths, partition_size)).map(
        _metadata.record, lang)


def catalogue_row(line):
    """The catalogue's row of a file, as a dict of COLUMNS, from its JSON line
    (vkbcore.record's, or korbu's)."""
    return _row(line, len(line["entries"]))


def _row(line, entries):
    # `line` need not hold the entries: their number is given.
    summary = dict(line["summary"])
    for field, value in summary.pop("gps", {}).items():
        summary["gps_" + field] = value
    row = {"path": line["path"], "code": line["result"]["code"], "message": line["result"]["message"],
           "container": line.get("container"), "byte_order": line.get("byte_order"), "entries": entries}
    for name, _ in COLUMNS[6:]:
        row[name] = summary.get(name)
    return row


def frame(rows, start=0):
    """The catalogue of `rows` (catalogue_row's), indexed from `start`."""
    rows = list(rows)
    frame = pandas.DataFrame(rows, columns=[name for name, _ in COLUMNS],
                             index=pandas.RangeIndex(start, start + len(rows)))
    return frame.astype(dict(COLUMNS))


def _catalogue_partition(paths, start):
    # A row needs the fields of a record and the number of entries, not the
    # entries themselves.
    return frame((_row(*_metadata.fields_of(path)) for path in paths), start)


def catalogue_frame(paths):
    """The catalogue of `paths` as a pandas.DataFrame, computed here, in this
    process: what catalogue() computes on a cluster."""
    return _catalogue_partition(list(paths), 0)


def catalogue(paths, partition_size=None):
    """A dask.dataframe.DataFrame of one row per file of `paths`, in order and
    indexed 0, 1, ...: path, code, message, container, byte_order, entries
    (how many) and the summary fields (gps.latitude as gps_latitude, ...);
    a field the file lacks is missing (NaN, <NA> or None)."""
    paths = list(paths)
    size = _partition_size(paths, partition_size)
    starts = list(range(0, len(paths), size)) or [0]
    parts = [dask.delayed(_catalogue_partition, pure=True)(paths[s:s + size], s) for s in starts]
    divisions = starts + [max(len(paths) - 1, 0)]
    return dask.dataframe.from_delayed(parts, meta=frame([]), divisions=divisions, verify_meta=False)
