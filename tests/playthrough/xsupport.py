"""What the play-through stands on: the screen read from the X server, real X
input through xdotool, and one vpl3d in a folder of its own."""

import contextlib
import ctypes
import ctypes.util
import math
import os
import signal
import struct
import subprocess
import sys
import time
import zlib

WINDOW_TITLE = "VPL3D"
# The interface's units on the 800 x 600 screen: the view spans x -20.4 to
# 20.4 and y -15.3 to 15.3 at the controls' depth.
PIXELS_PER_UNIT = 19.6
# The palette's colours, one per tool.
SKY, LEAF, TANGERINE = (79, 195, 247), (76, 208, 106), (255, 138, 61)
GRAPE, CHERRY, TEAL, BUBBLEGUM = (156, 107, 255), (255, 79, 94), (34, 195, 176), (255, 122, 200)
# Layout spots of the creation screen's buttons and dialogs (centre x, y).
SELECT_BUTTON, PRIMITIVE_BUTTON = (-18.1, 13.5), (-14.1, 11.0)
UNDO_BUTTON, QUIT_BUTTON = (-13.6, -11.4), (19.1, 14.0)
QUIT_YES = (0.2, -3.4)
# The tools' option panel, in window pixels: the white field under the tools.
OPTIONS_PANEL = (14, 210, 146, 276)
# The most of the panel a tool's options change by themselves once shown:
# the freehand toggle's squash as it appears (7.5 %), the tube's turning
# tile (9.9 %), the primitive tool's spinning preview (5 %).
OPTIONS_OWN_CHANGE = 0.1
# The share of the panel that differs between any two tools' options: a
# fifth at the least, well above what a panel changes by itself, so that
# no frame of the options before is taken for the next tool's.
OTHER_OPTIONS_SHARE = 0.15
# Where the pointer rests, off every object and control.
REST = (790, 300)
# A drag on the meadow that makes a block with the primitive tool, in
# window pixels, and the rectangle around it where the block shows.
SHAPE_DRAG = ((450, 350), (560, 420))
SHAPE_AREA = (390, 290, 200, 160)
# Layout spots (centre x, y in units) and the colour that fills them.
PALETTE_SPOTS = [((-18.1, 13.5), SKY), ((-14.1, 13.5), LEAF), ((-18.1, 11.0), TANGERINE),
                 ((-14.1, 11.0), GRAPE), ((-18.1, 8.5), CHERRY), ((-14.1, 8.5), TEAL),
                 ((-16.1, 6.0), BUBBLEGUM)]
# A palette button shows its colour on at least this share of its box: its
# shaded fill falls into several of the levels dominant() counts and its
# pale rim into one, so that the rim may be the commonest level.
PALETTE_SHARE = 0.4
# The settings folder inside the program's folder.
CONFIG_FOLDER = "config"
LOG_NAME = "Vantry's Plorvia 3D.log"
LOG_HEADING = "Vantry's Plorvia 3D Log File"
# The Library's folder, and the index file in each of its books.
LIBRARY_FOLDER, BOOK_INDEX = "Library", "SketchbookIcon"
DATA_FILES = ["vpl3d.MMA", "vpl3d.MMF", "vpl3d.MMM", "vpl3d.MMP", "vpl3d.MMX", "Hd.mms"]


# How long a step waits for what it expects before it fails: long enough for a
# slow machine with other work on it. A step goes on as soon as it sees it.
PATIENCE_S = 180.0


class StepFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise StepFailed(message)


# The requests to stop the play: each ends it with 1, its finally blocks
# stopping what it started, and the program's own (in a session of its
# own) too, which a terminal's hang-up would not reach.
STOP_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


class StopRequests:
    """The play's stop requests, held while a process is started and
    recorded: one that ended the play between the start and the record
    would leave that process running, unknown to the block that stops it.
    Only the main thread, which Python's handlers run in, starts them."""
    holding = 0
    asked = False

    @classmethod
    def take(cls):
        for number in STOP_SIGNALS:
            signal.signal(number, cls.arrived)

    @classmethod
    def arrived(cls, *_):
        if cls.holding:
            cls.asked = True
        else:
            sys.exit(1)


@contextlib.contextmanager
def recording():
    """A block that starts a process and records it where it is stopped: a
    stop request that arrives meanwhile ends the play once the block ends."""
    StopRequests.holding += 1
    try:
        yield
    finally:
        StopRequests.holding -= 1
        if not StopRequests.holding and StopRequests.asked:
            sys.exit(1)


