"""What the worker processes of test_processes run: a module of its own, so
that a spawned worker imports vkbcore alone, not pytest and the tests."""

import os

import vkbcore


def line(path):
    """The file's line through read(); its Error raised, to cross back."""
    return vkbcore.read(path).to_dict()


def pid(_):
    """The worker's process id: which process ran a task."""
    return os.getpid()
