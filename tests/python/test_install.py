"""The package where it is installed: `cmake --install` puts it beside the
library in <prefix>/lib/python3/dist-packages, where it still works after the
tree is moved; `pip install` takes python/ alone; and importing it takes
the standard library only."""

import json
import os
import shutil
import subprocess
import sys

import pytest

from conftest import BUILD_DIR, KORBU, SOURCE_DIR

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
    assert found == sorted(["lib/python3/dist-packages/vkbcore/" + n for n in package + ["_location.py"]])


def test_the_build_tree_reads():
    _check_reads(_python(README_LINE % "en", PYTHONPATH=os.path.join(BUILD_DIR, "python")), "en", BUILD_DIR)


def test_pip_installs_the_source_package_offline(tmp_path):
    # From a copy: a build leaves its build/ and egg-info beside the sources.
    source = tmp_path / "source"
    shutil.copytree(os.path.join(SOURCE_DIR, "python"), source, ignore=shutil.ignore_patterns("__pycache__", "build",
                                                                                            "*.egg-info"))
    run = subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-index", "--no-deps",
                          "--target", str(tmp_path / "target"), str(source)], capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr
    assert not (tmp_path / "target" / "vkbcore" / "_location.py").exists()
    assert (tmp_path / "target" / "vkbcore" / "py.typed").is_file()
    # Such a package finds the library where VKBCORE_LIBRARY points.
    run = _python(README_LINE % "en", PYTHONPATH=str(tmp_path / "target"),
                  VKBCORE_LIBRARY=os.path.join(BUILD_DIR, "bin"))
    _check_reads(run, "en", BUILD_DIR)


def test_importing_takes_the_standard_library_alone():
    run = _python("import sys; before = set(sys.modules); import vkbcore; "
                  "print(sorted({m.split('.')[0] for m in set(sys.modules) - before}))",
                  PYTHONPATH=os.path.join(BUILD_DIR, "python"))
    assert run.returncode == 0, run.stderr
    imported = set(eval(run.stdout)) - {"vkbcore"}
    assert imported <= set(sys.stdlib_module_names), imported - set(sys.stdlib_module_names)
    assert "dask" not in imported and "pandas" not in imported
