#!/usr/bin/python3
# A screen reader reads the labels of the program while it shows a series of
# 149 MB (X = 1, n = 10^7): the series label's name is the lines it shows and
# the full length, read at once; the program's memory stays near the text's
# own size; no box opens. Run under with-accessibility-bus.sh and an X
# display: screen_reader_test.py SERIE
import subprocess
import sys
import time

import pyatspi

serie = subprocess.Popen([sys.argv[1]])


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True).stdout.split()


def fail(message):
    print("FAIL:", message)
    serie.kill()
    sys.exit(1)


windows = []
for _ in range(300):
    windows = xdotool("search", "--onlyvisible", "--pid", str(serie.pid))
    if windows:
        break
    time.sleep(0.1)
if not windows:
    fail("no window of the program")
xdotool("windowactivate", "--sync", windows[0])
xdotool("key", "--clearmodifiers", "1", "Tab", "1", "0", "0", "0", "0", "0", "0", "0", "alt+a")


def labels():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name.lower().startswith("serie"):
            stack = [application]
            while stack:
                node = stack.pop()
                if node.getRoleName() == "label":
                    yield node.name
                stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))


expected_end = "\u2026 (148888894 caracteres en total)"
series = None
deadline = time.time() + 120
while time.time() < deadline and series is None:
    series = next((name for name in labels() if name.endswith(expected_end)), None)
    time.sleep(0.2)
if series is None:
    fail("the series label never named the full length")
started = time.time()
names = list(labels())
print("labels read in %.3f s: %s" % (time.time() - started, [len(name) for name in names]))
if not series.startswith("1.00^1 + 1.00^2 + ") or len(series) > 2000:
    fail("series label's name: %d characters" % len(series))
if "F(X) = 10000000.00" not in names:
    fail("result label: %s" % names)
peak = 0
with open("/proc/%d/status" % serie.pid) as status:
    for line in status:
        if line.startswith("VmHWM:"):
            peak = int(line.split()[1]) * 1024
print("peak memory %d MB for a text of 149 MB" % (peak >> 20))
if peak > 400 << 20:
    fail("peak memory %d MB" % (peak >> 20))
# One window: no box opened after the results.
if len(xdotool("search", "--onlyvisible", "--pid", str(serie.pid))) != 1:
    fail("another window opened")
xdotool("key", "--clearmodifiers", "Escape")
if serie.wait(60) != 0:
    fail("exit code %d" % serie.returncode)
print("PASS")
