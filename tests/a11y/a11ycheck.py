#!/usr/bin/env python3
"""Reads the running window through the accessibility bus (AT-SPI) and checks what a keyboard and
screen reader user needs on every page and dialog:

  - every interactive control that is shown (button, link, check box, combo, text field, list,
    table, tree, spin box, slider, menu item) has a name in words;
  - Tab (and Shift+Tab, past an editor that keeps Tab for its text) reaches every focusable
    control, in the order they are seen: top to bottom, left to right within a row, and leaves a
    control at once (not cell by cell);
  - every command has a key or a menu entry: a tool bar button, or a button that Tab cannot reach,
    has a key or an entry of the same name in the menus.

Started by run_a11ycheck.sh inside a private D-Bus session (dbus-run-session); it starts its own
Xvfb and runs build/tasks portable from a temporary folder, with a temporary HOME and XDG folders,
so nothing of the user's own data is read or written. Every wait polls with a deadline.

  a11ycheck.py BUILD_FOLDER [--only NAME ...] [--verbose] [--dark]

Exits 0 when nothing is found, 1 with one line per violation, 2 when the program could not be
started or read.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

DEADLINE = 20.0  # seconds; a generous limit for anything the program should do at once
POLL = 0.05
START_DEADLINE = 90.0  # seconds for the program to start and show its window

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON: "push button",
    pyatspi.ROLE_TOGGLE_BUTTON: "toggle button",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_RADIO_BUTTON: "radio button",
    pyatspi.ROLE_COMBO_BOX: "combo box",
    pyatspi.ROLE_TEXT: "text field",
    pyatspi.ROLE_ENTRY: "text field",
    pyatspi.ROLE_PASSWORD_TEXT: "password field",
    pyatspi.ROLE_LIST: "list",
    pyatspi.ROLE_TABLE: "table",
    pyatspi.ROLE_TREE: "tree",
    pyatspi.ROLE_TREE_TABLE: "tree",
    pyatspi.ROLE_SPIN_BUTTON: "spin box",
    pyatspi.ROLE_SLIDER: "slider",
    pyatspi.ROLE_DIAL: "dial",
    pyatspi.ROLE_PAGE_TAB: "tab",
    pyatspi.ROLE_LINK: "link",
}
# The children of these are items or parts (a combo's list and line edit, a table's cells): the
# control itself is what Tab reaches and what needs the name.
LEAF_ROLES = {
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LIST,
    pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_MENU_BAR,
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_LINK,
}
COMMAND_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_LINK}
GROUP_ROLES = {pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON}
TEXT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}
ROW_TOLERANCE = 6
WALK_LIMIT = 150  # Tab presses before a walk that never comes back counts as lost  # pixels two controls of one row may differ in height


class Failure(Exception):
    """The program could not be driven (not a finding about it)."""


def wait_for(what, probe, deadline=DEADLINE):
    """Polls probe() until it returns something true; raises Failure after the deadline."""
    end = time.monotonic() + deadline
    while True:
        try:
            result = probe()
        except Exception:  # the tree changes under the walk; try again
            result = None
        if result:
            return result
        if time.monotonic() > end:
            raise Failure("waited %.0f s for %s" % (deadline, what))
        time.sleep(POLL)


def states(acc):
    try:
        return acc.getState()
    except Exception:
        return None


def has(acc, state):
    s = states(acc)
    return s is not None and s.contains(state)


def extents(acc):
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)
    except Exception:
        return (0, 0, 0, 0)


def children(acc):
    try:
        count = acc.childCount
    except Exception:
        return []
    out = []
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            out.append(child)
    return out


def role(acc):
    try:
        return acc.getRole()
    except Exception:
        return None


def name(acc):
    try:
        return (acc.name or "").strip()
    except Exception:
        return ""


def key_binding(acc):
    try:
        action = acc.queryAction()
    except Exception:
        return ""
    try:
        return "".join(action.getKeyBinding(i) for i in range(action.nActions)).strip()
    except Exception:
        return ""


def description(acc):
    try:
        return acc.description or ""
    except Exception:
        return ""


def labelled(acc):
    """Whether a label names the control through a labelled-by relation (a buddy label)."""
    try:
        for relation in acc.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets() > 0:
                return True
    except Exception:
        pass
    return False


class Control:
    def __init__(self, acc, path, in_toolbar=False):
        self.acc = acc
        self.in_toolbar = in_toolbar
        self.role = role(acc)
        self.name = name(acc)
        self.path = path
        self.box = extents(acc)
        s = states(acc)
        self.focusable = bool(s and s.contains(pyatspi.STATE_FOCUSABLE))
        self.enabled = bool(s and s.contains(pyatspi.STATE_ENABLED))
        self.multiline = bool(s and s.contains(pyatspi.STATE_MULTI_LINE))
        self.editable = bool(s and s.contains(pyatspi.STATE_EDITABLE))

    def kind(self):
        return INTERACTIVE.get(self.role, "control")

    def where(self):
        x, y, w, h = self.box
        return "%s %s at (%d,%d) in %s" % (self.kind(), repr(self.name) if self.name else "with no name", x, y,
                                           self.path or "the window")

    def same(self, acc):
        try:
            return acc == self.acc or (acc.path == self.acc.path and acc.app_name == self.acc.app_name)
        except Exception:
            return False


def visible(acc):
    s = states(acc)
    if s is None or not s.contains(pyatspi.STATE_SHOWING) or not s.contains(pyatspi.STATE_VISIBLE):
        return False
    x, y, w, h = extents(acc)
    return w > 0 and h > 0


def describe_path(parents):
    # The named containers above a control: the panel, group or dialog it sits in.
    named = [n for n in parents if n]
    return " > ".join(named[-3:])


def collect(root):
    """The shown interactive controls below root, in tree order."""
    found = []

    def walk(acc, parents, in_toolbar):
        for child in children(acc):
            if not visible(child):
                continue
            r = role(child)
            if r in INTERACTIVE:
                found.append(Control(child, describe_path(parents), in_toolbar))
            if r in LEAF_ROLES:
                continue
            walk(child, parents + [name(child) if r in (pyatspi.ROLE_PANEL, pyatspi.ROLE_DIALOG,
                                                         pyatspi.ROLE_FRAME) else ""],
                 in_toolbar or r == pyatspi.ROLE_TOOL_BAR)

    walk(root, [name(root)], False)
    return found


def menu_commands(frame):
    """Every item of the menu bar's menus: (menu path, name, shortcut)."""
    items = []
    bars = []

    def find_bars(acc, depth):
        for child in children(acc):
            if role(child) == pyatspi.ROLE_MENU_BAR:
                bars.append(child)
            elif depth < 3:
                find_bars(child, depth + 1)

    find_bars(frame, 0)

    def walk(menu, path):
        for child in children(menu):
            r = role(child)
            if r in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
                     pyatspi.ROLE_RADIO_MENU_ITEM):
                items.append((path, name(child), key_binding(child), child))
                # An item with a sub-menu holds the popup menu (Qt lists it even while closed).
                for popup in children(child):
                    if role(popup) in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU):
                        walk(popup, path + [name(child)])

    for bar in bars:
        walk(bar, [])
    return items


