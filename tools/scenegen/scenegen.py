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
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

BACKDROP = "#202830ff"
ZONE_COLOUR = "#ffffff40"
CLEAR = "#00000000"
GRID_COLUMNS = 7


# Statements "WORD NAME TEXT" and the table of the input each fills.
NAMED_TEXTS = {"text": "texts", "clue": "clues", "caption": "captions"}
# Statements "WORD NAME OTHER": the table each fills and the form they take.
NAMED_PAIRS = {"over": ("overs", "over NAME OTHER"), "with": ("withs", "with PICTURE ZONE"),
               "same": ("sames", "same ZONE OTHER")}
# The fields of a look line; a caption is a caption line of its own.
LOOK_FIELDS = ("icon", "color", "mark")
# A look's mark that drops the one a picture takes from its zone (a board over a lock, a trap's frame).
NO_MARK = "none"
FIELD = re.compile(r'([^\s=]+)=("(?:[^"\\]|\\.)*"|\S+)')
# What separates the words of a statement; a full-width space is part of a text (an indent).
BLANKS = " \t\r\n"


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
        self.sizes = {}         # picture of a text or view of a clue -> the size its words are set in
        self.overs = {}         # picture -> the picture it is drawn over, in the same place
        self.withs = {}         # picture -> the zone whose thing it shows, in the zone's place
        self.sames = {}         # zone -> the zone it is in an earlier state, in one place
        self.orders = {}        # view -> zones or pictures of its things in reading order, the rest after
        self.belows = set()     # zones that show the picture under them where one is shown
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
                rest = rest.strip(BLANKS)
                where = "%s:%d" % (path, number)

                def two():
                    name, _, value = rest.partition(" ")
                    if not name or not value.strip(BLANKS):
                        raise InputError("%s: \"%s NAME VALUE\" expected" % (where, word))
                    return name, value.strip(BLANKS).replace("\\n", "\n")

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
                elif word in NAMED_PAIRS:
                    table, form = NAMED_PAIRS[word]
                    name, _, other = rest.partition(" ")
                    if not name or not other.strip():
                        raise InputError("%s: \"%s\" expected" % (where, form))
                    given(name)
                    getattr(s, table)[name] = other.strip()
                elif word == "order":
                    name, _, things = rest.partition(" ")
                    if not name or not things.split():
                        raise InputError("%s: \"order VIEW NAME NAME ...\" expected" % where)
                    given(name)
                    s.orders[name] = things.split()
                elif word == "rows":
                    name, _, count = rest.partition(" ")
                    if not name or not count.strip().isdigit() or int(count) < 1:
                        raise InputError("%s: \"rows VIEW N\" expected" % where)
                    given(name)
                    s.rows[name] = int(count)
                elif word == "size":
                    name, _, points = rest.partition(" ")
                    if not name or not points.strip().isdigit() or int(points) < 1:
                        raise InputError("%s: \"size NAME N\" expected" % where)
                    given(name)
                    s.sizes[name] = int(points)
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
                elif word == "below":
                    if not rest or len(rest.split()) != 1:
                        raise InputError("%s: \"below ZONE\" expected" % where)
                    given(rest)
                    s.belows.add(rest)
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


def zone_stem(name):
    """An object's name without its zone prefix: what the names of its pictures begin with."""
    for prefix in ("半透明_", "透明_btn_", "透明_err_red_", "透明_", "移動_"):
        if name.startswith(prefix):
            return name[len(prefix):]
    return name


