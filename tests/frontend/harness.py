"""What the frontend tests share: a private X server, the stand-in server, the game, tmux,
screenshots and pixels, and the title's layout read from its scene data. Every wait is bounded
and everything started here is stopped by Session.close()."""

import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77  # CTest's skip code (SKIP_RETURN_CODE)


def _die_with_parent():
    """Run in each child before it starts: it ends when the test does, however the test ends
    (a CTest time-out kills the test outright)."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def need(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print("skipped: missing " + " ".join(missing) + " (scripts/install-deps installs them)")
        sys.exit(SKIP)


def wait_for(what, predicate, timeout, step=0.1):
    """Polls until predicate() returns something true; fails the test after timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out after %g s waiting for %s" % (timeout, what))
        time.sleep(step)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


class Session:
    """Processes and files of one test; close() ends every process it started, by process group."""

    def __init__(self, name):
        self.tmp = tempfile.mkdtemp(prefix="porumea-%s-" % name)
        self.procs = []
        self.tmux_socket = None
        self.display = None

    def start(self, args, name, env=None, stdout=None):
        out = open(os.path.join(self.tmp, name + ".out"), "wb") if stdout is None else stdout
        err = open(os.path.join(self.tmp, name + ".err"), "wb")
        p = subprocess.Popen(args, stdout=out, stderr=err, stdin=subprocess.DEVNULL, env=env,
                             start_new_session=True, preexec_fn=_die_with_parent)
        self.procs.append(p)
        return p

    def out(self, name):
        return read(os.path.join(self.tmp, name + ".out"))

    def err(self, name):
        return read(os.path.join(self.tmp, name + ".err"))

    def start_x(self, width=800, height=1280):
        """Xvfb on a display number it picks itself (-displayfd), so parallel runs never clash."""
        r, w = os.pipe()
        p = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (width, height),
                              "-nolisten", "tcp", "-noreset"],
                             pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             start_new_session=True, preexec_fn=_die_with_parent)
        self.procs.append(p)
        os.close(w)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > end or p.poll() is not None:
                raise AssertionError("Xvfb did not start")
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        return self.display

    def start_server(self, server_bin, root):
        """The stand-in server on a free loopback port; returns its base address."""
        p = self.start([server_bin, "--config", os.path.join(root, "config/local.conf"), "--docs",
                        os.path.join(root, "server/docs"), "--port", "0", "--report-log",
                        os.path.join(self.tmp, "reports.log")], "server")
        line = wait_for("the stand-in server", lambda: re.search(r"listening on (\S+)", self.out("server")), 20)
        if p.poll() is not None:
            raise AssertionError("the stand-in server ended: " + self.err("server"))
        return "http://" + line.group(1)

    def game_args(self, game_bin, root, server):
        return [game_bin, "--config", os.path.join(root, "config/local.conf"), "--set", "server=" + server,
                "--data", os.path.join(self.tmp, "data"), "--root", root]

    def x_env(self):
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = self.display
        return env

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.tmux_socket, *args], capture_output=True, text=True,
                              check=check, timeout=20)

    def close(self):
        if self.tmux_socket:
            self.tmux("kill-server", check=False)
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                    p.wait(timeout=5)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    try:
                        os.killpg(p.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    p.wait(timeout=5)
        shutil.rmtree(self.tmp, ignore_errors=True)


def screenshot(display, png=None):
    """The whole X screen as (width, height, rgb bytes); also saved as PNG when asked."""
    xwd = subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True, check=True,
                         timeout=20).stdout
    if png:
        subprocess.run(["convert", "xwd:-", "png:" + png], input=xwd, check=True, timeout=30)
    ppm = subprocess.run(["convert", "xwd:-", "-depth", "8", "ppm:-"], input=xwd, capture_output=True, check=True,
                         timeout=30).stdout
    # The header: P6, width, height, maximum, each after white space or comment lines.
    m = re.match(rb"P6(?:\s+|#[^\n]*\n)+(\d+)(?:\s+|#[^\n]*\n)+(\d+)(?:\s+|#[^\n]*\n)+(\d+)\s", ppm)
    if not m:
        raise AssertionError("convert gave no PPM picture")
    width, height = int(m.group(1)), int(m.group(2))
    return width, height, ppm[m.end():]