class Program:
    def __init__(self, build, verbose):
        self.build = os.path.abspath(build)
        self.verbose = verbose
        self.work = tempfile.mkdtemp(prefix="a11ycheck-")
        self.xvfb = None
        self.proc = None
        self.app = None
        self.frame = None
        self.window_id = None
        self.env = None
        self.scheme = None
        self.started = time.monotonic()

    def log(self, text):
        if self.verbose:
            print("a11ycheck %6.1f s: %s" % (time.monotonic() - self.started, text), flush=True)

    def start(self):
        # A private world: HOME and the XDG folders in the temporary folder, the program portable
        # (its data beside its copy), a private X display; the session bus is dbus-run-session's.
        env = dict(os.environ)
        for sub in ("home", "data", "config", "cache", "runtime", "app"):
            os.makedirs(os.path.join(self.work, sub))
        os.chmod(os.path.join(self.work, "runtime"), 0o700)
        env.update(HOME=self.work + "/home", XDG_DATA_HOME=self.work + "/data",
                   XDG_CONFIG_HOME=self.work + "/config", XDG_CACHE_HOME=self.work + "/cache",
                   XDG_RUNTIME_DIR=self.work + "/runtime",
                   DBUS_SYSTEM_BUS_ADDRESS="unix:path=" + self.work + "/runtime/no-system-bus",
                   QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   LC_ALL="C.UTF-8", LANGUAGE="")
        env.pop("QT_SCALE_FACTOR", None)
        env.pop("RIZOZ_COLOR_SCHEME", None)
        if self.scheme:
            env["RIZOZ_COLOR_SCHEME"] = self.scheme
        app = os.path.join(self.work, "app")
        shutil.copy(os.path.join(self.build, "tasks"), app)
        shutil.copy(os.path.join(self.build, "tasks-cli"), self.work)
        cli = os.path.join(self.work, "tasks-cli")
        for args in (["add", "--category", "Work", "Write the quarterly report"],
                     ["add", "--category", "Home", "Water the plants"],
                     ["add", "--category", "Home", "Fix the kitchen tap"],
                     ["done", "3"],
                     ["edit", "1", "--due", "+2d 17:00", "--remind", "+2d 9:00"]):
            subprocess.run([cli, "--data", app] + args, env=env, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        # A file for File → Import tasks... (its preview is checked).
        self.import_file = os.path.join(self.work, "import.csv")
        subprocess.run([cli, "--data", app, "export", "--format", "csv", self.import_file], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(app, "draftpad.txt"), "w", encoding="utf-8") as f:
            f.write("Shopping: bread, milk\nIdeas for the weekend\n")

        # Xvfb says which display it took once it is ready (-displayfd): no guess, no wait.
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x900x24",
                                      "-nolisten", "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        env["DISPLAY"] = ":" + number.decode()
        os.environ["DISPLAY"] = env["DISPLAY"]
        self.env = env
        self.log("display " + env["DISPLAY"])

        started = time.monotonic()
        self.proc = subprocess.Popen([os.path.join(app, "tasks"), "nomutex", "noinstall"], cwd=app, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Starting takes longest when the machine is busy (a build beside the tests).
        self.app = wait_for("the program on the accessibility bus", self.find_app, deadline=START_DEADLINE)
        self.frame = wait_for("the main window", self.find_frame, deadline=START_DEADLINE)
        self.window_id = wait_for("the main window on the display", self.find_window_id)
        subprocess.run(["xdotool", "windowmove", self.window_id, "0", "0", "windowsize", self.window_id,
                        "1280", "900"], env=env, check=False)
        self.focus_window()
        self.log("window ready after %.1f s" % (time.monotonic() - started))

    def find_app(self, proc=None):
        proc = proc or self.proc
        if proc.poll() is not None:
            raise Failure("the program ended at once (exit code %d)" % proc.returncode)
        desktop = pyatspi.Registry.getDesktop(0)
        for acc in children(desktop):
            try:
                if acc.get_process_id() == proc.pid:
                    return acc
            except Exception:
                pass
        return None

    def start_capture(self, switch, title):
        """Starts a second copy with a quick capture switch ("newtask", "appenddraft") and returns
        it and its capture window once shown and focused."""
        proc = subprocess.Popen([os.path.join(self.work, "app", "tasks"), "nomutex", "noinstall", switch],
                                cwd=os.path.join(self.work, "app"), env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            app = wait_for("the capture copy on the accessibility bus", lambda: self.find_app(proc),
                           deadline=START_DEADLINE)
            window = wait_for("the window " + title, lambda: next(
                (w for w in children(app) if name(w) == title and visible(w)), None), deadline=START_DEADLINE)
            out = wait_for("the X window " + title, lambda: subprocess.run(
                ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(proc.pid), "--name", "^%s$" % title],
                env=self.env, capture_output=True, text=True).stdout.split())
            self.focus_window(out[0])
        except Failure:
            proc.kill()
            proc.wait()
            raise
        return proc, window

    def find_frame(self):
        for acc in children(self.app):
            if role(acc) == pyatspi.ROLE_FRAME and name(acc).endswith("Rizoz Manager") and visible(acc):
                if collect(acc):
                    return acc
        return None

    def find_window_id(self, title="Rizoz Manager"):
        out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid), "--name",
                              "^%s$" % title], env=self.env, capture_output=True, text=True).stdout.split()
        return out[0] if out else None

    def focus_window(self, window=None):
        wid = window or self.window_id
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def key(self, *keys):
        self.log("key " + " ".join(keys))
        subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), env=self.env, check=True)

    def windows(self):
        """The program's shown top-level windows (frames and dialogs)."""
        return [acc for acc in children(self.app)
                if role(acc) in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW) and visible(acc)]

    def active_window(self):
        for acc in self.windows():
            if has(acc, pyatspi.STATE_ACTIVE):
                return acc
        return None

    def focused(self, root):
        """The object that has the keyboard focus below root, or None."""
        def walk(acc, depth):
            for child in children(acc):
                s = states(child)
                if s is None or not s.contains(pyatspi.STATE_SHOWING):
                    continue
                if s.contains(pyatspi.STATE_FOCUSED):
                    # A container can report the focus of a child (a button box of its button):
                    # the deepest focused object is the one; a text box is one whatever its parts say.
                    if role(child) in TEXT_ROLES:
                        return child
                    return walk(child, depth + 1) or child
                if role(child) in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
                                   pyatspi.ROLE_TREE_TABLE):
                    continue
                if depth < 30:
                    hit = walk(child, depth + 1)
                    if hit is not None:
                        return hit
            return None
        return walk(root, 0)

    def stop(self):
        for proc in (self.proc, self.xvfb):
            if proc is not None and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=DEADLINE)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        shutil.rmtree(self.work, ignore_errors=True)


