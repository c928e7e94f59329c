"""A scripted session under valgrind's memcheck: start, press every part, click
the link, dismiss the panel, press the trunk, close. Fails when memcheck finds
definitely or indirectly lost bytes that the suppressions do not explain."""

import os
import re
import stat
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
from harness import App, Display, PulseServer
from harness.places import LINK, OK, PARTS, TRUNK


def main():
    build = os.environ.get("CIALO_BUILD", os.path.join(HERE, "..", "..", "build", "default"))
    program = os.path.join(build, "src", "cialo")
    work = tempfile.mkdtemp(prefix="cialo-valgrind-")
    browser = os.path.join(work, "xdg-open")
    with open(browser, "w") as f:
        f.write("#!/bin/sh\nexit 0\n")
    os.chmod(browser, stat.S_IRWXU)
    log = os.path.join(work, "memcheck.log")
    wrapper = os.path.join(work, "cialo")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec valgrind --tool=memcheck --leak-check=full "
                "--show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect "
                "--num-callers=30 --child-silent-after-fork=yes --suppressions=%s --log-file=%s %s \"$@\"\n"
                % (os.path.join(HERE, "toolkit.supp"), log, program))
    os.chmod(wrapper, stat.S_IRWXU)

    with Display() as display, PulseServer() as pulse:
        env = dict(pulse.env, PATH=work + ":" + os.environ["PATH"])
        app = App(display, program=wrapper, env=env, timeout=120)
        time.sleep(2)
        for where in PARTS:
            app.click(*where)
            time.sleep(1.0)
        app.click(*LINK)
        time.sleep(1.5)
        app.click(*OK)
        time.sleep(1.0)
        app.click(*TRUNK)
        time.sleep(1.5)
        display.xdotool("windowactivate", "--sync", app.window)
        display.key("alt+F4")
        code = app.wait(120)
        app.close()

    with open(log) as f:
        report = f.read()
    lost = {kind: int(re.search(r"%s lost: ([\d,]+) bytes" % kind, report).group(1).replace(",", ""))
            for kind in ("definitely", "indirectly")}
    suppressed = re.search(r"suppressed: ([\d,]+) bytes", report)
    errors = int(re.search(r"ERROR SUMMARY: ([\d,]+) errors", report).group(1).replace(",", ""))
    print("%-28s %10s" % ("memcheck, whole session", "bytes"))
    for kind, n in lost.items():
        print("%-28s %10d" % (kind + " lost", n))
    print("%-28s %10s" % ("suppressed (toolkit)", suppressed.group(1) if suppressed else "0"))
    print("%-28s %10d" % ("memory errors and leaks", errors))
    print("exit code: %s; full report: %s" % (code, log))
    if code != 0 or errors or any(lost.values()):
        sys.exit(1)


if __name__ == "__main__":
    main()