def signal_started(process, number, group=False):
    """Sends the signal to a process this play started, or to the group it
    leads (one started in a session of its own), and to nothing else: 0 and
    -1 would reach the play's own group and every process of the machine,
    and a process already reaped may have left its id, and its group's, to
    anyone's. Until it is reaped, an ended process holds both."""
    if not isinstance(process, subprocess.Popen) or process.pid <= 0:
        raise StepFailed(f"refused to signal {process!r}: no process this play started")
    if process.returncode is not None:
        return
    if not group:
        process.send_signal(number)
        return
    try:
        os.killpg(process.pid, number)
    except ProcessLookupError:
        pass  # the whole group ended


@contextlib.contextmanager
def running(what, command, **options):
    """A process of the command, started and recorded for the block, and
    killed and reaped as the block ends, however it ends."""
    process = None
    try:
        with recording():
            process = subprocess.Popen(command, **options)
        yield process
    finally:
        if process is not None:
            signal_started(process, signal.SIGKILL)
            reaped(process, what)


def wait_until(what, predicate, seconds=PATIENCE_S, pause=0.1):
    """Polls until predicate() answers something true, every pause seconds;
    the answer is returned."""
    deadline = time.monotonic() + seconds
    while True:
        answer = predicate()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise StepFailed(f"{what}: not within {seconds:.0f} s")
        time.sleep(pause)


def within(path, folder):
    """Whether the path is the folder or lies inside it."""
    path, folder = os.path.abspath(path), os.path.abspath(folder)
    return os.path.commonpath([path, folder]) == folder


def unless_gone(folder, read, gone=None):
    """read()'s answer, or gone when a file or folder inside the folder that
    it listed or read was not there. The program writes files under
    passing names and renames or removes them, and replaces a file by
    renaming another over it: what a listing showed may go before it is
    read. Anything else missing (a tool, a file elsewhere) stays an error."""
    try:
        return read()
    except FileNotFoundError as missing:
        if missing.filename is None or not within(os.fsdecode(missing.filename), folder):
            raise
        return gone


def file_written(what, folder, find, whole=lambda path: True, seconds=PATIENCE_S, pause=0.1):
    """Waits until the file the program writes in the folder is there and
    whole, and answers its path: find() lists the folder and names the
    file's path (None while it names none), whole(path) reads what is there.
    A file that goes between the listing and the read is not yet written,
    nor is one in a folder not yet made: the folder is listed again."""
    def written():
        def look():
            path = find()
            return path if path is not None and whole(path) else None
        return unless_gone(folder, look)
    return wait_until(what, written, seconds, pause)


def library_sketches(home):
    """The sketch files of the program's Library, each book's index and a
    save's temporary file (hidden) left out."""
    library = os.path.join(home, LIBRARY_FOLDER)
    return [os.path.join(library, book, name) for book in sorted(os.listdir(library))
            if os.path.isdir(os.path.join(library, book))
            for name in os.listdir(os.path.join(library, book))
            if name != BOOK_INDEX and not name.startswith(".")]


def sketch_written_last(home):
    """The sketch file written last, from a listing of the Library whose
    files were all there when their times were read."""
    return file_written("the sketch written last", os.path.join(home, LIBRARY_FOLDER),
                        lambda: max(library_sketches(home), key=os.path.getmtime, default=None))


# How long a process this play ended, or asked to end, is given to be reaped.
REAP_PATIENCE_S = 30.0


def reaped(process, what, seconds=REAP_PATIENCE_S):
    """The status of a process this play started, once it has ended; one that
    outlives the bound fails by name instead of holding the run."""
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        raise StepFailed(f"{what}: still running {seconds:.0f} s after its end") from None


def settled(what, area, own_change=0.0):
    """A picture of the screen once what the area shows has finished showing:
    two pictures in a row differ in the area by no more than it changes by
    itself (by nothing unless said). A picture compared with a later one is
    taken so, not in the middle of an animation or before a click is drawn."""
    pictures = [Screenshot()]

    def alike_again():
        pictures.append(Screenshot())
        return pictures[-1] if changed_share(pictures[-2], pictures[-1],
                                             area) <= own_change else None
    return wait_until(what, alike_again)


def xdotool(*arguments):
    result = subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True,
                            timeout=PATIENCE_S)
    return result.stdout.split() if result.returncode == 0 else []