class Checker:
    def __init__(self, program):
        self.p = program
        self.violations = []
        self.counts = {}
        self.menu_keys = set()
        self.toolbar_reported = set()

    def fail(self, where, text):
        self.violations.append("%s: %s" % (where, text))
        self.counts[where] = self.counts.get(where, 0) + 1

    def owner(self, acc, controls):
        """The control of the list that acc is, or is part of (a combo's line edit)."""
        probe = acc
        for _ in range(4):
            for control in controls:
                if control.same(probe):
                    return control
            try:
                probe = probe.parent
            except Exception:
                return None
            if probe is None:
                return None
        return None

    @staticmethod
    def text_place(acc):
        """Where the caret and the selection are in a focused object's text, or None."""
        try:
            text = acc.queryText()
        except Exception:
            return None
        try:
            selections = [tuple(text.getSelection(i)) for i in range(text.getNSelections())]
            return (text.caretOffset, tuple(selections))
        except Exception:
            return None

    def press_and_read(self, root, key, before):
        """Presses key and waits until it shows: the focus moves off `before`, or, in the same
        object, its caret or selection moves (a date edit takes Tab from one of its sections to the
        next). Returns the focused object then, or after the deadline (a control that keeps the
        key without a sign: a label selecting its link, or a trap)."""
        place = self.text_place(before) if before is not None else None
        self.p.key(key)
        end = time.monotonic() + DEADLINE
        now = None
        while time.monotonic() < end:
            now = self.p.focused(root)
            if now is not None and (before is None or not self.same_object(now, before)):
                return now
            if now is not None and place is not None and self.text_place(now) != place:
                return now
            time.sleep(POLL)
        return now

    @staticmethod
    def same_object(a, b):
        try:
            return a == b or a.path == b.path
        except Exception:
            return False

    def check_names(self, where, controls):
        for c in controls:
            if not c.name:
                self.fail(where, "%s has no name" % c.where())
            elif not any(ch.isalnum() for ch in c.name):
                # "...", "×", "►": a sign, which a screen reader spells out.
                self.fail(where, "%s is named by a sign, not in words" % c.where())
            elif c.role == pyatspi.ROLE_COMBO_BOX and not labelled(c.acc) and self.combo_value_only(c):
                self.fail(where, "%s is named only by its current value (no label or name of its own)"
                          % c.where())

    @staticmethod
    def combo_value_only(control):
        """On Linux a combo box reads out its current text unless a label names it (a buddy):
        whether its name is only its text or one of its items."""
        values = set()
        for child in children(control.acc):
            r = role(child)
            if r in TEXT_ROLES:
                try:
                    values.add(child.queryText().getText(0, -1).strip())
                except Exception:
                    pass
            elif r in (pyatspi.ROLE_LIST, pyatspi.ROLE_MENU):
                values.update(name(item) for item in children(child))
        return control.name in values

    @staticmethod
    def may_keep_tab(control):
        # A multi-line editor may take Tab as text (unless it was told Tab changes the focus).
        return control is not None and control.multiline and control.editable

    def leaves_editor(self, root, key, current):
        """Presses Tab in a multi-line editor. Returns the object focused after it, or None when
        the editor typed the tab (it is taken back with Backspace: the draft pad or note stays as
        it was)."""
        place = self.text_place(current)
        self.p.key(key)
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            now = self.p.focused(root)
            if now is not None and not self.same_object(now, current):
                return now
            if now is not None and place is not None and self.text_place(now) != place:
                self.p.key("BackSpace")
                wait_for("the tab taken back", lambda: self.text_place(current) == place)
                return None
            time.sleep(POLL)
        return None

    def walk_tab(self, where, root, controls, backwards):
        """Presses Tab (or Shift+Tab) from the focused control until the focus comes back to it
        or stops in an editor that keeps Tab. Returns the controls in the order reached and
        whether the walk was cut by such an editor."""
        key = "shift+Tab" if backwards else "Tab"
        current = wait_for("the focus in " + where, lambda: self.p.focused(root))
        start = self.owner(current, controls)
        order = [start] if start is not None else []
        cell_walkers = []
        # The chain may lead through the rest of the window (a panel inside it) before it comes back.
        for _ in range(WALK_LIMIT):
            if self.may_keep_tab(self.owner(current, controls)):
                # Shift+Tab is not tried in an editor (it could take indentation away).
                after = self.leaves_editor(root, key, current) if not backwards else None
                if after is None:
                    return order, True
                current = after
                control = self.owner(after, controls)
                if control is None:
                    continue
                if control is start:
                    return order, False
                order.append(control)
                continue
            after = self.press_and_read(root, key, current)
            # Within a date edit or a label with a link the key moves inside the control first.
            for _ in range(2):
                if after is None or not self.same_object(after, current):
                    break
                after = self.press_and_read(root, key, current)
            if after is None or self.same_object(after, current):
                stuck = self.owner(current, controls)
                self.fail(where, "%s on %s does not move the focus" % (key, stuck.where() if stuck else
                                                                       "%s %r" % (role(current), name(current))))
                return order, True
            before = self.owner(current, controls)
            current = after
            control = self.owner(after, controls)
            if control is None:
                self.p.log("focus on %s %r, not a listed control" % (role(after), name(after)))
                continue
            if control is before and control is not None:
                # From one part of the control to another (a table's cells): Tab should leave it.
                if control not in cell_walkers:
                    cell_walkers.append(control)
                    self.fail(where, "%s goes from cell to cell in %s instead of on to the next control"
                              % (key, control.where()))
                continue
            if start is None:
                start = control
            elif control is start:
                return order, False
            if control in order:
                self.fail(where, "%s goes round without coming back to %s (again at %s)"
                          % (key, start.where(), control.where()))
                return order, False
            order.append(control)
        self.fail(where, "%s did not come back to %s" % (key, start.where() if start else "the first control"))
        return order, False

    def check_order(self, where, order):
        """Consecutive controls in Tab order go down the window, or right within a row; one jump
        back (the wrap from the last control to the first) is allowed."""
        backs = []
        for a, b in zip(order, order[1:]):
            ax, ay, aw, ah = a.box
            bx, by, bw, bh = b.box
            above = by + bh <= ay + ROW_TOLERANCE
            same_row = not above and by < ay + ah - ROW_TOLERANCE
            right_column = bx >= ax + aw - ROW_TOLERANCE
            # Up into a column to the right (group boxes side by side) reads on; up and to the
            # left, or back left within a row, does not.
            if (above and not right_column) or (same_row and bx + bw <= ax + ROW_TOLERANCE):
                backs.append((a, b))
        if len(backs) > 1:
            # The wrap is the jump to the control nearest the top left; the others are faults.
            wrap = min(backs, key=lambda ab: (ab[1].box[1], ab[1].box[0]))
            for pair in backs:
                if pair is not wrap:
                    a, b = pair
                    self.fail(where, "Tab goes from %s back to %s (not the visual order)" % (a.where(), b.where()))

    def check_tab(self, where, window, controls):
        focusable = [c for c in controls if c.focusable and c.enabled]
        if len(focusable) < 2:
            # Nothing to go to or to order (a window with one button keeps the focus on it).
            return
        # The walk starts from a control Tab leaves and that can be given the focus again (a combo
        # box cannot be, through AT-SPI): the focused one if it is such, else the first in the tree.
        current = self.owner(wait_for("the focus in " + where, lambda: self.p.focused(window)), focusable)
        candidates = ([current] if current is not None else []) + [c for c in focusable if c is not current]
        start = next((c for c in candidates if not self.may_keep_tab(c) and self.focus_control(window, c)), None)
        if start is None:
            self.fail(where, "no control takes the focus")
            return
        forward, cut = self.walk_tab(where, window, focusable, backwards=False)
        reached = list(forward)
        sequence = list(forward)
        if cut:
            # Stopped by an editor that keeps Tab: Shift+Tab from the start reaches the rest.
            self.focus_control(window, start)
            backward, _ = self.walk_tab(where, window, focusable, backwards=True)
            reached += [c for c in backward if c not in reached]
            sequence = list(reversed(backward[1:])) + forward
        self.p.log("%s: Tab order:\n  %s" % (where, "\n  ".join(c.where() for c in sequence)))
        # A walk that came round ends where it began: that step (the wrap, most often) counts too.
        self.check_order(where, sequence if cut else sequence + sequence[:1])
        reached += self.arrow_groups(focusable, reached)
        for c in focusable:
            if c not in reached:
                self.fail(where, "Tab never reaches %s" % c.where())

    def arrow_groups(self, focusable, reached):
        """Buttons of an exclusive group (radio buttons, the page buttons): Tab stops at one of them
        and the arrow keys move between them (and check them, which would switch the page: so
        they are counted, not pressed). Returns the unreached ones that share a reached button's
        parent and role."""
        found = []
        for start in reached:
            if start.role not in GROUP_ROLES:
                continue
            try:
                parent = start.acc.parent
            except Exception:
                continue
            found += [c for c in focusable if c not in reached and c not in found and c.role == start.role and
                      self.same_object(c.acc.parent, parent)]
        return found

    def focus_control(self, window, control):
        """Gives control the focus through AT-SPI; whether it has it."""
        try:
            if not control.acc.queryComponent().grabFocus():
                self.p.log("grabFocus refused by " + control.where())
                return False
        except Exception as error:
            self.p.log("grabFocus failed on %s: %s" % (control.where(), error))
            return False
        try:
            wait_for("the focus on " + control.where(),
                     lambda: self.owner(self.p.focused(window), [control]), deadline=DEADLINE / 4)
        except Failure:
            return False
        return True

    def check_commands(self, where, controls, menu_names, menu_keys):
        for c in controls:
            # A button of a tool bar is a command of the window; one in a page or dialog is one
            # that Tab may reach.
            if not c.enabled or not (c.in_toolbar or (c.role in COMMAND_ROLES and not c.focusable)):
                continue
            if key_binding(c.acc):
                continue
            if c.name.replace("&", "").strip(" .…").lower() in menu_names:
                continue
            # A button whose description names the key of a menu command (the page buttons:
            # "Tasks page (Ctrl+Q)").
            if any(k and k in description(c.acc) for k in menu_keys):
                continue
            # The window's tool bar is on every page: said once.
            text = "%s is a command with no key and no menu entry" % c.where()
            if c.in_toolbar:
                if text in self.toolbar_reported:
                    continue
                self.toolbar_reported.add(text)
            self.fail("window" if c.in_toolbar else where, text)

    def check_window(self, where, window, menu_names, scope=None):
        """Checks the controls below scope (the whole window unless a panel in it is named);
        the focus is read from the window."""
        controls = wait_for("the controls of " + where, lambda: collect(scope or window))
        self.p.log("%s: %d controls" % (where, len(controls)))
        self.check_names(where, controls)
        self.check_commands(where, controls, menu_names, self.menu_keys)
        self.check_tab(where, window, controls)


