"""The package's type hints hold: mypy (Debian's mypy, where it is
installed) checks python/vkbcore and its build backend with the settings
python/pyproject.toml gives it, which want every function annotated,
private ones too."""

import importlib.util
import os
import shutil
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR

PACKAGE = os.path.join(SOURCE_DIR, "python", "vkbcore")
BACKEND = os.path.join(SOURCE_DIR, "python", "_build", "vkbcore_build.py")
SETTINGS = os.path.join(SOURCE_DIR, "python", "pyproject.toml")

pytestmark = pytest.mark.skipif(importlib.util.find_spec("mypy") is None,
                                reason="mypy is not installed (Debian's mypy)")


@pytest.fixture(scope="module")
def mypy(tmp_path_factory):
    """Runs mypy on package folders and modules: (its status, what it printed)."""
    cache = tmp_path_factory.mktemp("mypy-cache")
    # mypy loads nothing of the library: the sanitizers' runtime stays out.
    environment = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "PYTHONPATH")}

    def run(*paths):
        done = subprocess.run([sys.executable, "-m", "mypy", "--config-file", SETTINGS, "--cache-dir", str(cache),
                               "--no-error-summary", *paths], capture_output=True, text=True, env=environment,
                              cwd=os.path.dirname(paths[0]))
        return done.returncode, done.stdout + done.stderr
    return run


def test_the_package_and_its_build_backend_type_check(mypy):
    status, said = mypy(PACKAGE, BACKEND)
    assert status == 0, said


# What the settings refuse: (a function added to a module, what mypy says of it).
FAULTS = [
    ("def _unannotated(value):\n    return value\n", "missing a type annotation"),
    ("def _no_return_type(value: int):\n    return value\n", "missing a return type annotation"),
    ("def _wrong_return_type(value: int) -> str:\n    return value\n", "Incompatible return value type"),
]


def test_functions_without_hints_or_with_wrong_ones_fail(mypy, tmp_path):
    copy = tmp_path / "vkbcore"
    shutil.copytree(PACKAGE, copy)
    with open(copy / "_walk.py", "a") as module:
        for added, _ in FAULTS:
            module.write("\n\n" + added)
    status, said = mypy(str(copy))
    lines = said.splitlines()
    assert status == 1 and len(lines) == len(FAULTS), said
    for line, (_, words) in zip(lines, FAULTS):
        assert line.startswith("vkbcore/_walk.py:") and words in line, said
