"""What the Python tests share: where the build and korbu are, korbu's JSON
lines, and a comparison that tells 1 from 1.0.

The package hands out the library's record of a file, which korbu writes
as its line: the two are compared as they stand.

The ctests set VKB_SOURCE_DIR, VKB_BUILD_DIR (whose python/ folder is on
PYTHONPATH), VKB_KORBU and VKB_PEER_FILES; run by hand, the tests take the
source tree they are in and VKB_BUILD_DIR (default build-asan).
"""

import json
import os
import subprocess

import pytest

SOURCE_DIR = os.environ.get("VKB_SOURCE_DIR") or os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD_DIR = os.environ.get("VKB_BUILD_DIR") or os.path.join(SOURCE_DIR, "build-asan")
KORBU = os.environ.get("VKB_KORBU") or os.path.join(BUILD_DIR, "bin", "korbu")
PEER_FILES = os.environ.get("VKB_PEER_FILES") or os.path.join(BUILD_DIR, "bin", "korbu_peer_files")
SAMPLES_DIR = os.path.join(SOURCE_DIR, "samples")
TEST_DATA_DIR = os.path.join(SOURCE_DIR, "tests", "data")


def sample(name):
    return os.path.join(SAMPLES_DIR, name)


def videos():
    """The videos of tests/data/video."""
    folder = os.path.join(TEST_DATA_DIR, "video")
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if not n.endswith((".json", ".md")))


def samples():
    """The photographs of samples/."""
    return sorted(os.path.join(SAMPLES_DIR, n) for n in os.listdir(SAMPLES_DIR) if n.endswith((".jpg", ".tiff")))


def korbu(*arguments, check=True):
    """korbu's completed process; its status must be 0 or 1 (some files failed)."""
    run = subprocess.run([KORBU] + [os.fsencode(a) if isinstance(a, bytes) else a for a in arguments],
                         capture_output=True)
    if check and run.returncode not in (0, 1):
        raise AssertionError("korbu %r: status %d\n%s" % (arguments, run.returncode,
                                                          run.stderr.decode("utf-8", "replace")))
    return run


def korbu_lines(paths, lang="en"):
    """korbu --json's line of each of `paths`, as parsed JSON, in order."""
    run = korbu("-q", "--json", "--lang", lang, *paths)
    lines = [json.loads(line.decode("utf-8")) for line in run.stdout.splitlines()]
    assert len(lines) == len(paths), (len(lines), paths)
    return lines


def difference(got, want, where="line"):
    """Where `got` and `want` differ, types and key order included; None when
    they are the same."""
    if type(got) is not type(want):
        return "%s: %r (%s) where korbu has %r (%s)" % (where, got, type(got).__name__, want, type(want).__name__)
    if isinstance(got, dict):
        if list(got) != list(want):
            return "%s: keys %r where korbu has %r" % (where, list(got), list(want))
        for key in got:
            found = difference(got[key], want[key], "%s.%s" % (where, key))
            if found:
                return found
    elif isinstance(got, list):
        if len(got) != len(want):
            return "%s: %d items where korbu has %d" % (where, len(got), len(want))
        for i, (a, b) in enumerate(zip(got, want)):
            found = difference(a, b, "%s[%d]" % (where, i))
            if found:
                return found
    elif got != want:
        return "%s: %r where korbu has %r" % (where, got, want)
    return None


@pytest.fixture(scope="session")
def peer_files(tmp_path_factory):
    """The files korbu's tests build (korbu_peer_files): phones, a camera, a
    scan, the signed and real types in both byte orders."""
    folder = tmp_path_factory.mktemp("peer")
    subprocess.run([PEER_FILES, str(folder)], check=True)
    return sorted(str(folder / n) for n in os.listdir(folder))