def shown_windows():
    """The program's windows that show, each as its id and its client area on
    the screen (left, top, width, height), asked of the server in one call:
    it makes and drops a window or two while it starts."""
    windows = []
    for line in xdotool("search", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$",
                        "getwindowgeometry", "--shell", "%@"):
        key, _, value = line.partition("=")
        if key == "WINDOW":
            windows.append((value, {}))
        elif windows and key in ("X", "Y", "WIDTH", "HEIGHT"):
            windows[-1][1][key] = int(value)
    return [(window, tuple(place[key] for key in ("X", "Y", "WIDTH", "HEIGHT")))
            for window, place in windows if len(place) == 4]


def visible_windows():
    return [window for window, _ in shown_windows()]


class XImageFunctions(ctypes.Structure):
    _fields_ = [("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)),
                ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p),
                ("sub_image", ctypes.c_void_p), ("add_pixel", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("f", XImageFunctions)]


class ScreenReader:
    """The screen's pixels asked of the X server from this process: a look
    at the screen starts no program, and the server copies the root
    window's picture without walking its windows. Each look has a
    connection of its own, closed after it: an X server left without
    clients starts afresh, and the keyboard a killed program held goes back
    to the window under the pointer (a connection kept open left the next
    start's error box deaf to its keys)."""
    ALL_PLANES, Z_PIXMAP, LSB_FIRST = ctypes.c_ulong(~0).value, 2, 0
    library = None

    @classmethod
    def xlib(cls):
        if cls.library is None:
            xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
            xlib.XOpenDisplay.restype = ctypes.c_void_p
            xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
            xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
            xlib.XDefaultRootWindow.restype = ctypes.c_ulong
            xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            for size in (xlib.XDisplayWidth, xlib.XDisplayHeight):
                size.argtypes = [ctypes.c_void_p, ctypes.c_int]
            xlib.XGetImage.restype = ctypes.POINTER(XImage)
            xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
            cls.library = xlib
        return cls.library

    @classmethod
    def read(cls):
        """The root window as a ZPixmap: its bytes, width, height, bytes a
        row, bits a pixel and whether its bytes come lowest first."""
        xlib = cls.xlib()
        display = xlib.XOpenDisplay(None)
        check(display, "no connection to the X server")
        try:
            width, height = xlib.XDisplayWidth(display, 0), xlib.XDisplayHeight(display, 0)
            pointer = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), 0, 0, width,
                                     height, cls.ALL_PLANES, cls.Z_PIXMAP)
            check(pointer, "the server gave no picture of the screen")
            image = pointer.contents
            try:
                return (ctypes.string_at(image.data, image.bytes_per_line * image.height),
                        image.width, image.height, image.bytes_per_line, image.bits_per_pixel,
                        image.byte_order == cls.LSB_FIRST)
            finally:
                image.f.destroy_image(ctypes.addressof(image))
        finally:
            xlib.XCloseDisplay(display)


