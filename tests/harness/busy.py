"""One busy loop per core this process may run on, as a busy machine has beside
the program: the suite and the benchmarks run beside them to show that what
they time holds on such a machine.

    python3 tests/harness/busy.py PID

keeps them spinning until it is ended, or until the process PID that started
it ends, however that ends: each loop looks at its parent between short bursts
of work and stops once the parent is gone, so none outlives a killed run."""

import os
import signal
import subprocess
import sys
import time

BURST = 200_000  # iterations between looks at the parent: a few milliseconds


def cores():
    return len(os.sched_getaffinity(0))


def _spin(parent):
    while os.getppid() == parent:
        for _ in range(BURST):
            pass


def _spin_while_parent_lives(parent):
    # Named, not read: the starter may be gone before this process looks.
    if os.getppid() != parent:
        return
    loops = []
    for _ in range(cores()):
        pid = os.fork()
        if pid == 0:
            signal.signal(signal.SIGTERM, signal.SIG_DFL)
            _spin(os.getppid())
            os._exit(0)
        loops.append(pid)

    def end(*_):
        for pid in loops:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for pid in loops:
            try:
                os.waitpid(pid, 0)
            except ChildProcessError:
                pass
        os._exit(0)

    signal.signal(signal.SIGTERM, end)
    signal.signal(signal.SIGINT, end)
    while os.getppid() == parent:
        time.sleep(0.05)
    end()


class BusyLoops:
    """The loops for the length of a `with` block."""

    def __enter__(self):
        self.process = subprocess.Popen([sys.executable, os.path.abspath(__file__),
                                         str(os.getpid())])
        # Each loop is running once this process has that many children spinning.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and len(self.loops()) < cores():
            time.sleep(0.02)
        return self

    def loops(self):
        try:
            with open("/proc/%d/task/%d/children" % (self.process.pid, self.process.pid)) as f:
                return f.read().split()
        except OSError:
            return []

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(10)


if __name__ == "__main__":
    _spin_while_parent_lives(int(sys.argv[1]))
