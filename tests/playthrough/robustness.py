"""The program against kills, damaged files, a full disk and missing data, and what
it measures: start times, frame rate, idle load and memory."""

import contextlib
import ctypes
import math
import os
import resource
import shutil
import signal
import struct
import subprocess
import time

import files_and_exports
import making
from xservers import own_display
from xsupport import (CONFIG_FOLDER, LIBRARY_FOLDER, LOG_NAME, PATIENCE_S, PRIMITIVE_BUTTON,
                      QUIT_BUTTON, QUIT_YES, SHAPE_AREA, SHAPE_DRAG, UNDO_BUTTON, ScreenReader,
                      Screenshot, changed_share, check, file_written, library_sketches, recording,
                      running, screen_point, settled, signal_started, sketch_written_last,
                      unless_gone, wait_until, visible_windows, window_titled)

# Layout spots (centre x, y in units) of the preferences dialog, the question
# before work is saved, and the notice's one button.
PREFERENCES_AUTOSAVE, PREFERENCES_OK = (-2.4, 4.0), (1.7, -4.9)
QUESTION_YES = (1.7, -3.4)
NOTICE_OK = (4.2, -3.4)
# Where the pointer rests: over the meadow, away from the camera pads.
RESTING_POINTER = (450, 300)
# Where the dialogs show, in screen pixels. A dialog covers nearly all of
# it; the meadow there, with one block on it, changes nothing by itself.
DIALOGS_PLACE, DIALOG_SHARE = (260, 200, 360, 240), 0.3
# Where the pointer goes after a block is made: on the meadow, away from the
# blocks, where it never rests.
PAST_DRAG_POINTER = (700, 250)
# Seconds after the save's temporary file appears that the program is killed.
KILL_DELAYS = (0.0, 0.03, 0.15)
# A disk's sector, and the creation time (2037) of a sketch that lost the
# rest of its first sector.
SECTOR = 512
LOST_ICON_BOOK_TIME = 0x7F000000
# The quota of the full disk: below a sketch's thumbnail alone.
FILE_SIZE_LIMIT = 64 * 1024
# The box a failed start shows, and how long a press of its Return key is given
# before it is pressed again.
ERROR_BOX_TITLE = "Application Error"
# The box a failed save shows over the work, named by the program.
SAVE_FAILED_BOX_TITLE = "Vantry's Plorvia 3D"
BOX_PRESS_AGAIN_S = 2.0
# How far above the bottom of the notice's box its OK button's middle is.
NOTICE_BOX_OK_FROM_BOTTOM = 27
MISSING_DATA_FILE = "vpl3d.MMF"
MISSING_DATA_MESSAGE = "[Application Error] Cannot find film resource file '"
DAMAGED_DATA_FILE = "vpl3d.MMM"
DAMAGED_DATA_MESSAGE = "[Application Error] Bad checksum in model resource file '{}'."
# A termination request alone, and followed by what a session manager (SIGHUP
# with its SIGTERM) or a person (a second kill, a second Ctrl+C) sends after it.
TERMINATION_REQUESTS = ((signal.SIGTERM,), (signal.SIGTERM, signal.SIGHUP),
                        (signal.SIGTERM, signal.SIGTERM), (signal.SIGINT, signal.SIGINT))
# The 3D paths: the program's first argument "o" tries OpenGL before Direct3D 7.
THREE_D_PATHS = (("Direct3D 7", []), ("OpenGL", ["o"]))
# What another client does to the window before a logout's requests, and the
# requests then sent: a logout's dialog takes the focus, or a client unmaps it.
UNSEEN_LOGOUTS = (("focus taken", (signal.SIGTERM, signal.SIGHUP)),
                  ("unmapped", (signal.SIGTERM,)))
# The window another client shows over the program's, as a logout's dialog.
LOGOUT_DIALOG_TITLE = "Log out"
# The line a session's end says when it could not save the work, and the one
# the display's loss says.
UNSAVED_AT_THE_END = 'The session ended, and the work could not be saved to "{}"'
DISPLAY_LOST = "was lost: its server went away"
# What a lost display's word says of work on disk, whichever save stored it:
# the sketch that holds it.
SAVED_AT_THE_LOSS = DISPLAY_LOST + '; the work was saved to "{}"'
# When a logout's desktop stops its server after its SIGTERM: once the
# signal is delivered, once the session's save has begun (its temporary file
# shows, or the sketch is replaced already), once the sketch is replaced.
SERVER_STOPS = ("as the signal arrives", "while the save runs", "after the save")
LOADED_MACHINE_GRACE_S = "60"
# What the end after the grace says: the program did not end by itself.
NOT_ENDED_WITHIN = "The program did not end within"
# AutoSave off as the registry's store file holds it: a value record (kind
# 2), the name's length and the name, the type (a 32-bit number), the
# data's length and 0.
VALUE_RECORD, NUMBER_TYPE = 2, 4
AUTOSAVE_OFF = (bytes([VALUE_RECORD]) + struct.pack("<H", len(b"AutoSave")) + b"AutoSave" +
                struct.pack("<III", NUMBER_TYPE, 4, 0))
