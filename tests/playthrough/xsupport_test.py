#!/usr/bin/env python3
"""The play-through signals a process it started and has not reaped, or the
group it leads, and nothing else: with stand-ins for the system's signals,
which record what would be sent and send nothing."""

import copy
import os
import signal
import subprocess
import tempfile
import unittest
from unittest import mock

from xsupport import Program, StepFailed, signal_started


class SignalsTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        for name in ("kill", "killpg"):
            stand_in = mock.patch.object(os, name, lambda pid, number, name=name:
                                         self.sent.append((name, pid, number)))
            stand_in.start()
            self.addCleanup(stand_in.stop)

    @staticmethod
    def running():
        """A child that runs until its input ends: it is ended without a signal."""
        child = subprocess.Popen(["cat"], stdin=subprocess.PIPE)

        def end():
            child.stdin.close()
            child.wait()
        return child, end

    def test_a_running_process_or_its_group_is_signalled(self):
        child, end = self.running()
        self.addCleanup(end)
        signal_started(child, signal.SIGTERM)
        signal_started(child, signal.SIGKILL, group=True)
        self.assertEqual(self.sent, [("kill", child.pid, signal.SIGTERM),
                                     ("killpg", child.pid, signal.SIGKILL)])

    def test_the_ids_of_the_own_group_and_of_every_process_are_refused(self):
        child, end = self.running()
        self.addCleanup(end)
        for pid in (0, -1):
            for group in (False, True):
                with self.subTest(pid=pid, group=group):
                    # The same process object with the id alone changed; it
                    # is not left for the library to reap when collected.
                    stand_in = copy.copy(child)
                    stand_in.pid = pid
                    stand_in._child_created = False
                    with self.assertRaises(StepFailed):
                        signal_started(stand_in, signal.SIGKILL, group=group)
        self.assertEqual(self.sent, [])

    def test_a_reaped_program_and_its_group_are_sent_nothing(self):
        program = Program(tempfile.gettempdir())
        program.process = subprocess.Popen(["true"])
        program.process.wait()
        for group in (False, True):
            with self.subTest(group=group):
                signal_started(program.process, signal.SIGTERM, group=group)
        with self.subTest("the program killed at the end of a try"):
            program.kill()
        self.assertEqual(self.sent, [])


if __name__ == "__main__":
    unittest.main()
