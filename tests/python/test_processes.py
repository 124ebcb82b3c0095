"""vkbcore's errors across processes: each pickles to an equal exception
with the same record, so that a pool of worker processes (multiprocessing,
concurrent.futures, a Dask distributed cluster) hands back every good
file's line and every bad file's error, typed."""

import concurrent.futures
import multiprocessing
import os
import pickle

import pytest

import process_work
import vkbcore
from conftest import sample, samples

ERROR_CLASSES = [vkbcore.Error, vkbcore.UnreadableFileError, vkbcore.BadTiffHeaderError, vkbcore.NotExifError,
                 vkbcore.TooLargeError, vkbcore.ModuleError, vkbcore.ReportError]


@pytest.mark.parametrize("cls", ERROR_CLASSES)
@pytest.mark.parametrize("path", ["x.jpg", b"bad\xffname.jpg", None])
def test_every_error_pickles_to_an_equal_one(cls, path):
    error = cls(path, -103, "m")
    back = pickle.loads(pickle.dumps(error))
    assert type(back) is cls and back == error
    assert (back.path, back.code, back.message, str(back)) == (path, -103, "m", str(error))
    assert back.to_dict() == error.to_dict()
    assert back != cls(path, -104, "m") and back != vkbcore.Error(path, -103, "n")


def test_an_error_of_a_file_keeps_its_record(tmp_path):
    text = tmp_path / "text.jpg"
    text.write_text("not a photograph\n")
    with pytest.raises(vkbcore.NotExifError) as raised:
        vkbcore.read(text)
    back = pickle.loads(pickle.dumps(raised.value, protocol=pickle.HIGHEST_PROTOCOL))
    assert back == raised.value and back.to_dict() == raised.value.to_dict()
    assert back.to_dict()["container"] == raised.value.to_dict()["container"]


@pytest.fixture(scope="module")
def mixed(tmp_path_factory):
    """Good samples among files that cannot be read: (paths, what each gives:
    its line, or the type of its error)."""
    folder = tmp_path_factory.mktemp("mixed")
    text = folder / "text.jpg"
    text.write_text("not a photograph\n")
    cut = folder / "cut.jpg"
    with open(sample("Canon_40D.jpg"), "rb") as source:
        cut.write_bytes(source.read(20))
    bad = [str(text), str(folder / "missing.jpg"), str(cut)]
    paths = [p for pair in zip(samples(), bad + [None] * len(samples())) for p in pair if p is not None]
    expected = {}
    for path in paths:
        try:
            expected[path] = vkbcore.read(path).to_dict()
        except vkbcore.Error as error:
            expected[path] = error
    assert sum(isinstance(e, vkbcore.Error) for e in expected.values()) == 3
    return paths, expected


def _check(paths, outcomes, expected):
    for path, outcome in zip(paths, outcomes):
        want = expected[path]
        if isinstance(want, vkbcore.Error):
            assert type(outcome) is type(want) and outcome == want, path
            assert outcome.to_dict() == want.to_dict()
        else:
            assert outcome == want, path


def _outcome(future):
    error = future.exception()
    return error if error is not None else future.result()


# fork after the package's threads and ASan's is not to be trusted: the
# workers start afresh.
@pytest.mark.parametrize("method", ["spawn", "forkserver"])
def test_a_process_pool_hands_back_every_line_and_error(mixed, method):
    paths, expected = mixed
    with multiprocessing.get_context(method).Pool(2) as pool:
        pending = [pool.apply_async(process_work.line, (p,)) for p in paths]
        outcomes = []
        for result in pending:
            try:
                outcomes.append(result.get(timeout=60))
            except vkbcore.Error as error:
                outcomes.append(error)
    _check(paths, outcomes, expected)


@pytest.mark.parametrize("method", ["spawn", "forkserver"])
def test_a_process_pool_executor_hands_back_every_line_and_error(mixed, method):
    paths, expected = mixed
    context = multiprocessing.get_context(method)
    with concurrent.futures.ProcessPoolExecutor(2, mp_context=context) as executor:
        futures = [executor.submit(process_work.line, p) for p in paths]
        outcomes = [_outcome(f) for f in futures]
    _check(paths, outcomes, expected)
    assert not any(isinstance(o, concurrent.futures.process.BrokenProcessPool) for o in outcomes)


def test_a_dask_distributed_cluster_hands_back_every_line_and_error(mixed):
    distributed = pytest.importorskip(
        "distributed", reason="Dask's distributed scheduler (Debian's python3-distributed) is not installed")
    paths, expected = mixed
    with distributed.LocalCluster(processes=True, n_workers=2, threads_per_worker=1, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        workers = set(client.run(os.getpid).values())
        # pure=False: each path is a task of its own, run, not taken from a cache.
        futures = client.map(process_work.line, paths, pure=False)
        distributed.wait(futures, timeout=120)
        outcomes = [f.exception() if f.status == "error" else f.result() for f in futures]
        ran = set(client.gather(client.map(process_work.pid, range(4), pure=False)))
    _check(paths, outcomes, expected)
    assert len(workers) == 2 and os.getpid() not in workers and ran <= workers
