#!/usr/bin/env python3
"""Every way the program is ended from outside, against every state of its
window, with no window manager and under twm and openbox, on both 3D paths:
a block is made, the window's state set by another client, the program
ended, and the sketch read back. Prints a table of what became of the block.

Not part of CI (it starts the program over a hundred times): run it by hand,
endings.py [--jobs N] [--ending E ...] <folder of vpl3d-test and its data files>
[window manager ...].
Each try is a process of its own, in a folder of its own, with an X server
and window manager of its own (one ending kills the server); what it finds
is written to a file there, never read from an output that the window
managers and tools share. A try that fails or overruns its bound is a row
too, with the last line it wrote.
"""

import argparse
import concurrent.futures
import contextlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from playthrough import PlayThrough
from robustness import (THREE_D_PATHS, Robustness, destroy_window, focus_taken, object_count,
                        pending, unmapped)
from xservers import own_display
from xsupport import (StepFailed, StopRequests, reaped, running, signal_started,
                      visible_windows, wait_until)

WINDOW_MANAGERS = ("none", "twm", "openbox")
STATES = ("active", "covered", "minimised", "unmapped")
# A logout's usual order is a SIGTERM, and the server stopped once it is
# delivered.
ENDINGS = ("SIGTERM", "SIGHUP", "SIGINT", "server gone", "SIGTERM, server gone",
           "window destroyed")
# How long a program ended from outside may take to end by itself: its
# grace is 5 seconds, and a sanitized build on a loaded machine is slow.
END_PATIENCE_S = 30.0
# How long a window manager is given to take the screen, and a minimise to
# unmap the window (without a window manager nothing does).
MANAGER_PATIENCE_S = 30.0
MINIMISE_PATIENCE_S = 3.0
# The whole of one try, start to sketch read back, on a loaded machine.
TRY_BOUND_S = 420.0
# A try the harness failed is played again, this many times in all.
TRIES_A_CASE = 2
# How long a try stopped at its bound is given to stop its program.
STOP_PATIENCE_S = 10.0
# twm places new windows where their program asks, without a click.
TWM_SETTINGS = "RandomPlacement\nUsePPosition \"on\"\nNoTitle\n"
MANAGER_COMMANDS = {"twm": ["twm", "-f"], "openbox": ["openbox", "--sm-disable"]}
# The program's environment as the play-through gives it: the real display,
# no test switches, no leak report at its end.
PROGRAM_ENVIRONMENT = {"SDL_VIDEODRIVER": "x11", "ASAN_OPTIONS": "detect_leaks=0"}
# What the grace's forced end says.
GRACE_OVER = "did not end within"
# Lines of the error stream that libraries write, not the program.
LIBRARY_LINES = ("ALSA", "SDL", "libEGL", "libGL", "MESA", "Mesa", "ATTENTION")
# The start of the line the program says for each X request that failed.
FAILED_REQUEST = "The X request "
ROW_FILE, LOG_FILE = "row.json", "try.log"


def manager_has_the_screen():
    """Whether a client redirects the root window's children, as a window
    manager does once it runs."""
    events = subprocess.run(["xwininfo", "-root", "-events"], capture_output=True, text=True,
                            timeout=MANAGER_PATIENCE_S).stdout
    return "SubstructureRedirect" in events


@contextlib.contextmanager
def own_server(window_manager, folder):
    """An X server of the program's size, with the window manager, as this
    process's display; the server, to be killed by an ending."""
    with own_display() as server:
        if window_manager == "none":
            yield server
            return
        command = list(MANAGER_COMMANDS[window_manager])
        if window_manager == "twm":
            command.append(os.path.join(folder, "twmrc"))
            with open(command[-1], "w") as settings:
                settings.write(TWM_SETTINGS)
        with open(os.path.join(folder, f"{window_manager}.log"), "w") as said, \
                running(window_manager, command, stdout=said, stderr=subprocess.STDOUT):
            wait_until(f"{window_manager} on the screen", manager_has_the_screen,
                       MANAGER_PATIENCE_S)
            yield server


