#!/usr/bin/env python3
"""Plays the real program through as a person would.

Starts the real vpl3d (vpl3d-test, the program with the reader of the test
switches) in a fresh folder of its own (the program keeps its
user folders beside itself), drives it with real X input through xdotool,
reads the screen from the X server and the files it writes, and checks each
step.
Run it under an X server of 800 x 600 (scripts/with-x-server): playthrough.py <folder of
vpl3d-test and its data files> <folder for screenshots>. The folder gets the
pictures the README shows (intro, creation-screen, a-block), the pictures of
every screen and, when a step fails, that step's picture.

The steps against kills, damaged files and a full disk play in a second
program of their own, on a second X server of the same size, beside the
steps of a child's play: each part mostly waits for what its program shows,
and the second restarts its program a dozen times.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import files_and_exports
import making
import robustness
import screens
from xsupport import (DATA_FILES, LOG_HEADING, LOG_NAME, PALETTE_SHARE, PALETTE_SPOTS,
                      PATIENCE_S, PRIMITIVE_BUTTON, REST, SHAPE_AREA, SHAPE_DRAG, UNDO_BUTTON,
                      Program, Screenshot, StepFailed, StopRequests, changed_share, check, reaped,
                      recording, screen_point, settled, signal_started, unless_gone,
                      visible_windows, wait_until)


class PlayThrough:
    def __init__(self, program_folder, output_folder):
        self.output_folder = output_folder
        self.program_folder = program_folder
        self.home = tempfile.mkdtemp(prefix="vpl3d-play-")
        # The program with the reader of the test switches, under the
        # program's own name: the print goes to a file (VPL3D_PRINT_FILE).
        shutil.copy2(os.path.join(program_folder, "vpl3d-test"), os.path.join(self.home, "vpl3d"))
        for name in DATA_FILES:
            shutil.copy2(os.path.join(program_folder, name), self.home)
        self.program = Program(self.home)
        self.kept = {}

    def path(self, *names):
        return os.path.join(self.home, *names)

    def step_start(self):
        self.program.start()

    def step_first_library(self):
        """The first start made the user folders, and a Library of one
        sketchbook that holds one blank sketch."""
        wait_until("the user folders", lambda: all(
            os.path.isdir(self.path(folder)) for folder in ("Library", "Textures", "Exports")))
        files_and_exports.check_first_library(self)

    def read_log_with_driver(self):
        def read():
            with open(self.path(LOG_NAME), encoding="latin-1") as log:
                return log.read()
        text = unless_gone(self.home, read, "")
        return text if ("Direct3D" in text or "OpenGL" in text) else None

    def step_second_start(self):
        second = subprocess.run([self.path("vpl3d")], cwd=self.home, timeout=PATIENCE_S,
                                env=self.program.environment(),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check(second.returncode == 0, f"the second start ended with {second.returncode}")
        windows = visible_windows()
        check(len(windows) == 1, f"{len(windows)} windows after a second start")
        check(self.program.process.poll() is None, "the first program ended")

    def step_first_picture(self):
        """The intro's title with Pomble, looked for from the window's first
        picture on, before any other step. An intro that ended unseen, as
        it may for looks a busy machine starves, is played again by another
        start, within the patience."""
        deadline = time.monotonic() + PATIENCE_S
        while True:
            window = self.program.geometry()

            def pomble_or_the_end():
                shot = Screenshot()
                if screens.intro_with_pomble(shot, window) or palette_in(shot, window):
                    return shot
                return None
            shot = wait_until("Pomble in the intro, or the intro's end", pomble_or_the_end)
            if screens.intro_with_pomble(shot, window):
                self.keep(shot, "intro")
                return
            check(time.monotonic() < deadline,
                  f"Pomble in the intro: each start's intro ended unseen for {PATIENCE_S:.0f} s")
            self.program.quit_saving()
            self.program.start()

    def palette_shows(self):
        shot = Screenshot()
        return shot if palette_in(shot, self.program.geometry()) else None

    def step_intro(self):
        """A key goes to the last page, a second ends the intro."""
        self.program.skip_intro()
        shot = wait_until("the creation screen's palette", self.palette_shows)
        self.keep(shot, "creation-screen")
        # The creation screen chose its 3D driver and wrote it down.
        log = wait_until("the log's driver line", self.read_log_with_driver)
        check(log.startswith(LOG_HEADING), "the log does not begin with its heading")

    def area_changed_from(self, before, wanted=True):
        """Whether the shape's area differs from the picture before (or is
        back to it when not wanted)."""
        def differs():
            shot = Screenshot()
            changed = changed_share(before, shot, SHAPE_AREA) > making.MADE_SHARE
            return shot if changed == wanted else None
        return differs

    def step_make_shape(self):
        """The primitive tool makes a block where the pointer drags."""
        self.program.choose_tool(PRIMITIVE_BUTTON)
        self.meadow = settled("the meadow before the block", SHAPE_AREA)
        self.program.drag(*SHAPE_DRAG)
        self.program.move(*REST)
        shot = wait_until("a block on the meadow", self.area_changed_from(self.meadow))
        self.keep(shot, "a-block")

    def step_undo(self):
        self.program.click(UNDO_BUTTON)
        self.program.move(*REST)
        wait_until("the meadow again", self.area_changed_from(self.meadow, wanted=False))

    def step_quit(self):
        """The block made again, quitting saves it without a question (the
        program saves by itself unless the preferences say otherwise)."""
        self.program.drag(*SHAPE_DRAG)
        self.program.move(*REST)
        wait_until("the block again", self.area_changed_from(self.meadow))
        self.program.quit_saving()

    def step_return(self):
        """After a restart the saved block is there."""
        self.program.start()
        self.step_intro()
        self.program.move(*REST)
        wait_until("the saved block", self.area_changed_from(self.meadow))

    def keep(self, shot, name):
        os.makedirs(self.output_folder, exist_ok=True)
        shot.save_png(os.path.join(self.output_folder, f"{name}.png"))
        self.kept[name] = shot

    def play_steps(self):
        """A child's play: the intro, every tool, the file screen, exports,
        print and the dialogs, then a quit and a return."""
        return [("start", self.step_start), ("first picture", self.step_first_picture),
                ("first library", self.step_first_library),
                ("second start", self.step_second_start), ("intro", self.step_intro),
                ("make a block", self.step_make_shape), ("undo", self.step_undo),
                *making.steps(self), *files_and_exports.steps(self), *screens.steps(self),
                ("quit", self.step_quit), ("return", self.step_return)]

    def robustness_steps(self):
        """A block made and saved, then the program against kills, damaged
        files, a full disk and missing data."""
        return [("start", self.step_start), ("first picture", self.step_first_picture),
                ("first library", self.step_first_library), ("intro", self.step_intro),
                ("make a block", self.step_make_shape), ("quit", self.step_quit),
                ("return", self.step_return),
                *robustness.steps(self)]

    def run(self, steps, first_number=1):
        """The steps in order, one line each; 1 at the first that fails."""
        try:
            for number, (name, step) in enumerate(steps, first_number):
                started = time.monotonic()
                try:
                    step()
                except (StepFailed, subprocess.SubprocessError) as failure:
                    self.save_failure(number, name)
                    print(f"step {number} {name}: FAILED: {failure}", flush=True)
                    return 1
                print(f"step {number} {name}: ok in {time.monotonic() - started:.1f} s",
                      flush=True)
        finally:
            self.program.stop()
        shutil.rmtree(self.home, ignore_errors=True)
        return 0

    def save_failure(self, number, name):
        os.makedirs(self.output_folder, exist_ok=True)
        shot = os.path.join(self.output_folder, f"step-{number}-{name.replace(' ', '-')}.png")
        try:
            Screenshot().save_png(shot)
            print(f"  screenshot: {shot}; the program's folder: {self.home}")
        except (StepFailed, subprocess.SubprocessError, OSError) as failure:
            print(f"  no screenshot: {failure}")


def palette_in(shot, window):
    """Whether the picture shows the creation screen's palette in the window."""
    for spot, colour in PALETTE_SPOTS:
        x, y = screen_point(spot, window)
        if shot.near_share(x - 30, y - 18, 60, 36, colour) < PALETTE_SHARE:
            return False
    return True


