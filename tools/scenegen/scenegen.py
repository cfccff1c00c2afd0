#!/usr/bin/env python3
"""Writes the scene file of an escape stage from its tables and its input file.

    tools/scenegen/scenegen.py st0                 # writes scenes/st0.scene
    tools/scenegen/scenegen.py st0 --check         # fails when scenes/st0.scene is not what it would write
    tools/scenegen/scenegen.py --all --check       # the same for every escape stage

The tables come from the stage_tables program (build it first: cmake --build build --target
stage_tables); the input file tools/scenegen/<scene>.stage holds what the tables don't (see
example.stage).
"""
import argparse
import json
import math
import re
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

BACKDROP = "#202830ff"
ZONE_COLOUR = "#ffffff40"
GRID_COLUMNS = 7


# Statements "WORD NAME TEXT" and the table of the input each fills.
NAMED_TEXTS = {"text": "texts", "clue": "clues", "caption": "captions"}
# The fields of a look line; a caption is a caption line of its own.
LOOK_FIELDS = ("icon", "color", "mark")
FIELD = re.compile(r'([^\s=]+)=("(?:[^"\\]|\\.)*"|\S+)')


class InputError(Exception):
    pass


def look_fields(text, where):
    """The fields of a look line, in order, each as it is written."""
    fields = {}
    pos = 0
    for m in FIELD.finditer(text):
        if text[pos:m.start()].strip():
            break
        key = m.group(1)
        if key == "caption":
            raise InputError("%s: a caption is a line of its own: \"caption NAME TEXT\"" % where)
        if key not in LOOK_FIELDS:
            raise InputError("%s: a look has no field \"%s\" (%s)" % (where, key, ", ".join(LOOK_FIELDS)))
        fields[key] = m.group(2)
        pos = m.end()
    if text[pos:].strip() or not fields:
        raise InputError("%s: \"look NAME %s\" expected" % (where, " ".join(f + "=..." for f in LOOK_FIELDS)))
    return fields


class StageInput:
    """The statements of a stage's input file."""

    def __init__(self):
        self.scene = ""
        self.about = []
        self.layout = ""
        self.places = {}        # object -> view
        self.view_objects = {}  # view -> [(kind, name, on)] the tables don't name
        self.views = []         # views named by the input only, in order
        self.texts = {}
        self.clues = {}
        self.captions = {}      # object, view or picture path -> what it is called
        self.looks = {}         # object, view or picture path -> {field: value} of its Look
        self.rows = {}          # lock view -> the rows its dials stand in
        self.overs = {}         # picture -> the picture it is drawn over, in the same place
        self.where = {}         # (statement, name) -> "file:line", to name the line of what the scene cannot use

    @staticmethod
    def read(path):
        s = StageInput()
        view = None
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                line = raw.rstrip("\n")
                if not line.strip() or line.lstrip().startswith("#"):
                    continue
                word, _, rest = line.partition(" ")
                rest = rest.strip()
                where = "%s:%d" % (path, number)

                def two():
                    name, _, value = rest.partition(" ")
                    if not name or not value.strip():
                        raise InputError("%s: \"%s NAME VALUE\" expected" % (where, word))
                    return name, value.strip().replace("\\n", "\n")

                def given(name):
                    if (word, name) in s.where:
                        raise InputError("%s: %s %s is given already at %s" % (where, word, name, s.where[(word, name)]))
                    s.where[(word, name)] = where

                if word == "scene":
                    s.scene = rest
                elif word == "about":
                    s.about.append(rest)
                elif word == "layout":
                    s.layout = rest
                elif word == "place":
                    name, _, target = rest.partition(" in ")
                    if not name or not target:
                        raise InputError("%s: \"place NAME in VIEW\" expected" % where)
                    given(name.strip())
                    s.places[name.strip()] = target.strip()
                elif word == "over":
                    name, _, under = rest.partition(" ")
                    if not name or not under.strip():
                        raise InputError("%s: \"over NAME OTHER\" expected" % where)
                    given(name)
                    s.overs[name] = under.strip()
                elif word == "rows":
                    name, _, count = rest.partition(" ")
                    if not name or not count.strip().isdigit() or int(count) < 1:
                        raise InputError("%s: \"rows VIEW N\" expected" % where)
                    given(name)
                    s.rows[name] = int(count)
                elif word == "view":
                    if not rest:
                        raise InputError("%s: a view needs a name" % where)
                    view = rest.split()[0]
                    s.views.append(view)
                    s.view_objects.setdefault(view, [])
                elif word in ("picture", "zone"):
                    name, _, state = rest.partition(" ")
                    if view is None:
                        raise InputError("%s: \"%s\" belongs to a view: put \"view NAME\" first" % (where, word))
                    if state not in (("shown", "hidden") if word == "picture" else ("on", "off")):
                        raise InputError("%s: %s %s needs its state" % (where, word, name))
                    s.view_objects[view].append((word, name, state in ("shown", "on")))
                elif word == "look":
                    name, _, fields = rest.partition(" ")
                    if not name:
                        raise InputError("%s: \"look NAME FIELDS\" expected" % where)
                    given(name)
                    s.looks[name] = look_fields(fields, where)
                elif word in NAMED_TEXTS:
                    name, value = two()
                    given(name)
                    getattr(s, NAMED_TEXTS[word])[name] = value
                else:
                    raise InputError("%s: unknown statement \"%s\"" % (where, word))
        if not s.scene:
            raise InputError("%s: the scene is not named (\"scene st0\")" % path)
        return s


