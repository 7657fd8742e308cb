#!/usr/bin/env python3
"""Every way the program is ended from outside, against every state of its
window, with no window manager and under twm and openbox, on both 3D paths:
a block is made, the window's state set by another client, the program
ended, and the sketch read back. Prints a table of what became of the block.

Not part of CI (it starts the program some hundred times): run it by hand,
endings.py <folder of vpl3d-test and its data files> [window manager ...].
Each window manager and 3D path plays on X servers of its own, beside the
others; every try has a server of its own, since one ending kills it.
"""

import contextlib
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import robustness
from playthrough import PlayThrough
from robustness import THREE_D_PATHS, Robustness, focus_taken, object_count, unmapped
from xsupport import ScreenReader, StepFailed, visible_windows, wait_until

WINDOW_MANAGERS = ("none", "twm", "openbox")
STATES = ("active", "covered", "minimised", "unmapped")
ENDINGS = ("SIGTERM", "SIGHUP", "SIGINT", "server gone", "window destroyed")
# How long a program ended from outside may take to end by itself: its
# grace is 5 seconds, and a sanitized build on a loaded machine is slow.
END_PATIENCE_S = 30.0
# How long a minimise is given to unmap the window: without a window
# manager nothing does.
MINIMISE_PATIENCE_S = 3.0
# twm places new windows where their program asks, without a click.
TWM_SETTINGS = "RandomPlacement\nUsePPosition \"on\"\nNoTitle\n"


@contextlib.contextmanager
def own_server(window_manager, folder):
    """An X server of the program's size, with the window manager, as this
    process's display; the server, to be killed by an ending."""
    with robustness.own_display() as server:
        manager = None
        if window_manager == "twm":
            settings = os.path.join(folder, "twmrc")
            with open(settings, "w") as written:
                written.write(TWM_SETTINGS)
            manager = subprocess.Popen(["twm", "-f", settings], stderr=subprocess.DEVNULL)
        elif window_manager == "openbox":
            manager = subprocess.Popen(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
        try:
            time.sleep(1.0 if manager else 0)
            yield server
        finally:
            if manager:
                manager.kill()
                manager.wait()


def destroy_window(window):
    """XDestroyWindow from another client, as a session's end may do."""
    xlib = ScreenReader.xlib()
    xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    xlib.XDestroyWindow(display, int(window))
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)


def minimise(program):
    subprocess.run(["xdotool", "windowminimize", program.window], capture_output=True)
    with contextlib.suppress(StepFailed):
        wait_until("the window minimised", lambda: not visible_windows(), MINIMISE_PATIENCE_S)


def set_state(state, program):
    """The window's state set by another client; what is to be closed after."""
    if state == "covered":
        return focus_taken()
    if state == "minimised":
        minimise(program)
    elif state == "unmapped":
        unmapped(program)
    return None


def end(ending, program, server):
    if ending in ("SIGTERM", "SIGHUP", "SIGINT"):
        os.kill(program.process.pid, getattr(signal, ending))
    elif ending == "server gone":
        server.kill()
    else:
        destroy_window(program.window)


def the_programs_lines(path):
    """What the program said on its error stream, without a sanitizer's or
    a library's lines."""
    with open(path, encoding="latin-1") as said:
        return [line.strip() for line in said
                if line.startswith(("The ", "[")) and "SDL" not in line]


def objects(robust):
    """The objects in the newest sketch; none in a blank one."""
    return object_count(robust.record(robust.newest_sketch()) or "") or 0


def one_try(play, window_manager, state, ending):
    robust = Robustness(play)
    errors_path = play.path("errors.txt")
    with own_server(window_manager, play.home) as server:
        with open(errors_path, "w") as errors:
            robust.started(errors=errors)
        before = objects(robust)
        robust.change_creation()
        other = set_state(state, play.program)
        began = time.monotonic()
        end(ending, play.program, server)
        try:
            status = play.program.process.wait(END_PATIENCE_S)
        except subprocess.TimeoutExpired:
            status = "hung"
            play.program.kill()
        seconds = time.monotonic() - began
        if other:
            other.kill()
            other.wait()
    with contextlib.suppress(ProcessLookupError):
        os.killpg(play.program.process.pid, signal.SIGKILL)
    after = objects(robust)
    return {"wm": window_manager, "state": state, "ending": ending, "status": status,
            "seconds": round(seconds, 1), "saved": after == before + 1,
            "lines": the_programs_lines(errors_path)}


def worker(program_folder, window_manager, path):
    """Every state and ending on one window manager and 3D path; a line of
    JSON for each try."""
    arguments = dict(THREE_D_PATHS)[path]
    output = tempfile.mkdtemp(prefix="vpl3d-endings-")
    play = PlayThrough(program_folder, output)
    play.program.arguments = arguments
    for state in STATES:
        for ending in ENDINGS:
            try:
                row = one_try(play, window_manager, state, ending)
            except (StepFailed, subprocess.SubprocessError, OSError) as failure:
                row = {"wm": window_manager, "state": state, "ending": ending,
                       "status": f"try failed: {failure}", "seconds": 0, "saved": False,
                       "lines": []}
                with contextlib.suppress(Exception):
                    play.program.kill()
            row["path"] = path
            print(json.dumps(row), flush=True)
    shutil.rmtree(play.home, ignore_errors=True)
    shutil.rmtree(output, ignore_errors=True)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--worker":
        worker(sys.argv[2], sys.argv[3], sys.argv[4])
        return 0
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    managers = sys.argv[2:] or WINDOW_MANAGERS
    workers = [subprocess.Popen([sys.executable, __file__, "--worker", sys.argv[1], manager, path],
                                stdout=subprocess.PIPE, text=True)
               for manager in managers for path, _ in THREE_D_PATHS]
    # A step's own report lines go to the same stream as the rows.
    rows = [json.loads(line) for each in workers for line in each.stdout
            if line.startswith("{")]
    for each in workers:
        each.wait()
    print("| window manager | 3D path | window | ending | status | seconds | block kept | said |")
    print("|---|---|---|---|---|---|---|---|")
    for row in rows:
        said = "; ".join(row["lines"]) or "-"
        print(f"| {row['wm']} | {row['path']} | {row['state']} | {row['ending']} | "
              f"{row['status']} | {row['seconds']} | {'yes' if row['saved'] else 'NO'} | "
              f"{said} |")
    return 0 if all(row["saved"] for row in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