USAGE = "usage: playthrough.py <folder of vpl3d-test and its data files> <folder for screenshots>"
# What runs a program on an X server of its own.
WITH_X_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                             "with-x-server")
# Where the robustness part keeps its pictures, within the folder for them.
ROBUSTNESS_FOLDER = "robustness"


def play_beside(program_folder, output_folder, lines):
    """The robustness part on a second X server, in a process group of its
    own to be stopped whole, its lines kept apart in the file until it ends."""
    return subprocess.Popen(
        [WITH_X_SERVER, "800x600x24", sys.executable, __file__,
         "--robustness", program_folder, os.path.join(output_folder, ROBUSTNESS_FOLDER)],
        stdout=lines, stderr=subprocess.STDOUT, start_new_session=True)


# The robustness part mostly ends with the play's own steps; one still
# running this long after them hangs, and is stopped whole.
PART_BOUND_S = 900.0
# What the part has to stop its program and end after a request.
PART_GRACE_S = 60.0


def wait_for_part(part):
    """The part's status once it ends; past the bound, it is stopped, and
    its failure named, instead of holding the run."""
    try:
        return part.wait(timeout=PART_BOUND_S)
    except subprocess.TimeoutExpired:
        print(f"the robustness part: FAILED: still running {PART_BOUND_S:.0f} s after the play's "
              "steps, stopped", flush=True)
    signal_started(part, signal.SIGTERM, group=True)
    try:
        part.wait(timeout=PART_GRACE_S)
    except subprocess.TimeoutExpired:
        signal_started(part, signal.SIGKILL, group=True)
        try:
            reaped(part, "the robustness part")
        except StepFailed as failure:
            print(f"the robustness part: FAILED: {failure}", flush=True)
    return 1


def main():
    # Stopped (by CI's bound, or with the play), each part stops the program
    # it started, and the play shows what the part beside it said.
    StopRequests.take()
    if len(sys.argv) == 4 and sys.argv[1] == "--robustness":
        play = PlayThrough(sys.argv[2], sys.argv[3])
        return play.run(play.robustness_steps(), len(play.play_steps()) + 1)
    if len(sys.argv) != 3:
        print(USAGE, file=sys.stderr)
        return 2
    began = time.monotonic()
    play = PlayThrough(sys.argv[1], sys.argv[2])
    lines = tempfile.TemporaryFile(mode="w+")
    part = None
    status = 1
    try:
        with recording():
            part = play_beside(sys.argv[1], sys.argv[2], lines)
        status = play.run(play.play_steps())
    finally:
        # A failure, or a stop, ends the part beside too.
        if part is not None:
            if status != 0:
                signal_started(part, signal.SIGTERM, group=True)
            status = wait_for_part(part) or status
        lines.seek(0)
        print("the robustness part, on a second X server:")
        print(lines.read(), end="", flush=True)
    if status == 0:
        print(f"play-through: ok in {time.monotonic() - began:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