def menu_name_set(items):
    return {n.replace("&", "").strip(" .…").lower() for _, n, _, _ in items}


def run(program, only):
    checker = Checker(program)
    p = program
    items = menu_commands(p.frame)
    for path, label, keys, _ in items:
        if not label:
            checker.fail("menus", "an item of %s has no name" % (" > ".join(path) or "the menu bar"))
    menus = menu_name_set(items)
    checker.menu_keys = {keys for path, _, keys, _ in items if path and keys}
    for path, label, keys, _ in items:
        p.log("menu %s: %r %s" % (" > ".join(path), label, keys))

    # The pages, each switched to by its key; `ready` is the name of a control only that page shows.
    pages = [
        ("Tasks", ["ctrl+q"], "Add entry"),
        ("Draft pad", ["ctrl+w"], "Cut"),
        ("Notes", ["ctrl+e"], "Add note"),
        # A new note (Ctrl+Shift+N opens it at once): its editor and tool bar.
        ("Notes with a note", ["ctrl+e", "ctrl+shift+n"], "Cut"),
        ("Statistics", ["ctrl+shift+s"], "Go"),
        ("Maintenance", ["ctrl+shift+d"], "Renumber tasks"),
    ]

    def shown(label):
        return lambda: any(c.name == label for c in collect(p.frame))

    for page, keys, ready in pages:
        if only and page not in only:
            continue
        where = "page " + page
        p.focus_window()
        p.key(*keys)
        try:
            wait_for("%s (after %s)" % (where, " ".join(keys)), shown(ready), deadline=DEADLINE / 2)
        except Failure:
            checker.fail(where, "%s does not show the page" % " ".join(keys))
            # The rest of the page is still checked: reached as the keyboard reaches it without a
            # key, Tab to the page buttons and the arrow keys along them.
            if not show_by_page_buttons(p, checker, shown(ready)):
                checker.fail(where, "not checked: Tab and the arrow keys on the page buttons do not show it")
                continue
        checker.check_window(where, p.frame, menus)

    # Panels shown inside the window and dialogs, each opened by the keyboard from the task page:
    # (name, steps, the name of a control that shows it is open, whether it is a window of its
    # own). A step is a key list, ("menu", menu key, item name): the item reached with the arrow
    # keys, ("page", key, control name): a page's key from wherever the focus is, or ("focus",
    # control name): a control given the focus through AT-SPI.
    dialogs = [
        ("Settings", [("menu", "alt+o", "General")], "Minimize To Tray", False),
        ("Manage categories", [("menu", "alt+o", "Manage categories")], None, False),
        ("Sync settings", [("menu", "alt+o", "Sync")], None, False),
        # Ctrl+. twice: the category filter, then the task list.
        ("Edit task", [["ctrl+period", "ctrl+period", "Home", "F2"]], "OK", False),
        ("Change category", [("focus", "Change category"), ["space"]], "OK", False),
        ("Repeat rule", [("focus", "Remind:"), ["Tab", "alt+Down", "End", "Return"]], None, True),
        ("About", [["F1"]], None, True),
        ("Keyboard shortcuts", [("menu", "alt+h", "Keyboard shortcuts")], None, True),
        ("Find", [["ctrl+w", "ctrl+f"]], None, True),
        ("Replace", [["ctrl+w", "ctrl+r"]], None, True),
        ("Deleted notes", [("page", "ctrl+e", "Add note"), ("focus", "Deleted notes..."), ["space"]], None, True),
        ("Import preview", [("menu", "alt+f", "Import tasks..."), ("file", "Import tasks")], None, True),
        ("Check for updates", [("menu", "alt+h", "Check for Updates...")], None, True),
    ]
    for title, steps, ready, own_window in dialogs:
        if only and title not in only:
            continue
        where = "dialog " + title
        if not visible(p.frame):
            raise Failure("the main window is no longer shown (before %s)" % where)
        p.focus_window()
        p.key("ctrl+q")
        wait_for("the task page", shown("Add entry"))
        before = {w.path for w in p.windows()}
        try:
            for step in steps:
                if isinstance(step, list):
                    if p.verbose:
                        f = p.focused(p.frame)
                        p.log("focus before %s: %s" % (step, f and Control(f, "").where()))
                    p.key(*step)
                elif step[0] == "page":
                    focus = p.focused(p.frame)
                    p.key(step[1])
                    try:
                        wait_for(step[2], shown(step[2]), deadline=DEADLINE / 2)
                    except Failure:
                        raise Failure("%s does not switch the page with the focus on %s" % (
                            step[1], Control(focus, "").where() if focus is not None else "nothing"))
                elif step[0] == "file":
                    # The file dialog: the path typed into its name box, Enter; then it closes.
                    chooser = wait_for("the file dialog", lambda: next(
                        (w for w in p.windows() if w.path not in before and name(w) == step[1]), None))
                    wid = wait_for("the X window of the file dialog", lambda: p.find_window_id(step[1]))
                    p.focus_window(wid)
                    subprocess.run(["xdotool", "type", "--delay", "5", p.import_file], env=p.env, check=True)
                    p.key("Return")
                    wait_for("the file dialog to close", lambda: not visible(chooser))
                elif step[0] == "menu":
                    open_menu_item(p, items, step[1], step[2])
                elif step[0] == "focus":
                    try:
                        target = wait_for(step[1], lambda: next((c for c in collect(p.frame) if c.name == step[1]),
                                                                None), deadline=DEADLINE / 2)
                    except Failure:
                        raise Failure("%s is not shown; the window shows %s" % (
                            step[1], ", ".join(repr(c.name) for c in collect(p.frame))))
                    if not checker.focus_control(p.frame, target):
                        raise Failure("could not give %s the focus" % step[1])
            if own_window:
                window = wait_for(where, lambda: next((w for w in p.windows() if w.path not in before), None),
                                  deadline=DEADLINE / 2)
                # Without a window manager nobody activates a window that is not modal.
                if not has(window, pyatspi.STATE_ACTIVE):
                    wid = wait_for("the X window of " + where, lambda: p.find_window_id(name(window)))
                    p.focus_window(wid)
                    p.log("focused X window %s" % wid)
                checker.check_window(where, window, menus)
            else:
                panel = wait_for(where, lambda: newest_panel(p.frame, ready), deadline=DEADLINE / 2)
                checker.check_window(where, p.frame, menus, scope=panel)
        except Failure as error:
            checker.fail(where, "not opened by the keyboard (%s)" % error)
            continue
        finally:
            p.key("Escape")
        wait_for("%s to close" % where, lambda: {w.path for w in p.windows()} <= before | {p.frame.path})

    # The quick capture windows, as the tray's entries or `tasks newtask` open them.
    for title, switch in (("New task", "newtask"), ("Append to draft pad", "appenddraft")):
        if only and title not in only:
            continue
        where = "window " + title
        try:
            proc, window = p.start_capture(switch, title)
        except Failure as error:
            checker.fail(where, "not opened (%s)" % error)
            continue
        try:
            checker.check_window(where, window, menus)
        finally:
            proc.terminate()
            proc.wait()
    return checker


