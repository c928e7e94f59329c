"""The program under a Wayland compositor with no X server: weston with its
headless output drawn in memory, screenshots through weston's screenshooter,
the client's protocol log (WAYLAND_DEBUG), and a relay between the program and
weston that can send the program what a compositor sends when its window is
closed."""

import glob
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import threading

from harness import PROGRAM, exit_status, fail_on_sanitizer_report, stop, wait_until

GREEN = (0, 128, 0)
XDG_TOPLEVEL_CLOSE = 1  # the event's opcode in xdg-shell
MAX_FDS = 28  # as many as libwayland sends with one message


def missing_tools():
    return [t for t in ("weston", "weston-screenshooter", "convert") if shutil.which(t) is None]


class PixelImage:
    """Pixels of a binary PPM, as ImageMagick writes it from a screenshot."""

    def __init__(self, data):
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.offset = at + 1
        self.data = data

    def pixel(self, x, y):
        at = self.offset + (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])


class Relay:
    """Passes a client's connection to weston through, file descriptors too,
    and can put an event of its own between two of weston's messages."""

    def __init__(self, listen_path, compositor_path):
        self.compositor_path = compositor_path
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(listen_path)
        self.listener.listen(4)
        self.clients = []
        self.lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def close(self):
        self.listener.close()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.compositor_path)
            credentials = client.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED,
                                            struct.calcsize("3i"))
            pid = struct.unpack("3i", credentials)[0]
            with self.lock:
                self.clients.append((pid, client))
            threading.Thread(target=self._pass, args=(client, server, False), daemon=True).start()
            threading.Thread(target=self._pass, args=(server, client, True), daemon=True).start()

    def _pass(self, source, sink, whole_messages):
        pending = b""
        fds = []
        while True:
            try:
                data, ancillary, _, _ = source.recvmsg(
                    65536, socket.CMSG_SPACE(MAX_FDS * 4))
            except OSError:
                data = b""
            if not data:
                for s in (source, sink):
                    try:
                        s.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
                source.close()  # the other direction's thread closes the other end
                return
            for level, kind, payload in ancillary:
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    fds += struct.unpack("%di" % (len(payload) // 4), payload[:len(payload) // 4 * 4])
            pending += data
            # Weston's messages go on whole, so that an event of the relay's own
            # can go between two of them; descriptors go no later than their message.
            ready = len(pending)
            if whole_messages:
                ready = 0
                while len(pending) - ready >= 8:
                    size = struct.unpack_from("<I", pending, ready + 4)[0] >> 16
                    if size < 8 or len(pending) - ready < size:
                        break
                    ready += size
            if ready == 0:
                continue
            with self.lock:
                self._send(sink, pending[:ready], fds)
            for fd in fds:
                os.close(fd)
            pending, fds = pending[ready:], []

    @staticmethod
    def _send(sink, data, fds):
        try:
            if fds:
                sink.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS,
                                       struct.pack("%di" % len(fds), *fds))])
            else:
                sink.sendall(data)
        except OSError:
            pass

    def send_event(self, pid, object_id, opcode):
        """Sends the process's connections an event without arguments for one of its objects."""
        message = struct.pack("<II", object_id, 8 << 16 | opcode)
        with self.lock:
            for client_pid, client in self.clients:
                if client_pid == pid:
                    self._send(client, message, [])


