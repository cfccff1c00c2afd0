#!/usr/bin/env python3
"""Tests of the scene generator's input reading, naming rule and placement."""
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenegen  # noqa: E402


def read(text):
    with tempfile.NamedTemporaryFile("w", suffix=".stage", delete=False, encoding="utf-8") as f:
        f.write(text)
    try:
        return scenegen.StageInput.read(f.name)
    finally:
        os.unlink(f.name)


class Input(unittest.TestCase):
    def test_statements_fill_their_tables(self):
        s = read("scene st9\nabout A stage.\nlayout 1,2,3,4\nplace z in ex_01\nview ex_ed\npicture p shown\n"
                 "zone btn off\ntext p line one\\nline two\nclue up_a 3 1 4\ncaption z 外へ\nlook z icon=🚪\nrows input_07 4\n"
                 "with p z\norder up_a z p\nsize p 48\n")
        self.assertEqual((s.scene, s.about, s.layout), ("st9", ["A stage."], "1,2,3,4"))
        self.assertEqual(s.places, {"z": "ex_01"})
        self.assertEqual(s.view_objects["ex_ed"], [("picture", "p", True), ("zone", "btn", False)])
        self.assertEqual(s.texts["p"], "line one\nline two")
        self.assertEqual((s.clues["up_a"], s.captions["z"], s.looks["z"]), ("3 1 4", "外へ", {"icon": "🚪"}))
        self.assertEqual((s.rows, s.withs, s.orders), ({"input_07": 4}, {"p": "z"}, {"up_a": ["z", "p"]}))
        self.assertEqual(s.sizes, {"p": 48})

    def test_a_text_keeps_its_full_width_spaces(self):
        # A table's lines are indented with full-width spaces; only the spaces between words go.
        s = read("scene st9\nclue up_a \u3000\u3000一　二\\n\u3000三\u3000 \ncaption z  \t\u3000外へ\r\n")
        self.assertEqual(s.clues["up_a"], "\u3000\u3000一　二\n\u3000三\u3000")
        self.assertEqual(s.captions["z"], "\u3000外へ")

    def test_bad_lines_name_their_place(self):
        cases = [
            ("scene st9\njump x\n", ":2: unknown statement"),
            ("scene st9\npicture p shown\n", "belongs to a view"),
            ("scene st9\nview v\npicture p maybe\n", "needs its state"),
            ("scene st9\nplace z ex_01\n", "place NAME in VIEW"),
            ("scene st9\ncaption z\n", "NAME VALUE"),
            ("scene st9\nrows input_07 many\n", "rows VIEW N"),
            ("scene st9\nrows input_07 0\n", "rows VIEW N"),
            ("scene st9\nsize p big\n", "size NAME N"),
            ("scene st9\nsize p\n", "size NAME N"),
            ("about no scene\n", "the scene is not named"),
            # A caption has one form, its own line; a look holds only what a look line can say.
            ("scene st9\nlook z caption=鍵 icon=🔑\n", ':2: a caption is a line of its own: "caption NAME TEXT"'),
            ("scene st9\nlook z icon=🔑 colour=#fff\n", ':2: a look has no field "colour"'),
            ("scene st9\nlook z 🔑\n", ":2: \"look NAME icon=..."),
            ("scene st9\nlook z\n", ":2: \"look NAME icon=..."),
            ("scene st9\ncaption z 外へ\n\ncaption z 出口\n", ":4: caption z is given already at "),
            ("scene st9\nlook z icon=🚪\nlook z color=#fff\n", ":3: look z is given already at "),
            ("scene st9\nwith p\n", ':2: "with PICTURE ZONE" expected'),
            ("scene st9\norder up_a\n", ':2: "order VIEW NAME NAME ..." expected'),
            ("scene st9\nbelow\n", ':2: "below ZONE" expected'),
            ("scene st9\nbelow z y\n", ':2: "below ZONE" expected'),
            ("scene st9\nbelow z\nbelow z\n", ":3: below z is given already at "),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(scenegen.InputError) as e:
                    read(text)
                self.assertIn(message, str(e.exception))


class NamingRule(unittest.TestCase):
    def test_the_longest_view_stem_wins(self):
        views = ["bg_01", "up_01_cen", "up_01_cen_ue", "input_07", "z_itm_pipe"]
        cases = [
            ("透明_bg01_1", "bg_01"), ("bg_01_obj01", "bg_01"), ("01_cen_ani00", "up_01_cen"),
            ("01_cen_ue_cl", "up_01_cen_ue"), ("半透明_input_07_1", "input_07"), ("透明_btn_input_07", "input_07"),
            ("透明_err_red_07", None), ("透明_z_itm_pipe", "z_itm_pipe"), ("01_centre", None), ("txt01", None),
        ]
        for name, view in cases:
            with self.subTest(name=name):
                self.assertEqual(scenegen.naming_rule(name, views), view)


class Placement(unittest.TestCase):
    def tables(self, *objects):
        return {"scene": "st9", "locks": [],
                "objects": [{"kind": "main view", "name": "bg_01", "view": "", "near": "", "role": "main view",
                             "caption": ""},
                            {"kind": "close-up", "name": "up_01_box", "view": "", "near": "", "role": "close-up",
                             "caption": ""}] + list(objects)}

    @staticmethod
    def thing(name, kind="picture", near=""):
        return {"kind": kind, "name": name, "view": "", "near": near, "role": kind, "caption": "", "shown": True}

    def test_a_neighbour_places_what_names_cannot(self):
        s = scenegen.Scene(self.tables(self.thing("透明_lock", "zone", near="01_box_cl"), self.thing("01_box_cl")),
                           read("scene st9\n"))
        self.assertEqual([o["name"] for o in s.contents["up_01_box"]], ["透明_lock", "01_box_cl"])

    def test_an_object_no_rule_places_is_an_error_that_says_what_to_write(self):
        with self.assertRaises(scenegen.InputError) as e:
            scenegen.Scene(self.tables(self.thing("stray")), read("scene st9\n"))
        self.assertIn("place stray in VIEW", str(e.exception))
        with self.assertRaises(scenegen.InputError) as e:
            scenegen.Scene(self.tables(self.thing("stray")), read("scene st9\nplace stray in nowhere\n"))
        self.assertIn("which is no view", str(e.exception))


class Layout(unittest.TestCase):
    """Where the things of a view go, and what each of their pictures shows."""

    GIVEN = "scene st9\nlayout 20,160,600,720\ncaption up_01_box 箱\n"

    def scene(self, *objects, given=GIVEN, **extra):
        tables = Placement().tables(*objects)
        tables.update(extra)
        lines = scenegen.Scene(tables, read(given)).write("make").splitlines()
        nodes = {}
        name = None
        for line in lines:
            word, _, rest = line.strip().partition(" ")
            if word == "node":
                name = rest
                nodes[name] = {"order": len(nodes)}
            elif name and word in ("rect", "Look", "Image", "Text"):
                nodes[name][word] = rest
        return nodes

    @staticmethod
    def box(rect):
        x, y, w, h = (float(v) for v in rect.split())
        return x - w / 2, x + w / 2, y - h / 2, y + h / 2  # left, right, bottom, top

    @staticmethod
    def apart(a, b):
        return a[1] <= b[0] or b[1] <= a[0] or a[3] <= b[2] or b[3] <= a[2]

    def test_a_thing_is_one_tile_its_states_under_its_zones_its_frames_over_them(self):
        t = Placement.thing
        lid = dict(t("透明_01_box_lid", "zone", near="01_box_cl"), pictures=["01_box_cl"])
        nodes = self.scene(
            t("透明_01_box_itm", "zone"), t("01_box_itm"), t("01_box_itm_ani00"), t("01_box_itm_ani01"), lid,
            t("01_box_cl"), t("01_box_open"), t("透明_01_box_pick", "zone"), t("01_box_gem"), t("透明_01_box_guard", "zone"),
            t("01_box_guardsman"), given=self.GIVEN + "caption 01_box_itm 鍵\ncaption 01_box_itm_ani00 鍵が光る\n"
            "caption 01_box_cl 閉じた箱\ncaption 01_box_open 開いた箱\nover 01_box_open 01_box_cl\n"
            "caption 01_box_gem 宝石\ncaption 01_box_guardsman 見張り\nwith 01_box_guardsman 透明_01_box_guard\n",
            states=[["透明_01_box_lid", "透明_01_box_pick"]])
        tiles = [  # (zones, pictures under them, frames over them): one place each
            (["透明_01_box_itm"], ["01_box_itm"], ["01_box_itm_ani00", "01_box_itm_ani01"]),  # by name
            (["透明_01_box_lid", "透明_01_box_pick"], ["01_box_cl", "01_box_open"], []),  # the tables' lid, a later state
            (["透明_01_box_guard"], ["01_box_guardsman"], []),  # the input's with
        ]
        places = set()
        for zones, states, frames in tiles:
            with self.subTest(zones=zones):
                rects = set(nodes[n]["rect"] for n in zones + states + frames)
                self.assertEqual(len(rects), 1)
                places |= rects
                for z in zones:
                    self.assertTrue(all(nodes[p]["order"] < nodes[z]["order"] for p in states))
                    self.assertTrue(all(nodes[p]["order"] > nodes[z]["order"] for p in frames))
        # A picture no zone takes is a thing of its own.
        self.assertNotIn(nodes["01_box_gem"]["rect"], places)
        rects = [self.box(r) for r in places | {nodes["01_box_gem"]["rect"]}]
        self.assertTrue(all(self.apart(a, b) for i, a in enumerate(rects) for b in rects[i + 1:]))

    def test_pictures_drawn_over_each_other_stand_in_their_things_place_in_order(self):
        t = Placement.thing
        zone = dict(t("透明_01_box_lock", "zone"), pictures=["01_box_door"])
        objects = (zone, t("01_box_empty"), t("01_box_carrot"), t("01_box_door"))
        captions = "caption 01_box_empty 空の段\ncaption 01_box_carrot にんじん\ncaption 01_box_door 閉じた扉\n"
        cases = [  # the over lines, and the pictures from the foot up
            ("over 01_box_carrot 01_box_empty\nover 01_box_empty 01_box_door\n",
             ["01_box_door", "01_box_empty", "01_box_carrot"]),
            # The door over the carrot over the empty shelf, whichever name sorts first.
            ("over 01_box_door 01_box_carrot\nover 01_box_carrot 01_box_empty\nwith 01_box_empty 透明_01_box_lock\n",
             ["01_box_empty", "01_box_carrot", "01_box_door"]),
        ]
        for overs, stack in cases:
            with self.subTest(overs=overs):
                nodes = self.scene(*objects, given=self.GIVEN + captions + overs)
                self.assertEqual({nodes[n]["rect"] for n in stack}, {nodes["透明_01_box_lock"]["rect"]})
                self.assertEqual(sorted(stack, key=lambda n: nodes[n]["order"]), stack)
                self.assertTrue(all(nodes[n]["order"] < nodes["透明_01_box_lock"]["order"] for n in stack))

    def test_a_zone_named_like_a_frame_keeps_its_pictures_under_it(self):
        t = Placement.thing
        objects = (t("透明_01_box_s_ani02", "zone"), t("01_box_s_ani02_cut"), t("01_box_s_ani02_ani00"),
                   t("01_box_s_ani00"))
        given = (self.GIVEN + "caption 透明_01_box_s_ani02 縄\ncaption 01_box_s_ani02_cut 切れた縄\n"
                 "caption 01_box_s_ani00 縄を切る\nwith 01_box_s_ani00 透明_01_box_s_ani02\n")
        nodes = self.scene(*objects, given=given)
        zone = nodes["透明_01_box_s_ani02"]
        self.assertEqual({nodes[n]["rect"] for n in ("01_box_s_ani02_cut", "01_box_s_ani02_ani00", "01_box_s_ani00")},
                         {zone["rect"]})
        # What follows the zone's name tells a frame: "_cut" is what the thing shows, under the zone.
        self.assertLess(nodes["01_box_s_ani02_cut"]["order"], zone["order"])
        self.assertGreater(nodes["01_box_s_ani02_ani00"]["order"], zone["order"])
        self.assertGreater(nodes["01_box_s_ani00"]["order"], zone["order"])

    def test_a_frame_that_stays_as_a_uses_end_lies_under_the_zone_that_comes_on_with_it(self):
        t = Placement.thing
        objects = (t("透明_01_box_cover", "zone"), t("透明_01_box_cover_2", "zone"), t("01_box_cover_ani00"),
                   t("01_box_cover_ani01"))
        given = (self.GIVEN + "caption 01_box_cover_ani00 カバーが外れる\ncaption 01_box_cover_ani01 外れたカバー\n"
                 "caption 透明_01_box_cover_2 コード\n")
        cases = [  # what the replay shows and switches on together, and the frames then under the zones
            ([], []),
            ([["01_box_cover_ani01", "透明_01_box_cover_2"]], ["01_box_cover_ani01"]),
            ([["01_box_cover_ani01", "透明_bg_01_door"]], []),  # a zone of another thing
        ]
        for finals, under in cases:
            with self.subTest(finals=finals):
                nodes = self.scene(*objects, given=given, states=[["透明_01_box_cover", "透明_01_box_cover_2"]],
                                   finals=finals)
                zones = [nodes[z]["order"] for z in ("透明_01_box_cover", "透明_01_box_cover_2")]
                for f in ("01_box_cover_ani00", "01_box_cover_ani01"):
                    self.assertEqual(nodes[f]["rect"], nodes["透明_01_box_cover"]["rect"])
                    self.assertEqual(nodes[f]["order"] < min(zones), f in under, f)
                    self.assertEqual(nodes[f]["order"] > max(zones), f not in under, f)

    def test_zones_the_input_calls_one_thing_share_its_place(self):
        t = Placement.thing
        objects = [t("透明_01_box_gap", "zone"), t("透明_01_box_stones", "zone"), t("01_box_stones_none"),
                   t("透明_01_box_key", "zone")]
        objects[1]["shown"] = objects[1]["tappable"] = False
        given = self.GIVEN + "caption 01_box_stones_none 石はない\n"
        apart = self.scene(*objects, given=given)
        self.assertNotEqual(apart["透明_01_box_gap"]["rect"], apart["透明_01_box_stones"]["rect"])
        nodes = self.scene(*objects, given=given + "same 透明_01_box_stones 透明_01_box_gap\n")
        self.assertEqual({nodes[n]["rect"] for n in ("透明_01_box_gap", "透明_01_box_stones", "01_box_stones_none")},
                         {nodes["透明_01_box_gap"]["rect"]})
        self.assertNotEqual(nodes["透明_01_box_key"]["rect"], nodes["透明_01_box_gap"]["rect"])
        # The live gap hides what the stones' place shows once they are gone.
        self.assertNotEqual(nodes["透明_01_box_gap"]["Image"], "color=" + scenegen.ZONE_COLOUR)

    def test_a_picture_says_only_its_own_words_and_shows_its_zones_icon(self):
        t = Placement.thing
        objects = (t("透明_01_box_lid", "zone", near="01_box_cl"), t("01_box_cl"), t("01_box_cl_ani00"),
                   t("01_box_cl_ani01"), t("01_box_lonely"), t("01_box_lonely_ani00"))
        given = (self.GIVEN + "caption 透明_01_box_lid 錠\nlook 透明_01_box_lid icon=🔒 mark=▲\n"
                 "caption 01_box_cl_ani01 錠が開く\ncaption 01_box_lonely_ani00 ひとりで動く\n")
        cases = [  # the lid's own lines, and what the lid, its frames and a lone animation show
            ("", None, 'caption="錠" icon=🔒 mark=▲', 'caption="錠が開く" icon=🔒 mark=▲'),
            ("caption 01_box_cl 閉じた箱\n", 'icon=🔒 mark=▲ caption="閉じた箱"', 'caption="錠" icon=🔒 mark=▲',
             'caption="錠が開く" icon=🔒 mark=▲'),
            ("caption 01_box_cl 閉じた箱\nlook 01_box_cl icon=📦\n", 'icon=📦 mark=▲ caption="閉じた箱"',
             'caption="錠" icon=🔒 mark=▲', 'caption="錠が開く" icon=🔒 mark=▲'),
            # A board over the lock is no lock: it drops the lock's mark; a frame can too.
            ("caption 01_box_cl 閉じた箱\nlook 01_box_cl icon=📦 mark=none\nlook 01_box_cl_ani01 mark=none\n",
             'icon=📦 caption="閉じた箱"', 'caption="錠" icon=🔒 mark=▲', 'caption="錠が開く" icon=🔒'),
        ]
        for own, lid, frame0, frame1 in cases:
            with self.subTest(own=own):
                nodes = self.scene(*objects, given=given + own)
                self.assertEqual([nodes[n].get("Look") for n in ("01_box_cl", "01_box_cl_ani00", "01_box_cl_ani01")],
                                 [lid, frame0, frame1])
                # A frame is called what its thing is; where that says nothing, it is not drawn.
                self.assertEqual(nodes["01_box_lonely"].get("Look"), None)
                self.assertEqual(nodes["01_box_lonely"]["rect"], "0 0 1 1")
                self.assertEqual(nodes["01_box_lonely_ani00"]["Look"], 'caption="ひとりで動く"')
                # The live lock hides the lid under it only where the lid is drawn.
                opaque = nodes["透明_01_box_lid"]["Image"] != "color=" + scenegen.ZONE_COLOUR
                self.assertEqual(opaque, lid is not None)

    def test_a_zone_the_input_calls_below_says_so_in_its_look(self):
        t = Placement.thing
        objects = (t("透明_01_box_hole", "zone"), t("01_box_hole_dug"), t("透明_01_box_lid", "zone"), t("01_box_lid_cl"))
        given = (self.GIVEN + "caption 透明_01_box_hole 穴\nlook 透明_01_box_hole icon=🕳️\ncaption 01_box_hole_dug 掘った穴\n"
                 "caption 透明_01_box_lid ふた\ncaption 01_box_lid_cl 閉じたふた\n")
        cases = [  # the input's below lines, and the looks of the hole's and the lid's zones
            ("", 'caption="穴" icon=🕳️', None),
            ("below 透明_01_box_hole\n", 'caption="穴" icon=🕳️ below=true', None),
            # A zone with only a caption takes a look to say it, its caption in it.
            ("below 透明_01_box_lid\n", 'caption="穴" icon=🕳️', 'caption="ふた" below=true'),
        ]
        for below, hole, lid in cases:
            with self.subTest(below=below):
                nodes = self.scene(*objects, given=given + below)
                self.assertEqual((nodes["透明_01_box_hole"].get("Look"), nodes["透明_01_box_lid"].get("Look")), (hole, lid))
                # The pictures are written as they were: under the zone, in its place.
                self.assertEqual(nodes["01_box_hole_dug"]["rect"], nodes["透明_01_box_hole"]["rect"])
                self.assertLess(nodes["01_box_hole_dug"]["order"], nodes["透明_01_box_hole"]["order"])

    def test_a_things_place_does_not_depend_on_what_is_on(self):
        t = Placement.thing
        objects = [t("透明_01_box_itm", "zone"), t("01_box_itm"), t("01_box_itm_ani00"), t("透明_01_box_a", "zone"),
                   t("透明_01_box_a_2", "zone"), t("01_box_a_cl"), t("透明_01_box_b", "zone"), t("01_box_b"),
                   t("移動_01_box_c", "zone")]
        given = self.GIVEN + "caption 01_box_itm 鍵\ncaption 01_box_a_cl 扉\ncaption 01_box_b 棚\ncaption 01_box_itm_ani00 鍵\n"

        def rects(flags):
            for o, (shown, on) in zip(objects, flags):
                o["shown"] = shown
                if o["kind"] == "zone":
                    o["tappable"] = on
            nodes = self.scene(*objects, given=given, states=[["透明_01_box_a", "透明_01_box_a_2"]])
            return {n: nodes[n]["rect"] for n in nodes if n in set(o["name"] for o in objects)}
        first = rects([(True, True)] * len(objects))
        for k in range(len(objects)):
            flags = [(True, True)] * len(objects)
            flags[k] = (False, False)
            with self.subTest(off=objects[k]["name"]):
                self.assertEqual(rects(flags), first)
        self.assertEqual(first["透明_01_box_a"], first["透明_01_box_a_2"])

    def test_the_input_puts_things_where_the_room_has_them(self):
        t = Placement.thing
        objects = [t("透明_01_box_right", "zone"), t("透明_01_box_top", "zone"), t("透明_01_box_left", "zone"),
                   t("01_box_left_cl")]
        given = self.GIVEN + "caption 01_box_left_cl 閉じた扉\n"
        cases = [  # the order lines, and the zones in reading order (left to right, then down)
            ("", ["透明_01_box_right", "透明_01_box_top", "透明_01_box_left"]),
            ("order up_01_box 透明_01_box_left 透明_01_box_right\n",
             ["透明_01_box_left", "透明_01_box_right", "透明_01_box_top"]),
            ("order up_01_box 01_box_left_cl 透明_01_box_top\n",  # a thing named by its picture
             ["透明_01_box_left", "透明_01_box_top", "透明_01_box_right"]),
        ]
        for order, reading in cases:
            with self.subTest(order=order):
                nodes = self.scene(*objects, given=given + order)
                places = [self.box(nodes[n]["rect"]) for n in reading]
                # Each tile lies below the one before it, or level with it and to its right.
                for a, b in zip(places, places[1:]):
                    self.assertTrue(b[3] <= a[2] or (b[2] == a[2] and b[0] >= a[1]), (a, b))

    def test_a_views_words_stand_apart_from_its_tiles(self):
        t = Placement.thing
        objects = [t("透明_01_box_%d" % k, "zone") for k in range(9)] + [t("01_box_page"), t("透明_01_box_next", "zone")]
        given = self.GIVEN + "clue up_01_box 箱の底に「3 1 4」\ntext 01_box_page 一ページ目\n"
        nodes = self.scene(*objects, given=given)
        words = ["up_01_box_title", "up_01_box_clue", "01_box_page"]
        tiles = [o["name"] for o in objects if o["kind"] == "zone"]
        boxes = {n: self.box(nodes[n]["rect"]) for n in words + tiles}
        for i, a in enumerate(words + tiles):
            for b in (words + tiles)[i + 1:]:
                with self.subTest(a=a, b=b):
                    self.assertTrue(self.apart(boxes[a], boxes[b]))
        # Below the shell's buttons at the top (to screen y 140) and above its item box (from 900).
        for n, (left, right, bottom, top) in boxes.items():
            with self.subTest(n=n):
                self.assertTrue(-320 <= left and right <= 320 and 568 - top >= 140 and 568 - bottom <= 900)

    def test_a_text_clue_or_label_is_set_in_its_own_size_where_the_input_gives_one(self):
        t = Placement.thing
        given = (self.GIVEN + "clue up_01_box 箱の底に「3 1 4」\ntext 01_box_page ⚄ ⚁ ⚀\n"
                 "caption 透明_01_box_next ⚀\n")
        for sizes, page, clue, label in (
                ("", 'text="⚄ ⚁ ⚀"', 'text="箱の底に「3 1 4」"', 'text="⚀"'),
                ("size 01_box_page 48\nsize up_01_box 36\nsize 透明_01_box_next 90\n", 'text="⚄ ⚁ ⚀" size=48',
                 'text="箱の底に「3 1 4」" size=36', 'text="⚀" size=90')):
            with self.subTest(sizes=sizes):
                nodes = self.scene(t("01_box_page"), t("透明_01_box_next", "zone"), given=given + sizes)
                self.assertEqual((nodes["01_box_page_text"]["Text"], nodes["up_01_box_clue"]["Text"],
                                  nodes["透明_01_box_next_label"]["Text"]), (page, clue, label))

    def test_a_clue_takes_the_room_its_lines_need(self):
        t = Placement.thing
        objects = [t("透明_01_box_%d" % k, "zone") for k in range(6)]
        long_line = "上へ2回・下へ1回・上へ3回・下へ4回・上へ3回・下へ1回・上へ2回・下へ1回"
        cases = [  # the clue, and the least and most height it may take
            ("3 1 4", 40, 60),
            ("一行目\\n二行目", 80, 100),
            ("一\\n二\\n三\\n四\\n五", 190, 220),  # more than the old strip of 120
            (long_line, 80, 130),  # one line in the input, wrapped in the window
        ]
        for clue, least, most in cases:
            with self.subTest(clue=clue):
                nodes = self.scene(*objects, given=self.GIVEN + "clue up_01_box " + clue + "\n")
                left, right, bottom, top = self.box(nodes["up_01_box_clue"]["rect"])
                self.assertTrue(least <= top - bottom <= most, top - bottom)
                self.assertTrue(568 - bottom <= 900)
                for z in objects:
                    self.assertTrue(self.apart(self.box(nodes[z["name"]]["rect"]), (left, right, bottom, top)), z["name"])

    def test_a_game_over_covers_its_view_and_says_so(self):
        t = Placement.thing
        over = dict(t("透明_ゲームオーバー_1", "zone"), role="game over")
        for own, look in (("", 'caption="ゲームオーバー（タップで続ける）" icon=💀'),
                          ("caption 透明_ゲームオーバー_1 つかまった\n", 'caption="つかまった" icon=💀')):
            with self.subTest(own=own):
                nodes = self.scene(over, t("透明_01_box_1", "zone"), t("01_box_1_cl"),
                                   given=self.GIVEN + "place 透明_ゲームオーバー_1 in up_01_box\n" + own)
                zone = nodes["透明_ゲームオーバー_1"]
                self.assertEqual(zone["rect"], "stretch")
                self.assertEqual(nodes["透明_ゲームオーバー_1_label"]["Look"], look)
                self.assertEqual([n for n in nodes if nodes[n]["order"] > zone["order"]], ["透明_ゲームオーバー_1_label"])
                # What it says is read above the shell's item box, clear of the bottom of the screen.
                left, right, bottom, top = self.box(nodes["透明_ゲームオーバー_1_label"]["rect"])
                self.assertTrue(568 - top >= 140 and 568 - bottom <= 900)

    def test_a_move_arrow_names_where_it_leads(self):
        t = Placement.thing
        cases = [("→", "", '"箱 →"'), ("←", "", '"← 箱"'), ("戻る", "", '"箱へ"'),
                 ("→", "caption 移動_bg_01_右 奥へ\n", '"奥へ"')]
        for arrow, own, label in cases:
            with self.subTest(arrow=arrow, own=own):
                move = dict(t("移動_bg_01_右", "zone"), caption=arrow)
                nodes = self.scene(move, given=self.GIVEN + own, moves={"移動_bg_01_右": "up_01_box"})
                self.assertEqual(nodes["移動_bg_01_右_label"]["Text"], "text=" + label)

    def lock_nodes(self, zones_per_button, given=GIVEN):
        """A button lock's view with one button per entry, each with that many zones."""
        t = Placement.thing
        objects, buttons = [{"kind": "lock view", "name": "input_k", "view": "", "near": "", "role": "lock",
                             "caption": ""}], []
        for k, count in enumerate(zones_per_button, 1):
            zones = ["透明_input_k_%d" % k] + ["透明_input_k_%d_%d" % (k, j) for j in range(2, count + 1)]
            buttons.append({"flash": "半透明_input_k_%d" % k, "zones": zones})
            objects += [dict(t(z, "zone"), view="input_k", caption=str(k)) for z in zones]
            objects.append(dict(t("半透明_input_k_%d" % k), view="input_k"))
        objects.append(dict(t("透明_err_red_k"), view="input_k"))
        return self.scene(*objects, given=given, locks=[{"view": "input_k", "buttons": buttons, "error": "透明_err_red_k",
                                                         "entered": "input_k_entered"}])

    def test_a_locks_entry_line_stands_clear_of_its_buttons_and_clue(self):
        for count, clue in ((2, ""), (7, ""), (7, "clue input_k 赤・青のボタン\n")):
            with self.subTest(buttons=count, clue=clue):
                nodes = self.lock_nodes([1] * count, given=self.GIVEN + clue)
                line = nodes["input_k_entered"]
                self.assertNotIn("Text text", line)  # empty until the lock writes it
                parts = ["input_k_title", "透明_err_red_k"] + ["透明_input_k_%d" % k for k in range(1, count + 1)]
                parts += ["input_k_clue"] if clue else []
                for p in parts:
                    self.assertTrue(self.apart(self.box(line["rect"]), self.box(nodes[p]["rect"])), p)
                left, right, bottom, top = self.box(line["rect"])
                self.assertTrue(right - left >= 300 and 568 - top >= 140 and 568 - bottom <= 900)

    def test_a_locks_buttons_stand_in_centred_rows(self):
        for count in (1, 2, 4, 6):
            with self.subTest(buttons=count):
                nodes = self.lock_nodes([1] * count)
                boxes = [self.box(nodes["透明_input_k_%d" % k]["rect"]) for k in range(1, count + 1)]
                for row in (boxes[:4], boxes[4:]):
                    if row:
                        self.assertAlmostEqual(row[0][0] + row[-1][1], 0, delta=1)  # left and right edges
                        self.assertEqual(len(set(b[2] for b in row)), 1)
                self.assertTrue(all(self.apart(a, b) for i, a in enumerate(boxes) for b in boxes[i + 1:]))

    def test_a_buttons_further_zones_lie_in_its_tile_and_draw_nothing(self):
        nodes = self.lock_nodes([3, 1])
        button = nodes["透明_input_k_1"]
        left, right, bottom, top = self.box(button["rect"])
        self.assertEqual(nodes["透明_input_k_1_label"]["Text"], 'text="1"')
        extras = ["透明_input_k_1_2", "透明_input_k_1_3"]
        for z in extras:
            with self.subTest(zone=z):
                l, r, b, t = self.box(nodes[z]["rect"])
                self.assertTrue(left <= l and r <= right and bottom <= b and t <= top)
                self.assertEqual(nodes[z]["Image"], "color=" + scenegen.CLEAR)
                self.assertNotIn(z + "_label", nodes)
                self.assertNotIn("Look", nodes[z])
                # Over the first zone, each takes the taps at its own place, but not at the
                # button's middle, where its caption is.
                self.assertGreater(nodes[z]["order"], button["order"])
                self.assertFalse(l <= (left + right) / 2 <= r and b <= (bottom + top) / 2 <= t)
        self.assertTrue(self.apart(self.box(nodes[extras[0]]["rect"]), self.box(nodes[extras[1]]["rect"])))
        self.assertTrue(self.apart(self.box(button["rect"]), self.box(nodes["透明_input_k_2"]["rect"])))

    def test_an_item_close_up_shows_the_item_and_its_combine_action(self):
        t = Placement.thing
        item = {"kind": "item view", "name": "z_itm_key", "view": "", "near": "", "role": "item", "caption": "",
                "pictures": ["Images/Stage/st9/itm_key"]}
        combine = dict(t("透明_z_itm_key", "zone"), role="combination", caption="組み合わせる")
        given = self.GIVEN + "caption Images/Stage/st9/itm_key 鍵\nlook Images/Stage/st9/itm_key icon=🔑\n"
        cases = [  # what the close-up holds besides the item, and the input's further lines
            ((), ""), ((combine,), ""), ((combine, t("z_itm_key_ani00")), "caption z_itm_key_ani00 鍵が光る\n"),
            ((combine,), "caption z_itm_key 古い鍵\n"),  # the item view's own caption names the item
        ]
        for more, own in cases:
            with self.subTest(more=[o["name"] for o in more], own=own):
                nodes = self.scene(item, *more, given=given + own)
                shown = nodes["z_itm_key_item"]
                self.assertEqual(shown["Image"], "picture=Images/Stage/st9/itm_key")
                self.assertEqual(shown["Look"], 'caption="%s"' % ("古い鍵" if "z_itm_key 古い鍵" in own else "鍵"))
                left, right, bottom, top = self.box(shown["rect"])
                self.assertTrue(right - left >= 300 and top - bottom >= 240, shown["rect"])
                self.assertEqual(nodes["z_itm_key_title"]["Text"], 'text="アイテム"')
                parts = ["z_itm_key_title", "z_itm_key_item"]
                if combine in more:
                    # Read as the menu's how-to names the action, below the item, never over it.
                    self.assertEqual(nodes["透明_z_itm_key_label"]["Text"], 'text="組み合わせる"')
                    parts.append("透明_z_itm_key")
                boxes = [self.box(nodes[n]["rect"]) for n in parts]
                self.assertTrue(all(self.apart(a, b) for i, a in enumerate(boxes) for b in boxes[i + 1:]))
                for left, right, bottom, top in boxes:
                    self.assertTrue(-320 <= left and right <= 320 and 568 - top >= 140 and 568 - bottom <= 900)
                if len(more) > 1:
                    # The frames of its use play in the item's place, over it, with the item's icon.
                    self.assertEqual(nodes["z_itm_key_ani00"]["rect"], shown["rect"])
                    self.assertGreater(nodes["z_itm_key_ani00"]["order"], shown["order"])
                    self.assertEqual(nodes["z_itm_key_ani00"]["Look"], 'icon=🔑 caption="鍵が光る"')

    def test_a_picture_paths_caption_and_look_make_one_look_line(self):
        lines = scenegen.Scene(Placement().tables(), read(
            "scene st9\ncaption Images/Stage/st9/itm_key 鍵\nlook Images/Stage/st9/itm_key icon=🔑\n")).write("make")
        self.assertIn('look Images/Stage/st9/itm_key caption="鍵" icon=🔑', lines.splitlines())


class Refusals(unittest.TestCase):
    """A statement the scene cannot use names its line instead of being dropped."""

    def tables(self):
        t = Placement.thing
        tables = Placement().tables(t("透明_01_box_itm", "zone"), t("01_box_itm"), t("01_box_lid"),
                                    t("透明_bg_01_door", "zone"))
        tables["objects"].append({"kind": "lock view", "name": "input_07", "view": "", "near": "", "role": "lock",
                                  "caption": ""})
        tables["locks"] = [{"view": "input_07", "dials": [], "confirm": "透明_btn_input_07"}]
        return tables

    def test_a_line_about_what_the_scene_does_not_hold_is_refused_with_its_place(self):
        cases = [
            "caption 01_box_itn 鍵", "look 01_box_itn icon=🔑", "clue 01_box_itm 3 1 4", "text 透明_01_box_itm 文",
            "place stray in up_01_box", "over 01_box_itm 透明_01_box_itm", "rows up_01_box 2",
            "with 01_box_itm 01_box_lid", "order up_01_box 透明_01_box_itm 01_box_itn", "order 01_box_itm 透明_01_box_itm",
            "same 透明_01_box_itm 01_box_itm", "same 透明_01_box_itm 透明_01_box_itm", "same 透明_01_box_itm 透明_bg_01_door",
            "size 01_box_itm 48", "size up_01_box 36", "below 01_box_itm", "below 透明_01_box_itn",
        ]
        for line in cases:
            with self.subTest(line=line):
                with self.assertRaises(scenegen.InputError) as e:
                    scenegen.Scene(self.tables(), read("scene st9\n# a comment\n" + line + "\n"))
                self.assertRegex(str(e.exception), r"\.stage:3: " + re.escape(line.split()[0]) + " ")

    def test_a_combination_zone_reads_as_the_how_to_names_it(self):
        tables = self.tables()
        tables["objects"].append(dict(Placement.thing("透明_z_itm_key", "zone"), role="combination", caption="組み合わせる",
                                      view="z_itm_key"))
        tables["objects"].append({"kind": "item view", "name": "z_itm_key", "view": "", "near": "", "role": "item",
                                  "caption": ""})
        for line in ("caption 透明_z_itm_key 鍵", "look 透明_z_itm_key icon=🔑"):
            with self.subTest(line=line):
                with self.assertRaises(scenegen.InputError) as e:
                    scenegen.Scene(tables, read("scene st9\n" + line + "\n"))
                self.assertRegex(str(e.exception), r"\.stage:2: .*組み合わせる")

    def test_pictures_drawn_over_each_other_in_a_ring_are_refused(self):
        with self.assertRaises(scenegen.InputError) as e:
            scenegen.Scene(self.tables(), read("scene st9\nover 01_box_itm 01_box_lid\nover 01_box_lid 01_box_itm\n"))
        self.assertRegex(str(e.exception), r"\.stage:[23]: over .* drawn over it in turn")

    def test_what_the_scene_holds_is_taken(self):
        scenegen.Scene(self.tables(), read(
            "scene st9\ncaption 01_box_itm 鍵\nlook up_01_box icon=📦\nclue up_01_box 3 1 4\ntext 01_box_itm 文\n"
            "place 01_box_itm in up_01_box\nover 01_box_lid 01_box_itm\ncaption Images/x/itm_key 鍵\n"
            "with 01_box_itm 透明_01_box_itm\norder up_01_box 01_box_lid 透明_01_box_itm\n"))

    def test_the_documented_example_is_a_valid_input(self):
        t = Placement.thing
        names = [t("透明_ex_01_exit", "zone"), t("ex_01_box_open"), t("ex_01_box_cl"), t("透明_input_07_1", "zone"),
                 t("ex_01_guard"), t("透明_ex_01_guard", "zone"), t("透明_ex_01_gap", "zone"), t("透明_ex_01_stones", "zone")]
        tables = {"scene": "st9", "objects": [
            {"kind": "main view", "name": "ex_01", "view": "", "near": "", "role": "main view", "caption": ""},
            {"kind": "close-up", "name": "up_ex_01_box", "view": "", "near": "", "role": "close-up", "caption": ""},
            {"kind": "lock view", "name": "input_07", "view": "", "near": "", "role": "lock", "caption": ""},
            {"kind": "item view", "name": "z_itm_key", "view": "", "near": "", "role": "item", "caption": ""},
        ] + names, "locks": [{"view": "input_07", "dials": [{"zone": "透明_input_07_1", "faces": []}]}]}
        given = scenegen.StageInput.read(os.path.join(os.path.dirname(os.path.abspath(__file__)), "example.stage"))
        scenegen.Scene(tables, given).write("make")


if __name__ == "__main__":
    unittest.main()