def naming_rule(name, views):
    """The view whose stem is the longest prefix of the object's name, without its zone prefix."""
    name = zone_stem(name)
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
        # An item's close-up shows the item as the item box does: its first picture's look.
        self.item_pictures = {o["name"]: o["pictures"][0] for o in tables["objects"]
                              if o["kind"] == "item view" and o.get("pictures")}
        self.locks = {l["view"]: l for l in tables["locks"]}
        # The text that shows what has been entered into a view's lock so far.
        self.entered = {l["view"]: l["entered"] for l in tables["locks"] + tables.get("arrows", []) if l.get("entered")}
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
                              and view_of[n] == view_of[self.i.overs[n]] and not self.drawn_over_itself(n),
            "with": lambda n: kind.get(n) == "picture" and kind.get(self.i.withs[n]) == "zone"
                              and view_of[n] == view_of[self.i.withs[n]],
            "same": lambda n: kind.get(n) == "zone" and kind.get(self.i.sames[n]) == "zone" and n != self.i.sames[n]
                              and view_of[n] == view_of[self.i.sames[n]],
            "rows": lambda n: n in lock_dials,
            "below": lambda n: kind.get(n) == "zone",
            "size": lambda n: n in self.i.texts and kind.get(n) == "picture" or n in self.i.clues and n in views
                              or kind.get(n) == "zone" and n not in self.i.looks,
            "order": lambda n: n in views and all(view_of.get(m) == n for m in self.i.orders[n]),
        }
        what = {"caption": "a view, zone, picture or picture path", "look": "a view, zone, picture or picture path",
                "clue": "a view", "text": "a picture", "place": "an object of the stage's tables",
                "over": "two pictures of one view, the other not drawn over it in turn",
                "with": "a picture and a zone of one view", "same": "two zones of one view",
                "rows": "a dial lock's view", "order": "a view and things of it", "below": "a zone",
                "size": "a picture with a text, a view with a clue or a zone whose caption is its label"}
        # A combination zone says what the menu's how-to tells a player to tap.
        combines = {o["name"]: o["caption"] for v in self.contents.values() for o in v if o.get("role") == "combination"}
        for (word, name), at in self.i.where.items():
            if not uses[word](name):
                raise InputError("%s: %s %s: not %s of the scene" % (at, word, name, what[word]))
            if word in ("caption", "look") and name in combines:
                raise InputError("%s: %s %s: a combination zone reads \"%s\", as the menu's how-to says"
                                 % (at, word, name, combines[name]))

    def drawn_over_itself(self, name):
        """Whether the pictures a picture is drawn over, followed down, come back to it."""
        seen, n = {name}, name
        while n in self.i.overs:
            n = self.i.overs[n]
            if n in seen:
                return True
            seen.add(n)
        return False

    def out(self, depth, text):
        self.lines.append("  " * depth + text)

    def scene_object(self, depth, o):
        flags = ""
        if o.get("shown") is False:
            flags += " 表示可=false"
        if o.get("tappable") is False:
            flags += " タップ可=false"
        self.out(depth, "SceneObject" + flags)

    def picture(self, depth, o, rect, text=None, size=None, default_look=None, look=None, text_rect="stretch"):
        name = o["name"]
        self.out(depth, "node " + name)
        self.out(depth + 1, "rect " + rect)
        self.scene_object(depth + 1, o)
        self.out(depth + 1, "Image picture=Images/Stage/%s/%s" % (self.i.scene, name))
        if look is None:
            # Its own caption and look fields; what it has none of, it shows of what it belongs to.
            look = dict(default_look or self.shown_by(name) or {})
            look.update(self.own_look(name))
        if look:
            self.out(depth + 1, "Look " + look_text(look))
        if text is not None:
            self.out(depth + 1, "node %s_text" % name)
            self.out(depth + 2, "rect " + text_rect)
            self.out(depth + 2, "Text text=%s%s" % (quote(text), " size=%d" % size if size else ""))

    def zone(self, depth, o, rect, label_rect="stretch", look=None, opaque=None, clear=False):
        """Writes a zone with its caption; a clear one takes taps in the place of the thing it lies
        in and shows nothing of its own."""
        name = o["name"]
        self.out(depth, "node " + name)
        self.out(depth + 1, "rect " + rect)
        self.scene_object(depth + 1, o)
        self.out(depth + 1, "Image color=" + (CLEAR if clear else opaque or ZONE_COLOUR))
        self.out(depth + 1, "Button")
        if clear:
            return
        caption = self.i.captions.get(name) or self.opened_caption(o) or self.destination(o) or o.get("caption", "")
        if look is None:
            look = self.i.looks.get(name) or self.opened_icon(o)
            look = dict({"caption": caption} if caption and look else {}, **(look or {}))
        if name in self.i.belows:
            look = dict(look or ({"caption": caption} if caption else {}), below="true")
        if look:
            # The caption goes under the look's icon, where a label would cover it.
            self.out(depth + 1, "Look " + look_text(look))
            return
        if caption:
            self.out(depth + 1, "node %s_label" % name)
            self.out(depth + 2, "rect " + label_rect)
            size = self.i.sizes.get(name)
            self.out(depth + 2, "Text text=%s%s" % (quote(caption), " size=%d" % size if size else ""))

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

    def destination(self, o):
        """A move arrow says where it leads: its arrow and the title of the view it shows."""
        title = self.caption_of(self.t.get("moves", {}).get(o["name"], ""))
        if not title:
            return None
        arrow = o.get("caption", "")
        return "← " + title if arrow == "←" else title + " →" if arrow == "→" else title + "へ"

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
        self.out(depth + 2, "rect " + screen_rect(20, TITLE_TOP, 600, TITLE_HEIGHT))
        # A room or close-up is titled by its caption; an item's close-up is titled as one and
        # shows the item below.
        title = "アイテム" if name in self.items else (self.caption_of(name) or name)
        self.out(depth + 2, "Text text=%s" % quote(title))
        x, top, w, bottom = self.content_area()
        objects = self.contents[name]
        lock_parts = set()
        if name in self.locks:
            lock_parts = self.lock(depth + 1, self.locks[name])
        pages = [o for o in objects if o["kind"] == "picture" and o["name"] in self.i.texts]
        if name in self.items:
            shown = [o for o in objects if o not in pages and (o["kind"] == "picture" or o.get("role") == "combination")]
            room = bottom - top - (PAGE_HEIGHT + 8 if pages else 0) - (self.clue_height(name, top, bottom) + 8
                                                                       if name in self.i.clues else 0)
            top = self.item(depth + 1, name, shown, x, top, w, room)
            objects = [o for o in objects if o not in shown]
        for o in pages:
            # The pages of a text are shown one at a time, in one place under the title.
            self.picture(depth + 1, o, screen_rect(x + 20, top, w - 40, PAGE_HEIGHT), self.i.texts[o["name"]],
                         self.i.sizes.get(o["name"]))
        if pages:
            top += PAGE_HEIGHT + 8
        if name in self.i.clues:
            height = self.clue_height(name, top, bottom)
            self.out(depth + 1, "node %s_clue" % name)
            self.out(depth + 2, "rect " + screen_rect(x + 20, bottom - height, w - 40, height))
            size = self.i.sizes.get(name)
            self.out(depth + 2, "Text text=%s%s" % (quote(self.i.clues[name]), " size=%d" % size if size else ""))
            bottom -= height + 8
        if name in self.entered and not self.locks.get(name, {}).get("buttons"):
            # A toggle's cells or a room's arrows: the entry at the foot of the view.
            self.entered_line(depth + 1, name, screen_rect(x + 20, bottom - ENTERED_HEIGHT, w - 40, ENTERED_HEIGHT))
            bottom -= ENTERED_HEIGHT + 8
        rest = [o for o in objects if o["name"] not in lock_parts and o not in pages]
        game_overs = [o for o in rest if o.get("role") == "game over"]
        things = self.things(name, [o for o in rest if o not in game_overs])
        if name in self.locks:
            # Beside a lock, what else the view holds stands in a row under the title.
            self.tiles(depth + 1, name, things, (x, top, w, 72), GRID_COLUMNS)
        else:
            self.tiles(depth + 1, name, things, (x, top, w, bottom - top))
        for o in game_overs:
            self.game_over(depth + 1, o)

    def item(self, depth, view, objects, x, top, w, room):
        """Writes what an item's close-up shows of the item: its picture as large as the room
        under the title lets it be, what else shows of it (the frames of its use) in its place,
        and below it the zone that combines it with the selected item, which reads as the menu's
        how-to names it. Returns where the rest of the view begins."""
        combines = [o for o in objects if o.get("role") == "combination"]
        height = min(ITEM_HEIGHT, room - ((COMBINE_HEIGHT + 8) * len(combines)))
        width = min(ITEM_WIDTH, w)
        place = screen_rect(x + (w - width) / 2, top, width, height)
        path = self.item_pictures.get(view)
        if path:
            self.out(depth, "node %s_item" % view)
            self.out(depth + 1, "rect " + place)
            self.out(depth + 1, "SceneObject")
            self.out(depth + 1, "Image picture=" + path)
            caption = self.caption_of(view) or self.own_look(path).get("caption")
            if caption:
                self.out(depth + 1, "Look caption=" + quote(caption))
        item_look = {k: v for k, v in self.own_look(path).items() if k != "caption"} if path else {}
        for o in objects:
            if o["kind"] != "picture":
                continue
            look = dict(item_look, **self.own_look(o["name"]))
            # A picture that says nothing is not drawn; one that does shows the item's icon.
            self.picture(depth, o, place if look.get("caption") else "0 0 1 1", look=look if look.get("caption") else {})
        top += height + 8
        for o in combines:
            self.zone(depth, o, screen_rect(x + (w - COMBINE_WIDTH) / 2, top, COMBINE_WIDTH, COMBINE_HEIGHT))
            top += COMBINE_HEIGHT + 8
        return top

    def clue_height(self, view, top, bottom):
        """The room a view's clue takes at its foot: what its lines need at its size, from a
        third of the usual strip up; in a lock's view no more than the strip under its parts,
        elsewhere no more than half the band its things share."""
        size = self.i.sizes.get(view, TEXT_SIZE)
        need = text_lines(self.i.clues[view], CLUE_WIDTH, size) * size * LINE_SPACING + 16
        most = CLUE_HEIGHT if view in self.locks else max(CLUE_HEIGHT, (bottom - top) // 2)
        return int(min(most, max(CLUE_HEIGHT // 3, math.ceil(need))))

    def entered_line(self, depth, view, rect):
        """The text where a view's lock shows what has been entered so far: empty until its first
        press, the lock writes it."""
        self.out(depth, "node " + self.entered[view])
        self.out(depth + 1, "rect " + rect)
        self.out(depth + 1, "Text size=28")

    def game_over(self, depth, o):
        """A game over covers the whole screen above everything of its view (the top close-up when
        it comes); what it says stands in a band above the item box, where the shell's buttons
        leave it to be read."""
        self.out(depth, "node " + o["name"])
        self.out(depth + 1, "rect stretch")
        self.scene_object(depth + 1, o)
        self.out(depth + 1, "Image color=" + ZONE_COLOUR)
        self.out(depth + 1, "Button")
        x, _, w, bottom = self.content_area()
        self.out(depth + 1, "node %s_label" % o["name"])
        self.out(depth + 2, "rect " + screen_rect(x, bottom - GAME_OVER_HEIGHT, w, GAME_OVER_HEIGHT))
        self.out(depth + 2, "Image color=" + GAME_OVER_BAND)
        self.out(depth + 2, "Look " + look_text(dict(GAME_OVER_LOOK, **self.own_look(o["name"]))))

    def content_area(self):
        """Where a view's things go, below its title: left, top, width, bottom on the screen."""
        try:
            x, y, w, h = (float(v) for v in self.i.layout.split(","))
        except ValueError:
            x, y, w, h = 20, 160, 600, 720
        return x, max(y, TITLE_TOP + TITLE_HEIGHT + 8), w, y + h

    def zone_of(self, picture, zones):
        """The zone a picture belongs with: the one the input names, the one whose picture the
        tables say it is (a pick-up's, a lock's lid), the pick-up named after it, the opener placed
        by it, or the zone whose name is the longest prefix of the picture's."""
        by_name = {z["name"]: z for z in zones}
        if self.i.withs.get(picture) in by_name:
            return by_name[self.i.withs[picture]]
        for z in zones:
            if picture in z.get("pictures", []):
                return z
        if "透明_" + picture in by_name:
            return by_name["透明_" + picture]
        for z in zones:
            if z.get("near") == picture:
                return z
        best, length = None, 0
        for z in zones:
            stem = zone_stem(z["name"])
            if (picture == stem or picture.startswith(stem + "_")) and len(stem) > length:
                best, length = z, len(stem)
        return best

    def zone_look(self, z):
        """What a picture that belongs with a zone shows: the zone's look, else its caption."""
        caption = self.i.captions.get(z["name"]) or self.opened_caption(z)
        look = dict({"caption": caption} if caption else {}, **(self.i.looks.get(z["name"]) or self.opened_icon(z) or {}))
        return look or None

    def things(self, view, objects):
        """The things of a view, each drawn once, in one place: a zone with the zones that are it
        in another state and the pictures that belong with it (its states, its frames, what is drawn
        over them), or a picture no zone names with its frames. Returns [(zones, states, frames,
        look)] in the order of the first zone, the pictures' things after, each member with the
        look it shows where it has none of its own."""
        zones = [o for o in objects if o["kind"] == "zone"]
        pictures = sorted((o for o in objects if o["kind"] == "picture"), key=lambda o: o["name"])
        names = set(o["name"] for o in objects)
        # Zones that are one thing in two states share one thing, through any chain of states.
        root = {z["name"]: z["name"] for z in zones}

        def find(n):
            while root[n] != n:
                n = root[n]
            return n
        # The input's own pairs join those the tables make.
        for earlier, later in self.t.get("states", []) + [(b, a) for a, b in self.i.sames.items()]:
            if earlier in root and later in root:
                root[find(later)] = find(earlier)
        groups = {}
        for z in zones:
            groups.setdefault(find(z["name"]), {"zones": [], "pictures": []})["zones"].append(z)
        by_zone = {z["name"]: groups[find(z["name"])] for z in zones}
        arrows = {a: b for lock in self.t.get("arrows", []) if lock["view"] == view
                  for a, b in zip(lock["arrows"], lock["buttons"])}
        own = {}  # picture -> the zone it belongs with
        alone = {}
        # Frames come after the pictures they animate, and go where those go.
        for o in sorted(pictures, key=lambda o: bool(FRAME.search(o["name"]))):
            if self.i.overs.get(o["name"]) in names:
                continue  # drawn with the picture it lies over, and that with the one under it
            base = FRAME.sub("", o["name"])
            z = named(zones, arrows.get(o["name"])) or self.zone_of(o["name"], zones) or own.get(base)
            if z is not None:
                own[o["name"]] = z
                by_zone[z["name"]]["pictures"].append(o)
            else:
                alone.setdefault(base, {"zones": [], "pictures": []})["pictures"].append(o)
        def stack(o):
            """A picture, then what is drawn over it, and over that, in order."""
            return [o] + [m for p in pictures if self.i.overs.get(p["name"]) == o["name"] for m in stack(p)]

        def ground(name):
            """The picture at the foot of what a picture is drawn over."""
            while self.i.overs.get(name) in names:
                name = self.i.overs[name]
            return name

        def frame(o):
            # Only what follows the name of the zone a picture belongs with tells a frame: the
            # zone "透明_ex_05_dog_s_ani02" names its picture "ex_05_dog_s_ani02_rope".
            z = own.get(ground(o["name"]))
            # A frame that stays as the end of a use, shown with a zone of its thing that comes
            # on with it, is what the thing shows there: under that zone.
            if z and any(zone["name"] in finals.get(o["name"], ()) for zone in by_zone[z["name"]]["zones"]):
                return False
            stem = zone_stem(z["name"]) if z else ""
            name = o["name"]
            return bool(FRAME.search(name[len(stem):] if stem and name.startswith(stem + "_") else name))
        finals = {}
        for picture, zone in self.t.get("finals", []):
            finals.setdefault(picture, set()).add(zone)
        out = []
        for g in list(groups.values()) + [alone[k] for k in sorted(alone)]:
            members = [m for o in g["pictures"] for m in stack(o)]
            states = [o for o in members if not frame(o)]
            frames = [o for o in members if frame(o)]
            # The thing is called what its first zone is called, else what its first picture says.
            look = next((self.zone_look(z) for z in g["zones"] if self.zone_look(z)), None) or next(
                (self.own_look(o["name"]) for o in states + frames if self.own_look(o["name"]).get("caption")), {})
            looks = {}
            for o in members:
                # A picture shows the icon and mark of what it belongs to, but says only its own
                # words: where a zone is off, its picture must not read as the live thing. Frames
                # play the thing itself and are called what it is.
                under = own.get(ground(o["name"]))
                shown = dict(self.shown_by(o["name"]) or (self.zone_look(under) if under else None) or look)
                shown.pop("caption", None)
                if o in frames and look.get("caption"):
                    shown = dict({"caption": look["caption"]}, **shown)
                shown.update(self.own_look(o["name"]))
                looks[o["name"]] = shown
            out.append((g["zones"], states, frames, looks))
        # Where the room has them: the things the input orders first, in its order.
        order = self.i.orders.get(view, [])

        def rank(thing):
            names = [o["name"] for o in thing[0] + thing[1] + thing[2]]
            return min((order.index(n) for n in names if n in order), default=len(order))
        return sorted(out, key=rank)

    def tiles(self, depth, view, things, area, columns=None):
        """Writes the things of a view, each in a tile of its own in a grid over the area (left,
        top, width, height on the screen): its states, then its zones over them, then its frames
        over those. A picture that says nothing is no thing of its own and is not drawn."""
        drawn = []
        for zones, states, frames, looks in things:
            says = [o for o in states + frames if looks[o["name"]].get("caption")]
            for o in states + frames:
                if o not in says:
                    self.picture(depth, o, "0 0 1 1", look={})
            if zones or says:
                drawn.append((zones, [o for o in states if o in says], [o for o in frames if o in says], looks))
        if not drawn:
            return
        ax, ay, aw, ah = area
        cols = columns or math.ceil(math.sqrt(len(drawn)))
        rows = -(-len(drawn) // cols)
        cw, ch = aw / cols, ah / rows
        backdrop = self.i.looks.get(view, {}).get("color", BACKDROP)
        for k, (zones, states, frames, looks) in enumerate(drawn):
            # A tile as large as its cell takes, yet not a wall.
            w, h = min(cw - 6, TILE_WIDTH), min(ch - 6, TILE_HEIGHT)
            rect = screen_rect(ax + cw * (k % cols + 0.5) - w / 2, ay + ch * (k // cols + 0.5) - h / 2, w, h)
            for o in states:
                self.picture(depth, o, rect, look=looks[o["name"]])
            for z in zones:
                # A live zone hides the states under it: what shows while it can be tapped is what
                # it is; where it is off, its pictures say what the art would show.
                self.zone(depth, z, rect, opaque=zone_colour(backdrop) if states else None)
            for o in frames:
                self.picture(depth, o, rect, look=looks[o["name"]])

    def lock(self, depth, lock):
        """Writes a lock's dials, cells and buttons; returns the names of its parts."""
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
                self.picture(depth, by_name[face], rect, str(number), min(72, step - 30),
                             text_rect="0 18 %d %d" % (step - 10, height - 36))
            self.zone(depth, by_name[d["zone"]], rect, "0 %d %d 36" % (18 - height // 2, step - 10))
        # Cells in a square grid, each picture under its zone; the confirm button below them.
        cells = lock.get("cells", [])
        columns = max(1, round(len(cells) ** 0.5))
        for k, c in enumerate(cells):
            rect = "%d %d 100 100" % (round((k % columns - (columns - 1) / 2) * 110), 250 - 110 * (k // columns))
            self.picture(depth, by_name[c["picture"]], rect)
            self.zone(depth, by_name[c["zone"]], rect)
        if "confirm" in lock:
            y = 250 - 110 * ((len(cells) - 1) // columns + 1) - 30 if cells else min(-140, top - gap * (rows - 1) - 140)
            self.zone(depth, by_name[lock["confirm"]], "0 %d 300 %d" % (y, 80 if cells else 100))
        buttons = lock.get("buttons", [])
        if buttons and lock["view"] in self.entered:
            # The presses entered so far, right above the buttons, clear of the wrong answer's flash.
            self.entered_line(depth, lock["view"], "0 %d 560 %d" % (215 + 8 + ENTERED_HEIGHT // 2, ENTERED_HEIGHT))
        for k, b in enumerate(buttons):
            # Rows of four, each centred in the view.
            row, column = divmod(k, 4)
            across = min(4, len(buttons) - 4 * row)
            x, y = round((column - (across - 1) / 2) * 130), 150 - 160 * row
            rect = "%d %d 110 130" % (x, y)
            self.picture(depth, by_name[b["flash"]], rect)
            self.zone(depth, by_name[b["zones"][0]], rect)
            # More zones press the same button: side by side over the foot of its tile, clear of
            # its caption in the middle, and drawing nothing of their own, so that the button is
            # drawn once and a tap there while its first zone flashes off still presses it.
            more = b["zones"][1:]
            width = 110 // max(1, len(more)) // 2 * 2
            for j, z in enumerate(more):
                left = x - len(more) * width // 2 + width * j
                self.zone(depth, by_name[z], "%d %d %d 40" % (left + width // 2, y - 43, width), clear=True)
        if "error" in lock:
            # A wrong answer flashes in plain red, whatever the stage's colours.
            self.picture(depth, by_name[lock["error"]], "0 -150 500 80", default_look=ERROR_LOOK)
        parts = set()
        for d in lock.get("dials", []):
            parts.add(d["zone"])
            parts.update(f for f, _ in d["faces"])
        for b in lock.get("buttons", []):
            parts.add(b["flash"])
            parts.update(b["zones"])
        for c in lock.get("cells", []):
            parts.update((c["picture"], c["zone"]))
        parts.update(n for n in (lock.get("confirm"), lock.get("error")) if n)
        return parts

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
GAME_OVER_LOOK = {"caption": "ゲームオーバー（タップで続ける）", "icon": "💀"}
GAME_OVER_BAND = "#2a1014e8"
GAME_OVER_HEIGHT = 72  # its words on one line beside the icon

# The frames of an animation: "_ani00", "_ani01", ... and what follows ("_ani01_hidari").
FRAME = re.compile(r"_?ani\d+.*$")

# Where a view's parts go on the 640 x 1136 screen (y down): the shell's buttons keep the band
# above the title, and its item box the one below the layout area.
TITLE_TOP, TITLE_HEIGHT = 144, 36
PAGE_HEIGHT = 300
CLUE_HEIGHT = 120
CLUE_WIDTH = 560
TEXT_SIZE, LINE_SPACING = 28, 1.3
TILE_WIDTH, TILE_HEIGHT = 300, 260
ITEM_WIDTH, ITEM_HEIGHT = 360, 320
COMBINE_WIDTH, COMBINE_HEIGHT = 320, 90
ENTERED_HEIGHT = 50


def screen_rect(x, y, w, h):
    """A rect of the scene file (centre from the view's centre, y up) from one on the screen (top
    left, y down)."""
    return "%d %d %d %d" % (round(x + w / 2 - 320), round(568 - (y + h / 2)), max(1, round(w)), max(1, round(h)))


def zone_colour(backdrop):
    """The colour a zone shows over its backdrop, opaque: where it hides what lies under it, it
    looks as it does elsewhere."""
    c = [int(backdrop[k:k + 2], 16) for k in (1, 3, 5)]
    return "#%02x%02x%02xff" % tuple(round(0.75 * v + 0.25 * 255) for v in c)


def named(objects, name):
    return next((o for o in objects if o["name"] == name), None) if name else None


def text_lines(text, width, size):
    """How many lines a text takes in a box of that width at that size: a wide character as wide
    as the size, any other about half of it."""
    lines = 0
    for line in text.split("\n"):
        across = sum(size if unicodedata.east_asian_width(c) in "WF" else size * 0.55 for c in line)
        # Lines break at phrases, not anywhere: some room is lost at each break.
        lines += max(1, math.ceil(across * 1.1 / width))
    return lines


def look_text(look):
    """The fields of a Look component: the caption quoted, the others as the input wrote them; a
    mark the input calls "none" drops the one a thing would take from what it plays on."""
    return " ".join("%s=%s" % (k, quote(v) if k == "caption" else v) for k, v in look.items()
                    if not (k == "mark" and v == NO_MARK))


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