# The creation screen at rest draws nothing; a block spinning draws its
# frames, which take far more of a core than this.
IDLE_LOAD_LIMIT = 0.10
# At rest a thread sleeps until its next event or deadline: the times the
# program's threads go to sleep a second are counted, which a busy machine
# leaves as they are, where it raises the load. A thread that wakes on a
# clock every 10 ms alone makes 100, and an audio device kept open some 43
# (one a buffer); the resting program wakes 15 to 20 times, its audio
# device let go some seconds after the last sound.
REST_WAKE_UP_LIMIT = 40
# The program rests once its audio device is let go (SDL's audio thread,
# named so, runs while it is open) and it wakes fewer times than the limit
# in each of these seconds running: a starved program may not run at all
# in one second, and its audio device stays open for longer, as it lets it
# go after mixing some seconds of silence.
AUDIO_THREAD = "SDLAudio"
REST_SECONDS = 3


def steps(play):
    """The steps, each a (name, callable) pair, run in order on the PlayThrough play.
    A step that ends with the program stopped is followed by one that starts
    it the way it needs: a start costs seconds of a busy machine."""
    robust = Robustness(play)
    return [("idle and memory", robust.step_idle_and_memory),
            ("quit and return", robust.step_quit_and_return),
            ("termination request", robust.step_termination_request),
            ("a logout while the window is unseen", robust.step_logout_unseen),
            ("kill during a save", robust.step_kill_during_save),
            ("damaged sketch", robust.step_damaged_sketch),
            ("a family's own files", robust.step_family_files),
            ("full disk", robust.step_full_disk),
            ("a logout on the file screen over work", robust.step_logout_on_the_file_screen),
            ("missing data file", robust.step_missing_data_file),
            ("damaged data file", robust.step_damaged_data_file),
            ("the window destroyed by another client", robust.step_window_destroyed),
            ("the display lost while a box is up", robust.step_display_lost_under_a_box),
            ("the display lost while a box is up over work",
             robust.step_display_lost_under_a_box_over_work),
            ("a logout's server stopped after its request", robust.step_logout_then_server_gone)]


def file_bytes(path):
    with open(path, "rb") as opened:
        return opened.read()


def read_bytes(path):
    """The file's bytes; empty while it does not exist."""
    return unless_gone(path, lambda: file_bytes(path), b"")


def object_count(record):
    for line in record.splitlines():
        if line.startswith("creation objects "):
            return int(line.split()[-1])
    return None


def per_thread(pid, read):
    """read(the folder of a thread in /proc) for each thread of the process;
    a thread that ended meanwhile is left out. The program's threads come
    and go: its audio thread while sounds play."""
    values = {}
    for thread in os.listdir(f"/proc/{pid}/task"):
        try:
            values[thread] = read(f"/proc/{pid}/task/{thread}")
        except FileNotFoundError:
            pass
    return values


def cpu_seconds(folder):
    with open(f"{folder}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def sleeps(folder):
    """The times the thread has gone to sleep, each to be woken."""
    with open(f"{folder}/status") as status:
        return sum(int(line.split()[1]) for line in status
                   if line.startswith("voluntary_ctxt_switches:"))


def thread_name(folder):
    with open(f"{folder}/comm") as comm:
        return comm.read().strip()


def growth(before, after):
    """Each thread's growth from one reading of per_thread to a later one; a
    thread that started meanwhile grew by all it has."""
    return {thread: value - before.get(thread, 0) for thread, value in after.items()}


class Reading:
    """The program's threads at one moment: their processor time, their
    sleeps and their names."""

    def __init__(self, pid):
        self.time = time.monotonic()
        self.used = per_thread(pid, cpu_seconds)
        self.slept = per_thread(pid, sleeps)
        self.names = dict(per_thread(pid, thread_name), **{str(pid): "main"})

    def audio_open(self):
        return any(name.startswith(AUDIO_THREAD) for name in self.names.values())

    def wake_ups_since(self, before):
        """The threads' wake-ups a second since the reading before."""
        return sum(growth(before.slept, self.slept).values()) / (self.time - before.time)


def report(what, before, after):
    """The program's load on one core and its threads' wake-ups a second from
    one reading to a later one, reported."""
    seconds = after.time - before.time
    each = growth(before.used, after.used)
    load = sum(each.values()) / seconds
    wake_ups = after.wake_ups_since(before)
    busiest = sorted((share / seconds, before.names.get(thread, "new"))
                     for thread, share in each.items())
    print(f"  {what}: {100 * load:.1f}% of one core, {wake_ups:.0f} wake-ups a second "
          "(busiest threads: " +
          ", ".join(f"{name} {100 * share:.0f}%" for share, name in busiest[-3:]) + ")")
    return load, wake_ups


def rested(pid):
    """The readings around the program's first REST_SECONDS at rest; fails
    with the wake-ups it saw last when it does not rest within the patience."""
    deadline = time.monotonic() + PATIENCE_S
    readings = [Reading(pid)]
    while len(readings) <= REST_SECONDS:
        time.sleep(1.0)
        readings.append(Reading(pid))
        before, now = readings[-2:]
        wake_ups = now.wake_ups_since(before)
        if now.audio_open() or wake_ups >= REST_WAKE_UP_LIMIT:
            check(time.monotonic() < deadline,
                  f"the resting creation screen wakes {wake_ups:.0f} times a second" +
                  (", its audio device open" if now.audio_open() else ""))
            readings = [now]
    return readings[0], readings[-1]


def rate_over(count, pid, seconds):
    """How fast the threads' count grows over the seconds, all of them: sleeps
    for the process's wake-ups a second, cpu_seconds for its share of one
    core."""
    began, before = time.monotonic(), per_thread(pid, count)
    time.sleep(seconds)
    grown = growth(before, per_thread(pid, count))
    return sum(grown.values()) / (time.monotonic() - began)


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def pending(pid, number):
    """Whether a signal sent to the process waits to be delivered."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("ShdPnd:"):
                return int(line.split()[1], 16) >> (number - 1) & 1
    return False


def request(process, signals):
    """Sends each signal once the one before was delivered: a signal still
    waiting would take in the same one sent again."""
    for before, number in zip((None, *signals), signals):
        if before:
            wait_until(f"signal {before} delivered", lambda: not pending(process.pid, before))
        signal_started(process, number)


@contextlib.contextmanager
def focus_taken():
    """Another client's window over the program's, which takes the focus,
    for the block."""
    with running("the other window's program", ["xmessage", "-title", LOGOUT_DIALOG_TITLE,
                                                "-geometry", "300x80+250+260", "Log out now?"]):
        window = wait_until("the other window", lambda: window_id_titled(LOGOUT_DIALOG_TITLE))
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True,
                       timeout=PATIENCE_S)
        wait_until("the focus on the other window",
                   lambda: subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                          text=True, timeout=PATIENCE_S).stdout.strip() == window)
        yield


def unmapped(program):
    """Another client unmaps the program's window."""
    subprocess.run(["xdotool", "windowunmap", "--sync", program.window], check=True,
                   timeout=PATIENCE_S)
    wait_until("the window unmapped", lambda: not visible_windows())


def destroy_window(window):
    """XDestroyWindow from another client, as a session's end may do."""
    xlib = ScreenReader.xlib()
    xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    check(display, "no connection to the display")
    xlib.XDestroyWindow(display, int(window))
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)