def minimised(program):
    """Whether a minimise request took the window off the screen."""
    subprocess.run(["xdotool", "windowminimize", program.window], capture_output=True,
                   timeout=MINIMISE_PATIENCE_S)
    try:
        wait_until("the window minimised", lambda: not visible_windows(), MINIMISE_PATIENCE_S)
        return True
    except StepFailed:
        return False


@contextlib.contextmanager
def state_set(state, program):
    """The window's state set by another client for the block: whether it took."""
    if state == "covered":
        with focus_taken():
            yield True
    elif state == "minimised":
        yield minimised(program)
    else:
        if state == "unmapped":
            unmapped(program)
        yield True


def end(ending, program, server):
    if ending in ("SIGTERM", "SIGHUP", "SIGINT"):
        signal_started(program.process, getattr(signal, ending))
    elif ending == "server gone":
        server.kill()
    elif ending == "SIGTERM, server gone":
        signal_started(program.process, signal.SIGTERM)
        wait_until("SIGTERM delivered",
                   lambda: not pending(program.process.pid, signal.SIGTERM))
        server.kill()
    else:
        destroy_window(program.window)


def the_programs_lines(path):
    """What the program said on its error stream, without a sanitizer's or
    a library's lines."""
    with open(path, encoding="latin-1") as said:
        lines = [line.strip() for line in said]
    return [line for line in lines if line and not line.startswith(LIBRARY_LINES)]


def objects(robust):
    """The objects in the newest sketch; none in a blank one or none at all."""
    sketches = robust.sketch_files() if os.path.isdir(robust.play.path("Library")) else []
    if not sketches:
        return 0
    return object_count(robust.record(robust.newest_sketch()) or "") or 0


def ended_within(program, seconds):
    """The program's status once it ended, "hung" when it did not."""
    try:
        return program.process.wait(seconds)
    except subprocess.TimeoutExpired:
        return "hung"


def one_try(program_folder, folder, window_manager, path, state, ending):
    """Plays one try in the folder; its row."""
    play = PlayThrough(program_folder, os.path.join(folder, "pictures"))
    play.program.arguments = dict(THREE_D_PATHS)[path]
    robust = Robustness(play)
    errors_path = play.path("errors.txt")
    try:
        with own_server(window_manager, folder) as server:
            with open(errors_path, "w") as errors:
                robust.started(errors=errors)
            before = objects(robust)
            robust.change_creation()
            with state_set(state, play.program) as reached:
                began = time.monotonic()
                end(ending, play.program, server)
                status = ended_within(play.program, END_PATIENCE_S)
                seconds = time.monotonic() - began
    finally:
        if play.program.process:
            play.program.kill()
    return {"status": status, "seconds": round(seconds, 1), "reached": reached,
            "kept": objects(robust) == before + 1, "lines": the_programs_lines(errors_path)}


def play_one_try(program_folder, folder, case):
    """The try's process: its row written to the folder's row file."""
    # A stop at the try's bound stops the program it started too.
    StopRequests.take()
    tempfile.tempdir = folder
    os.environ.update(PROGRAM_ENVIRONMENT)
    os.environ.pop("VPL3D_TEST", None)
    row = one_try(program_folder, folder, *case)
    with open(os.path.join(folder, ROW_FILE), "w") as written:
        json.dump(row, written)


def last_line(path):
    with open(path, encoding="latin-1") as log:
        lines = [line.strip() for line in log if line.strip()]
    return lines[-1] if lines else "nothing said"


def run_try(program_folder, case):
    """One try in a process and folder of its own, within its bound; its row.
    A try the harness failed (a window manager slow to give the focus, say)
    is played once more, and its row says why."""
    row = dict(zip(("wm", "path", "state", "ending"), case))
    failures = []
    while len(failures) < TRIES_A_CASE:
        folder = tempfile.mkdtemp(prefix="vpl3d-ending-")
        played = play_in(program_folder, folder, case)
        if played is not None:
            shutil.rmtree(folder, ignore_errors=True)
            row.update(played)
            if failures:
                row["status"] = f"{row['status']} (played again: {'; '.join(failures)})"
            return row
        failures.append(f"try failed ({folder}): {last_line(os.path.join(folder, LOG_FILE))}")
    return dict(row, status="; ".join(failures), seconds=0, reached=None, kept=False, lines=[])


