#!/usr/bin/env python3
"""The play-through's harness. It signals a process it started and has not
reaped, or the group it leads, and nothing else: with stand-ins for the
system's signals, which record what would be sent and send nothing. A stop
request that arrives as it starts a program waits until the program is
recorded. It waits for the file the program writes, not for a work file the
program lists for a moment: with a listing that lets such a file go right
after it listed it, before the wait reads it. The X servers it starts and
kills, and those scripts/with-x-server starts, leave nothing in the
machine's folder of X sockets, and a killed one's display number stays the
step's until the step ends."""

import copy
import os
import shutil
import signal
import socket
import stat
import subprocess
import tempfile
import types
import unittest
from contextlib import ExitStack
from unittest import mock

import files_and_exports
import robustness
import xservers
from files_and_exports import DIALOG_OK, EXPORT_MOVIE, EXPORT_PHOTO, Exports
from xservers import hold_number, own_display, socket_path
from xsupport import (Program, StepFailed, StopRequests, file_written, signal_started,
                      wait_until)

WITH_X_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                             "with-x-server")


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


class StopAsItStarts(subprocess.Popen):
    """A process whose start a stop request follows at once, before the
    caller has it."""

    def __init__(self, *arguments, **options):
        super().__init__(*arguments, **options)
        StopRequests.arrived(signal.SIGTERM, None)


class StopWhileStartingTest(unittest.TestCase):
    def test_a_stop_as_the_program_starts_ends_the_play_with_the_program_recorded(self):
        home = tempfile.mkdtemp(prefix="xsupport-test-")
        self.addCleanup(shutil.rmtree, home)
        program_path = os.path.join(home, "vpl3d")
        with open(program_path, "w") as program_file:
            program_file.write("#!/bin/sh\nexec sleep 600\n")
        os.chmod(program_path, stat.S_IRWXU)
        program = Program(home)
        with mock.patch.object(StopRequests, "asked", False), \
                mock.patch.object(subprocess, "Popen", StopAsItStarts), \
                self.assertRaises(SystemExit):
            program.start()
        self.assertIsNotNone(program.process, "the started program was not recorded")
        self.assertIsNone(program.process.poll())
        program.kill()


def listened_on(number):
    """Whether a socket of the machine is bound to the display's abstract address."""
    with open("/proc/net/unix") as sockets:
        return any(line.split()[-1] == "@" + socket_path(number)
                   for line in sockets.readlines()[1:] if len(line.split()) > 7)


def left_by_a_server_gone(number):
    """Whether the display's socket file lies there with no server bound to
    its number: another run's server may take the number once it is free."""
    return os.path.exists(socket_path(number)) and not listened_on(number)


class OwnXServerTest(unittest.TestCase):
    def test_a_killed_server_keeps_its_number_until_the_step_ends_and_leaves_nothing(self):
        with own_display() as server:
            number = server.number
            server.kill()
            self.assertIsNone(hold_number(number), "the killed server's number is not held")
            self.assertTrue(os.path.exists(socket_path(number)))
        self.assertFalse(left_by_a_server_gone(number), "the killed server's socket file was left")

    def test_a_number_another_took_before_it_was_held_keeps_its_file(self):
        """Another process binds the number between the kill and the hold: the
        file is that server's, and stays."""
        reap, taken = xservers.reaped, []

        def reaped_then_taken(process, what):
            status = reap(process, what)
            taken.append(hold_number(server.number))
            return status
        with mock.patch.object(xservers, "reaped", reaped_then_taken), own_display() as server:
            server.kill()
        self.addCleanup(os.unlink, socket_path(server.number))
        self.addCleanup(taken[0].close)
        self.assertTrue(os.path.exists(socket_path(server.number)),
                        "the file of a number another held was removed")


def x_server_below(pid):
    """The Xvfb among the process's children."""
    with open(f"/proc/{pid}/task/{pid}/children") as children:
        for child in children.read().split():
            with open(f"/proc/{child}/comm") as comm:
                if comm.read().strip() == "Xvfb":
                    return int(child)
    return None


def runs(pid):
    """Whether the process is there and has not ended (a process this test did
    not start is reaped by whoever adopted it)."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat_file:
            return stat_file.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except FileNotFoundError:
        return False


class WithXServerTest(unittest.TestCase):
    def test_its_server_ends_and_leaves_nothing_when_it_is_killed(self):
        """with-x-server killed while its command runs: its server ends by
        itself and removes its socket file; the command (cat) ends with
        its input."""
        folder = tempfile.mkdtemp(prefix="xsupport-test-")
        self.addCleanup(shutil.rmtree, folder)
        told = os.path.join(folder, "display")
        script = subprocess.Popen(
            [WITH_X_SERVER, "64x64x24", "sh", "-c", 'echo "${DISPLAY#:}" >"$0.new" && '
             'mv "$0.new" "$0" && exec cat', told], stdin=subprocess.PIPE)
        self.addCleanup(script.stdin.close)
        number = wait_until("the display's number", lambda: os.path.exists(told) and
                            read(told).decode().strip(), seconds=60)
        server = x_server_below(script.pid)
        script.kill()
        script.wait()
        wait_until("the killed script's server ended", lambda: not runs(server), seconds=60)
        self.assertFalse(left_by_a_server_gone(number), "the server's socket file was left")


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
    # A picture is written under its work name too, and renamed when whole.
    ("the picture's work file renamed", EXPORT_PHOTO, "tempPicture", "Picture 1.jpg", True),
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
