"""Every screen a child meets, pictured and looked over: the option panels of
the palette's tools, the dialogs, a notice, the quit question and its credits,
and the file screen. Each picture is kept, and none may be blank: its place
holds several colours, no one colour covers nearly all of it, and it differs
from what was there before it showed. A screen at rest that another window
covered, or that was given another size, shows its picture again, whole
after sizes, unmaps and maps given in quick succession too."""

import os
import subprocess
import time
from collections import Counter

import files_and_exports
import making
from files_and_exports import DIALOG_OK, EXPORT_BUTTON, PRINT_BUTTON, SCREEN
from xsupport import (OPTIONS_OWN_CHANGE, OPTIONS_PANEL, OTHER_OPTIONS_SHARE, PATIENCE_S,
                      QUIT_BUTTON, QUIT_YES, Screenshot, StepFailed, changed_share, running,
                      settled, shows_green, wait_until)
# The tools and the names of their panels' pictures; the primitive tool
# comes last, so that the play-through goes on with it.
TOOLS = [("options-select", making.SELECT_TOOL), ("options-freehand", making.FREEHAND_TOOL),
         ("options-tube", making.DRAW_TOOL), ("options-fill", making.FILL_TOOL),
         ("options-magnet", making.MAGNET_TOOL), ("options-pomble", making.POMBLE_TOOL),
         ("options-shapes", making.PRIMITIVE_TOOL)]
# The dialogs' backdrops (centre and size in units): the preferences, print
# and export dialogs are large, the questions and notices small.
LARGE_DIALOG = ((4.2, 0.5), (18.0, 13.0))
SMALL_DIALOG = ((4.2, 0.5), (16.0, 11.0))
DIALOG_CANCEL = (6.7, -4.9)
QUIT_NO, QUIT_CREDITS = (4.2, -3.4), (8.2, -3.4)
NOTICE_OK = (4.2, -3.4)
PREFERENCES_KEY = "ctrl+space"
# What a picture that is not blank shows in its place: at least this many
# colours (to 16 levels a channel) each on a share of it and none on more
# than the flat share.
SEVERAL_COLOURS, COLOUR_SHARE, FLAT_SHARE = 4, 0.001, 0.97
# A dialog's backdrop covers the middle of its place whole; the meadow under
# it, with a spinning or jiggling thing, changes by itself far less than half.
DIALOG_SHARE = 0.5
# A credit shows in the upper part of the question's dialog, a line of text
# over it that changes about 7 % of that part; the question itself shows
# nothing moving there.
CREDIT_SHARE, CREDIT_CHANGE = 0.4, 0.05
# A screen that went, or that was drawn again, shows the picture before it
# but for the drawing-slowly notice, which may come meanwhile (a line of
# text, a few hundredths of the screen); a cover or a dialog still there
# changes nearly all of its place.
AGAIN_SHARE = 0.05
# The intro's title: Pomble's pink under the golden banner, each on a share of the window.
POMBLE_PINK, BANNER_GOLD = 0.015, 0.05
# Another program's window over the meadow, and the smaller size the
# program's window is given for a while; a picture shown scaled to it keeps
# this share of its points within the distance of the picture before.
COVER_GEOMETRY, COVER_AREA = "300x200+250+200", (250, 200, 300, 200)
SMALLER = (640, 480)
SCALED_DISTANCE, SCALED_ALIKE = 48, 0.9
# Changes another client gives the window in quick succession, as a window
# manager does while an edge is dragged: xdotool commands on the window
# and the pause after each. Each ends with the window mapped at its own size.
OWN_SIZE = ("windowsize", *SCREEN[2:])
QUICK_CHANGES = [[(("windowsize", *SMALLER), gap), (OWN_SIZE, 0)]
                 for gap in (0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1)] + [
    [(("windowunmap",), 0.02), (("windowsize", *SMALLER), 0.02), (("windowmap",), 0.02),
     (OWN_SIZE, 0)],
    [(("windowsize", *SMALLER), 0.03), (("windowunmap",), 0.03), (OWN_SIZE, 0.03),
     (("windowmap",), 0)],
    [(("windowmove", 40, 30), 0.02), (("windowsize", *SMALLER), 0.02),
     (("windowmove", 0, 0), 0.02), (OWN_SIZE, 0)]]
# The creation area takes no press for a moment after a dialog closes.
AFTER_DIALOG_S = 0.8


def blank_because(shot, before, area, change):
    """Why the area of the picture looks blank, or None when it does not:
    one colour or few, or no more than the change of it against the picture
    before."""
    colours = files_and_exports.colours_in(shot, area)
    counts = Counter(colours)
    commonest = counts.most_common(1)[0][1] / len(colours)
    several = sum(count >= COLOUR_SHARE * len(colours) for count in counts.values())
    changed = changed_share(before, shot, area)
    if commonest > FLAT_SHARE:
        return f"one colour covers {commonest:.0%} of it"
    if several < SEVERAL_COLOURS:
        return f"it shows {several} colours"
    if changed <= change:
        return f"{changed:.0%} of it differs from the picture before"
    return None