def play_in(program_folder, folder, case):
    """The row of a try played in the folder; None when it wrote none."""
    log_path = os.path.join(folder, LOG_FILE)
    with open(log_path, "w") as log:
        process = subprocess.Popen([sys.executable, __file__, "--try", program_folder, folder,
                                    *case], stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        try:
            process.wait(TRY_BOUND_S)
        except subprocess.TimeoutExpired:
            stop_group(process)
    try:
        with open(os.path.join(folder, ROW_FILE)) as written:
            return json.load(written)
    except (OSError, ValueError):
        return None


def stop_group(process):
    signal_started(process, signal.SIGTERM, group=True)
    try:
        process.wait(STOP_PATIENCE_S)
    except subprocess.TimeoutExpired:
        signal_started(process, signal.SIGKILL, group=True)
        reaped(process, "the try")


def said(lines):
    """The program's lines, each once with how often it came when more; the
    failed X requests a destroyed window leaves are counted, not listed."""
    requests = [line for line in lines if line.startswith(FAILED_REQUEST)]
    told = [line for line in lines if not line.startswith(FAILED_REQUEST)]
    counted = {line: told.count(line) for line in told}
    shown = [f"{line} (x{count})" if count > 1 else line for line, count in counted.items()]
    if requests:
        shown.insert(0, f"{len(requests)} failed X requests told")
    return "<br>".join(shown) or "-"


def print_table(rows):
    print("| window manager | 3D path | window | ending | status | seconds | block kept | said |")
    print("|---|---|---|---|---|---|---|---|")
    for row in rows:
        window = f"{row['state']} (not taken)" if row["reached"] is False else row["state"]
        print(f"| {row['wm']} | {row['path']} | {window} | {row['ending']} | {row['status']} | "
              f"{row['seconds']} | {'yes' if row['kept'] else 'NO'} | {said(row['lines'])} |",
              flush=True)


def print_faults(rows):
    """How many rows lost the block, ended by the grace, or said a line twice."""
    told = [[line for line in row["lines"] if not line.startswith(FAILED_REQUEST)]
            for row in rows]
    faults = {"lost the block": sum(not row["kept"] for row in rows),
              "ended by the grace": sum(any(GRACE_OVER in line for line in row["lines"])
                                        for row in rows),
              "said a line twice": sum(len(set(lines)) < len(lines) for lines in told)}
    print(f"{len(rows)} rows: " + ", ".join(f"{count} {what}" for what, count in faults.items()))


def main():
    if len(sys.argv) == 8 and sys.argv[1] == "--try":
        play_one_try(sys.argv[2], sys.argv[3], sys.argv[4:])
        return 0
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--jobs", type=int, default=3, help="tries played at once")
    parser.add_argument("--ending", action="append", choices=ENDINGS, dest="endings",
                        help="an ending to play, again for more (all when none is named)")
    parser.add_argument("program_folder")
    parser.add_argument("managers", nargs="*", metavar="window manager",
                        help=f"of {', '.join(WINDOW_MANAGERS)} (all when none is named)")
    arguments = parser.parse_args()
    program_folder = os.path.abspath(arguments.program_folder)
    unknown = set(arguments.managers) - set(WINDOW_MANAGERS)
    if unknown:
        parser.error(f"no window manager {', '.join(sorted(unknown))}")
    endings = arguments.endings or ENDINGS
    cases = [(manager, path, state, ending) for manager in arguments.managers or WINDOW_MANAGERS
             for path, _ in THREE_D_PATHS for state in STATES for ending in endings]
    with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
        tries = [pool.submit(run_try, program_folder, case) for case in cases]
        for done, played in enumerate(concurrent.futures.as_completed(tries), 1):
            row = played.result()
            print(f"{done}/{len(cases)} {row['wm']}, {row['path']}, {row['state']}, "
                  f"{row['ending']}: {row['status']}, {'kept' if row['kept'] else 'LOST'}",
                  file=sys.stderr, flush=True)
    rows = [played.result() for played in tries]
    print_table(rows)
    print_faults(rows)
    return 0 if all(row["kept"] for row in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
