#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds the running Вербалон on the AT-SPI desktop, as a screen reader would, and operates it.

Run by scripts/accessibility.sh inside a private D-Bus session and X server:
    accessibility.py PID
It looks for the application of process PID, its main window, the panes, the counters, the main
buttons and the menu bar by their accessible names; types into the left pane through the
EditableText interface and reads the new count from the left counter's Text; presses
"Синонимайзер" through its Action and finds the synonymizer window with its panes. Prints what it
found; exits 1 naming everything it missed.
"""
import sys

import pyatspi
from gi.repository import Atspi

from desktop import TITLE, application, text_of, wait_for

missing = []


def describe(acc):
    return "%s \"%s\"" % (acc.getRoleName(), acc.name)


def find_all(root, role, name):
    return pyatspi.utils.findAllDescendants(
        root, lambda a: a is not None and a.getRole() == role and a.name == name)


def expect(root, role, name, count=1, where="the main window"):
    """Looks for `count` objects of a role and a name under root; notes what is missing."""
    found = find_all(root, role, name)
    if len(found) != count:
        missing.append("%s \"%s\" in %s: found %d, expected %d"
                       % (Atspi.role_get_name(role), name, where, len(found), count))
        return None
    for acc in found:
        line = "found " + describe(acc)
        if acc.description:
            line += " (" + acc.description + ")"
        print(line)
    return found[0]


def main():
    pid = int(sys.argv[1])
    app = wait_for(lambda: application(pid))
    if app is None:
        sys.exit("accessibility: process %d never appeared on the AT-SPI desktop "
                 "(is the Qt accessibility bridge on?)" % pid)
    print("found application \"%s\" of process %d" % (app.name, pid))

    frame = wait_for(lambda: next(iter(find_all(app, pyatspi.ROLE_FRAME, TITLE)), None))
    if frame is None:
        sys.exit("accessibility: no window titled \"%s\" on the AT-SPI desktop" % TITLE)
    print("found " + describe(frame))

    left = expect(frame, pyatspi.ROLE_TEXT, "Левое окно")
    expect(frame, pyatspi.ROLE_TEXT, "Правое окно")
    left_counter = expect(frame, pyatspi.ROLE_LABEL, "Символов без пробелов в левом окне")
    right_counter = expect(frame, pyatspi.ROLE_LABEL, "Символов без пробелов в правом окне")
    expect(frame, pyatspi.ROLE_PUSH_BUTTON, "В буфер", count=2)
    synonymizer_button = expect(frame, pyatspi.ROLE_PUSH_BUTTON, "Синонимайзер")
    expect(frame, pyatspi.ROLE_PUSH_BUTTON, "Синонимизация текстов ")
    expect(frame, pyatspi.ROLE_PUSH_BUTTON, "Wikipedia")
    expect(frame, pyatspi.ROLE_COMBO_BOX, "Проверка орфографии")
    expect(frame, pyatspi.ROLE_TEXT, "Статья Википедии")
    expect(frame, pyatspi.ROLE_MENU_BAR, "Главное меню")
    for menu in ("Файл", "Правка", "О программе", "Анализ рерайта"):
        expect(frame, pyatspi.ROLE_MENU_ITEM, menu)

    # A reader types into the left pane; the left counter shows the new count, the right one
    # stays as it was.
    if left and left_counter and right_counter:
        before_right = text_of(right_counter)
        sample = "Привет, мир! Это проверка."
        expected = str(sum(1 for c in sample if c not in " \n"))
        left.queryEditableText().setTextContents(sample)
        if not wait_for(lambda: text_of(left) == sample, 10):
            missing.append("the left pane did not take the text set through EditableText")
        count = wait_for(lambda: text_of(left_counter) == expected, 10)
        print("left counter after typing %d characters through AT-SPI: \"%s\""
              % (len(sample), text_of(left_counter)))
        if not count:
            missing.append("the left counter reads \"%s\" after the text was set; expected \"%s\""
                           % (text_of(left_counter), expected))
        if text_of(right_counter) != before_right:
            missing.append("the right counter changed from \"%s\" to \"%s\" though the right pane did not"
                           % (before_right, text_of(right_counter)))

    # A reader presses "Синонимайзер": the synonymizer window shows its panes.
    if synonymizer_button:
        action = synonymizer_button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            missing.append("\"Синонимайзер\" offers no press action (it offers %s)" % names)
        else:
            action.doAction(names.index("Press"))
            window = wait_for(lambda: next(iter(find_all(app, pyatspi.ROLE_FRAME, "Сининимайзер")), None), 10)
            if window is None:
                missing.append("pressing \"Синонимайзер\" through AT-SPI showed no window (frame) \"Сининимайзер\"")
            else:
                print("pressed \"Синонимайзер\" through AT-SPI: found " + describe(window))
                where = "the synonymizer window"
                expect(window, pyatspi.ROLE_TEXT, "Результат синонимизации", where=where)
                dictionary = expect(window, pyatspi.ROLE_TEXT, "Словарь синонимов", where=where)
                expect(window, pyatspi.ROLE_COMBO_BOX, "Окно для синонимизации", where=where)
                for button in ("Синонимизировать", "ПРИМЕНИТЬ", "ВЫХОД"):
                    expect(window, pyatspi.ROLE_PUSH_BUTTON, button, where=where)
                if dictionary and not wait_for(lambda: "крупный" in text_of(dictionary), 10):
                    missing.append("the dictionary pane does not show the dictionary file (it shows \"%s\")"
                                   % text_of(dictionary)[:60])

    if missing:
        print("accessibility: missing or wrong:", file=sys.stderr)
        for m in missing:
            print("  - " + m, file=sys.stderr)
        sys.exit(1)
    print("accessibility: every name found and the program operated through AT-SPI")


if __name__ == "__main__":
    main()
