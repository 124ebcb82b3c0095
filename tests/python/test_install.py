"""The package where it is installed: `cmake --install` puts it beside the
library in <prefix>/lib/python3/dist-packages, where it still works after the
tree is moved; `pip install` takes python/ alone; and importing it takes
the standard library only."""

import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import zipfile

import pytest

from conftest import BUILD_DIR, KORBU, SOURCE_DIR

# The package's version, which is the library's: the project's.
with open(os.path.join(SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8") as _f:
    VERSION = re.search(r"^project\(\w+ VERSION ([0-9.]+)", _f.read(), re.M).group(1)

# The README's one line, and where the library it used lies.
README_LINE = ("import vkbcore; print(vkbcore.read('samples/Canon_40D.jpg', lang=%r).to_dict()['entries'][0]); "
               "import vkbcore._library as l; print(l.library().path)")


def _python(code, **environment):
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "VKBCORE_LIBRARY")}
    env.update(environment)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, cwd=SOURCE_DIR, env=env)


def _korbu_first_entry(lang):
    line = subprocess.run([KORBU, "--json", "--lang", lang, "samples/Canon_40D.jpg"], capture_output=True,
                          cwd=SOURCE_DIR).stdout
    return json.loads(line)["entries"][0]


def _check_reads(run, lang, library_below):
    assert run.returncode == 0, run.stderr
    entry, library = run.stdout.splitlines()
    assert eval(entry) == _korbu_first_entry(lang)
    assert os.path.realpath(library).startswith(os.path.realpath(library_below) + os.sep), library


@pytest.fixture(scope="module")
def installed(tmp_path_factory):
    """The whole build installed into a prefix, then moved elsewhere."""
    work = tmp_path_factory.mktemp("install")
    subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", str(work / "prefix")], check=True,
                   capture_output=True)
    os.rename(work / "prefix", work / "moved")
    return work / "moved"


def test_the_installed_package_lies_beside_the_library(installed):
    package = installed / "lib" / "python3" / "dist-packages" / "vkbcore"
    assert (package / "__init__.py").exists() and (package / "_form_sections.py").exists()
    # The library's place relative to the package, so found in the moved tree.
    found = {}
    exec((package / "_location.py").read_text(), found)
    assert not os.path.isabs(found["LIBRARY"])
    assert os.path.isfile(os.path.join(package, found["LIBRARY"]))


@pytest.mark.parametrize("lang", ["en", "ja"])
def test_the_moved_tree_reads(installed, lang):
    run = _python(README_LINE % lang, PYTHONPATH=str(installed / "lib" / "python3" / "dist-packages"))
    _check_reads(run, lang, installed)


def test_the_python_component_is_the_package_alone(tmp_path):
    subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", str(tmp_path), "--component", "python"],
                   check=True, capture_output=True)
    found = sorted(os.path.relpath(os.path.join(top, n), tmp_path) for top, _, names in os.walk(tmp_path)
                   for n in names)
    package = sorted(n for n in os.listdir(os.path.join(SOURCE_DIR, "python", "vkbcore"))
                     if n.endswith(".py") or n == "py.typed")
    dist_info = "lib/python3/dist-packages/vkbcore-%s.dist-info/" % VERSION
    assert found == sorted(["lib/python3/dist-packages/vkbcore/" + n for n in package + ["_location.py"]] +
                           [dist_info + n for n in ("METADATA", "top_level.txt", "LICENSE", "NOTICE")])


def test_the_build_tree_reads():
    _check_reads(_python(README_LINE % "en", PYTHONPATH=os.path.join(BUILD_DIR, "python")), "en", BUILD_DIR)


def _source_copy(tmp_path):
    # The tree's python/ with the licence texts beside it, as in the checkout,
    # copied so that no test leaves a build's files in the source tree.
    top = tmp_path / "source"
    shutil.copytree(os.path.join(SOURCE_DIR, "python"), top / "python",
                    ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info"))
    for name in ("LICENSE", "NOTICE"):
        shutil.copy(os.path.join(SOURCE_DIR, name), top / name)
    return top / "python"


def _tree(top):
    return sorted(os.path.relpath(os.path.join(folder, n), top) for folder, _, names in os.walk(top) for n in names)


def _pip(python, *arguments):
    # No index to reach: the configured one refuses connections, so a build
    # that asked for anything from it would fail.
    env = {k: v for k, v in os.environ.items() if not k.startswith("PIP_")}
    env.update(PIP_INDEX_URL="http://127.0.0.1:9/simple", PIP_DISABLE_PIP_VERSION_CHECK="1",
               PIP_NO_CACHE_DIR="1", PIP_ROOT_USER_ACTION="ignore")
    run = subprocess.run([python, "-m", "pip", "install", *arguments], capture_output=True, text=True, env=env)
    assert run.returncode == 0, run.stdout + run.stderr
    return run


def _check_metadata(python, **environment):
    """The installed package's metadata, as importlib.metadata gives it, from
    another folder than the source tree."""
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "VKBCORE_LIBRARY")}
    env.update(environment)
    run = subprocess.run([python, "-c", "import importlib.metadata as m, json, vkbcore; d = m.distribution('vkbcore'); "
                          "print(json.dumps([d.version, d.metadata['License'], d.metadata['Author'], "
                          "d.metadata.get_all('Project-URL'), d.metadata['Requires-Python'], "
                          "str(d.locate_file('vkbcore/__init__.py')) == vkbcore.__file__ "
                          "and vkbcore.__version__ == d.version, "
                          "[n for n in ('LICENSE', 'NOTICE') if d.read_text(n)]]))"],
                         capture_output=True, text=True, cwd="/", env=env)
    assert run.returncode == 0, run.stderr
    version, licence, author, urls, requires, same_file, licences = json.loads(run.stdout)
    assert version == VERSION and licence == "Apache-2.0" and requires == ">=3.11"
    assert author == "the vkbcore developers" and urls == ["Homepage, https://vkbcore.example.org/"]
    # importlib.metadata's record is of the package that is imported.
    assert same_file
    assert licences == ["LICENSE", "NOTICE"]


