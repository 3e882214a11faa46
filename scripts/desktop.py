# SPDX-License-Identifier: GPL-3.0-or-later
"""What the checks that run the real program on a desktop share (scripts/accessibility.py,
scripts/screen.py): waiting, and finding the program on the AT-SPI desktop."""
import time

import pyatspi

TITLE = "Вербалон 2.0.1"
WAIT_SECONDS = 30.0


def wait_for(probe, seconds=WAIT_SECONDS):
    """Calls probe until it returns something true, or the time is up; returns its last result."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(0.1)


def application(pid):
    """The application of process `pid` on the AT-SPI desktop, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while we looked
            continue
    return None


def text_of(acc):
    text = acc.queryText()
    return text.getText(0, text.characterCount)
