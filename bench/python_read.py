#!/usr/bin/python3
"""vkbcore.read beside korbu --json, on one thread and on a thread pool, for
the samples and for files of a camera's size.

    bench/python_read.py [--build DIR] [--copies N] [--camera-copies M] [--runs R]
                         [--workers N] [--dask] [--processes-only]

Two sets of files in a temporary folder:
  - samples: the samples copied N times (default 200: 2,000 files);
  - camera:  the JPEG samples made 2 to 5 MB large, with a MakerNote of 4 to
    16 KB and a 64 KB APP2 segment (camera_files.py), M copies (default 50:
    400 files).
For each set, best of R runs, per file:
  - korbu -j 1 --json -r over the folder, one process writing to /dev/null,
    less the cost of its start (a run over one file);
  - read(p) alone, read(p).summary, read(p).to_dict(), the lean
    to_dict(raw=False) and to_dict(entries=False), read(p).entries,
    record(p), and read() of the files' bytes already in memory, on one
    thread;
  - m = read(p) kept until the next read, then m.summary: the context hands
    m its whole record before it opens the next file;
  - read(p).summary and read(p).to_dict() on a ThreadPoolExecutor of 1 and
    of N workers (N: the cores, at most 8), each task a chunk of 50 files, so
    that the pool's own cost per task does not count;
  - the same with the record's call releasing the GIL as Open's does (the
    package keeps it for that call): what that costs on a pool;
  - for the samples, the pools again with the page cache emptied of the
    files before each run (posix_fadvise DONTNEED on each file: the pages
    of these files only), where Open waits for the disk without the GIL;
  - to_dict(entries=False) on a ProcessPoolExecutor of 1 and of N worker
    processes, the lean records sent back;
  - with --dask, the catalogue on a LocalCluster of N worker processes of
    one thread each, beside the same catalogue built in this process.
Prints a table and the ratios the package is held to: read(p).summary at
most 1.3 x korbu's cost per file, read(p).to_dict() at most 2 x, and the
pool of N no slower than one worker.

DIR is the build tree (default build/, the release build: `make release`);
the package is taken from DIR/python. --processes-only runs the process
pools' rows alone.

The process pools, before and after the lean lines shared their keys and
the steady-state rows took chunks of a tenth of each worker's files (median
of 6 runs of --processes-only --runs 7, 15 cores, load 8 to 14), us per
file, 1 process / 8 processes, speed-up, the parent's CPU time at 8:
  before, chunks of 50, one map:      13.1 / 4.2, 3.1 x, 4.1
  before, chunksize 125, 5 passes:    12.7 / 3.8, 3.3 x, 3.8
  after,  chunks of 50, one map:      14.6 / 3.5, 4.0 x, 3.3
  after,  chunksize 125, 5 passes:    13.8 / 2.6, 5.2 x, 2.5
The parent's CPU time per file is the pool's bound: before, it was the
pool's whole time per file.
"""

import argparse
import ctypes
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import multiprocessing
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

import camera_files

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
CHUNK = 50
# How many times the process pools' steady-state rows map the files per run.
PASSES = 5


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


def copy_samples(folder, copies):
    photos = sorted(glob.glob(os.path.join(SOURCE, "samples", "*.jpg")) +
                    glob.glob(os.path.join(SOURCE, "samples", "*.tiff")))
    for i in range(copies):
        copy = os.path.join(folder, "copy%03d" % i)
        os.makedirs(copy)
        for photo in photos:
            shutil.copy(photo, copy)


def make_camera_files(folder, copies):
    """Each JPEG sample at a camera's size, 2 to 5 MB with a MakerNote of 4 to
    16 KB, `copies` times: files of their own, as a card's are."""
    made = []
    for i, photo in enumerate(sorted(glob.glob(os.path.join(SOURCE, "samples", "*.jpg")))):
        with open(photo, "rb") as source:
            made.append((os.path.basename(photo),
                         camera_files.camera_jpeg(source.read(), (2 + i % 4) << 20, 4096 * (1 + i % 4), seed=i)))
    for i in range(copies):
        copy = os.path.join(folder, "copy%03d" % i)
        os.makedirs(copy)
        for name, data in made:
            with open(os.path.join(copy, name), "wb") as out:
                out.write(data)


class Rows:
    def __init__(self):
        self.rows = []

    def add(self, name, seconds, n):
        self.rows.append((name, seconds, n))
        return seconds / n

    def print(self):
        print("| %-72s | %9s | %12s |" % ("what", "total (s)", "us per file"))
        print("|%s|%s|%s|" % ("-" * 74, "-" * 11, "-" * 14))
        for name, seconds, n in self.rows:
            print("| %-72s | %9.3f | %12.1f |" % (name, seconds, seconds / n * 1e6))


