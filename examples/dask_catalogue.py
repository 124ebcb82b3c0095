#!/usr/bin/python3
"""Catalogues the photographs of a folder tree on a Dask cluster: one CSV row
per file, with its summary (when it was taken, with what, where).

    examples/dask_catalogue.py FOLDER OUTPUT.csv [--scheduler ADDRESS]
                               [--workers N] [--partition-size N] [--lang LANG]

With --scheduler the files are read on that distributed cluster, whose
workers must see FOLDER at the same path and have the package vkbcore (and
its library) installed; without it, on a LocalCluster of N worker
processes on this machine (one thread each: reading a file that the page
cache holds is Python's work as much as the library's, and worker
processes, unlike threads, share no interpreter lock).

Rows are in korbu -r's order of the files. The CSV is written here, a
partition at a time as the workers finish them, so that a million rows
never need to be held at once. A name that is not UTF-8 has its bytes in
hex in the path_hex column (read it back with dtype={"path_hex": str}: such
a hex may be all digits). CSV, because Parquet (frame.to_parquet) needs
pyarrow, which Debian 12 does not package.
"""

import argparse
import os
import sys

from dask.distributed import Client, LocalCluster

import vkbcore
import vkbcore.dask


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("output")
    parser.add_argument("--scheduler", help="the address of a distributed scheduler (tcp://host:8786)")
    parser.add_argument("--workers", type=int, default=min(8, os.cpu_count() or 1),
                        help="worker processes of the LocalCluster (default: the cores, at most 8)")
    parser.add_argument("--partition-size", type=int, default=None, help="files per task")
    parser.add_argument("--lang", choices=["en", "ja"], default="en",
                        help="the language module the workers read with (default: en)")
    args = parser.parse_args()

    paths = list(vkbcore.find_photos(args.folder, onerror=lambda e: print("dask_catalogue: %s" % e, file=sys.stderr)))
    cluster = None
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                               dashboard_address=None)
        client = Client(cluster)
    try:
        frame = vkbcore.dask.catalogue(paths, lang=args.lang, partition_size=args.partition_size)
        parts = client.compute(frame.to_delayed())
        unread = 0
        with open(args.output, "w", encoding="utf-8", newline="") as out:
            for number, part in enumerate(parts):
                rows = part.result()
                rows.to_csv(out, header=number == 0, index=False)
                unread += int((rows["code"] != 0).sum())
                part.release()
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    print("dask_catalogue: %d files catalogued in %s, %d of them unread" % (len(paths), args.output, unread),
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
