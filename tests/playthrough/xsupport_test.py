#!/usr/bin/env python3
"""The play-through's harness. It signals a process it started and has not
reaped, or the group it leads, and nothing else: with stand-ins for the
system's signals, which record what would be sent and send nothing. It
waits for the file the program writes, not for a work file the program
lists for a moment: with a listing that lets such a file go right after
it listed it, before the wait reads it."""

import copy
import os
import shutil
import signal
import subprocess
import tempfile
import types
import unittest
from contextlib import ExitStack
from unittest import mock

import files_and_exports
import robustness
from files_and_exports import DIALOG_OK, EXPORT_MOVIE, EXPORT_PHOTO, Exports
from xsupport import Program, StepFailed, file_written, signal_started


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


def write(path, data):
    with open(path, "wb") as written:
        written.write(data)


def read(path):
    with open(path, "rb") as opened:
        return opened.read()


# A work file and the export it becomes: named by the export, written
# under its passing name or beside it, each with what it holds.
EXPORT_CASES = [
    # The movie is written under its work name and renamed when whole.
    ("the movie's work file renamed", EXPORT_MOVIE, "tempMovie", "Movie 1.mov", True),
    # The JPEG's probe of the disk is removed before the photo is written.
    ("the JPEG's probe removed", EXPORT_PHOTO, "vpljpeg.probe", "Picture 1.jpg", False),
]
WHOLE = b"the whole export"


def listing_then(stack, after):
    """Every listing of a folder, while the stack lasts, is followed by
    after(folder, names) before its caller reads what it listed: it may
    change the folder, and answers the names the listing gives."""
    listdir = os.listdir
    stack.enter_context(mock.patch.object(os, "listdir",
                                          lambda folder=".": after(folder, listdir(folder))))


def stand_in_play(home, click=lambda spot: None):
    """A play in the folder whose program's clicks go to click(spot)."""
    program = mock.Mock()
    program.click.side_effect = click
    return types.SimpleNamespace(home=home, program=program,
                                 path=lambda *names: os.path.join(home, *names))


class FileWaitsTest(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="xsupport-test-")
        self.addCleanup(shutil.rmtree, self.home)

    def test_a_work_file_gone_after_its_listing_is_not_the_export(self):
        """The dialog's OK makes the work file; right after a listing shows
        it, the program ends it and writes the export, and the listing may
        show both names at one moment."""
        for what, kind, work_name, final_name, renamed in EXPORT_CASES:
            for both_listed in (False, True):
                with self.subTest(what, both_listed=both_listed), ExitStack() as stack:
                    home = tempfile.mkdtemp(dir=self.home)
                    folder = os.path.join(home, "Exports")
                    os.mkdir(folder)
                    work, final = (os.path.join(folder, name) for name in (work_name, final_name))

                    def ok_makes_the_work_file(spot):
                        if spot == DIALOG_OK:
                            write(work, b"part")

                    def after(listed, names):
                        if listed != folder or work_name not in names:
                            return names
                        if renamed:
                            write(work, WHOLE)
                            os.rename(work, final)
                        else:
                            os.remove(work)
                            write(final, WHOLE)
                        return names + [final_name] if both_listed else names
                    stack.enter_context(
                        mock.patch.object(files_and_exports, "screen_where", lambda *_: None))
                    listing_then(stack, after)
                    exports = Exports(stand_in_play(home, ok_makes_the_work_file))
                    self.assertEqual(
                        exports.export(kind, "the export", lambda path: read(path) == WHOLE),
                        final)

    def test_a_sketch_gone_after_its_listing_is_not_the_newest(self):
        """A sketch listed and removed before its time is read: the newest is
        the sketch still there."""
        book = os.path.join(self.home, "Library", "Sketchbook 1")
        os.makedirs(book)
        kept, going = (os.path.join(book, name) for name in ("Sketch 1", "Sketch 2"))
        write(kept, WHOLE)
        write(going, WHOLE)

        def after(listed, names):
            if listed == book and os.path.exists(going):
                os.remove(going)
            return names
        with ExitStack() as stack:
            listing_then(stack, after)
            newest = robustness.Robustness(stand_in_play(self.home)).newest_sketch()
        self.assertEqual(newest, kept)

    def test_a_wait_fails_by_name_and_a_missing_tool_is_not_a_missing_file(self):
        """A file that never comes fails the wait by its name at the bound; a
        tool that is not there is an error at once, not a file to wait for."""
        path = os.path.join(self.home, "never")
        with self.assertRaisesRegex(StepFailed, "^the file that never comes: not within"):
            file_written("the file that never comes", self.home, lambda: path,
                         lambda path: read(path), seconds=0.2)

        def tool_missing(path):
            raise FileNotFoundError(2, "No such file or directory", "a-tool-not-installed")
        write(path, WHOLE)
        with self.assertRaises(FileNotFoundError):
            file_written("the file read with a tool", self.home, lambda: path, tool_missing,
                         seconds=5)


if __name__ == "__main__":
    unittest.main()
