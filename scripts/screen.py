#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Opens every window and dialog of the running Вербалон as a user would and checks what the
screen shows of each.

Run by scripts/screen.sh under Xvfb (with the screen's memory in a file, Xvfb -fbdir), in a
private D-Bus session with the AT-SPI bus:
    screen.py PID FRAMEBUFFER OUTPUT_FOLDER XWINDOW_TOOL
Controls are found by their accessible names (AT-SPI gives their place on the screen) and
operated with the mouse and the keyboard (xdotool). Each window is raised and then captured
twice: from the screen's memory at the window's place, which is what the user sees, and from
the window itself (xwd -id). The two must agree on at least 99 % of the pixels, and the window
must not be one flat colour. The captures go to OUTPUT_FOLDER (PPM files); a failing
window's are also printed as PNG (base64) between marker lines, so that CI's output holds them.
Exits 1 naming every window that failed.
"""
import base64
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

from desktop import TITLE, WAIT_SECONDS, application, text_of, wait_for

SETTLE_SECONDS = 0.8      # after a raise, for the window's repaint to reach the screen
MIN_AGREEMENT = 0.99      # share of pixels equal in the two captures
MAX_FLAT = 0.999          # a window whose most common colour covers more is one flat colour

pid = 0
framebuffer = ""
output = ""
xwindow_tool = ""
failures = []
checked = []


def run(*command, data=None):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, input=data).stdout


# --- the X windows of the program --------------------------------------------------------

def shown_windows():
    """The program's viewable top-level X windows (under a window manager, the windows inside
    its frames); not the windows of the display's own that Qt may make for controls inside them."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "^verbalon$"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    windows = {}
    for w in found.split():
        owner = subprocess.run(["xprop", "-id", w, "_NET_WM_PID"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL).stdout.decode()
        tree = subprocess.run(["xwininfo", "-children", "-id", w], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL).stdout.decode()
        parent = next((line.split()[3] for line in tree.splitlines() if "Parent window id:" in line), "0")
        if owner.strip().endswith("= %d" % pid):
            windows[int(w)] = int(parent, 16)
    return [w for w, parent in windows.items() if parent not in windows]


def window_info(window):
    info = {}
    for line in run("xwininfo", "-id", str(window)).decode().splitlines():
        key, _, value = line.strip().partition(":")
        info[key] = value.strip()
    name = subprocess.run(["xdotool", "getwindowname", str(window)], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout.decode().strip()
    return {"x": int(info["Absolute upper-left X"]), "y": int(info["Absolute upper-left Y"]),
            "width": int(info["Width"]), "height": int(info["Height"]), "name": name}


def new_window(before, caption=None, seconds=WAIT_SECONDS):
    """Waits for a window of the program that was not shown before (with that caption)."""
    def probe():
        for w in shown_windows():
            if w not in before and (caption is None or window_info(w)["name"] == caption):
                return w
        return None
    found = wait_for(probe, seconds)
    if found is None:
        raise LookupError("no new window%s appeared" % (" \"%s\"" % caption if caption else ""))
    return found


def opened(action, caption=None, seconds=WAIT_SECONDS):
    """Does what opens a window, and waits for the window."""
    before = shown_windows()
    action()
    return new_window(before, caption, seconds)


def closed(window):
    """Waits until a window is no longer shown."""
    wait_for(lambda: window not in shown_windows(), 10)


def window_named(caption, width=None):
    for w in shown_windows():
        info = window_info(w)
        if info["name"] == caption and (width is None or info["width"] == width):
            return w
    return None


def close(window):
    """Closes a window as a window manager's close button does."""
    subprocess.run([xwindow_tool, "close", str(window)], check=True)
    closed(window)


# --- capturing and comparing ----------------------------------------------------------------

def pnm(*commands, data=None):
    """Runs a pipeline of netpbm commands over `data`; their notes on standard error are dropped."""
    for command in commands:
        data = subprocess.run(command, check=True, input=data, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL).stdout
    return data


def capture_screen(info, path):
    """What the screen shows at the window's place: the X server's screen memory."""
    with open(framebuffer, "rb") as f:
        memory = f.read()
    with open(path, "wb") as f:
        f.write(pnm(["xwdtopnm"], ["pnmcut", str(info["x"]), str(info["y"]), str(info["width"]),
                                   str(info["height"])], ["pamdepth", "255"], data=memory))


def capture_window(window, path):
    """The window's own content, read from the window."""
    with open(path, "wb") as f:
        f.write(pnm(["xwd", "-silent", "-id", str(window)], ["xwdtopnm"], ["pamdepth", "255"]))


def histogram(path):
    """The picture's colours with their counts, most common first."""
    counts = []
    for line in pnm(["ppmhist", "-noheader", path]).decode().splitlines():
        r, g, b, _, count = line.split()
        counts.append(((int(r), int(g), int(b)), int(count)))
    return counts


def size_of(path):
    return tuple(int(v) for v in pnm(["pamfile", "-size", path]).decode().split())


def agreement(a, b):
    """The share of pixels of equal colour in two pictures of the same size."""
    if size_of(a) != size_of(b):
        return 0.0
    difference = a + ".difference"
    with open(difference, "wb") as f:
        f.write(pnm(["pamarith", "-difference", a, b]))
    counts = histogram(difference)
    os.remove(difference)
    return sum(c for colour, c in counts if colour == (0, 0, 0)) / sum(c for _, c in counts)


def flat_share(path):
    counts = histogram(path)
    return counts[0][1] / sum(c for _, c in counts)


def print_picture(path):
    """A picture in the output, base64, so that a failure in CI can be looked at."""
    with open(path, "rb") as f:
        encoded = base64.b64encode(pnm(["pnmtopng"], data=f.read())).decode()
    name = os.path.basename(path)[:-len(".ppm")] + ".png"
    print("----- begin %s (PNG, base64) -----" % name)
    for i in range(0, len(encoded), 100):
        print(encoded[i:i + 100])
    print("----- end %s -----" % name)


def check(label, window, expect_flat=False):
    """Raises the window, captures it twice and judges the captures; returns whether it passed."""
    subprocess.run(["xdotool", "windowraise", str(window)], check=True)
    # The pointer is drawn into the screen's memory, not into the window: out of the way.
    subprocess.run(["xdotool", "mousemove", "--sync", "1599", "1199"], check=True)
    time.sleep(SETTLE_SECONDS)
    info = window_info(window)
    name = os.path.join(output, label.replace(" ", "_").replace("/", "_").replace(":", ""))
    screen, own = name + "-screen.ppm", name + "-window.ppm"
    capture_screen(info, screen)
    capture_window(window, own)
    problems = []
    share = agreement(screen, own)
    if share < MIN_AGREEMENT:
        problems.append("the screen and the window agree on %.1f %% of the pixels" % (100 * share))
    flat = flat_share(screen)
    if flat > MAX_FLAT:
        problems.append("the screen shows one flat colour (%.2f %% of the pixels)" % (100 * flat))
    print("%-34s %-24s %4d × %-4d at %4d,%-4d agree %5.1f %%, top colour %5.1f %%: %s"
          % (label, "\"%s\"" % info["name"], info["width"], info["height"], info["x"], info["y"],
             100 * share, 100 * flat, "bad" if problems else "good"))
    checked.append(label)
    if expect_flat:
        if not problems:
            failures.append("%s: a window that never paints passed the check" % label)
        return not problems
    if problems:
        failures.append("%s (\"%s\"): %s" % (label, info["name"], "; ".join(problems)))
        print_picture(screen)
        print_picture(own)
    return not problems


# --- the user's side: AT-SPI to find controls, the mouse and the keyboard to use them ------

def find(root, role, name, seconds=WAIT_SECONDS):
    def probe():
        try:
            return next(iter(pyatspi.utils.findAllDescendants(
                root, lambda a: a is not None and a.getRole() == role and a.name == name
                and a.getState().contains(pyatspi.STATE_SHOWING))), None)
        except Exception:   # an object that went away while we looked
            return None
    found = wait_for(probe, seconds)
    if found is None:
        raise LookupError("no %s \"%s\" on the screen" % (Atspi.role_get_name(role), name))
    return found


def top_window(app, name):
    def probe():
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.name == name and child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        return None
    found = wait_for(probe)
    if found is None:
        raise LookupError("no window \"%s\" on the AT-SPI desktop" % name)
    return found


def click(acc, button=1):
    x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click",
                    str(button)], check=True)