class Compositor:
    """weston with one headless output of a given logical size and scale, in a
    private runtime folder, with no X server for the program to find."""

    def __init__(self, width=1280, height=800, scale=1):
        self.size = (width, height)
        self.scale = scale

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="cialo-wayland-")
        os.chmod(self.dir, 0o700)
        self.log = os.path.join(self.dir, "weston.log")
        # The desktop shell without its panel, which at a scale other than 1
        # lies over the top of a maximized window.
        config = os.path.join(self.dir, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\npanel-position=none\n")
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM")}
        env["XDG_RUNTIME_DIR"] = self.dir
        # --debug lets weston's own screenshooter client take the output's pixels.
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman",
             "--width=%d" % self.size[0], "--height=%d" % self.size[1],
             "--scale=%d" % self.scale, "--socket=weston", "--config=" + config, "--idle-time=0",
             "--debug", "--log=" + self.log],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket_path = os.path.join(self.dir, "weston")
        if not wait_until(lambda: os.path.exists(socket_path), timeout=15):
            self.__exit__()
            raise AssertionError("weston did not start: %s" % self.weston_log())
        self.relay = Relay(os.path.join(self.dir, "relay"), socket_path)
        self.env = dict(env, WAYLAND_DISPLAY="relay", QT_QPA_PLATFORM="wayland")
        return self

    def __exit__(self, *exc):
        if hasattr(self, "relay"):
            self.relay.close()
        stop(self.process)
        shutil.rmtree(self.dir, ignore_errors=True)

    def weston_log(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def screenshot(self, path=None):
        """The output's pixels, device pixels, as weston composed them."""
        with tempfile.TemporaryDirectory(prefix="cialo-shot-", dir=self.dir) as folder:
            r = subprocess.run(["weston-screenshooter"], env=dict(self.env, WAYLAND_DISPLAY="weston"),
                               cwd=folder, capture_output=True, timeout=20)
            shots = glob.glob(os.path.join(folder, "*.png"))
            if r.returncode != 0 or len(shots) != 1:
                raise AssertionError("no screenshot: %s" % r.stderr.decode(errors="replace"))
            if path:
                shutil.copyfile(shots[0], path)
            data = subprocess.run(["convert", shots[0], "-depth", "8", "ppm:-"],
                                  capture_output=True, check=True).stdout
        return PixelImage(data)


def client_origin(shot):
    """Where the window's green client area starts on the output: the first
    green pixel along a row and a column that only the background crosses."""
    row = shot.height * 3 // 4
    column = shot.width * 3 // 4
    x = next((x for x in range(shot.width) if shot.pixel(x, row) == GREEN), None)
    y = next((y for y in range(shot.height) if shot.pixel(column, y) == GREEN), None)
    return None if x is None or y is None else (x, y)


# How the protocol log writes an object: xdg_toplevel@15 up to libwayland 1.22
# (Debian 12), xdg_toplevel#15 from 1.23 (Debian 13) on.
AT = r"[@#]"


class WaylandApp:
    """The program on the compositor, with its protocol log; env adds to the
    compositor's environment, and a variable set to None is left out."""

    def __init__(self, compositor, args=(), env=None, program=PROGRAM, timeout=20):
        self.compositor = compositor
        self.output_file = tempfile.NamedTemporaryFile(prefix="cialo-wayland-log-", dir=compositor.dir)
        full_env = dict(compositor.env, WAYLAND_DEBUG="1")
        for name, value in (env or {}).items():  # None: unset
            if value is None:
                full_env.pop(name, None)
            else:
                full_env[name] = value
        self.process = subprocess.Popen([program, *args], env=full_env,
                                        stdout=self.output_file, stderr=subprocess.STDOUT)
        self.toplevel = wait_until(self._toplevel, timeout=timeout)
        if self.toplevel is None:
            raise AssertionError("no toplevel window asked to be maximized:\n" + self.close()[-3000:])

    def log(self):
        with open(self.output_file.name, errors="replace") as f:
            return f.read()

    def _toplevel(self):
        found = re.search(r"-> xdg_toplevel%s(\d+)\.set_maximized\(\)" % AT, self.log())
        return int(found.group(1)) if found else None

    def requests(self, name):
        """The arguments of each request of that name (interface.request) the program sent."""
        interface, request = name.split(".")
        return re.findall(r"-> %s%s\d+\.%s\((.*)\)" % (interface, AT, request), self.log())

    def shown(self, timeout=30):
        """A screenshot once the window's client area shows on the output, and its origin."""
        def ready():
            shot = self.compositor.screenshot()
            origin = client_origin(shot)
            return (shot, origin) if origin else None
        result = wait_until(ready, timeout=timeout, interval=0.2)
        if not result:
            raise AssertionError("the window never showed:\n" + self.log()[-3000:])
        return result

    def close_window(self):
        """What a compositor sends when the user closes the window."""
        self.compositor.relay.send_event(self.process.pid, self.toplevel, XDG_TOPLEVEL_CLOSE)

    def wait(self, timeout=10):
        return exit_status(self.process, timeout)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(5)
        out = self.log()
        self.output_file.close()
        fail_on_sanitizer_report(out)
        return out
