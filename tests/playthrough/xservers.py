"""The X servers a step starts of its own, to kill them when it chooses, and
what a killed one leaves: its display's number, held until the step ends,
and its socket's file, removed then."""

import contextlib
import os
import select
import signal
import socket
import subprocess

from xsupport import PATIENCE_S, check, reaped, recording, signal_started

# Where the machine's X servers listen: each on the socket named by its
# display's number in this folder, and on the abstract address of the same
# name, which a server binds first and which goes with the process. A
# server started with -displayfd makes no lock file.
SOCKETS_FOLDER = "/tmp/.X11-unix"
SERVER_COMMAND = ["Xvfb", "-screen", "0", "800x600x24", "-nolisten", "tcp"]


def socket_path(number):
    return os.path.join(SOCKETS_FOLDER, f"X{number}")


def hold_number(number):
    """The display's abstract address bound by this process, so that no
    server takes the number: a new server takes the first number whose
    addresses it can bind. None when another process holds it."""
    held = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM | socket.SOCK_CLOEXEC)
    try:
        held.bind("\0" + socket_path(number))
    except OSError:
        held.close()
        return None
    return held


class OwnXServer:
    """An X server this play started, and its display's number once it
    named it. Killed, it leaves the file of its socket. Its number stays the
    play's until the step ends: a program still trying the display must find
    no server there, not one another run started meanwhile on the number."""

    def __init__(self, process):
        self.process = process
        self.number = None
        self.held = None

    def kill(self):
        """SIGKILL, once, and the number held as soon as the server is reaped."""
        if self.process.returncode is not None:
            return
        signal_started(self.process, signal.SIGKILL)
        reaped(self.process, "the step's own X server")
        if self.number is not None:
            self.held = hold_number(self.number)

    def forget(self):
        """The killed server's socket file removed while its number is held,
        then the number given up. A number another server took before this
        play held it is that server's, and so is the file."""
        if self.held is None:
            return
        with contextlib.suppress(FileNotFoundError):
            os.unlink(socket_path(self.number))
        self.held.close()
        self.held = None


def told_number(told):
    """The display's number the server writes to the pipe once it listens;
    "" when it wrote none within the patience."""
    return told.readline().strip() if select.select([told], [], [], PATIENCE_S)[0] else ""


@contextlib.contextmanager
def displayed(number):
    """DISPLAY names the display for the block, and what it named before after."""
    outer = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = f":{number}"
    try:
        yield
    finally:
        if outer is None:
            del os.environ["DISPLAY"]
        else:
            os.environ["DISPLAY"] = outer


@contextlib.contextmanager
def own_display():
    """An X server of the program's own size, the display of everything the
    block starts and asks; the server, killed as the block ends, however it
    ends, and nothing of it left then."""
    server = None
    read_end, write_end = os.pipe()
    try:
        with os.fdopen(read_end) as told:
            try:
                with recording():
                    server = OwnXServer(subprocess.Popen(
                        SERVER_COMMAND + ["-displayfd", str(write_end)], pass_fds=(write_end,),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            finally:
                os.close(write_end)
            number = told_number(told)
        check(number, f"the step's own X server named no display within {PATIENCE_S:.0f} s")
        server.number = number
        with displayed(number):
            yield server
    finally:
        if server is not None:
            server.kill()
            server.forget()