def stems(view):
    """The prefixes of the names that belong to a view: "up_01_cen" holds "01_cen_...", "bg_01" holds "bg_01_..." and "bg01_..."."""
    s = view[3:] if view.startswith("up_") else view
    out = [s]
    if s.startswith("bg_"):
        out.append("bg" + s[3:])
    return out


def naming_rule(name, views):
    """The view whose stem is the longest prefix of the object's name, without its zone prefix."""
    for prefix in ("半透明_", "透明_btn_", "透明_err_red_", "透明_", "移動_"):
        if name.startswith(prefix):
            name = name[len(prefix):]
            break
    best, length = None, -1
    for v in views:
        for s in stems(v):
            if (name == s or name.startswith(s + "_")) and len(s) > length:
                best, length = v, len(s)
    return best


class Scene:
    def __init__(self, tables, given):
        self.t = tables
        self.i = given
        self.lines = []
        self.objects = [o for o in tables["objects"] if not o["kind"].endswith("view") and o["kind"] != "close-up"]
        self.main = [o["name"] for o in tables["objects"] if o["kind"] == "main view"]
        self.up = [o["name"] for o in tables["objects"] if o["kind"] in ("close-up", "lock view", "item view")]
        self.items = set(o["name"] for o in tables["objects"] if o["kind"] == "item view")
        self.locks = {l["view"]: l for l in tables["locks"]}
        for v in given.views:
            if v not in self.main and v not in self.up:
                (self.main if v.startswith("bg") or v.startswith("ex") else self.up).append(v)
        self.contents = {v: [] for v in self.main + self.up}
        self.place()

    def place(self):
        views = self.main + self.up
        where = {}
        named = set(o["name"] for o in self.objects)
        # An object listed under a view of the input lives there.
        listed = {name: v for v, extra in self.i.view_objects.items() for _, name, _ in extra}
        # An object placed by its neighbour goes after every other.
        for o in sorted(self.objects, key=lambda o: bool(o["near"])):
            n = o["name"]
            v = self.i.places.get(n) or listed.get(n) or o["view"] or where.get(o["near"]) or naming_rule(n, views)
            if v is None:
                raise InputError("%s: no view holds %s %s; say where with \"place %s in VIEW\"" % (self.i.scene, o["role"], n, n))
            if v not in self.contents:
                raise InputError("%s: %s is placed in %s, which is no view" % (self.i.scene, n, v))
            where[n] = v
        for o in self.objects:
            self.contents[where[o["name"]]].append(o)
        for v, extra in self.i.view_objects.items():
            for kind, name, on in extra:
                if name in named:
                    continue
                o = {"kind": kind, "name": name, "role": kind, "caption": "", "shown": on}
                if kind == "zone":
                    o["tappable"] = on
                self.contents[v].append(o)
        self.refuse_unused(where)

    def refuse_unused(self, where):
        """A statement about something the scene does not hold, or cannot use it for, is a mistake
        in the input (a misspelt name, a form the generator does not read): it names its line."""
        views = set(self.contents)
        kind = {o["name"]: o["kind"] for v in self.contents.values() for o in v}
        view_of = {o["name"]: v for v, members in self.contents.items() for o in members}
        lock_dials = set(v for v, l in self.locks.items() if l.get("dials"))
        listed = set(name for extra in self.i.view_objects.values() for _, name, _ in extra)
        uses = {
            "caption": lambda n: n in views or n in kind or "/" in n,
            "look": lambda n: n in views or n in kind or "/" in n,
            "clue": lambda n: n in views,
            "text": lambda n: kind.get(n) == "picture",
            "place": lambda n: n in where and n not in listed or n in listed and n in set(o["name"] for o in self.objects),
            "over": lambda n: kind.get(n) == "picture" and kind.get(self.i.overs[n]) == "picture"
                              and view_of[n] == view_of[self.i.overs[n]],
            "rows": lambda n: n in lock_dials,
        }
        what = {"caption": "a view, zone, picture or picture path", "look": "a view, zone, picture or picture path",
                "clue": "a view", "text": "a picture", "place": "an object of the stage's tables",
                "over": "two pictures of one view", "rows": "a dial lock's view"}
        for (word, name), at in self.i.where.items():
            if not uses[word](name):
                raise InputError("%s: %s %s: the scene has no %s of that name" % (at, word, name, what[word]))

    def out(self, depth, text):
        self.lines.append("  " * depth + text)

    def scene_object(self, depth, o):
        flags = ""
        if o.get("shown") is False:
            flags += " 表示可=false"
        if o.get("tappable") is False:
            flags += " タップ可=false"
        self.out(depth, "SceneObject" + flags)

    def picture(self, depth, o, rect, text=None, size=None, default_look=None):
        name = o["name"]
        self.out(depth, "node " + name)
        self.out(depth + 1, "rect " + rect)
        self.scene_object(depth + 1, o)
        self.out(depth + 1, "Image picture=Images/Stage/%s/%s" % (self.i.scene, name))
        # Its own caption and look fields; what it has none of, it shows of the thing it belongs to.
        look = dict(default_look or self.shown_by(name) or {})
        look.update(self.own_look(name))
        if look:
            self.out(depth + 1, "Look " + look_text(look))
        if text is not None:
            self.out(depth + 1, "node %s_text" % name)
            self.out(depth + 2, "Text text=%s%s" % (quote(text), " size=%d" % size if size else ""))

    def zone(self, depth, o, rect=None, label_rect=None):
        name = o["name"]
        self.out(depth, "node " + name)
        if rect:
            self.out(depth + 1, "rect " + rect)
        self.scene_object(depth + 1, o)
        self.out(depth + 1, "Image color=" + ZONE_COLOUR)
        self.out(depth + 1, "Button")
        caption = self.i.captions.get(name) or self.opened_caption(o) or o.get("caption", "")
        look = self.i.looks.get(name) or self.opened_icon(o)
        if look:
            # The caption goes under the look's icon, where a label would cover it.
            self.out(depth + 1, "Look " + look_text(dict({"caption": caption} if caption else {}, **look)))
            return
        if caption:
            self.out(depth + 1, "node %s_label" % name)
            if label_rect:
                self.out(depth + 2, "rect " + label_rect)
            self.out(depth + 2, "Text text=%s" % quote(caption))

    def own_look(self, name):
        """What the input says a thing is: its caption and the fields of its look."""
        look = {"caption": self.i.captions[name]} if name in self.i.captions else {}
        look.update(self.i.looks.get(name, {}))
        return look

    def shown_by(self, name):
        """A picture without a look of its own shows what the zone over it is: the thing to pick
        up ("透明_" and its name) or the lock whose lid it is (the opener placed by it)."""
        zone = "透明_" + name
        if self.own_look(zone):
            return self.own_look(zone)
        for o in self.objects:
            if o.get("near") == name and self.own_look(o["name"]):
                return self.own_look(o["name"])
        return None

    def caption_of(self, name):
        """A view's caption; None without one."""
        return self.i.captions.get(name)

    def opened_caption(self, o):
        """A zone that opens a close-up (its default caption names one) is called what the
        close-up is called."""
        return self.caption_of("up_" + o.get("caption", "")) if o.get("caption") else None

    def opened_icon(self, o):
        """Without a look of its own, a zone that opens a close-up shows the close-up's icon."""
        if not self.opened_caption(o):
            return None
        icon = self.i.looks.get("up_" + o["caption"], {}).get("icon")
        return {"icon": icon} if icon else None

    def view(self, depth, name):
        self.out(depth, "node " + name)
        self.out(depth + 1, "GameView")
        self.out(depth + 1, "Image color=%s raycast=true" % BACKDROP)
        # A view's backdrop shows its look's colour and mark; its caption is its title.
        backdrop = {k: v for k, v in self.i.looks.get(name, {}).items() if k in ("color", "mark")}
        if backdrop:
            self.out(depth + 1, "Look " + look_text(backdrop))
        self.out(depth + 1, "node %s_title" % name)
        self.out(depth + 2, "rect 0 440 600 40")
        # A room or close-up is titled by its caption; an item's close-up is titled as one and
        # names the item below.
        title = "アイテム" if name in self.items else (self.caption_of(name) or name)
        self.out(depth + 2, "Text text=%s" % quote(title))
        if name in self.items and name in self.i.captions:
            self.out(depth + 1, "node %s_name" % name)
            self.out(depth + 2, "rect 0 300 600 80")
            self.out(depth + 2, "Text text=%s" % quote(self.i.captions[name]))
        if name in self.locks:
            self.lock(depth + 1, self.locks[name])
        objects = self.contents[name]
        lock_parts = set()
        if name in self.locks:
            lock = self.locks[name]
            for d in lock.get("dials", []):
                lock_parts.add(d["zone"])
                lock_parts.update(f for f, _ in d["faces"])
            for b in lock.get("buttons", []):
                lock_parts.add(b["flash"])
                lock_parts.update(b["zones"])
            for c in lock.get("cells", []):
                lock_parts.update((c["picture"], c["zone"]))
            lock_parts.update(n for n in (lock.get("confirm"), lock.get("error")) if n)
        grid = sorted((o for o in objects if o["kind"] == "picture" and o["name"] not in lock_parts
                       and o["name"] not in self.i.texts), key=lambda o: o["name"])
        # A picture drawn over another takes its place and comes right after it.
        grid_names = set(o["name"] for o in grid)
        overs = {}
        for o in grid:
            under = self.i.overs.get(o["name"])
            if under in grid_names:
                overs.setdefault(under, []).append(o)
        zones = [o for o in objects if o["kind"] == "zone" and o["name"] not in lock_parts]
        placed = {}
        if name not in self.locks and not any(o["kind"] == "picture" and o["name"] in self.i.texts for o in objects):
            placed = self.cells(name, grid, overs, zones, depth + 1)
        else:
            # Beside a lock, the pictures stand in rows under the title; beside a text, under it.
            top = 370 if name in self.locks else 60
            k = 0
            for o in grid:
                if self.i.overs.get(o["name"]) in grid_names:
                    continue
                rect = "%d %d 84 64" % (-270 + 90 * (k % GRID_COLUMNS), top - 70 * (k // GRID_COLUMNS))
                self.picture(depth + 1, o, rect, default_look=self.view_look(name))
                for above in overs.get(o["name"], []):
                    self.picture(depth + 1, above, rect, default_look=self.view_look(name))
                k += 1
        for o in objects:
            if o["kind"] == "picture" and o["name"] in self.i.texts:
                self.picture(depth + 1, o, "0 250 560 300", self.i.texts[o["name"]])
        if name in self.i.clues:
            self.out(depth + 1, "node %s_clue" % name)
            self.out(depth + 2, "rect 0 -250 560 120")
            self.out(depth + 2, "Text text=%s" % quote(self.i.clues[name]))
        for o in zones:
            self.zone(depth + 1, o, placed.get(o["name"]))

    def layout_area(self):
        """The loader's layout area as x, y, w, h from the view's top left, y down."""
        try:
            x, y, w, h = (float(v) for v in self.i.layout.split(","))
        except ValueError:
            x, y, w, h = 20, 160, 600, 720
        return x, y, w, h

    def zone_of(self, picture, zones):
        """The zone a picture belongs with: the pick-up named after it, the opener placed by it (a
        lock's lid), or the zone whose name is the longest prefix of the picture's."""
        by_name = {z["name"]: z for z in zones}
        if "透明_" + picture in by_name:
            return by_name["透明_" + picture]
        for z in zones:
            if z.get("near") == picture:
                return z
        best, length = None, 0
        for z in zones:
            stem = z["name"]
            for prefix in ("半透明_", "透明_btn_", "透明_err_red_", "透明_", "移動_"):
                if stem.startswith(prefix):
                    stem = stem[len(prefix):]
                    break
            if (picture == stem or picture.startswith(stem + "_")) and len(stem) > length:
                best, length = z, len(stem)
        return best

    def zone_look(self, z):
        """What a picture that belongs with a zone shows: the zone's look, else its caption."""
        caption = self.i.captions.get(z["name"]) or self.opened_caption(z)
        look = dict({"caption": caption} if caption else {}, **(self.i.looks.get(z["name"]) or self.opened_icon(z) or {}))
        return look or None

    def view_look(self, view, frame=None):
        """What a picture of a view that nothing else names shows: the view's caption and icon, and
        the frame's number when it is one of several."""
        caption = self.caption_of(view) or ("アイテム" if view in self.items else None)
        if not caption:
            return None
        if frame is not None:
            caption = "%s (%d)" % (caption, frame)
        icon = self.i.looks.get(view, {}).get("icon")
        return dict({"caption": caption}, **({"icon": icon} if icon else {}))

    def cells(self, view, grid, overs, zones, depth):
        """Lays out a view as the loader would, each zone in its own cell of the layout area, and
        gives every picture a place clear of the title: a picture that belongs with a zone in a
        strip at the foot of that zone's cell, the frames of one animation stacked in one place
        (a row at the foot of the area beside many zones, else a cell of their own). Writes the
        pictures; returns the rect of each zone."""
        beside = {z["name"]: [] for z in zones}
        frames = {}
        for o in grid:
            if any(o in v for v in overs.values()):
                continue  # drawn with the picture it lies over
            z = self.zone_of(o["name"], zones)
            if z is not None:
                beside[z["name"]].append(o)
            else:
                frames.setdefault(re.sub(r"_?ani\d+(_\d+)?$", "", o["name"]), []).append(o)
        ax, ay, aw, ah = self.layout_area()
        groups = list(frames.values())
        rects = {}

        def rect(cx, cy, w, h):
            return "%d %d %d %d" % (round(cx), round(cy), max(1, round(w)), max(1, round(h)))

        def frames_at(group, cx, cy, w, h):
            for j, o in enumerate(group):
                look = self.view_look(view, j + 1 if len(group) > 1 else None)
                for p in [o] + overs.get(o["name"], []):
                    self.picture(depth, p, rect(cx, cy, w, h), default_look=look)

        if len(zones) > 3 and groups:
            # Beside many zones, the things of the view that no zone names stand in a row at the
            # foot of the layout area, each animation's frames in one place.
            row = 80
            each = min(130, aw / len(groups))
            for k, g in enumerate(groups):
                frames_at(g, -320 + ax + aw / 2 - each * (len(groups) - 1) / 2 + each * k, 568 - (ay + ah - row / 2),
                          each - 6, row - 6)
            ah -= row
            groups = []
        units = [("zone", z) for z in zones] + [("frames", g) for g in groups]
        if not units:
            return {}
        n = len(units)
        cols = math.ceil(math.sqrt(n))
        rows = -(-n // cols)
        cw, ch = aw / cols, ah / rows
        for k, (kind, unit) in enumerate(units):
            cx = -320 + ax + cw * (k % cols + 0.5)
            cy = 568 - (ay + ch * (k // cols + 0.5))
            w, h = cw - 4, ch - 4
            if kind == "frames":
                # An animation on its own is the view's picture: large, yet not a wall.
                frames_at(unit, cx, cy, min(w, 320), min(h, 260))
                continue
            pictures = beside[unit["name"]]
            if not pictures:
                rects[unit["name"]] = rect(cx, cy, w, h)
                continue
            strip = min(100, h * 0.3)
            zone_h = h - strip - 4
            rects[unit["name"]] = rect(cx, cy + (h - zone_h) / 2, w, zone_h)
            each = min(140, w / len(pictures))
            look = self.zone_look(unit)
            for j, o in enumerate(pictures):
                px = cx - each * (len(pictures) - 1) / 2 + each * j
                py = cy - h / 2 + strip / 2
                for p in [o] + overs.get(o["name"], []):
                    self.picture(depth, p, rect(px, py, each - 4, strip), default_look=look)
        return rects

    def lock(self, depth, lock):
        by_name = {o["name"]: o for o in self.objects}
        dials = lock.get("dials", [])
        # Dials side by side within the view's width, in rows where the input asks for them (read
        # from the top row down); each dial's label sits at its foot, clear of the face's digit.
        rows = self.i.rows.get(lock["view"], 1)
        across = -(-len(dials) // rows) if dials else 1
        step = min(110, 600 // max(across, 1))
        height, gap = (140, 150) if rows == 1 else (110, 120)
        top = 150 + (gap // 2) * (rows - 1)
        for k, d in enumerate(dials):
            rect = "%d %d %d %d" % (round((k % across - (across - 1) / 2) * step), top - gap * (k // across), step - 10,
                                    height)
            for face, number in d["faces"]:
                # The digit as large as the dial takes it, so it reads at a glance.
                self.picture(depth, by_name[face], rect, str(number), min(72, step - 30))
            self.zone(depth, by_name[d["zone"]], rect, "0 -50 %d 36" % (step - 10))
        # Cells in a square grid, each picture under its zone; the confirm button below them.
        cells = lock.get("cells", [])
        columns = max(1, round(len(cells) ** 0.5))
        for k, c in enumerate(cells):
            rect = "%d %d 100 100" % (round((k % columns - (columns - 1) / 2) * 110), 250 - 110 * (k // columns))
            self.picture(depth, by_name[c["picture"]], rect)
            self.zone(depth, by_name[c["zone"]], rect)
        if "confirm" in lock:
            y = 250 - 110 * ((len(cells) - 1) // columns + 1) - 30 if cells else min(-150, top - gap * (rows - 1) - 140)
            self.zone(depth, by_name[lock["confirm"]], "0 %d 300 %d" % (y, 80 if cells else 100))
        for k, b in enumerate(lock.get("buttons", [])):
            x, y = -195 + 130 * (k % 4), 150 - 160 * (k // 4)
            rect = "%d %d 110 130" % (x, y)
            self.picture(depth, by_name[b["flash"]], rect)
            zones = b["zones"]
            if len(zones) == 1:
                self.zone(depth, by_name[zones[0]], rect)
                continue
            # More zones press the same button: the first on top, the others side by side under
            # it, so that each takes its own taps.
            self.zone(depth, by_name[zones[0]], "%d %d 110 70" % (x, y + 30))
            width = 110 // (len(zones) - 1)
            for j, z in enumerate(zones[1:]):
                self.zone(depth, by_name[z], "%d %d %d 50" % (x - 55 + width * j + width // 2, y - 35, width - 4))
        if "error" in lock:
            # A wrong answer flashes in plain red, whatever the stage's colours.
            self.picture(depth, by_name[lock["error"]], "0 -150 500 80", default_look=ERROR_LOOK)

    def write(self, command):
        for line in self.i.about:
            self.out(0, "# " + line)
        self.out(0, "# Written by tools/scenegen/scenegen.py from the stage's tables and tools/scenegen/%s.stage, where"
                 % self.i.scene)
        self.out(0, "# hand edits go. Make it again with: " + command)
        self.out(0, "scene %s%s" % (self.i.scene, "  layout=" + self.i.layout if self.i.layout else ""))
        # A look of a picture path (an item's picture in the item box) is a look line of the scene.
        for name in dict.fromkeys(list(self.i.captions) + list(self.i.looks)):
            if "/" in name:
                self.out(0, "look %s %s" % (name, look_text(self.own_look(name))))
        self.out(0, "")
        self.out(0, "node Stage")
        self.out(1, self.i.scene)
        self.out(0, "node Canvas")
        self.out(1, "Canvas sorting=0")
        self.out(1, "GameCanvas 表示レイヤー順=0")
        self.out(1, "node Views")
        self.out(2, "rect stretch")
        self.out(2, "GameViews")
        for v in self.main:
            self.view(2, v)
        self.out(1, "node UpViews")
        self.out(2, "rect stretch")
        self.out(2, "GameViewsForFront")
        for v in self.up:
            self.view(2, v)
        return "\n".join(self.lines) + "\n"


ERROR_LOOK = {"caption": "ちがうようだ", "icon": "❌", "color": "#e0302eff"}


def look_text(look):
    """The fields of a Look component: the caption quoted, the others as the input wrote them."""
    return " ".join("%s=%s" % (k, quote(v) if k == "caption" else v) for k, v in look.items())


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def tables_of(scene, exporter):
    try:
        done = subprocess.run([exporter, scene], capture_output=True, text=True, check=True)
    except FileNotFoundError:
        raise InputError("%s is not built: cmake --build build --target stage_tables" % exporter)
    except subprocess.CalledProcessError as e:
        raise InputError(e.stderr.strip() or "%s failed" % exporter)
    return json.loads(done.stdout)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("scene", nargs="?", help="the stage scene, such as st0")
    ap.add_argument("--all", action="store_true", help="every escape stage the tables know")
    ap.add_argument("--exporter", default=os.path.join(ROOT, "build", "tools", "scenegen", "stage_tables"))
    ap.add_argument("--input", help="the input file (default tools/scenegen/SCENE.stage)")
    ap.add_argument("--output", help="the scene file (default scenes/SCENE.scene)")
    ap.add_argument("--check", action="store_true", help="only compare with the scene file")
    a = ap.parse_args()
    if (a.scene is None) == (not a.all):
        ap.error("name one scene or --all")
    try:
        scenes = stages(a.exporter) if a.all else [a.scene]
        failed = sum(make(scene, a) for scene in scenes)
    except (InputError, OSError) as e:
        print("scenegen: %s" % e, file=sys.stderr)
        return 1
    return 1 if failed else 0


def stages(exporter):
    try:
        done = subprocess.run([exporter, "--list"], capture_output=True, text=True, check=True)
    except (FileNotFoundError, subprocess.CalledProcessError):
        raise InputError("%s is not built: cmake --build build --target stage_tables" % exporter)
    return done.stdout.split()


def make(scene, a):
    """Writes (or with --check compares) one scene; 1 when the check fails."""
    input_path = a.input or os.path.join(ROOT, "tools", "scenegen", scene + ".stage")
    output = a.output or os.path.join(ROOT, "scenes", scene + ".scene")
    given = StageInput.read(input_path)
    text = Scene(tables_of(scene, a.exporter), given).write(
        "cmake --build build --target stage_tables && tools/scenegen/scenegen.py " + scene)
    if a.check:
        with open(output, encoding="utf-8") as f:
            if f.read() != text:
                print("scenegen: %s is not what its tables and %s make; run tools/scenegen/scenegen.py %s"
                      % (output, input_path, scene), file=sys.stderr)
                return 1
        return 0
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