def show_by_page_buttons(program, checker, is_shown):
    """Tabs to the page buttons under the menu bar and goes along them with the arrow keys until
    is_shown(); whether it came."""
    buttons = [c for c in collect(program.frame) if c.in_toolbar and c.role in GROUP_ROLES]
    current = program.focused(program.frame)
    for _ in range(WALK_LIMIT):
        if checker.owner(current, buttons) is not None:
            break
        current = checker.press_and_read(program.frame, "Tab", current)
    else:
        return False
    for _ in range(len(buttons) + 1):
        if is_shown():
            return True
        current = checker.press_and_read(program.frame, "Right", current)
    try:
        wait_for("the page", is_shown, deadline=DEADLINE / 2)
    except Failure:
        return False
    return True


def open_menu_item(program, items, menu_key, label):
    """Opens a menu of the menu bar with its Alt key and walks to the item with the arrow keys."""
    for path, item, _, acc in items:
        if item.replace("&", "") == label and path:
            try:
                parent = acc.parent
            except Exception:
                break
            entries = [c for c in children(parent) if role(c) != pyatspi.ROLE_SEPARATOR and
                       has(c, pyatspi.STATE_ENABLED)]
            index = next(i for i, c in enumerate(entries) if name(c).replace("&", "") == label)
            program.key(menu_key, *(["Down"] * index), "Return")
            return
    raise Failure("no menu item %r" % label)


