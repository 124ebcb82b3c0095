"""Reading on many threads: each thread reads through contexts of its own,
made on its first read in a language and destroyed when the thread ends;
what threads read is what one thread reads."""

import gc
import os
import queue
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

import vkbcore
from conftest import sample, samples
from vkbcore import _context


def _work():
    """Every sample in both languages, many times over, in an order that
    mixes files and languages on every thread."""
    files = samples()
    return [(files[i % len(files)], ("en", "ja")[(i // len(files)) % 2]) for i in range(24 * len(files))]


def _read(item):
    path, lang = item
    metadata = vkbcore.read(path, lang, thumbnail=True)
    return metadata.to_dict(), metadata.thumbnail


def test_threads_read_what_one_thread_reads():
    work = _work()
    expected = {item: _read(item) for item in set(work)}
    with ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(_read, work))
    assert len(results) == len(work)
    for item, result in zip(work, results):
        assert result == expected[item], item


def test_each_thread_has_a_context_per_language_until_it_ends():
    gc.collect()
    before = _context.live_contexts()
    contexts = []
    lock = threading.Lock()
    barrier = threading.Barrier(4)

    def read_both():
        vkbcore.read(sample("Canon_40D.jpg"), "en")
        vkbcore.read(sample("Nikon_D70.jpg"), "ja")
        vkbcore.read(sample("Canon_40D.jpg"), "en")
        with lock:
            contexts.extend(id(c) for c in _context._local.contexts.values())
        barrier.wait()  # all four alive at once

    threads = [threading.Thread(target=read_both) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert len(set(contexts)) == 8  # two per thread, none shared
    gc.collect()
    assert _context.live_contexts() == before


def test_metadata_handed_to_other_threads_gives_what_was_read():
    """One thread reads on and on while others take the entries and lines of
    what it read: taken from its context while it still has the file open,
    or handed over before it opens the next."""
    work = _work()
    expected = {item: vkbcore.read(*item).to_dict() for item in set(work)}
    handed = queue.Queue()
    taken = []

    def reader():
        for item in work:
            handed.put((item, vkbcore.read(*item)))
        for _ in range(4):
            handed.put(None)

    def taker():
        while (got := handed.get()) is not None:
            item, metadata = got
            taken.append((item, metadata.to_dict(), [e.to_dict() for e in metadata.entries]))

    threads = [threading.Thread(target=reader)] + [threading.Thread(target=taker) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert len(taken) == len(work)
    for item, line, entries in taken:
        assert line == expected[item] and entries == expected[item]["entries"], item


def test_errors_on_one_thread_leave_the_others_reading(tmp_path):
    broken = tmp_path / "broken.jpg"
    broken.write_bytes(b"\xff\xd8\xff\xe1\x00\x10Exif\x00\x00XY*\x00\x00\x00\x00\x08\xff\xd9")  # no byte order
    good = sample("Kodak_CX7530.jpg")
    expected = vkbcore.read(good).to_dict()

    def read(path):
        try:
            return vkbcore.read(path).to_dict()
        except vkbcore.Error as error:
            return error.code

    with ThreadPoolExecutor(max_workers=6) as pool:
        results = list(pool.map(read, [good, str(broken)] * 60))
    assert results[0::2] == [expected] * 60
    assert results[1::2] == [vkbcore.BadTiffHeaderError(None, -102, "").code] * 60


def test_the_interpreter_exits_cleanly_with_threads_still_reading():
    """Contexts of finished threads and of the main thread are destroyed at
    exit; a daemon thread still reading keeps its own."""
    code = """
import threading, vkbcore
path = %r
def forever():
    while True:
        vkbcore.read(path, "ja")
threading.Thread(target=forever, daemon=True).start()
done = threading.Thread(target=lambda: vkbcore.read(path))
done.start(); done.join()
for _ in range(50):
    vkbcore.read(path)
print("read")
""" % sample("Olympus_C8080WZ.jpg")
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=os.environ)
    assert run.returncode == 0 and run.stdout == "read\n", run.stderr
