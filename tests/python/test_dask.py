"""vkbcore.dask on a real distributed cluster: a LocalCluster of two worker
processes on 127.0.0.1, stopped at the end. The bag holds korbu's lines and
the catalogue is the one built here in one process, and the one made of
korbu's own lines."""

import os
import shutil
import subprocess
import sys

import dask
import dask.bag
import pandas
import pandas.testing
import pytest
from distributed import Client, LocalCluster

import hostile_files
import vkbcore
import vkbcore.dask
from conftest import SOURCE_DIR, korbu_lines, sample, samples


@pytest.fixture(scope="module")
def cluster():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as local, Client(local) as client:
        yield local, client
    assert local.status.name == "closed"


@pytest.fixture(scope="module")
def tree(tmp_path_factory):
    """A folder tree of photographs, broken files and names of every kind."""
    top = tmp_path_factory.mktemp("tree")
    for i, path in enumerate(samples() * 2):
        folder = top / ("2021", "2022/summer", "2022/winter")[i % 3]
        folder.mkdir(parents=True, exist_ok=True)
        shutil.copy(path, folder / ("%02d_%s" % (i, os.path.basename(path))))
    (top / "odd").mkdir()
    hostile_files.write(str(top / "odd"), sample("Nikon_D70.jpg"))
    return top


def test_the_workers_are_processes_of_their_own(cluster):
    _, client = cluster
    workers = set(client.run(os.getpid).values())
    assert len(workers) == 2 and os.getpid() not in workers
    ran = dask.bag.from_sequence(range(8), npartitions=8).map(lambda _: os.getpid()).compute()
    assert set(ran) <= workers


def test_the_catalogue_on_the_cluster_is_the_one_of_one_process(cluster, tree):
    paths = list(vkbcore.find_photos(str(tree)))
    frame = vkbcore.dask.catalogue(paths, partition_size=4)
    assert frame.npartitions == -(-len(paths) // 4)
    on_cluster = frame.compute()
    pandas.testing.assert_frame_equal(on_cluster, vkbcore.dask.catalogue_frame(paths))
    # And the one korbu's lines make.
    lines = korbu_lines(paths)
    from_korbu = vkbcore.dask.frame(vkbcore.dask.catalogue_row(line) for line in lines)
    pandas.testing.assert_frame_equal(on_cluster, from_korbu)
    # The tree holds what the columns are for.
    assert (on_cluster["code"] == -103).any() and (on_cluster["code"] == 0).sum() > 20
    assert on_cluster["gps_latitude"].notna().any() and on_cluster["iso"].notna().any()
    assert list(on_cluster.index) == list(range(len(paths)))


def test_the_bag_holds_korbus_lines(cluster, tree):
    paths = list(vkbcore.find_photos(os.fsencode(tree)))
    bag = vkbcore.dask.read_bag(paths, lang="ja", partition_size=5)
    assert bag.npartitions == -(-len(paths) // 5)
    ours = bag.compute()
    assert ours == korbu_lines(paths, "ja")


@pytest.mark.parametrize("where", ["on the cluster", "on a LocalCluster of its own"])
def test_the_example_writes_the_catalogue(cluster, tree, tmp_path, where):
    local, _ = cluster
    out = tmp_path / "catalogue.csv"
    place = ["--scheduler", local.scheduler_address] if where == "on the cluster" else ["--workers", "2"]
    run = subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "examples", "dask_catalogue.py"), str(tree),
                          str(out), "--partition-size", "7"] + place, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    paths = list(vkbcore.find_photos(str(tree)))
    assert out.read_text(encoding="utf-8") == vkbcore.dask.catalogue_frame(paths).to_csv(index=False)
    unread = sum(1 for p in paths if vkbcore.record(p)["result"]["code"] != 0)
    assert "%d files catalogued in %s, %d of them unread" % (len(paths), out, unread) in run.stderr