def newest_panel(frame, ready):
    """The shown panel (a frame inside the window) that holds a control named `ready`, or any
    shown inner frame when ready is None."""
    def walk(acc, depth):
        for child in children(acc):
            if not visible(child):
                continue
            if role(child) == pyatspi.ROLE_FRAME:
                if ready is None or any(c.name == ready for c in collect(child)):
                    return child
            if depth < 12 and role(child) not in LEAF_ROLES:
                hit = walk(child, depth + 1)
                if hit is not None:
                    return hit
        return None
    return walk(frame, 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="the build folder (with tasks and tasks-cli)")
    parser.add_argument("--only", action="append", default=[], help="check only this page or dialog")
    parser.add_argument("--verbose", action="store_true", help="print each walk's Tab order and each key")
    parser.add_argument("--dark", action="store_true", help="run the program with its dark palette")
    args = parser.parse_args()
    started = time.monotonic()
    program = Program(args.build, args.verbose)
    program.scheme = "dark" if args.dark else None
    try:
        program.start()
        checker = run(program, args.only)
    except Failure as error:
        print("a11ycheck: %s" % error, file=sys.stderr)
        return 2
    finally:
        program.stop()
    for line in checker.violations:
        print(line)
    summary = ", ".join("%s %d" % (k, v) for k, v in checker.counts.items())
    print("a11ycheck: %d problem(s)%s; %.1f s" % (len(checker.violations), (" (" + summary + ")") if summary else "",
                                                  time.monotonic() - started))
    return 1 if checker.violations else 0


if __name__ == "__main__":
    sys.exit(main())
