#!/usr/bin/python3
"""vkbcore.read beside korbu --json, on one thread and on a thread pool.

    bench/python_read.py [--build DIR] [--copies N] [--runs R] [--workers N] [--dask]

Copies the samples N times (default 200: 2,000 files) into a temporary
folder and times, best of R runs:
  - korbu -j 1 --json -r over the folder, one process writing to /dev/null: its
    cost per file;
  - vkbcore.read of every file on one thread, then read and to_dict (what
    the JSON line costs in Python);
  - vkbcore.read on a ThreadPoolExecutor of 1 and of N workers (N: the cores,
    at most 8), each task a chunk of files, so that the pool's own cost per
    task does not count;
  - the same with the page cache emptied of the files before each run
    (posix_fadvise DONTNEED on each file: the pages of these files only),
    where Open waits for the disk without the GIL;
  - with --dask, the catalogue on a LocalCluster of N worker processes of
    one thread each, beside the same catalogue built in this process.
Prints a table and the two ratios the package is held to: read's cost per
file at most 3x korbu's, and the pool of N at least 0.5 x N times faster
than one thread.

DIR is the build tree (default build/, the release build: `make release`);
the package is taken from DIR/python.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def best_of(runs, work, before=None):
    best = float("inf")
    for _ in range(runs):
        if before is not None:
            before()
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best


def evict(paths):
    """Drops the files' pages from the page cache (theirs alone)."""
    for path in paths:
        fd = os.open(path, os.O_RDONLY)
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)


def chunks(paths, size):
    return [paths[i:i + size] for i in range(0, len(paths), size)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--copies", type=int, default=200)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--workers", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--dask", action="store_true")
    args = parser.parse_args()

    sys.path.insert(0, os.path.join(args.build, "python"))
    import vkbcore
    from vkbcore import _library

    korbu = os.path.join(args.build, "bin", "korbu")
    photos = sorted(glob.glob(os.path.join(SOURCE, "samples", "*.jpg")) +
                    glob.glob(os.path.join(SOURCE, "samples", "*.tiff")))
    work = tempfile.mkdtemp(prefix="vkbcore-bench-")
    try:
        for i in range(args.copies):
            folder = os.path.join(work, "copy%03d" % i)
            os.mkdir(folder)
            for photo in photos:
                shutil.copy(photo, folder)
        paths = list(vkbcore.find_photos(work))
        n = len(paths)
        # korbu on one thread, as read() is: by default it takes every core.
        run_korbu = lambda: subprocess.run([korbu, "-q", "-j", "1", "--json", "-r", work],
                                           stdout=subprocess.DEVNULL, check=True)
        lines = subprocess.run([korbu, "-q", "-j", "1", "--json", "-r", work], capture_output=True, check=True).stdout
        assert lines.count(b"\n") == n, "korbu did not list every file"
        entries = sum(len(vkbcore.read(p).entries) for p in paths)

        def read_all(batch=paths):
            for path in batch:
                vkbcore.read(path)

        def read_dict_all():
            for path in paths:
                vkbcore.read(path).to_dict()

        def pooled(workers):
            pool = ThreadPoolExecutor(max_workers=workers)
            list(pool.map(read_all, chunks(paths, 50)))  # each thread's contexts made, outside the timing

            def run():
                list(pool.map(read_all, chunks(paths, 50)))
            return pool, run

        rows = []

        def row(name, seconds, of=None):
            rows.append((name, seconds, of))
            return seconds

        korbu_time = row("korbu -j 1 --json -r (one process)", best_of(args.runs, run_korbu))
        read_time = row("vkbcore.read, one thread", best_of(args.runs, read_all))
        row("vkbcore.read + to_dict, one thread", best_of(args.runs, read_dict_all))
        speedups = {}
        for label, before in (("warm cache", None), ("files evicted from the page cache", lambda: evict(paths))):
            times = {}
            for workers in (1, args.workers):
                pool, run = pooled(workers)
                times[workers] = row("pool of %d, %s" % (workers, label), best_of(args.runs, run, before))
                pool.shutdown()
            speedups[label] = times[1] / times[args.workers]
        # The enumeration's calls with the GIL released too (the package
        # keeps it for them): what that costs on a pool.
        library = _library.library()
        held = library.begin_held
        library.begin_held = library.begin
        try:
            for workers in (1, args.workers):
                pool, run = pooled(workers)
                row("pool of %d, warm, GIL released for each entry" % workers, best_of(args.runs, run))
                pool.shutdown()
        finally:
            library.begin_held = held
        dask_speedup = None
        if args.dask:
            import vkbcore.dask
            from distributed import Client, LocalCluster
            one = row("catalogue in this process", best_of(args.runs, lambda: vkbcore.dask.catalogue_frame(paths)))
            with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                              dashboard_address=None) as cluster, Client(cluster):
                frame = vkbcore.dask.catalogue(paths, partition_size=max(1, n // (4 * args.workers)))
                frame.compute()
                many = row("catalogue on %d worker processes" % args.workers, best_of(args.runs, frame.compute))
            dask_speedup = one / many
    finally:
        shutil.rmtree(work)

    print("python_read: %d files (%.1f entries each), best of %d runs, %d cores" % (
        n, entries / n, args.runs, os.cpu_count()))
    print()
    print("| %-52s | %9s | %12s |" % ("what", "total (s)", "us per file"))
    print("|%s|%s|%s|" % ("-" * 54, "-" * 11, "-" * 14))
    for name, seconds, _ in rows:
        print("| %-52s | %9.3f | %12.1f |" % (name, seconds, seconds / n * 1e6))
    print()
    print("vkbcore.read costs %.2f x korbu -j 1 --json per file (aim: at most 3)" % (read_time / korbu_time))
    for label, speedup in speedups.items():
        print("pool of %d workers, %s: %.2f x one worker (aim: at least %.1f)" % (
            args.workers, label, speedup, 0.5 * args.workers))
    if dask_speedup is not None:
        print("Dask catalogue on %d worker processes: %.2f x one process" % (args.workers, dask_speedup))


if __name__ == "__main__":
    main()