def menu_item(app, frame, menu, item):
    """Opens a menu of the main menu with the mouse and finds one of its items; a click that
    only gave the main window back its activation (after a dialog closed) is made again."""
    for _ in range(3):
        click(find(frame, pyatspi.ROLE_MENU_ITEM, menu))
        try:
            return find(app, pyatspi.ROLE_MENU_ITEM, item, 5)
        except LookupError:
            keys("Escape")
    return find(app, pyatspi.ROLE_MENU_ITEM, item, 1)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "50"] + list(names), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


# --- the walk through the program -------------------------------------------------------------

def step(label, work):
    """Runs one part of the walk; a part that cannot be done is a failure, the walk goes on."""
    try:
        work()
    except Exception as e:   # noqa: BLE001 - every failure of a part is reported, not raised
        failures.append("%s: %s" % (label, e))
        print("%s: could not be done: %s" % (label, e))
        keys("Escape")


def main():
    global pid, framebuffer, output, xwindow_tool
    pid, framebuffer, output, xwindow_tool = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    os.makedirs(output, exist_ok=True)

    app = wait_for(lambda: application(pid))
    if app is None:
        sys.exit("screen: process %d never appeared on the AT-SPI desktop" % pid)
    frame = top_window(app, TITLE)
    main_window = wait_for(lambda: window_named(TITLE))
    if not main_window:
        sys.exit("screen: no X window titled \"%s\"" % TITLE)

    # A control that never paints must fail: the check is shown to find such a window.
    flat = subprocess.Popen([xwindow_tool, "flat", "Окно без рисунка"], stdout=subprocess.PIPE)
    try:
        flat_window = int(flat.stdout.readline().decode(), 16)
        wait_for(lambda: window_info(flat_window)["width"] > 0, 5)
        time.sleep(SETTLE_SECONDS)
        subprocess.run(["xdotool", "windowraise", str(flat_window)], check=True)
        # Not the program's window: captured and judged the same way.
        check("control: a window that never paints", flat_window, expect_flat=True)
    finally:
        flat.kill()
        flat.wait()

    check("main window", main_window)

    def menu_and_dialogs():
        for menu, item, label in (("Файл", "Открыть", "file dialog Открыть"),
                                  ("Файл", "Сохранить как...", "file dialog Сохранить как"),
                                  ("Правка", "Шрифт...", "font dialog")):
            check("menu " + menu, opened(lambda: click(find(frame, pyatspi.ROLE_MENU_ITEM, menu))))
            dialog = opened(lambda: click(find(app, pyatspi.ROLE_MENU_ITEM, item)))
            check(label, dialog)
            keys("Escape")
            closed(dialog)
    step("menus and modal dialogs", menu_and_dialogs)

    def search_dialogs():
        for item, label in (("Найти...", "find dialog"), ("Заменить...", "replace dialog")):
            dialog = opened(lambda: click(menu_item(app, frame, "Правка", item)))
            check(label, dialog)
            close(dialog)
    step("find and replace", search_dialogs)

    def about_windows():
        for item, caption in (("Справка", "СПРАВКА"), ("Автор", "Автор программы")):
            window = opened(lambda: click(menu_item(app, frame, "О программе", item)), caption)
            check("window " + caption, window)
            close(window)
    step("help and author", about_windows)

    def update_check():
        window = opened(lambda: click(menu_item(app, frame, "О программе", "Обновление")), "Подключение...")
        check("window Подключение...", window)
        # No network here: the check fails, and its failure box is a window too.
        box = opened(lambda: click(find(top_window(app, "Подключение..."), pyatspi.ROLE_PUSH_BUTTON,
                                        "Проверить")), TITLE)
        check("failure box", box)
        keys("Return")
        closed(box)
        close(window)
    step("update check", update_check)

    def synonymizer():
        window = opened(lambda: click(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Синонимайзер")), "Сининимайзер")
        check("window Сининимайзер", window)
        click(find(top_window(app, "Сининимайзер"), pyatspi.ROLE_PUSH_BUTTON, "ВЫХОД"))
        closed(window)
    step("synonymizer", synonymizer)

    def meter():
        window = opened(lambda: click(find(frame, pyatspi.ROLE_MENU_ITEM, "Анализ рерайта")), "Анализ рерайта")
        time.sleep(1)   # the first measure
        check("window Анализ рерайта", window)
        close(window)
    step("rewrite meter", meter)

    def pick_word_in_checker_list():
        click(find(frame, pyatspi.ROLE_COMBO_BOX, "Проверка орфографии"))
        keys("ctrl+a")
        type_text("W")

    def spelling():
        window = opened(pick_word_in_checker_list, "Орфография")
        check("window Орфография", window)
        spelling_window = top_window(app, "Орфография")
        click(find(spelling_window, pyatspi.ROLE_COMBO_BOX, "Окно для проверки орфографии"))
        keys("ctrl+a")
        type_text("П")
        memo = find(spelling_window, pyatspi.ROLE_TEXT, "Текст для проверки орфографии")
        if not wait_for(lambda: text_of(memo).strip() != "", 10):
            raise LookupError("the right pane was not copied into the spelling window")
        # "Тезаурус" at the first word: a list of its synonyms under it, found on the bus too.
        memo.queryText().setCaretOffset(0)
        popup = opened(lambda: click(find(spelling_window, pyatspi.ROLE_PUSH_BUTTON, "Тезаурус")))
        check("thesaurus list", popup)
        synonyms = find(spelling_window, pyatspi.ROLE_LIST, "Синонимы", 10)
        print("thesaurus list on the accessibility bus: %d synonyms, the first \"%s\""
              % (synonyms.childCount, synonyms.getChildAtIndex(0).name if synonyms.childCount else ""))
        keys("Escape")
        closed(popup)
        # "Орфография": the suggestion dialog for the first misspelled word, where a click on a
        # suggestion puts it into the replacement field.
        dialog = opened(lambda: click(find(spelling_window, pyatspi.ROLE_PUSH_BUTTON, "Орфография")),
                        "Орфография")
        check("suggestion dialog", dialog)
        suggestion_dialog = wait_for(lambda: next(
            (w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
             if w is not None and w.name == "Орфография" and w.getRole() == pyatspi.ROLE_DIALOG), None))
        suggestions = find(suggestion_dialog, pyatspi.ROLE_LIST, "Варианты замены")
        field = find(suggestion_dialog, pyatspi.ROLE_TEXT, "Заменить на")
        if suggestions.childCount < 2:
            raise LookupError("fewer than two suggestions for the misspelled word")
        for row in (1, 0):
            item = suggestions.getChildAtIndex(row)
            click(item)
            if not wait_for(lambda: text_of(field) == item.name, 5):
                failures.append("a click on the suggestion \"%s\" left \"%s\" in the replacement field"
                                % (item.name, text_of(field)))
        print("clicked two suggestions; the replacement field shows \"%s\"" % text_of(field))
        click(find(suggestion_dialog, pyatspi.ROLE_PUSH_BUTTON, "Отмена"))
        closed(dialog)
        close(window)
    step("spelling", spelling)

    def look_up_in_wikipedia():
        click(find(frame, pyatspi.ROLE_TEXT, "Статья Википедии"))
        type_text("Text")
        click(find(frame, pyatspi.ROLE_PUSH_BUTTON, "Wikipedia"))

    def web_panel():
        # The web engine is loaded and started at the first use.
        window = opened(look_up_in_wikipedia, "Вербалон 1.0.0 BETA", 120)
        time.sleep(5)   # it shows its page (no network here: its error page)
        check("web panel", window)
        close(window)
    step("web panel", web_panel)

    if failures:
        print("screen: what the screen shows is wrong or could not be checked:", file=sys.stderr)
        for f in failures:
            print("  - " + f, file=sys.stderr)
        print("captures in " + output, file=sys.stderr)
        sys.exit(1)
    print("screen: %d windows, each on the screen as it paints itself; captures in %s" % (len(checked) - 1, output))


if __name__ == "__main__":
    main()
