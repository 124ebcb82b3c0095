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
from conftest import BUILD_DIR, SOURCE_DIR, korbu_lines, sample, samples, videos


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
    # A camera roll's videos beside its photos, in the letter cases phones use.
    (top / "2023").mkdir()
    for video in videos():
        name = os.path.basename(video)
        shutil.copy(video, top / "2023" / (name.upper() if "mov" in name else name))
    return top


def test_a_videos_summary_fills_its_columns():
    line = {"path": "IMG_0001.MOV", "result": {"code": 0, "message": "ok"}, "container": "mov", "entries": [],
            "summary": {"datetime_original": "2024-05-04T10:11:12+02:00", "datetime_source": "quicktime",
                        "offset_source": "quicktime", "duration": 1.5, "width": 1920, "height": 1080,
                        "rotation": 90, "frame_rate": 29.97, "video_codec": "hvc1", "audio_codec": "mp4a",
                        "content_identifier": "6F1A2B3C", "gps": {"latitude": 48.8577, "longitude": 2.295}}}
    frame = vkbcore.dask.frame([vkbcore.dask.catalogue_row(line)])
    row = frame.iloc[0]
    assert (row["duration"], row["rotation"], row["frame_rate"]) == (1.5, 90, 29.97)
    assert (row["video_codec"], row["audio_codec"], row["content_identifier"]) == ("hvc1", "mp4a", "6F1A2B3C")
    assert (row["datetime_source"], row["offset_source"], row["gps_latitude"]) == ("quicktime", "quicktime", 48.8577)
    assert str(frame.dtypes["rotation"]) == "Int64" and str(frame.dtypes["duration"]) == "float64"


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
    # The videos are catalogued as the photos are, by the kind they are.
    assert set(on_cluster["container"]) >= {"mp4", "mov"}
    assert (on_cluster["container"] == "mp4").sum() == 3 and (on_cluster["container"] == "mov").sum() == 3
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


def test_names_that_are_not_utf8_lead_back_to_their_files(cluster, tree):
    paths = list(vkbcore.find_photos(os.fsencode(tree)))
    rows = vkbcore.dask.catalogue(paths, partition_size=6).compute()
    odd = rows["path_hex"].notna()
    # The tree's two names in Latin-1, one of them a photograph.
    assert odd.sum() == 2 and (rows["code"][odd] == 0).any()
    assert rows["path"][odd].str.contains("\ufffd").all()
    # path_hex where there is one, else the path's UTF-8, is each file's name:
    # the rows join back to the list they were made of.
    names = rows["path_hex"].where(odd, rows["path"].map(lambda p: p.encode("utf-8").hex()))
    assert names.tolist() == [p.hex() for p in paths]
    assert all(os.path.isfile(bytes.fromhex(h)) for h in rows["path_hex"][odd])


def test_items_that_are_no_paths_are_rows_of_their_own(cluster):
    good = sample("Canon_40D.jpg")
    # A column of a data frame, with its missing cells.
    items = pandas.Series([good, None, float("nan"), 3, pandas.NA, good], dtype=object)
    rows = vkbcore.dask.catalogue(items, partition_size=2).compute()
    assert rows["code"].tolist() == [0] + [vkbcore.dask.NOT_A_PATH] * 4 + [0] and vkbcore.dask.NOT_A_PATH == -1
    assert rows["path"].tolist() == [good, None, None, None, None, good]
    assert rows["message"][1] == ("cannot be opened: None (NoneType) is not a path "
                                  "(give a str, bytes or os.PathLike) (error -1)")
    assert "nan (float)" in rows["message"][2] and "3 (int)" in rows["message"][3]
    assert "<NA> (NAType)" in rows["message"][4]
    assert rows["entries"][1:5].eq(0).all() and rows["make"][1:5].isna().all()
    # The files around them are read in full.
    assert rows["make"][0] == rows["make"][5] == "Canon" and rows["entries"][0] == rows["entries"][5] > 0
    pandas.testing.assert_frame_equal(rows, vkbcore.dask.catalogue_frame(items))
    # The bag has a record for each, the row's own.
    records = vkbcore.dask.read_bag(items, partition_size=2).compute()
    assert records[0] == records[5] == vkbcore.record(good)
    assert records[1] == {"path": None, "result": {"code": -1, "message": rows["message"][1]}, "summary": {},
                          "entries": []}
    pandas.testing.assert_frame_equal(rows, vkbcore.dask.frame(map(vkbcore.dask.catalogue_row, records)))


def test_the_catalogue_reads_in_the_language_asked_for(cluster, tree, tmp_path):
    paths = list(vkbcore.find_photos(str(tree)))
    rows = vkbcore.dask.catalogue(paths, lang="ja", partition_size=9).compute()
    from_korbu = vkbcore.dask.frame(vkbcore.dask.catalogue_row(line) for line in korbu_lines(paths, "ja"))
    pandas.testing.assert_frame_equal(rows, from_korbu)
    # The catalogue's columns read the same in both languages, so the module
    # it loads shows which one it read in: beside a library that has only
    # the English module, the Japanese catalogue cannot be made.
    lib = tmp_path / "lib"
    lib.mkdir()
    for name in ("libvkbcore.so.4", "vkb4enu.dll"):
        shutil.copy(os.path.join(BUILD_DIR, "bin", name), lib / name)
    code = ("import sys, vkbcore, vkbcore.dask as d\n"
            "print(d.catalogue_frame([sys.argv[1]])['make'][0])\n"
            "try:\n    d.catalogue_frame([sys.argv[1]], lang='ja')\n"
            "except vkbcore.ModuleError as e:\n    print(e)\n")
    run = subprocess.run([sys.executable, "-c", code, sample("Canon_40D.jpg")], capture_output=True, text=True,
                         env={**os.environ, "VKBCORE_LIBRARY": str(lib)}, cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    make, error = run.stdout.splitlines()
    assert make == "Canon" and error.startswith("vkb4jpn.dll: the language module cannot be loaded")


def test_mistakes_of_the_call_are_told_before_any_task(tree):
    paths = list(vkbcore.find_photos(str(tree)))
    for make in (vkbcore.dask.catalogue, vkbcore.dask.catalogue_frame, vkbcore.dask.read_bag):
        with pytest.raises(ValueError, match="unknown language 'fr'; give one of en, ja"):
            make(paths, lang="fr")
        # One path where a list of them belongs would be read letter by letter.
        for one in (str(tree), os.fsencode(tree), tree):
            with pytest.raises(TypeError, match="not a list of them; vkbcore.find_photos"):
                make(one)


def test_the_csv_form_keeps_the_names_bytes(tmp_path, monkeypatch):
    # A name whose hex is all digits, which read_csv takes for a number unless
    # told otherwise (docs/python.md shows the dtype).
    monkeypatch.chdir(tmp_path)
    paths = [b"a.jpg", b"\x90\x91", b"\xe9t\xe9.jpg"]
    for path in paths:
        shutil.copy(sample("Canon_40D.jpg"), path)
    vkbcore.dask.catalogue_frame(paths).to_csv("catalogue.csv", index=False)
    rows = pandas.read_csv("catalogue.csv", dtype={"path_hex": str})
    assert rows["path_hex"].fillna("").tolist() == ["", "9091", "e974e92e6a7067"]
    assert [bytes.fromhex(h) for h in rows["path_hex"][1:]] == paths[1:]
    assert (rows["code"] == 0).all() and rows["make"].eq("Canon").all()