def test_pip_installs_into_a_fresh_virtual_environment_offline(tmp_path):
    # Debian 12's venv holds pip and setuptools, not wheel: the backend must
    # need neither, build isolation on.
    source = _source_copy(tmp_path)
    subprocess.run([sys.executable, "-m", "venv", str(tmp_path / "venv")], check=True, capture_output=True)
    python = str(tmp_path / "venv" / "bin" / "python")
    _pip(python, str(source))
    _check_metadata(python)
    # Reading through the library the build made, found by VKBCORE_LIBRARY.
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH",)}
    env["VKBCORE_LIBRARY"] = os.path.join(BUILD_DIR, "bin")
    run = subprocess.run([python, "-c", README_LINE % "ja"], capture_output=True, text=True, cwd=SOURCE_DIR, env=env)
    _check_reads(run, "ja", BUILD_DIR)
    assert not (tmp_path / "venv" / "lib" / "python3.11" / "site-packages" / "vkbcore" / "_location.py").exists()


@pytest.mark.parametrize("isolation", [[], ["--no-build-isolation"]], ids=["isolated", "no-build-isolation"])
def test_pip_installs_the_source_package_into_a_folder_offline(tmp_path, isolation):
    source = _source_copy(tmp_path)
    before = _tree(source)
    _pip(sys.executable, *isolation, "--no-index", "--no-deps", "--target", str(tmp_path / "target"), str(source))
    assert not (tmp_path / "target" / "vkbcore" / "_location.py").exists()
    _check_metadata(sys.executable, PYTHONPATH=str(tmp_path / "target"))
    # Such a package finds the library where VKBCORE_LIBRARY points.
    run = _python(README_LINE % "en", PYTHONPATH=str(tmp_path / "target"),
                  VKBCORE_LIBRARY=os.path.join(BUILD_DIR, "bin"))
    _check_reads(run, "en", BUILD_DIR)
    # The build left nothing in the sources it was given.
    assert _tree(source) == before


def test_the_build_trees_package_has_its_metadata():
    _check_metadata(sys.executable, PYTHONPATH=os.path.join(BUILD_DIR, "python"))


def test_the_wheel_and_the_sdist_hold_the_package_and_its_licence(tmp_path):
    source = _source_copy(tmp_path)
    run = subprocess.run([sys.executable, "-c", "import sys; sys.path.insert(0, '_build'); import vkbcore_build as b; "
                          "print(b.build_wheel(sys.argv[1])); print(b.build_sdist(sys.argv[1]))", str(tmp_path)],
                         capture_output=True, text=True, cwd=source)
    assert run.returncode == 0, run.stderr
    wheel, sdist = run.stdout.split()
    assert wheel == "vkbcore-%s-py3-none-any.whl" % VERSION
    package = sorted(n for n in os.listdir(os.path.join(SOURCE_DIR, "python", "vkbcore"))
                     if n.endswith(".py") or n == "py.typed")
    dist_info = "vkbcore-%s.dist-info/" % VERSION
    with zipfile.ZipFile(tmp_path / wheel) as archive:
        names = archive.namelist()
        assert sorted(names) == sorted(["vkbcore/" + n for n in package] + [
            dist_info + n for n in ("METADATA", "top_level.txt", "LICENSE", "NOTICE", "WHEEL", "RECORD")])
        assert archive.read(dist_info + "LICENSE") == open(os.path.join(SOURCE_DIR, "LICENSE"), "rb").read()
        # RECORD's hashes are those of the members.
        for line in archive.read(dist_info + "RECORD").decode().splitlines():
            name, digest, size = line.rsplit(",", 2)
            if name != dist_info + "RECORD":
                data = archive.read(name)
                assert digest == "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(
                    b"=").decode() and int(size) == len(data), name
    # The sdist builds the same wheel on its own, with no tree around it.
    with tarfile.open(tmp_path / sdist) as archive:
        archive.extractall(tmp_path / "unpacked")
    top = tmp_path / "unpacked" / ("vkbcore-" + VERSION)
    assert (top / "LICENSE").exists() and (top / "PKG-INFO").exists()
    _pip(sys.executable, "--no-index", "--no-deps", "--target", str(tmp_path / "from-sdist"), str(top))
    _check_metadata(sys.executable, PYTHONPATH=str(tmp_path / "from-sdist"))


def test_importing_takes_the_standard_library_alone():
    run = _python("import sys; before = set(sys.modules); import vkbcore; "
                  "print(sorted({m.split('.')[0] for m in set(sys.modules) - before}))",
                  PYTHONPATH=os.path.join(BUILD_DIR, "python"))
    assert run.returncode == 0, run.stderr
    imported = set(eval(run.stdout)) - {"vkbcore"}
    assert imported <= set(sys.stdlib_module_names), imported - set(sys.stdlib_module_names)
    assert "dask" not in imported and "pandas" not in imported