class Screenshot:
    """The whole screen as 8-bit RGB, from the server's ZPixmap of 24 or 32 bits a pixel."""

    def __init__(self):
        data, width, height, line_bytes, bits_per_pixel, little = ScreenReader.read()
        check(bits_per_pixel in (24, 32), f"{bits_per_pixel} bits a pixel")
        self.width, self.height = width, height
        self.data, self.line_bytes, self.step = data, line_bytes, bits_per_pixel // 8
        self.little = little
        self.start = 0 if little else self.step - 3
        self.converted = {}

    def row(self, y):
        """Row y as RGB, converted when first read: most looks read a few rows."""
        rgb = self.converted.get(y)
        if rgb is None:
            start, step = self.start + y * self.line_bytes, self.step
            raw = self.data[start: start + self.width * step]
            low, middle, high = raw[0::step], raw[1::step], raw[2::step]
            rgb = bytearray(self.width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = ((high, middle, low) if self.little
                                               else (low, middle, high))
            rgb = self.converted[y] = bytes(rgb)
        return rgb

    @property
    def rows(self):
        return [self.row(y) for y in range(self.height)]

    def pixel(self, x, y):
        row = self.row(y)
        return tuple(row[x * 3: x * 3 + 3])

    def dominant(self, left, top, width, height):
        """The commonest colour of the rectangle, to 16 levels a channel."""
        counts = {}
        for y in range(top, top + height, 2):
            for x in range(left, left + width, 2):
                key = tuple(c // 16 for c in self.pixel(x, y))
                counts[key] = counts.get(key, 0) + 1
        commonest = max(counts, key=counts.get)
        return tuple(c * 16 + 8 for c in commonest)

    def near_share(self, left, top, width, height, colour):
        """Share of the pixels in the rectangle (every second) near the colour."""
        points = [(x, y) for y in range(top, top + height, 2) for x in range(left, left + width, 2)]
        return sum(near(self.pixel(x, y), colour) for x, y in points) / len(points)

    def lit_share(self, left, top, width, height):
        """Share of the pixels in the rectangle that are not near black, of
        those on the screen: a window manager's frame may push a window's
        foot past the screen's edge."""
        lit = total = 0
        for y in range(max(top, 0), min(top + height, self.height), 4):
            for x in range(max(left, 0), min(left + width, self.width), 4):
                total += 1
                lit += max(self.pixel(x, y)) > 24
        return lit / max(total, 1)

    def save_png(self, path):
        raw = b"".join(b"\x00" + row for row in self.rows)

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as png:
            png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                      chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def screen_point(spot, window):
    """The pixel of a layout spot in the window: left, top, width, height."""
    left, top, width, height = window
    return (round(left + width / 2 + spot[0] * PIXELS_PER_UNIT * width / 800),
            round(top + height / 2 - spot[1] * PIXELS_PER_UNIT * height / 600))


def near(colour, wanted, distance=70):
    return sum((a - b) ** 2 for a, b in zip(colour, wanted)) <= distance ** 2


def changed_share(before, after, area, every=4):
    """The share of the area's pixels (every fourth unless said) that differ
    between two pictures."""
    left, top, width, height = area
    points = [(x, y) for y in range(top, top + height, every)
              for x in range(left, left + width, every)]
    return sum(after.pixel(x, y) != before.pixel(x, y) for x, y in points) / len(points)


def shows_green(shot, spot):
    """Whether the left of a button at the spot is green (yes and OK are)."""
    x, y = screen_point((spot[0] - 0.9, spot[1]), (0, 0, 800, 600))
    width, height = round(0.6 * PIXELS_PER_UNIT), round(0.8 * PIXELS_PER_UNIT)
    red, green, blue = shot.dominant(x - width // 2, y - height // 2, width, height)
    return green > red + 60 and green > blue + 60


class Program:
    """One vpl3d in a folder of its own."""

    def __init__(self, folder):
        self.folder = folder
        self.process = None
        self.window = None
        self.tool = None
        # The program's arguments: "o" tries OpenGL before Direct3D 7.
        self.arguments = []

    def environment(self):
        """The program's own runtime folder, so that a vpl3d running elsewhere
        on the machine (whose lock lives there) does not end this one, and its
        own settings, so that no other run's AutoSave or sketchbook reaches it."""
        runtime = os.path.join(self.folder, "run")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        return dict(os.environ, XDG_RUNTIME_DIR=runtime,
                    XDG_CONFIG_HOME=os.path.join(self.folder, CONFIG_FOLDER))

    def start(self, prepare=None, errors=subprocess.DEVNULL):
        """Starts vpl3d and waits for its window; prepare() runs in the new
        process before the program (limits, signals), errors takes its error
        stream."""
        with recording():
            self.process = subprocess.Popen(
                [os.path.join(self.folder, "vpl3d"), *self.arguments], cwd=self.folder,
                env=self.environment(), stdout=subprocess.DEVNULL, stderr=errors,
                preexec_fn=prepare, start_new_session=True)
        wait_until("the window", self.read_geometry)
        # Every start shows the select tool's options.
        self.tool = SELECT_BUTTON

    def lit(self):
        """A picture of the screen once the window shows more than black."""
        left, top, width, height = self.geometry()
        shot = Screenshot()
        return shot if shot.lit_share(left, top, width, height) > 0.5 else None

    def skip_intro(self):
        """Once the intro shows, a key goes to its last page and a second ends it."""
        wait_until("a picture in the window", self.lit)
        self.key("space")
        self.key("space")

    def choose_tool(self, spot):
        """The palette's tool at the spot, once its options have taken the panel
        (the pointer then at rest); nothing when it is chosen already."""
        if spot == self.tool:
            return
        self.move(*REST)
        before = settled("the options before the tool's", OPTIONS_PANEL, OPTIONS_OWN_CHANGE)
        self.click(spot)
        self.move(*REST)
        wait_until("the tool's options", lambda: changed_share(
            before, Screenshot(), OPTIONS_PANEL) > OTHER_OPTIONS_SHARE)
        self.tool = spot

    def quit_saving(self):
        """The quit button and yes to its question: the program saves and ends with 0."""
        self.click(QUIT_BUTTON)
        self.move(*REST)
        self.wait_for_quit_question()
        self.click(QUIT_YES)
        wait_until("the program's end", lambda: self.process.poll() is not None)
        check(self.process.returncode == 0, f"the program ended with {self.process.returncode}")

    @staticmethod
    def wait_for_quit_question():
        """Until the quit question's yes shows: where it shows, the question
        before saving has none."""
        wait_until("the quit question", lambda: shows_green(Screenshot(), QUIT_YES))

    def geometry(self):
        """The window's client area on the screen: left, top, width, height."""
        return wait_until("the window's place", self.read_geometry)

    def read_geometry(self):
        """The place of the program's one shown window, which becomes the
        window keys go to; None while it shows none or more than one."""
        check(self.process.poll() is None, f"vpl3d ended with {self.process.returncode}")
        windows = shown_windows()
        if len(windows) != 1:
            return None
        self.window, place = windows[0]
        return place

    def key(self, name):
        """A real key press and release, on the program's window; the focus is
        waited for, within the patience (a window that never takes it fails
        the step rather than holding the run)."""
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], capture_output=True,
                       timeout=PATIENCE_S)
        subprocess.run(["xdotool", "key", name], check=True, capture_output=True,
                       timeout=PATIENCE_S)

    def move(self, x, y):
        self.move_within(self.geometry(), x, y)

    @staticmethod
    def move_within(place, x, y):
        """The pointer to a point of the window at the place; a gesture asks
        for the place once: the window stays put while a hand moves."""
        left, top, _, _ = place
        subprocess.run(["xdotool", "mousemove", str(left + x), str(top + y)], check=True,
                       timeout=PATIENCE_S)

    def click(self, spot):
        """A real click on a layout spot of the interface."""
        x, y = screen_point(spot, (0, 0, 800, 600))
        self.move(x, y)
        time.sleep(0.2)
        subprocess.run(["xdotool", "click", "1"], check=True, timeout=PATIENCE_S)

    def glide(self, start, end, step=10):
        """The pointer moved from one layout spot to another in steps of at
        most step pixels, as a hand moves it, with no button held."""
        start, end = (screen_point(spot, (0, 0, 800, 600)) for spot in (start, end))
        steps = max(1, math.ceil(math.dist(start, end) / step))
        place = self.geometry()
        for i in range(1, steps + 1):
            self.move_within(place, start[0] + (end[0] - start[0]) * i // steps,
                             start[1] + (end[1] - start[1]) * i // steps)
            time.sleep(0.05)

    def drag(self, start, end, steps=12):
        """A real press, a pointer moved in steps, and a release."""
        place = self.geometry()
        self.move_within(place, *start)
        time.sleep(0.2)
        subprocess.run(["xdotool", "mousedown", "1"], check=True, timeout=PATIENCE_S)
        for i in range(1, steps + 1):
            self.move_within(place, start[0] + (end[0] - start[0]) * i // steps,
                             start[1] + (end[1] - start[1]) * i // steps)
            time.sleep(0.05)
        subprocess.run(["xdotool", "mouseup", "1"], check=True, timeout=PATIENCE_S)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(3)
            except subprocess.TimeoutExpired:
                self.kill()

    def kill(self):
        """SIGKILL to the program and whatever it forked: a message box is
        shown by a forked child, which would outlive the program holding its
        single-instance lock."""
        signal_started(self.process, signal.SIGKILL, group=True)
        reaped(self.process, "the killed program")

    def add_environment(self, name, value):
        """Gives the program one more environment variable from its next start on."""
        environment = self.environment
        self.environment = lambda: dict(environment(), **{name: value})

def window_titled(title):
    """The place of a shown top window with the title (any program's: message
    boxes too) as left, top, width, height; None when there is none. A box is
    named before it is mapped, and a key pressed then reaches nothing."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True,
                          text=True, timeout=PATIENCE_S).stdout
    for line in tree.splitlines():
        if f'"{title}":' in line and is_viewable(line.split()[0]):
            fields = line.split()[-2].split("+")
            width, height = (int(v) for v in fields[0].split("x"))
            return int(fields[1]), int(fields[2]), width, height
    return None


def is_viewable(window):
    state = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True,
                           timeout=PATIENCE_S).stdout
    return "Map State: IsViewable" in state