def measure_set(label, folder, args, vkbcore, library, rows, ratios, cold):
    korbu = os.path.join(args.build, "bin", "korbu")
    paths = list(vkbcore.find_photos(folder))
    n = len(paths)
    command = [korbu, "-q", "-j", "1", "--json", "-r", folder]
    lines = subprocess.run(command, capture_output=True, check=True).stdout
    assert lines.count(b"\n") == n, "korbu did not list every file"
    entries = sum(len(vkbcore.read(p).entries) for p in paths)
    size = sum(os.path.getsize(p) for p in paths)
    print("%s: %d files, %.1f entries and %.0f KB each, lines of %.0f bytes" % (
        label, n, entries / n, size / n / 1024, len(lines) / n))

    def each(use):
        def run(batch=paths):
            for path in batch:
                use(path)
        return run

    def kept_until_next():
        metadata = None
        for path in paths:
            metadata = vkbcore.read(path)
            metadata.summary

    start = best_of(4 * args.runs, lambda: subprocess.run(command[:-2] + [paths[0]], stdout=subprocess.DEVNULL))
    whole = best_of(args.runs, lambda: subprocess.run(command, stdout=subprocess.DEVNULL, check=True))
    korbu_time = rows.add("%s: korbu -j 1 --json -r, its start taken off" % label, whole - start, n)
    rows.add("%s: read(p)" % label, best_of(args.runs, each(vkbcore.read)), n)
    summary_time = rows.add("%s: read(p).summary" % label, best_of(args.runs, each(lambda p: vkbcore.read(p).summary)), n)
    to_dict_time = rows.add("%s: read(p).to_dict()" % label,
                            best_of(args.runs, each(lambda p: vkbcore.read(p).to_dict())), n)
    rows.add("%s: read(p).to_dict(raw=False)" % label,
             best_of(args.runs, each(lambda p: vkbcore.read(p).to_dict(raw=False))), n)
    rows.add("%s: read(p).to_dict(entries=False)" % label,
             best_of(args.runs, each(lambda p: vkbcore.read(p).to_dict(entries=False))), n)
    contents = []
    for path in paths:
        with open(path, "rb") as source:
            contents.append(source.read())
    from_memory = each(lambda c: vkbcore.read(c).to_dict())
    rows.add("%s: read(content).to_dict(), the file's bytes in memory" % label,
             best_of(args.runs, lambda: from_memory(contents)), n)
    del contents
    rows.add("%s: read(p).entries" % label, best_of(args.runs, each(lambda p: vkbcore.read(p).entries)), n)
    rows.add("%s: record(p)" % label, best_of(args.runs, each(vkbcore.record)), n)
    rows.add("%s: m = read(p), m.summary, m kept until the next" % label, best_of(args.runs, kept_until_next), n)
    ratios.append(("%s: read(p).summary / korbu" % label, summary_time / korbu_time, "at most 1.3"))
    ratios.append(("%s: read(p).to_dict() / korbu" % label, to_dict_time / korbu_time, "at most 2"))

    def pools(what, use, before, note):
        times = {}
        for workers in (1, args.workers):
            pool = ThreadPoolExecutor(max_workers=workers)
            run_chunk = each(use)
            list(pool.map(run_chunk, chunks(paths, CHUNK)))  # each thread's contexts made, outside the timing
            times[workers] = rows.add("%s: %s, pool of %d%s" % (label, what, workers, note), best_of(
                args.runs, lambda: list(pool.map(run_chunk, chunks(paths, CHUNK))), before), n)
            pool.shutdown()
        return times[1] / times[args.workers]

    uses = (("summary", lambda p: vkbcore.read(p).summary), ("to_dict", lambda p: vkbcore.read(p).to_dict()))
    for what, use in uses:
        ratios.append(("%s: %s, pool of %d / one worker, speed" % (label, what, args.workers),
                       pools(what, use, None, ""), "at least 1"))
    if cold:
        for what, use in uses:
            ratios.append(("%s: %s, pool of %d / one worker, speed, evicted" % (label, what, args.workers),
                           pools(what, use, lambda: evict(paths), ", evicted"), "at least 1"))
    # The record's call with the GIL released, as CDLL calls it.
    held = library.record
    released = ctypes.CDLL(library.path).vkbContextRecord
    released.argtypes, released.restype = held.argtypes, held.restype
    library.record = released
    for context in _contexts(vkbcore):
        context._record = released
    try:
        for what, use in uses:
            pools(what, use, None, ", record's call without the GIL")
    finally:
        library.record = held
        for context in _contexts(vkbcore):
            context._record = held
    return paths


def _worker_start(package_folder):
    """A worker process's start: the package of the build under test."""
    sys.path.insert(0, package_folder)


def _lean_records(chunk):
    """The summaries and container facts of a chunk of files, in a worker
    process: what it sends back is what the pool's figure pays for."""
    import vkbcore
    return [vkbcore.read(path).to_dict(entries=False) for path in chunk]


def _lean_record(path):
    """One file's lean record, as a caller hands read() to a pool's map."""
    import vkbcore
    return vkbcore.read(path).to_dict(entries=False)


