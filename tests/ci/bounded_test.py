#!/usr/bin/env python3
"""scripts/bounded stops what a command left within a bound, also when a
process outlasts its SIGKILL: with stand-ins for the system's signals and
for the processes below, which record what would be sent and send nothing."""

import contextlib
import importlib.machinery
import importlib.util
import io
import os
import signal
import unittest
from pathlib import Path
from unittest import mock


def load_bounded():
    """scripts/bounded, as a module: its name has no .py."""
    path = Path(__file__).resolve().parents[2] / "scripts" / "bounded"
    loader = importlib.machinery.SourceFileLoader("bounded", str(path))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("bounded", loader))
    loader.exec_module(module)
    return module


bounded = load_bounded()

# Far past the bounds the test gives stop_all, on a starved machine too.
TEST_SECONDS = 60


class Late(Exception):
    pass


def late(_number, _frame):
    raise Late()


class StopAllTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        # This process stands for one that outlasts every signal.
        self.living = os.getpid()
        stand_ins = [
            mock.patch.object(bounded, "signal_process",
                              lambda pid, number: self.sent.append((pid, number))),
            mock.patch.object(bounded, "descendants", lambda: [self.living]),
            mock.patch.object(bounded, "GRACE_SECONDS", 0.2),
            mock.patch.object(bounded, "KILLED_SECONDS", 0.2),
        ]
        for stand_in in stand_ins:
            stand_in.start()
            self.addCleanup(stand_in.stop)
        signal.signal(signal.SIGALRM, late)
        signal.alarm(TEST_SECONDS)
        self.addCleanup(signal.alarm, 0)

    def test_a_process_that_outlasts_its_kill_is_named_and_left(self):
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            try:
                status, killed, outlasted = bounded.stop_and_tell("stand-in", None, 0)
            except Late:
                self.fail(f"stop_all still waited after {TEST_SECONDS} s")
        self.assertEqual((status, killed, outlasted), (0, True, True))
        self.assertIn((self.living, signal.SIGKILL), self.sent)
        self.assertIn(f"== stand-in left processes that did not end when killed: {self.living} (",
                      output.getvalue())


if __name__ == "__main__":
    unittest.main()