def window_id_titled(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True, timeout=PATIENCE_S).stdout.split()
    return found[0] if found else None


@contextlib.contextmanager
def window_manager():
    """openbox on the display, once it manages the screen; ended as the
    block ends."""
    with running("the window manager", ["openbox", "--sm-disable"],
                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
        wait_until("the window manager", lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True,
            timeout=PATIENCE_S).stdout)
        yield


def full_disk():
    """In the new process: writes past the quota fail with EFBIG instead of
    ending the program. The hard limit stays, so that room_again() can lift
    the quota."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    _, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_SIZE_LIMIT, hard))


def room_again(pid):
    """The full disk of the process (not of the processes it forked before)
    has room again."""
    _, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    resource.prlimit(pid, resource.RLIMIT_FSIZE, (hard, hard))


def return_pressed(box):
    """Return on the box. Keys go to the window under the pointer: the screen
    has no window manager."""
    left, top, width, height = box
    subprocess.run(["xdotool", "mousemove", str(left + width // 2), str(top + height // 2)],
                   check=True, timeout=PATIENCE_S)
    subprocess.run(["xdotool", "key", "Return"], check=True, timeout=PATIENCE_S)


def ok_clicked(box):
    """A click on the OK button of the notice's box."""
    left, top, width, height = box
    subprocess.run(["xdotool", "mousemove", str(left + width // 2),
                    str(top + height - NOTICE_BOX_OK_FROM_BOTTOM), "click", "1"],
                   check=True, timeout=PATIENCE_S)


def block_middle(shot, origin):
    """A point on a block in the block's area, the nearest to the middle of
    all it shows (the earlier steps leave blocks flattened, off the area's
    centre, and at times two of them), in window pixels."""
    left, top, width, height = SHAPE_AREA
    points = [(x, y) for y in range(top, top + height, 4) for x in range(left, left + width, 4)
              if not is_meadow(shot.pixel(origin[0] + x, origin[1] + y))]
    check(points, "no block in its area")
    middle = (sum(x for x, _ in points) / len(points), sum(y for _, y in points) / len(points))
    return min(points, key=lambda p: (p[0] - middle[0]) ** 2 + (p[1] - middle[1]) ** 2)


def is_meadow(colour):
    red, green, blue = colour[:3]
    return green > red and green > blue


class Robustness:
    def __init__(self, play):
        """The program has a longer grace to end after a request: a sanitized
        build's save and end on a loaded machine may outlast its own 5
        seconds, and no step here is of the end after the grace. One that
        did not end by itself still ends with 1 and says so."""
        self.play = play
        self.program = play.program
        self.program.add_environment("VPL3D_END_GRACE_S", LOADED_MACHINE_GRACE_S)

    # The sketches on disk.

    def sketch_files(self):
        return library_sketches(self.play.home)

    def temporary_files(self):
        library = self.play.path(LIBRARY_FOLDER)
        return [name for book in os.listdir(library) if os.path.isdir(os.path.join(library, book))
                for name in os.listdir(os.path.join(library, book)) if name.startswith(".saving ")]

    def newest_sketch(self):
        return sketch_written_last(self.play.home)

    def record(self, path):
        """The creation in a sketch file as text through the program's own readers;
        None for a file they refuse. A crash of the reader fails the step."""
        tool = os.path.join(os.path.abspath(self.play.program_folder), making.REPORTER)
        result = subprocess.run([tool, path], capture_output=True, text=True, timeout=PATIENCE_S,
                                env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))
        check(result.returncode in (0, 1), f"the sketch reader ended with {result.returncode}")
        return result.stdout if result.returncode == 0 else None

    # The program.

    def started(self, prepare=None, errors=subprocess.DEVNULL):
        """A start up to the ready creation screen; the seconds to the intro's
        first picture and from the intro's last key to the palette, which are
        reported, not judged: a loaded machine takes longer."""
        began = time.monotonic()
        self.program.start(prepare, errors)
        wait_until("the intro's first picture", self.program.lit)
        first_picture = time.monotonic() - began
        self.program.skip_intro()
        skipped = time.monotonic()
        wait_until("the creation screen's palette", self.play.palette_shows)
        ready = time.monotonic() - skipped
        self.program.move(*RESTING_POINTER)
        return first_picture, ready

    def killed(self):
        self.program.kill()
        # The next start's window is then the only one on the screen.
        wait_until("the killed program's window gone", lambda: not visible_windows())

    def ended(self, status=0):
        """The program's end, with 0 after a run and 1 after a failed start."""
        wait_until("the program's end", lambda: self.program.process.poll() is not None)
        check(self.program.process.returncode == status,
              f"the program ended with {self.program.process.returncode}")

    def dialog_shows(self, before):
        """Whether the dialogs' place on screen differs from the picture before."""
        def differs():
            shot = Screenshot()
            return shot if changed_share(before, shot, DIALOGS_PLACE) > DIALOG_SHARE else None
        return differs

    def resting(self):
        """The screen with the pointer at rest, once the dialogs' place shows still."""
        self.program.move(*RESTING_POINTER)
        return settled("the screen at rest", DIALOGS_PLACE)

    def click_and_see_dialog(self, spot, what):
        before = self.resting()
        self.program.click(spot)
        self.program.move(*RESTING_POINTER)
        return wait_until(what, self.dialog_shows(before))

    def notice_shows(self):
        """The notice's one green button, and no green yes of the question
        before it (whose yes reaches under the notice's button)."""
        check(self.program.process.poll() is None, "the program ended")
        shot = Screenshot()
        window = self.program.geometry()
        return shot if (self.green_button(shot, NOTICE_OK, window) and
                        not self.green_button(shot, QUESTION_YES, window)) else None

    @staticmethod
    def green_button(shot, spot, window):
        """Whether a green button shows at the spot: left of its tick, inside it."""
        x, y = screen_point(spot, window)
        red, green, blue = shot.dominant(x - 26, y - 4, 10, 8)
        return green > red + 60 and green > blue + 40

    def change_creation(self):
        """A block more on the meadow: the creation is modified. The program
        takes its input in order, so once it draws the pointer where it went
        after the drag it has taken the drag in, and a request sent next
        cannot overtake it."""
        self.program.choose_tool(PRIMITIVE_BUTTON)
        before = Screenshot()
        self.program.drag(*SHAPE_DRAG)
        self.program.move(*PAST_DRAG_POINTER)
        left, top, _, _ = self.program.geometry()
        wait_until("the pointer past the drag", making.shown_near(
            (left + PAST_DRAG_POINTER[0], top + PAST_DRAG_POINTER[1]), before,
            making.POINTER_REACH))

    def quit_unchanged(self):
        self.click_and_see_dialog(QUIT_BUTTON, "the quit question")
        self.program.click(QUIT_YES)
        self.ended()

    # The steps.

    def load(self, what):
        """The program's load on one core over three seconds and its threads'
        wake-ups a second, reported."""
        pid = self.program.process.pid
        before = Reading(pid)
        time.sleep(3.0)
        return report(what, before, Reading(pid))

    def spin_the_block(self, maker):
        """A rotate drag released while turning leaves the saved block spinning."""
        maker.press_at(making.ROTATE)
        centre = block_middle(Screenshot(), maker.program.geometry()[:2])
        pid = self.program.process.pid
        maker.flick(maker.line(centre, (centre[0] + 70, centre[1]), 5))
        maker.rest()
        wait_until("the block spinning", lambda: rate_over(cpu_seconds, pid, 1.0) > IDLE_LOAD_LIMIT)

    def step_idle_and_memory(self):
        """The creation screen with the pointer resting: its wake-ups at rest, its
        load with one block spinning, and its resident size with the
        creation made before read back. The select tool is chosen first: the
        primitive tool's preview spins. The spin is undone afterwards."""
        maker = making.Making(self.play)
        maker.tool(making.SELECT_TOOL)
        self.program.move(*RESTING_POINTER)
        # The screen settles first: the frames that its first paints ask
        # for keep the display's pace for a second or so, and its last
        # sound keeps the audio device open for some seconds, longer on a
        # slow machine.
        pid = self.program.process.pid
        report("at rest", *rested(pid))
        print(f"  resident {resident_mib(pid):.0f} MiB")
        # A round block spinning about its upright looks the same in every
        # frame: that its frames are drawn shows in the load, far above rest.
        self.spin_the_block(maker)
        spinning, _ = self.load("one block spinning")
        check(spinning > IDLE_LOAD_LIMIT, "the spinning block's frames are not drawn")
        self.program.click(UNDO_BUTTON)
        self.program.move(*RESTING_POINTER)
        time.sleep(1.0)

    def step_quit_and_return(self):
        """With AutoSave off, quitting asks before it saves; the creation the
        program read back and writes again is the one it had saved."""
        saved = self.newest_sketch()
        record = self.record(saved)
        check(record is not None, f"{saved} does not read back")
        self.quit_unchanged()
        check(self.record(saved) == record, "quitting unchanged changed the sketch")
        first_picture, ready = self.started()
        print(f"  start to the intro's first picture {first_picture:.2f} s, "
              f"intro skip to the creation screen {ready:.2f} s")
        self.switch_autosave_off()
        self.change_creation()
        self.program.click(UNDO_BUTTON)
        self.program.move(*RESTING_POINTER)
        time.sleep(0.5)
        written = os.path.getmtime(saved)
        shot = self.click_and_see_dialog(QUIT_BUTTON, "the question before saving")
        self.play.keep(shot, "save-question")
        check(os.path.getmtime(saved) == written, "the program saved without asking")
        self.program.click(QUESTION_YES)
        file_written("the sketch saved", self.play.home, lambda: saved,
                     lambda path: os.path.getmtime(path) != written)
        self.program.move(*RESTING_POINTER)
        self.program.wait_for_quit_question()
        self.program.click(QUIT_YES)
        self.ended()
        check(self.newest_sketch() == saved, "the program saved another sketch")
        check(self.record(saved) == record, "the creation read back differs from the one saved")
        self.started()

    def switch_autosave_off(self):
        self.switch_autosave(lambda stored: AUTOSAVE_OFF in stored, "AutoSave off stored")

    def switch_autosave_on(self):
        """AutoSave on again, when it is off: a failed save then says so in a
        box of its own instead of after a question."""
        if AUTOSAVE_OFF in read_bytes(self.registry_path()):
            self.switch_autosave(lambda stored: AUTOSAVE_OFF not in stored, "AutoSave on stored")

    def registry_path(self):
        return self.play.path(CONFIG_FOLDER, "vpl3d", "registry")

    def switch_autosave(self, stored, what):
        """Turns AutoSave over in the preferences until the registry holds
        what is asked."""
        registry = self.registry_path()
        shot = self.resting()
        self.program.key("ctrl+space")
        wait_until("the preferences", self.dialog_shows(shot))
        self.program.click(PREFERENCES_AUTOSAVE)
        time.sleep(0.5)
        self.program.click(PREFERENCES_OK)
        file_written(what, self.play.home, lambda: registry,
                     lambda path: stored(file_bytes(path)))
        self.program.move(*RESTING_POINTER)
        time.sleep(0.5)

    def step_kill_during_save(self):
        """Killed at several points of a save, the program finds the sketch
        whole after a restart: the old version or the new one."""
        sketch = self.newest_sketch()
        folder = os.path.dirname(sketch)
        outcomes = []
        for delay in KILL_DELAYS:
            old = self.record(sketch)
            self.change_creation()
            self.click_and_see_dialog(QUIT_BUTTON, "the question before saving")
            written = os.stat(sketch).st_ino
            self.program.click(QUESTION_YES)
            self.wait_for_save(folder, sketch, written)
            time.sleep(delay)
            self.killed()
            record = self.record(sketch)
            check(record is not None, f"killed {delay} s into the save, the sketch is damaged")
            check(object_count(record) in (object_count(old), object_count(old) + 1),
                  f"killed {delay} s into the save, the sketch holds another creation")
            outcomes.append("old" if record == old else "new")
            self.started()
            check(not self.temporary_files(), "a restart left a save's temporary file")
            check(self.record(sketch) == record, "the restart changed the sketch")
        print(f"  killed at {', '.join(f'{d:.2f}' for d in KILL_DELAYS)} s into the save: "
              f"{', '.join(outcomes)} version kept")

    @staticmethod
    def wait_for_save(folder, sketch, written):
        """Until the save's temporary file shows or the sketch (whose file was
        written) is replaced, looked at often: a save takes a fraction of a
        second, less than the click takes on a fast machine."""
        def begun():
            temporary = [name for name in os.listdir(folder) if name.startswith(".")]
            if temporary:
                return os.path.join(folder, temporary[0])
            return sketch if os.stat(sketch).st_ino != written else None
        file_written("the save begun", folder, begun, pause=0.002)

    @staticmethod
    def lost_icon_book(sketch, whole):
        """A book beside the sketch's that lost its icon, holding one sketch
        whose first sector was lost but for a creation time after every other
        book's: it is listed last, and the book at the start stays the same."""
        library = os.path.dirname(os.path.dirname(sketch))
        book = os.path.join(library, "Lost icon")
        os.makedirs(book)
        lost = os.path.join(book, os.path.basename(sketch).rsplit(" ", 1)[0] + " 1")
        data = struct.pack("<i", LOST_ICON_BOOK_TIME) + bytes(SECTOR - 4) + whole[SECTOR:]
        with open(lost, "wb") as damaged:
            damaged.write(data)
        return book, lost, data

    @staticmethod
    def check_lost_icon_book(book, lost, data, folders):
        """The book's icon is made again, no new book beside it, its sketch
        left as it was."""
        library = os.path.dirname(book)
        icon = os.path.join(book, "SketchbookIcon")
        check(os.path.isfile(icon) and os.path.getsize(icon) == 8,
              "the book that lost its icon did not get it again")
        added = sorted(set(os.listdir(library)) - set(folders))
        check(added == [os.path.basename(book)], f"a start beside a lost icon made {added}")
        with open(lost, "rb") as kept:
            check(kept.read() == data, "the program changed the sketch of a book without icon")

    def step_damaged_sketch(self):
        """A damaged sketch opens with what could be read of it and is left as
        it is until the child changes it, files that are not sketches are
        passed by, and a book that lost its icon is a book still."""
        sketch = self.newest_sketch()
        folder = os.path.dirname(sketch)
        with open(sketch, "rb") as original:
            whole = original.read()
        self.killed()
        strangers = {"Not a sketch": os.urandom(5000), "Empty": b"",
                     "Huge thumbnail": whole[:15] + b"\xff\x7f\xff\x7f\x04\x00" + whole[21:4096]}
        for name, data in strangers.items():
            with open(os.path.join(folder, name), "wb") as stranger:
                stranger.write(data)
        folders = os.listdir(os.path.dirname(folder))
        book, lost, lost_data = self.lost_icon_book(sketch, whole)
        try:
            for damage, data in [("cut record", whole[:len(whole) - len(whole) // 8]),
                                 ("bad signature", whole[:6] + bytes([whole[6] ^ 1]) + whole[7:]),
                                 ("bad sizes", whole[:15] + b"\x00\x7f\x00\x7f\x09\x00" +
                                  whole[21:])]:
                with open(sketch, "wb") as damaged:
                    damaged.write(data)
                self.started()
                time.sleep(1.0)
                check(self.program.process.poll() is None, f"the program ended on a {damage}")
                self.killed()
                with open(sketch, "rb") as kept:
                    check(kept.read() == data, f"the program changed the sketch with a {damage}")
            self.check_lost_icon_book(book, lost, lost_data, folders)
        finally:
            with open(sketch, "wb") as restored:
                restored.write(whole)
            for name in strangers:
                os.remove(os.path.join(folder, name))
            shutil.rmtree(book, ignore_errors=True)

    def step_family_files(self):
        """A start leaves the family's own files in the Library (hidden notes, a
        file manager's settings, a folder of their own) and deletes only what
        an ended save of the program's left behind."""
        folder = os.path.dirname(self.newest_sketch())
        library = os.path.dirname(folder)
        own = [os.path.join(folder, ".notes.txt"), os.path.join(folder, ".directory"),
               os.path.join(library, "Grandma's folder", ".notes.txt")]
        leftover = os.path.join(folder, ".saving 1 2")
        self.killed()
        os.makedirs(os.path.dirname(own[-1]))
        for path in [*own, leftover]:
            with open(path, "w") as written:
                written.write("kept by the family")
        try:
            self.started()
            check(not os.path.exists(leftover), "the start kept the temporary file of a save")
            lost = [path for path in own if not os.path.exists(path)]
            check(not lost, f"the start deleted the family's {lost}")
        finally:
            self.killed()
            shutil.rmtree(os.path.dirname(own[-1]), ignore_errors=True)
            for path in own[:-1]:
                if os.path.exists(path):
                    os.remove(path)

    def step_full_disk(self):
        """Saving on a full disk says so, keeps the program going and the
        sketch as it was saved last. A logout's request then cannot save
        either: the program says where the work was to go, on its error
        stream and in its log, and ends with 1."""
        sketch = self.newest_sketch()
        record = self.record(sketch)
        self.killed()
        errors_path = self.play.path("errors.txt")
        with open(errors_path, "w") as errors:
            self.started(full_disk, errors)
        self.change_creation()
        written = os.path.getmtime(sketch)
        self.click_and_see_dialog(QUIT_BUTTON, "the question before saving")
        self.program.click(QUESTION_YES)
        self.program.move(*RESTING_POINTER)
        shot = wait_until("the notice that the save did not work", self.notice_shows)
        self.play.keep(shot, "full-disk")
        check(os.path.getmtime(sketch) == written, "the full disk changed the sketch")
        check(not self.temporary_files(), "a failed save left its temporary file")
        self.program.click(NOTICE_OK)
        time.sleep(1.0)
        check(self.program.process.poll() is None, "the program ended on a full disk")
        request(self.program.process, (signal.SIGTERM,))
        self.ended(1)
        check(self.record(sketch) == record, "the sketch saved last was lost on a full disk")
        said = UNSAVED_AT_THE_END.format(sketch)
        with open(errors_path, encoding="latin-1") as errors:
            check(errors.read().count(said) == 1, f"the error stream does not say {said!r}")
        with open(self.play.path(LOG_NAME), encoding="latin-1") as log:
            check(said in log.read(), f"the log does not say {said!r}")

    def step_logout_on_the_file_screen(self):
        """A block is made on a full disk, and the file screen asked for: the
        save fails, its box is answered, and the file screen shows over the
        unsaved work. The disk has room again, and a logout's request ends
        the program from the file screen, which makes no save of its own:
        the copy held after the change stores the block, and the program
        ends with 0."""
        sketch = self.newest_sketch()
        before = object_count(self.record(sketch))
        self.started(full_disk)
        self.switch_autosave_on()
        self.change_creation()
        self.program.click(files_and_exports.FILES_BUTTON)
        wait_until("the box of the failed save", lambda: window_titled(SAVE_FAILED_BOX_TITLE))
        wait_until("the box answered", self.box_answered(SAVE_FAILED_BOX_TITLE, ok_clicked))
        wait_until("the file screen",
                   lambda: files_and_exports.file_screen_settled(Screenshot()))
        room_again(self.program.process.pid)
        request(self.program.process, (signal.SIGTERM,))
        self.ended()
        check(object_count(self.record(sketch)) == before + 1,
              "the logout on the file screen lost the block")

    def step_termination_request(self):
        """A termination request (a logout's SIGTERM) with AutoSave off keeps
        the block just made without asking, whatever requests follow it: it
        is there after a restart."""
        for signals in TERMINATION_REQUESTS:
            names = "+".join(signal.Signals(number).name for number in signals)
            print(f"  {names}", flush=True)
            before = object_count(self.record(self.newest_sketch()))
            self.change_creation()
            request(self.program.process, signals)
            self.ended()
            check(object_count(self.record(self.newest_sketch())) == before + 1,
                  f"{names} lost the block")
            self.started()

    def step_logout_unseen(self):
        """A logout's requests keep the block just made while the window is not
        active or not shown, on both 3D paths: the stage draws nothing then,
        and the sketch keeps the thumbnail it had."""
        try:
            for path, arguments in THREE_D_PATHS:
                for what, signals in UNSEEN_LOGOUTS:
                    names = "+".join(signal.Signals(number).name for number in signals)
                    print(f"  {path}, {what}, {names}", flush=True)
                    self.program.arguments = arguments
                    if self.program.process.poll() is not None:
                        self.started()
                    self.logout_keeps_the_block(what, signals)
        finally:
            self.program.arguments = []
        self.started()

    def logout_keeps_the_block(self, what, signals):
        before = object_count(self.record(self.newest_sketch()))
        self.change_creation()
        with focus_taken() if what == "focus taken" else contextlib.nullcontext():
            if what != "focus taken":
                unmapped(self.program)
            request(self.program.process, signals)
            self.ended()
        check(object_count(self.record(self.newest_sketch())) == before + 1,
              f"the requests with the window {what} lost the block")

    def step_window_destroyed(self):
        """Another client destroys the program's window under a reparenting
        window manager, on both 3D paths: the program ends by itself at once,
        as when its terminal closes, keeping the block just made: with 0,
        and not by the end after its grace, which its log would tell. The
        program is on a server of its own, with the window manager."""
        try:
            with own_display(), window_manager():
                for path, arguments in THREE_D_PATHS:
                    print(f"  {path}", flush=True)
                    self.program.arguments = arguments
                    self.started()
                    before = object_count(self.record(self.newest_sketch()))
                    self.change_creation()
                    destroy_window(self.program.window)
                    self.ended()
                    with open(self.play.path(LOG_NAME), encoding="latin-1") as log:
                        check(NOT_ENDED_WITHIN not in log.read(), f"{path}: ended by its grace")
                    check(object_count(self.record(self.newest_sketch())) == before + 1,
                          f"{path}: the destroyed window lost the block")
        finally:
            self.program.arguments = []

    def step_display_lost_under_a_box(self):
        """The display's server goes away while a message box shows, which a
        helper forked from the program shows: the helper never ends as the
        program, nor says the program's words, so the display's loss is said
        once at most (the program's start failed already, and it may end
        without asking the display again). The program is on a server of its
        own, which the step ends."""
        data = self.play.path(MISSING_DATA_FILE)
        self.killed()
        errors_path = self.play.path("errors.txt")
        os.rename(data, data + ".away")
        try:
            with own_display(), open(errors_path, "w") as errors:
                with recording():
                    self.program.process = subprocess.Popen(
                        [self.play.path("vpl3d")], cwd=self.play.home,
                        env=self.program.environment(), stdout=subprocess.DEVNULL,
                        stderr=errors, start_new_session=True)
                wait_until("the error box", lambda: window_titled(ERROR_BOX_TITLE))
            self.ended(1)
        finally:
            os.rename(data + ".away", data)
        with open(errors_path, encoding="latin-1") as errors:
            said = errors.read()
        check(said.count(DISPLAY_LOST) <= 1, f"the program said {said.strip()!r}")

    def step_display_lost_under_a_box_over_work(self):
        """A block is made on a full disk, and the file screen asked for: the
        save fails, and the box that says so is up over the unsaved work.
        The disk has room again, then the display's server goes away: the
        program says so once, on its error stream and in its log, with the
        work saved, and the sketch holds the block. The helper forked for
        the box keeps the full disk: had it saved too, it would have said it
        could not. The program is on a server of its own, which the step
        ends."""
        sketch = self.newest_sketch()
        before = object_count(self.record(sketch))
        errors_path = self.play.path("errors.txt")
        with own_display(), open(errors_path, "w") as errors:
            self.started(full_disk, errors)
            self.switch_autosave_on()
            self.change_creation()
            self.program.click(files_and_exports.FILES_BUTTON)
            wait_until("the box of the failed save", lambda: window_titled(SAVE_FAILED_BOX_TITLE))
            room_again(self.program.process.pid)
        self.ended(1)
        with open(errors_path, encoding="latin-1") as errors:
            said = errors.read()
        saved = SAVED_AT_THE_LOSS.format(sketch)
        check(said.count(DISPLAY_LOST) == 1 and saved in said, f"the program said {said.strip()!r}")
        with open(self.play.path(LOG_NAME), encoding="latin-1") as log:
            check(log.read().count(saved) == 1, "the log does not say it once")
        check(object_count(self.record(sketch)) == before + 1, "the lost display lost the block")

    def step_logout_then_server_gone(self):
        """A logout's usual order: SIGTERM, then the desktop stops the X
        server a moment later. Whenever the server goes, the program ends as
        the request asked: with 0, the block saved, no temporary file of a
        save left beside the sketch, and any word of the display's loss
        saying the work was kept. Each moment on a server of its own."""
        if self.program.process.poll() is None:
            self.killed()
        for moment in SERVER_STOPS:
            self.logout_then_server_gone(moment)

    def logout_then_server_gone(self, moment):
        print(f"  {moment}", flush=True)
        sketch = self.newest_sketch()
        before = object_count(self.record(sketch))
        errors_path = self.play.path("errors.txt")
        with own_display() as server, open(errors_path, "w") as errors:
            self.started(errors=errors)
            self.change_creation()
            written = os.stat(sketch).st_ino
            request(self.program.process, (signal.SIGTERM,))
            self.wait_for_the_moment(moment, sketch, written)
            server.kill()
            self.ended()
        check(not self.temporary_files(), f"{moment}: a save's temporary file was left")
        check(object_count(self.record(sketch)) == before + 1, f"{moment}: the block was lost")
        with open(errors_path, encoding="latin-1") as said:
            lost = [line.strip() for line in said if DISPLAY_LOST in line]
        check(all(line.endswith(SAVED_AT_THE_LOSS.format(sketch)) for line in lost),
              f"{moment}: the program said {lost!r}")
        print(f"    {lost[0] if lost else 'ended before the loss was met'}", flush=True)

    def wait_for_the_moment(self, moment, sketch, written):
        pid = self.program.process.pid
        if moment == SERVER_STOPS[0]:
            wait_until("SIGTERM delivered", lambda: not pending(pid, signal.SIGTERM))
        elif moment == SERVER_STOPS[1]:
            self.wait_for_save(os.path.dirname(sketch), sketch, written)
        else:
            file_written("the sketch replaced", os.path.dirname(sketch), lambda: sketch,
                         lambda path: os.stat(path).st_ino != written)

    def error_box_at_start(self, picture):
        """A start that ends with the error box: the box is answered, the
        program ends as a failed start, and what it wrote to its error
        stream is answered."""
        errors_path = self.play.path("errors.txt")
        with open(errors_path, "w") as errors:
            with recording():
                self.program.process = subprocess.Popen(
                    [self.play.path("vpl3d")], cwd=self.play.home,
                    env=self.program.environment(), stdout=subprocess.DEVNULL, stderr=errors)
            wait_until("the error box", lambda: window_titled(ERROR_BOX_TITLE))
            self.play.keep(Screenshot(), picture)
            wait_until("the error box answered",
                       self.box_answered(ERROR_BOX_TITLE, return_pressed))
            self.ended(1)
        with open(errors_path, encoding="latin-1") as errors:
            return errors.read()

    @staticmethod
    def box_answered(title, answer):
        """Answers the box of the title until it goes. The box may map before
        it listens to its input, and an answer it missed is given again."""
        last_press = [-math.inf]

        def gone():
            box = window_titled(title)
            if box is None:
                return True
            if time.monotonic() - last_press[0] >= BOX_PRESS_AGAIN_S:
                answer(box)
                last_press[0] = time.monotonic()
            return False
        return gone

    def step_missing_data_file(self):
        """Without one of its data files the program ends its start with the
        file kind's message in the error box."""
        data = self.play.path(MISSING_DATA_FILE)
        self.killed()
        os.rename(data, data + ".away")
        try:
            text = self.error_box_at_start("missing-data-file")
        finally:
            os.rename(data + ".away", data)
        check(MISSING_DATA_MESSAGE in text, f"the box said {text.strip()!r}")

    def step_damaged_data_file(self):
        """A data file cut short ends the start with the error box, which
        names the file by its path on this machine."""
        data = self.play.path(DAMAGED_DATA_FILE)
        with open(data, "rb") as original:
            whole = original.read()
        with open(data, "wb") as damaged:
            damaged.write(whole[:len(whole) // 2])
        try:
            text = self.error_box_at_start("damaged-data-file")
        finally:
            with open(data, "wb") as restored:
                restored.write(whole)
        wanted = DAMAGED_DATA_MESSAGE.format(data)
        check(wanted in text, f"the box said {text.strip()!r}, not {wanted!r}")
