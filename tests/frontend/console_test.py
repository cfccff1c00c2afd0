"""The console frontend in tmux (its own socket), with no display named: the game chooses the
console by itself, lists the title's texts and what can be tapped by caption, a typed number
taps "continue" (つづきから) through hit testing and the stage follows, no scene or ad stand-in
is named, and `q` ends the app cleanly."""

import argparse
import os
import re
import shlex
import sys

import harness
from harness import wait_for


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--server", required=True)
    ap.add_argument("--root", default=os.getcwd())
    a = ap.parse_args()
    harness.need("tmux")
    root = os.path.abspath(a.root)

    s = harness.Session("console")
    s.tmux_socket = "porumea-console-test-%d" % os.getpid()
    try:
        server = s.start_server(a.server, root)
        rc_file = os.path.join(s.tmp, "rc")
        err_file = os.path.join(s.tmp, "game.err")
        game = " ".join(shlex.quote(x) for x in s.game_args(a.game, root, server))
        command = "env -u DISPLAY -u WAYLAND_DISPLAY %s 2>%s; echo $? > %s" % (game, shlex.quote(err_file),
                                                                              shlex.quote(rc_file))
        s.tmux("-u", "new-session", "-d", "-s", "game", "-x", "120", "-y", "60", command)

        def screen():
            return s.tmux("capture-pane", "-p", "-J", "-S", "-2000", "-t", "game", check=False).stdout

        def listed(name):
            # The latest listing's number for name.
            found = re.findall(r"^\s+(\d+)\s+%s\b" % re.escape(name), screen(), re.M)
            return found[-1] if found else None

        def game_over():
            return os.path.exists(rc_file)

        def title_listed():
            if game_over():
                raise AssertionError("the game ended early:\n" + harness.read(err_file)[-3000:])
            text = screen()
            return "ポルメア" in text and listed("▶️ つづきから") and listed("🌱 はじめから")

        wait_for("the title's listing", title_listed, 40)
        number = listed("▶️ つづきから")
        s.tmux("send-keys", "-t", "game", number, "Enter")
        stage_data = os.path.isfile(os.path.join(root, "scenes/st0.scene"))
        wait_for("the tap on continue", lambda: "tapped ▶️ つづきから" in screen(), 15)
        if stage_data:
            wait_for("the stage's prologue", lambda: "プロローグ" in screen(), 30)
            text = screen()
            # The shell's buttons have their fixed numbers.
            assert listed("⚙️ メニュー") == "1" and listed("💡 ヒント") == "2", text
            headings = set(re.findall(r"^==.*==$", text, re.M))
            assert headings == {"== screen =="}, "a listing is headed by internal names: %s" % headings
            for internal in ("nend", "iron", "ads.overlay", "st0"):
                assert internal not in text, "the console names %s:\n%s" % (internal, text)
        else:
            wait_for("the request for st0 (no stage data yet)", lambda: "st0" in harness.read(err_file), 30)
            print("note: scenes/st0.scene does not exist yet; checked that continue asked for st0")

        s.tmux("send-keys", "-t", "game", "q", "Enter")
        wait_for("the game to end after q", game_over, 20)
        rc = harness.read(rc_file).strip()
        assert rc == "0", "the game ended with %s:\n%s" % (rc, harness.read(err_file)[-3000:])
        print("console: title listed, continue tapped by number, the stage followed, q ended the game")
        return 0
    except AssertionError as e:
        print("FAILED: %s" % e)
        print("--- screen ---\n" + s.tmux("capture-pane", "-p", "-J", "-S", "-200", "-t", "game", check=False).stdout)
        print("--- game stderr ---\n" + harness.read(os.path.join(s.tmp, "game.err"))[-3000:])
        return 1
    finally:
        s.close()


if __name__ == "__main__":
    sys.exit(main())
