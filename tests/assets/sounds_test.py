"""Every sound and music name the game's code and stage tables play has a line in
assets/audio/sounds.txt (the console's words for it) and an Ogg file made by scripts/make-sounds;
no file is left over without a line."""

import argparse
import os
import re
import sys

# Where a name is played: GameEnv::se再生("x") / bgm再生("x"), and the stage tables' steps
# ("sound x; ...", "music x") and first sounds, which are string literals.
CALL = re.compile(r'(?:se再生|bgm再生)\("([^"]+)"\)')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
STEP = re.compile(r'(?:^|[;{]\s*|\s)(?:sound|music) ([A-Za-z0-9_]+)(?=\s*(?:;|\}|$))')
FIRST = re.compile(r'firstSound\s*=\s*"([^"]+)"')
CODE_DIRS = ("app", "entry", "env", "framework", "shell", "stages")


def played_names(root):
    found = {}
    for top in CODE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                names = set(CALL.findall(text)) | set(FIRST.findall(text))
                if top == "stages":
                    for literal in LITERAL.findall(text):
                        names |= set(STEP.findall(literal))
                for n in names:
                    found.setdefault(n, os.path.relpath(path, root))
    return found


def table(root):
    words = {}
    with open(os.path.join(root, "assets/audio/sounds.txt"), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            name, tab, said = line.partition("\t")
            if not tab or not name or not said.strip():
                raise AssertionError("assets/audio/sounds.txt:%d: expected NAME<TAB>WORDS" % number)
            words[name] = said.strip()
    return words


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.getcwd())
    root = os.path.abspath(ap.parse_args().root)
    faults = []
    try:
        words = table(root)
    except AssertionError as e:
        print("FAILED: %s" % e)
        return 1
    played = played_names(root)
    if len(played) < 5:
        faults.append("found only %d played names; has the way sounds are played changed?" % len(played))
    for name, where in sorted(played.items()):
        if name not in words:
            faults.append('"%s" (played in %s) has no line in assets/audio/sounds.txt' % (name, where))
    audio = os.path.join(root, "assets/audio")
    for name in sorted(words):
        path = os.path.join(audio, name + ".ogg")
        if not os.path.isfile(path):
            faults.append('"%s" has no assets/audio/%s.ogg: run scripts/make-sounds' % (name, name))
            continue
        with open(path, "rb") as f:
            if f.read(4) != b"OggS":
                faults.append("assets/audio/%s.ogg is not an Ogg file" % name)
        if os.path.getsize(path) > 100_000:
            faults.append("assets/audio/%s.ogg is larger than 100 kB; keep sounds short and mono" % name)
    for file in sorted(os.listdir(audio)):
        stem, ext = os.path.splitext(file)
        if ext in (".ogg", ".wav") and stem not in words:
            faults.append("assets/audio/%s has no line in sounds.txt" % file)
    if faults:
        print("FAILED:\n  " + "\n  ".join(faults))
        return 1
    print("sounds: %d played names, each with words and a file" % len(played))
    return 0


if __name__ == "__main__":
    sys.exit(main())