def pixel(shot, x, y):
    width, _, data = shot
    i = (int(y) * width + int(x)) * 3
    return tuple(data[i:i + 3])


def window_geometry(display, name="porumea"):
    env = dict(os.environ, DISPLAY=display)
    wid = subprocess.run(["xdotool", "search", "--sync", "--name", "^%s$" % name], capture_output=True, text=True,
                         env=env, check=True, timeout=20).stdout.split()[0]
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True, env=env,
                           check=True, timeout=20).stdout
    g = dict(line.split("=", 1) for line in shell.split())
    return int(wid), int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def letterbox(width, height):
    scale = min(width / 640, height / 1136)
    return scale, (width - 640 * scale) / 2, (height - 1136 * scale) / 2


def click(display, x, y):
    env = dict(os.environ, DISPLAY=display)
    subprocess.run(["xdotool", "mousemove", str(int(x)), str(int(y)), "click", "1"], env=env, check=True, timeout=20)


def xdotool(display, *args):
    subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), check=True, timeout=20)


def close_window(display, wid):
    """Asks the window to close as a window manager's close button would (WM_DELETE_WINDOW)."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x11.XOpenDisplay(display.encode())
    if not d:
        raise AssertionError("cannot open display " + display)
    ev = Event()
    ev.xclient.type = 33  # ClientMessage
    ev.xclient.window = wid
    ev.xclient.message_type = x11.XInternAtom(d, b"WM_PROTOCOLS", 0)
    ev.xclient.format = 32
    ev.xclient.data[0] = x11.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(d, wid, 0, 0, ctypes.byref(ev))
    x11.XFlush(d)
    x11.XCloseDisplay(d)


def placeholder_colour(path):
    """The window's colour for a picture without art (FNV-1a of the path picks a calm hue)."""
    h = 2166136261
    for b in path.encode("utf-8"):
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    hue, s, l = (h % 360) / 360, 0.35, 0.62
    q = l + s - l * s
    p = 2 * l - q

    def channel(t):
        t = t + 1 if t < 0 else t - 1 if t > 1 else t
        if t < 1 / 6:
            return p + (q - p) * 6 * t
        if t < 1 / 2:
            return q
        if t < 2 / 3:
            return p + (q - p) * (2 / 3 - t) * 6
        return p

    return tuple(round(255 * channel(x)) for x in (hue + 1 / 3, hue, hue - 1 / 3))


def box_colour(scene_file, path):
    """The window's colour for a picture without art: its look line's colour, else its own calm one."""
    with open(scene_file, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) >= 2 and words[0] == "look" and words[1] == path:
                m = re.search(r"\bcolor=#([0-9a-fA-F]{6})", line)
                if m:
                    return tuple(int(m.group(1)[i:i + 2], 16) for i in (0, 2, 4))
    return placeholder_colour(path)


def close_to(a, b, tolerance=8):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def scene_node(scene_file, name):
    """A node of a scene file: its centre on the reference screen (its own rect plus its parents'
    offsets; a parent without a rect or stretched is centred), its size and its picture path."""
    stack = []  # (indent, offset x, offset y)
    with open(scene_file, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        m = re.match(r"^( *)node (\S+)", line)
        if not m:
            continue
        indent = len(m.group(1))
        while stack and stack[-1][0] >= indent:
            stack.pop()
        ox = sum(s[1] for s in stack)
        oy = sum(s[2] for s in stack)
        x = y = w = h = 0.0
        picture = None
        for body in lines[i + 1:]:
            if body.strip() and len(body) - len(body.lstrip()) <= indent:
                break
            if len(body) - len(body.lstrip()) != indent + 2:
                continue
            r = re.match(r"^\s*rect (-?[\d.]+) (-?[\d.]+) ([\d.]+) ([\d.]+)", body)
            if r:
                x, y, w, h = (float(v) for v in r.groups())
            p = re.search(r"\bpicture=(\S+)", body)
            if p and body.strip().startswith("Image"):
                picture = p.group(1)
        if m.group(2) == name:
            return {"cx": 320 + ox + x, "cy": 568 - (oy + y), "w": w, "h": h, "picture": picture}
        stack.append((indent, x, y))
    raise AssertionError("%s has no node %s" % (scene_file, name))


def has_art(root, picture):
    return any(os.path.isfile(os.path.join(root, "assets", picture + ext)) for ext in (".png", ".jpg", ""))