def process_pools(label, paths, args, rows, ratios):
    """to_dict(entries=False) on a ProcessPoolExecutor of 1 and of N worker
    processes, the records sent back to this one, each pool started and
    warmed (its workers' imports and contexts) before the timing:
      - the files in chunks of 50, one map over them: the figure of before;
      - one map(..., chunksize=C) over the files PASSES times, C a tenth of
        what each worker reads (steady state: the map's start and its last
        chunk's wait are not what a long catalogue pays per file).
    Beside each, this process's CPU time per file: what it spends on the
    pool's tasks and on unpickling the records is what the workers cannot
    share out, and bounds the speed-up."""
    n = len(paths)
    # Ten chunks per worker over the files of a timed run: few tasks (the
    # parent pays some 80 us for each), and each short enough that workers
    # which started late or drew slow files are not waited on long at the
    # end (on 10,000 reads and 8 workers, chunks of 125 made the pool of 8
    # 7.1 times as fast as one; of 250, 5.8; of 1,250, 4.1).
    chunksize = max(1, -(-n * PASSES // (10 * args.workers)))
    # (what, how many times a run reads the files, the run)
    forms = (("chunks of %d, one map" % CHUNK, 1,
              lambda pool: [r for part in pool.map(_lean_records, chunks(paths, CHUNK)) for r in part]),
             ("%d passes, chunksize %d" % (PASSES, chunksize), PASSES,
              lambda pool: list(pool.map(_lean_record, paths * PASSES, chunksize=chunksize))))
    for form, passes, run in forms:
        times = {}
        for workers in (1, args.workers):
            with ProcessPoolExecutor(max_workers=workers, mp_context=multiprocessing.get_context("forkserver"),
                                     initializer=_worker_start,
                                     initargs=(os.path.join(args.build, "python"),)) as pool:
                run(pool)
                cpu = []

                def timed():
                    started = time.process_time()
                    assert len(run(pool)) == n * passes
                    cpu.append(time.process_time() - started)

                name = "%s: to_dict(entries=False), %d process%s, %s" % (
                    label, workers, "" if workers == 1 else "es", form)
                times[workers] = rows.add(name, best_of(args.runs, timed), n * passes)
                rows.add("    its parent's CPU time", min(cpu), n * passes)
        ratios.append(("%s: to_dict(entries=False), %d processes / one, %s" % (label, args.workers, form),
                       times[1] / times[args.workers], "at least 4 on 8 cores"))


def _contexts(vkbcore):
    from vkbcore import _context
    with _context._registry_lock:
        return [c for c in _context._registry if c._handle]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--copies", type=int, default=200)
    parser.add_argument("--camera-copies", type=int, default=50)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--workers", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--dask", action="store_true")
    parser.add_argument("--processes-only", action="store_true",
                        help="the process pools' rows alone, on the samples")
    args = parser.parse_args()

    sys.path.insert(0, os.path.join(args.build, "python"))
    import vkbcore
    from vkbcore import _library
    library = _library.library()

    rows, ratios = Rows(), []
    work = tempfile.mkdtemp(prefix="vkbcore-bench-")
    dask_speedup = None
    try:
        copy_samples(os.path.join(work, "samples"), args.copies)
        if args.processes_only:
            paths = list(vkbcore.find_photos(os.path.join(work, "samples")))
        else:
            make_camera_files(os.path.join(work, "camera"), args.camera_copies)
            os.sync()  # pages still to be written cannot be evicted
            paths = measure_set("samples", os.path.join(work, "samples"), args, vkbcore, library, rows, ratios, True)
            measure_set("camera", os.path.join(work, "camera"), args, vkbcore, library, rows, ratios, False)
        process_pools("samples", paths, args, rows, ratios)
        if args.dask:
            import vkbcore.dask
            from distributed import Client, LocalCluster
            n = len(paths)
            one = rows.add("samples: Dask catalogue in this process",
                           best_of(args.runs, lambda: vkbcore.dask.catalogue_frame(paths)), n)
            with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                              dashboard_address=None) as cluster, Client(cluster):
                frame = vkbcore.dask.catalogue(paths, partition_size=max(1, n // (4 * args.workers)))
                frame.compute()
                many = rows.add("samples: Dask catalogue on %d worker processes" % args.workers,
                                best_of(args.runs, frame.compute), n)
            dask_speedup = one / many
    finally:
        shutil.rmtree(work)

    print("best of %d runs, %d cores, load average %.1f at the end" % (args.runs, os.cpu_count(), os.getloadavg()[0]))
    print()
    rows.print()
    print()
    for name, ratio, aim in ratios:
        print("%-58s %5.2f  (aim: %s)" % (name, ratio, aim))
    if dask_speedup is not None:
        print("Dask catalogue on %d worker processes: %.2f x one process" % (args.workers, dask_speedup))


if __name__ == "__main__":
    main()
