"""The window under a private X server: the title is painted with its buttons where the scene
data puts them, a click on "continue" goes through hit testing and loads the stage, hiding and
showing the window pauses and resumes the app, and closing the window ends it cleanly. Then
tests/play/shots.play plays in a window and saves the screens the README shows (title, a room,
a dial lock, the item box with a selected item, the hint screen, a clear screen, the first room
of each of the stages 1 to 5); --shots keeps
them in a folder (docs/screenshots for the README)."""

import argparse
import os
import subprocess
import sys
import time

import harness
from harness import wait_for


def scenes_lines(text):
    return [line[len("scenes: "):].split() for line in text.splitlines() if line.startswith("scenes: ")]


def colour_at(shot, to_screen, node, scene_file):
    """How many of four points near the button's corners (clear of its icon and caption) show its
    box colour."""
    want = harness.box_colour(scene_file, node["picture"])
    points = [(-0.45, -0.38), (0.45, -0.38), (-0.45, 0.38), (0.45, 0.38)]
    hits = 0
    for fx, fy in points:
        x, y = to_screen(node["cx"] + fx * node["w"], node["cy"] + fy * node["h"])
        hits += harness.close_to(harness.pixel(shot, x, y), want)
    return hits


SHOTS = ("title", "room", "lock", "items", "hint", "clear", "st1", "st2", "st3", "st4", "st5")


def take_shots(s, a, root, server):
    """The shots script in a window: every line holds and every screen is saved, not blank."""
    folder = os.path.abspath(a.shots) if a.shots else os.path.join(s.tmp, "shots")
    os.makedirs(folder, exist_ok=True)
    args = s.game_args(a.game, root, server)
    data = args.index("--data") + 1
    args[data] = os.path.join(s.tmp, "shots-data")
    script = os.path.join(root, "tests/play/shots.play")
    run = subprocess.run(args + ["--window", "--shots", folder, "--script", script], env=s.x_env(),
                         capture_output=True, text=True, timeout=300)
    assert run.returncode == 0, "the shots script failed (%d):\n%s\n%s" % (run.returncode, run.stdout[-3000:],
                                                                          run.stderr[-3000:])
    for name in SHOTS:
        png = os.path.join(folder, name + ".png")
        assert os.path.isfile(png), "no screenshot %s:\n%s" % (png, run.stderr[-3000:])
        size = subprocess.run(["identify", "-format", "%w %h %k", png], capture_output=True, text=True,
                              check=True).stdout.split()
        assert size[:2] == ["640", "1136"], "%s is %sx%s, not the 640 x 1136 screen" % (png, size[0], size[1])
        assert int(size[2]) >= 8, "%s looks blank: %s colours" % (png, size[2])
    print("window: the shots script played in a window and saved %s" % ", ".join(SHOTS))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--server", required=True)
    ap.add_argument("--root", default=os.getcwd())
    ap.add_argument("--shots", help="save the screenshots of the window here")
    a = ap.parse_args()
    harness.need("Xvfb", "xdotool", "xwd", "convert")
    root = os.path.abspath(a.root)

    s = harness.Session("window")
    try:
        display = s.start_x()
        server = s.start_server(a.server, root)
        # No --window: a display is named, so the game chooses the window.
        game = s.start(s.game_args(a.game, root, server), "game", env=s.x_env())

        def on_title():
            if game.poll() is not None:
                raise AssertionError("the game ended early (%s):\n%s" % (game.returncode, s.err("game")))
            return any("title" in names for names in scenes_lines(s.out("game")))

        wait_for("the title scene (stdout: scenes: ... title)", on_title, 40)
        wid, wx, wy, ww, wh = harness.window_geometry(display)
        scale, ox, oy = harness.letterbox(ww, wh)

        def to_screen(rx, ry):
            return wx + ox + rx * scale, wy + oy + ry * scale

        title = os.path.join(root, "scenes/title.scene")
        buttons = {name: harness.scene_node(title, name) for name in ("newgame", "continue")}
        drawn = [b for b in buttons.values() if b["picture"] and not harness.has_art(root, b["picture"])]

        # The loading cover fades out once the buttons are bound.
        def title_shown():
            shot = harness.screenshot(display)
            return shot if all(colour_at(shot, to_screen, b, title) >= 3 for b in drawn) else None

        try:
            shot = wait_for("the title's buttons in their placeholder colours", title_shown, 30, step=0.3)
        except AssertionError:
            shot = harness.screenshot(display)
            for name, b in buttons.items():
                x, y = to_screen(b["cx"], b["cy"])
                print("%s at %d,%d shows %s, placeholder %s" % (name, x, y, harness.pixel(shot, x, y),
                                                                 harness.box_colour(title, b["picture"])))
            raise

        # Not blank: the canvas shows many colours, not one.
        colours = set()
        for gy in range(20):
            for gx in range(12):
                colours.add(harness.pixel(shot, *to_screen(20 + gx * 50, 20 + gy * 55)))
        assert len(colours) >= 3, "the window looks blank: %s" % colours

        # A click on "continue" is a tap through hit testing; it asks for the stage. The cover
        # still takes taps in the frame after its fade looks done; a game starved under load can
        # show that frame for long, and a click then is lost as a player's tap would be: click
        # again while the title is still loaded.
        c = buttons["continue"]
        clicked = [0.0]
        stage_data = os.path.isfile(os.path.join(root, "scenes/st0.scene"))

        def click_continue():
            scenes = scenes_lines(s.out("game"))
            if scenes and "title" not in scenes[-1] or not stage_data and "st0" in s.err("game"):
                return True
            if time.monotonic() - clicked[0] > 3:
                harness.click(display, *to_screen(c["cx"], c["cy"]))
                clicked[0] = time.monotonic()
            return False

        wait_for("the title to take the click on continue (stdout: scenes: ... without the title)",
                 click_continue, 30, step=0.2)
        if stage_data:
            wait_for("the stage scene (stdout: scenes: ... st0)",
                     lambda: any("st0" in names for names in scenes_lines(s.out("game"))), 30)
        else:
            # Without stage data the request still shows: the scene loader names what it missed.
            wait_for("the request for st0 (no stage data yet)", lambda: "st0" in s.err("game"), 30)
            print("note: scenes/st0.scene does not exist yet; checked that continue asked for st0")

        # Hidden and shown again: the app goes to the background and comes back.
        before = s.err("game").count("the app came back")
        harness.xdotool(display, "windowunmap", str(wid))
        wait_for("the pause", lambda: s.err("game").count("went to the background") > 0, 10)
        harness.xdotool(display, "windowmap", str(wid))
        # What a window manager does for a window shown again: it gets the focus back.
        harness.xdotool(display, "windowfocus", "--sync", str(wid))
        wait_for("the resume", lambda: s.err("game").count("the app came back") > before, 10)

        # Closing the window ends the app cleanly.
        harness.close_window(display, wid)
        try:
            rc = game.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise AssertionError("the game did not end after its window was closed")
        assert rc == 0, "the game ended with %d:\n%s" % (rc, s.err("game")[-3000:])
        print("window: title drawn, continue tapped, pause and resume, closed cleanly")
        take_shots(s, a, root, server)
        return 0
    except AssertionError as e:
        print("FAILED: %s" % e)
        print("--- game stdout ---\n" + s.out("game")[-3000:])
        print("--- game stderr ---\n" + s.err("game")[-3000:])
        return 1
    finally:
        s.close()


if __name__ == "__main__":
    sys.exit(main())