def dialog_area(dialog):
    """The middle of a dialog's backdrop, in screen pixels."""
    spot, size = dialog
    return files_and_exports.spot_rectangle(spot, size, 0.9)


def credit_area(dialog):
    """The part of the dialog a credit shows in, in screen pixels."""
    spot, size = dialog
    left, top, width, height = files_and_exports.spot_rectangle(spot, size, 0.98)
    return left, top, width, round(height * CREDIT_SHARE)


def scaled_alike_share(before, shot, size):
    """The share of the points of a picture shown at the size that are within
    the distance of the picture before at their places scaled back."""
    width, height = size
    points = [(x, y) for y in range(0, height, 4) for x in range(0, width, 4)]
    alike = sum(max(abs(a - b) for a, b in zip(shot.pixel(x, y), before.pixel(
        x * SCREEN[2] // width, y * SCREEN[3] // height))) <= SCALED_DISTANCE for x, y in points)
    return alike / len(points)


def intro_with_pomble(shot, window):
    """Whether the picture shows the intro's title, Pomble under the banner
    that has come down whole into the window."""
    left, top, width, height = window
    points = [(x, y) for y in range(top, top + height, 6) for x in range(left, left + width, 6)]
    pink = sum(is_pink(*shot.pixel(x, y)) for x, y in points)
    gold = sum(is_gold(*shot.pixel(x, y)) for x, y in points)
    cut = any(is_gold(*shot.pixel(x, top + 2)) for x in range(left, left + width, 6))
    return pink > POMBLE_PINK * len(points) and gold > BANNER_GOLD * len(points) and not cut


def notice_replaced_dialog(shot):
    """Whether the notice's OK shows where no dialog's OK does."""
    return shows_green(shot, NOTICE_OK) and not shows_green(shot, DIALOG_OK)


def is_pink(red, green, blue):
    return red > 190 and green < 130 and blue > 120


def is_gold(red, green, blue):
    return red > 190 and 130 < green < 200 and blue < 80


class Screens:
    def __init__(self, play):
        self.play = play
        self.program = play.program

    def rest(self):
        self.program.move(*making.REST)

    def pictured(self, name, before, area, change=DIALOG_SHARE, own_change=0.0):
        """Waits until the area is not blank against the picture before (it
        changed more than the change), keeps the picture once it has finished
        showing (it changes no more than its own change from one look to the
        next) and answers it."""
        reasons = []

        def shown():
            reasons.append(blank_because(Screenshot(), before, area, change))
            return reasons[-1] is None
        try:
            wait_until(name, shown)
        except StepFailed:
            raise StepFailed(f"{name} looks blank: {reasons[-1]}") from None
        shot = settled(f"{name} settled", area, own_change)
        reason = blank_because(shot, before, area, change)
        if reason is not None:
            raise StepFailed(f"{name} looks blank once settled: {reason}")
        self.play.keep(shot, name)
        return shot

    def gone(self, what, before, area):
        """Waits until the area is back to the picture before, and until the
        creation area takes presses again."""
        self.shows_again(what, before, area)
        time.sleep(AFTER_DIALOG_S)

    def resting(self, area):
        """The creation screen with the pointer at rest, once the area shows
        still."""
        self.rest()
        return settled("the creation screen at rest", area)

    def opened(self, name, open_dialog, dialog, before=None):
        """The dialog opened over the resting creation screen (or the picture
        before), pictured; the picture before it and the dialog's area."""
        area = dialog_area(dialog)
        before = before or self.resting(area)
        open_dialog()
        self.rest()
        return before, area, self.pictured(name, before, area)

    def step_option_panels(self):
        """Each tool's options, each unlike the ones before it."""
        self.rest()
        before = settled("the options before", OPTIONS_PANEL, OPTIONS_OWN_CHANGE)
        for name, spot in TOOLS:
            self.program.click(spot)
            self.rest()
            before = self.pictured(name, before, OPTIONS_PANEL, OTHER_OPTIONS_SHARE,
                                   OPTIONS_OWN_CHANGE)
            self.program.tool = spot

    def step_dialogs(self):
        """The preferences, print and export dialogs, each closed with its cancel."""
        for name, open_dialog in [("preferences", lambda: self.program.key(PREFERENCES_KEY)),
                                  ("print-dialog", lambda: self.program.click(PRINT_BUTTON)),
                                  ("export-dialog", lambda: self.program.click(EXPORT_BUTTON))]:
            before, area, _ = self.opened(name, open_dialog, LARGE_DIALOG)
            self.program.click(DIALOG_CANCEL)
            self.rest()
            self.gone(f"the {name} closed", before, area)

    def step_notice(self):
        """An export that cannot be written (a file stands where the Exports
        folder was) ends in the notice that it did not work."""
        exports = self.play.path("Exports")
        kept = exports + ".kept"
        os.rename(exports, kept)
        try:
            with open(exports, "w") as stand_in:
                stand_in.write("not a folder")
            creation = self.resting(dialog_area(SMALL_DIALOG))
            self.program.click(EXPORT_BUTTON)
            wait_until("the export dialog", lambda: shows_green(Screenshot(), DIALOG_OK))
            before, area, shot = self.opened("notice", self.accept_failing_export, SMALL_DIALOG,
                                             creation)
            if not shows_green(shot, NOTICE_OK):
                raise StepFailed("the notice shows no OK button")
            self.program.click(NOTICE_OK)
            self.rest()
            self.gone("the notice closed", before, area)
        finally:
            os.remove(exports)
            os.rename(kept, exports)

    def accept_failing_export(self):
        """OK on the export dialog, then the notice in its place: the dialog's
        OK gone and the notice's own shown. The export dialog, still open
        on a busy machine, differs from the creation screen as the notice
        does."""
        self.program.click(DIALOG_OK)
        self.rest()
        wait_until("the notice in the export dialog's place", lambda: notice_replaced_dialog(
            Screenshot()))

    def step_question_and_credits(self):
        """The quit question, its credits over it, a key back to the question,
        and no."""
        before, area, question = self.opened("question", lambda: self.program.click(QUIT_BUTTON),
                                             SMALL_DIALOG)
        self.program.click(QUIT_CREDITS)
        self.rest()
        self.pictured("credits", question, credit_area(SMALL_DIALOG), CREDIT_CHANGE)
        self.program.key("Escape")
        wait_until("the question again", lambda: shows_green(Screenshot(), QUIT_YES))
        self.program.click(QUIT_NO)
        self.rest()
        self.gone("the question closed", before, area)

    def settled(self):
        """The creation screen with the pointer at rest, once two pictures in a
        row are the same."""
        self.rest()
        return settled("the creation screen at rest", SCREEN)

    @staticmethod
    def shows_again(what, before, area):
        wait_until(what, lambda: changed_share(before, Screenshot(), area) < AGAIN_SHARE)

    def step_drawn_again(self):
        """The creation screen at rest (the select tool chosen: the primitive
        tool's preview spins) shows its picture again once another program's
        window over it went, and once it was given a smaller size, scaled to
        it, and its own size back. The primitive tool is chosen again. A
        picture at rest is taken only once the select tool's options show: a
        busy program may not have drawn the click yet."""
        self.program.choose_tool(making.SELECT_TOOL)
        before = self.settled()
        with running("the other window's program",
                     ["xmessage", "-geometry", COVER_GEOMETRY, "covering"]):
            wait_until("the other window", lambda: changed_share(
                before, Screenshot(), COVER_AREA) > AGAIN_SHARE)
        self.shows_again("the meadow uncovered", before, COVER_AREA)
        self.program.geometry()
        window = self.program.window
        subprocess.run(["xdotool", "windowsize", window, *map(str, SMALLER)], check=True,
                       timeout=PATIENCE_S)

        def scaled():
            shot = Screenshot()
            return shot if scaled_alike_share(before, shot, SMALLER) >= SCALED_ALIKE else None
        shot = wait_until("the picture scaled to the smaller window", scaled)
        self.play.keep(shot, "creation-screen-smaller")
        subprocess.run(["xdotool", "windowsize", window, *map(str, SCREEN[2:])], check=True,
                       timeout=PATIENCE_S)
        self.shows_again("the picture at its own size", before, SCREEN)

    def step_quick_changes(self):
        """The creation screen at rest shows its whole picture again after each
        series of quick changes to its window: a frame begun at one size and
        shown at another must not stay. The primitive tool is chosen again."""
        before = self.settled()
        window = self.program.window
        for number, changes in enumerate(QUICK_CHANGES):
            for (command, *arguments), pause in changes:
                subprocess.run(["xdotool", command, window, *map(str, arguments)], check=True,
                               timeout=PATIENCE_S)
                time.sleep(pause)
            self.shows_again(f"the whole picture after quick changes {number}", before, SCREEN)
        self.program.choose_tool(making.PRIMITIVE_TOOL)

    def step_file_screen(self):
        """The file screen's picture the file steps kept, against the creation screen."""
        reason = blank_because(self.play.kept["file-screen"], self.play.kept["creation-screen"],
                               SCREEN, DIALOG_SHARE)
        if reason is not None:
            raise StepFailed(f"the file screen looks blank: {reason}")


def steps(play):
    """The steps, each a (name, callable) pair, run in order on the PlayThrough play
    once the file steps are done."""
    screens = Screens(play)
    return [("option panels", screens.step_option_panels), ("dialogs", screens.step_dialogs),
            ("a notice", screens.step_notice),
            ("question and credits", screens.step_question_and_credits),
            ("drawn again", screens.step_drawn_again),
            ("drawn whole after quick changes", screens.step_quick_changes),
            ("file screen's picture", screens.step_file_screen)]
