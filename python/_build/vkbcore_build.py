"""The build backend of the Python package vkbcore (PEP 517), in the tree.

It needs the standard library alone: pip runs it in a fresh virtual
environment or with --target, with or without an index to reach, where
setuptools' backend would ask for the `wheel` package (Debian 12's venv has
pip and setuptools only). The package is pure Python, so a wheel is a zip
of python/vkbcore/*.py and a dist-info made from pyproject.toml.

    python3 vkbcore_build.py dist-info OUT_DIR

writes the same dist-info into OUT_DIR: the build tree and the Debian
package carry it, so that importlib.metadata finds the package there too.
"""

import base64
import hashlib
import io
import os
import sys
import tarfile
import time
import tomllib
import zipfile
from typing import Any

_SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The licence texts lie at the top of the source tree, beside python/; an
# sdist carries them beside pyproject.toml.
_LICENCE_FILES = ("LICENSE", "NOTICE")
# A fixed time stamp for the archives' members, so that the same sources make
# the same bytes (SOURCE_DATE_EPOCH when the caller sets one).
_EPOCH = int(os.environ.get("SOURCE_DATE_EPOCH", 315532800))


def _project() -> dict[str, Any]:
    with open(os.path.join(_SOURCE, "pyproject.toml"), "rb") as f:
        project: dict[str, Any] = tomllib.load(f)["project"]
    return project


def _licence_file(name: str) -> str | None:
    for folder in (_SOURCE, os.path.dirname(_SOURCE)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return path
    return None


def _read(path: str) -> bytes:
    with open(path, "rb") as f:
        return f.read()


def _modules() -> list[str]:
    folder = os.path.join(_SOURCE, "vkbcore")
    # _location.py is the build tree's and an installed tree's own: a package
    # pip installs finds the library without it. py.typed tells type checkers
    # that the package carries its hints.
    return sorted(n for n in os.listdir(folder)
                  if (n.endswith(".py") and n != "_location.py") or n == "py.typed")


def metadata() -> str:
    """The METADATA text (core metadata 2.1) of the package."""
    project = _project()
    lines = ["Metadata-Version: 2.1", "Name: " + project["name"], "Version: " + project["version"],
             "Summary: " + project["description"]]
    for author in project.get("authors", []):
        if "name" in author:
            lines.append("Author: " + author["name"])
        if "email" in author:
            lines.append("Author-email: " + author["email"])
    licence = project.get("license", {})
    if "text" in licence:
        lines.append("License: " + licence["text"])
    for label, url in project.get("urls", {}).items():
        lines.append("Project-URL: %s, %s" % (label, url))
    lines += ["Classifier: " + c for c in project.get("classifiers", [])]
    lines.append("Requires-Python: " + project["requires-python"])
    for requirement in project.get("dependencies", []):
        lines.append("Requires-Dist: " + requirement)
    for extra, requirements in project.get("optional-dependencies", {}).items():
        lines.append("Provides-Extra: " + extra)
        lines += ['Requires-Dist: %s ; extra == "%s"' % (r, extra) for r in requirements]
    for name in _LICENCE_FILES:
        if _licence_file(name):
            lines.append("License-File: " + name)
    return "\n".join(lines) + "\n"


def _dist_info_name() -> str:
    project = _project()
    return "%s-%s.dist-info" % (project["name"], project["version"])


def _dist_info_files() -> list[tuple[str, bytes]]:
    """(name, bytes) of each file of the dist-info but RECORD."""
    files = [("METADATA", metadata().encode()), ("top_level.txt", b"vkbcore\n")]
    for name in _LICENCE_FILES:
        path = _licence_file(name)
        if path:
            files.append((name, _read(path)))
    return files


def write_dist_info(out_dir: str) -> str:
    """Writes the dist-info of an installed tree into out_dir: what pip's
    install would leave but RECORD and INSTALLER, which name the installing
    tool's files (Debian's own packages carry none either)."""
    folder = os.path.join(out_dir, _dist_info_name())
    os.makedirs(folder, exist_ok=True)
    for name, data in _dist_info_files():
        path = os.path.join(folder, name)
        # Written only when changed, so that a rebuild leaves the time stamps.
        if os.path.isfile(path) and _read(path) == data:
            continue
        with open(path, "wb") as f:
            f.write(data)
    return folder


def _wheel_name() -> str:
    project = _project()
    return "%s-%s-py3-none-any.whl" % (project["name"], project["version"])


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return "%s,sha256=%s,%d" % (name, digest, len(data))


def _zip_member(archive: zipfile.ZipFile, name: str, data: bytes) -> None:
    info = zipfile.ZipInfo(name, time.gmtime(max(_EPOCH, 315532800))[:6])
    info.external_attr = 0o644 << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    archive.writestr(info, data)


# PEP 517 hooks.

def get_requires_for_build_wheel(config_settings: dict[str, Any] | None = None) -> list[str]:
    return []


def get_requires_for_build_sdist(config_settings: dict[str, Any] | None = None) -> list[str]:
    return []


def prepare_metadata_for_build_wheel(metadata_directory: str, config_settings: dict[str, Any] | None = None) -> str:
    folder = os.path.join(metadata_directory, _dist_info_name())
    os.makedirs(folder, exist_ok=True)
    for name, data in _dist_info_files():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return _dist_info_name()


def build_wheel(wheel_directory: str, config_settings: dict[str, Any] | None = None,
                metadata_directory: str | None = None) -> str:
    dist_info = _dist_info_name()
    members = []
    for name in _modules():
        members.append(("vkbcore/" + name, _read(os.path.join(_SOURCE, "vkbcore", name))))
    members += [(dist_info + "/" + name, data) for name, data in _dist_info_files()]
    members.append((dist_info + "/WHEEL",
                    b"Wheel-Version: 1.0\nGenerator: vkbcore_build\nRoot-Is-Purelib: true\nTag: py3-none-any\n"))
    record = [_record_line(name, data) for name, data in members] + [dist_info + "/RECORD,,"]
    members.append((dist_info + "/RECORD", ("\n".join(record) + "\n").encode()))
    path = os.path.join(wheel_directory, _wheel_name())
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in members:
            _zip_member(archive, name, data)
    return os.path.basename(path)


def build_sdist(sdist_directory: str, config_settings: dict[str, Any] | None = None) -> str:
    project = _project()
    top = "%s-%s" % (project["name"], project["version"])
    files = [("pyproject.toml", os.path.join(_SOURCE, "pyproject.toml")),
             ("_build/vkbcore_build.py", os.path.abspath(__file__))]
    files += [("vkbcore/" + name, os.path.join(_SOURCE, "vkbcore", name)) for name in _modules()]
    for name in _LICENCE_FILES:
        licence = _licence_file(name)
        if licence:
            files.append((name, licence))
    path = os.path.join(sdist_directory, top + ".tar.gz")
    with tarfile.open(path, "w:gz", format=tarfile.PAX_FORMAT) as archive:
        entries = [(name, _read(source)) for name, source in files]
        entries.append(("PKG-INFO", metadata().encode()))
        for name, data in entries:
            info = tarfile.TarInfo(top + "/" + name)
            info.size, info.mtime, info.mode = len(data), _EPOCH, 0o644
            archive.addfile(info, io.BytesIO(data))
    return os.path.basename(path)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "dist-info":
        sys.exit("usage: vkbcore_build.py dist-info OUT_DIR")
    write_dist_info(sys.argv[2])
