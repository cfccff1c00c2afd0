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
                 "zone btn off\ntext p line one\\nline two\nclue up_a 3 1 4\ncaption z 外へ\nlook z icon=🚪\nrows input_07 4\n")
        self.assertEqual((s.scene, s.about, s.layout), ("st9", ["A stage."], "1,2,3,4"))
        self.assertEqual(s.places, {"z": "ex_01"})
        self.assertEqual(s.view_objects["ex_ed"], [("picture", "p", True), ("zone", "btn", False)])
        self.assertEqual(s.texts["p"], "line one\nline two")
        self.assertEqual((s.clues["up_a"], s.captions["z"], s.looks["z"]), ("3 1 4", "外へ", {"icon": "🚪"}))
        self.assertEqual(s.rows, {"input_07": 4})

    def test_bad_lines_name_their_place(self):
        cases = [
            ("scene st9\njump x\n", ":2: unknown statement"),
            ("scene st9\npicture p shown\n", "belongs to a view"),
            ("scene st9\nview v\npicture p maybe\n", "needs its state"),
            ("scene st9\nplace z ex_01\n", "place NAME in VIEW"),
            ("scene st9\ncaption z\n", "NAME VALUE"),
            ("scene st9\nrows input_07 many\n", "rows VIEW N"),
            ("scene st9\nrows input_07 0\n", "rows VIEW N"),
            ("about no scene\n", "the scene is not named"),
            # A caption has one form, its own line; a look holds only what a look line can say.
            ("scene st9\nlook z caption=鍵 icon=🔑\n", ':2: a caption is a line of its own: "caption NAME TEXT"'),
            ("scene st9\nlook z icon=🔑 colour=#fff\n", ':2: a look has no field "colour"'),
            ("scene st9\nlook z 🔑\n", ":2: \"look NAME icon=..."),
            ("scene st9\nlook z\n", ":2: \"look NAME icon=..."),
            ("scene st9\ncaption z 外へ\n\ncaption z 出口\n", ":4: caption z is given already at "),
            ("scene st9\nlook z icon=🚪\nlook z color=#fff\n", ":3: look z is given already at "),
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
    """Where the pictures of a view go, and what those without a look of their own show."""

    def scene(self, *objects, given="scene st9\nlayout 20,160,600,720\ncaption up_01_box 箱\n"):
        tables = Placement().tables(*objects)
        lines = scenegen.Scene(tables, read(given)).write("make").splitlines()
        nodes = {}
        name = None
        for line in lines:
            word, _, rest = line.strip().partition(" ")
            if word == "node":
                name = rest
                nodes[name] = {}
            elif name and word in ("rect", "Look"):
                nodes[name][word] = rest
        return nodes

    @staticmethod
    def box(rect):
        x, y, w, h = (float(v) for v in rect.split())
        return x - w / 2, x + w / 2, y - h / 2, y + h / 2  # left, right, bottom, top

    def test_a_picture_lies_at_the_foot_of_its_zone_and_frames_share_a_place(self):
        t = Placement.thing
        nodes = self.scene(t("透明_01_box_itm", "zone"), t("01_box_itm"), t("01_box_ani00"), t("01_box_ani01"),
                           t("透明_01_box_lid", "zone", near="01_box_cl"), t("01_box_cl"))
        title = self.box(nodes["up_01_box_title"]["rect"])
        for name in ("01_box_itm", "01_box_cl", "01_box_ani00", "01_box_ani01"):
            with self.subTest(name=name):
                self.assertLessEqual(self.box(nodes[name]["rect"])[3], title[2])
        for picture, zone in (("01_box_itm", "透明_01_box_itm"), ("01_box_cl", "透明_01_box_lid")):
            with self.subTest(picture=picture):
                p, z = self.box(nodes[picture]["rect"]), self.box(nodes[zone]["rect"])
                self.assertLessEqual(p[3], z[2])  # below the zone, clear of its taps
                self.assertTrue(z[0] <= p[0] and p[1] <= z[1])  # within its width
        self.assertEqual(nodes["01_box_ani00"]["rect"], nodes["01_box_ani01"]["rect"])
        # Without looks: the frames are called what their view is, with their number.
        self.assertEqual(nodes["01_box_ani01"]["Look"], 'caption="箱 (2)"')

    def test_a_picture_shows_its_own_caption_and_what_else_its_zone_shows(self):
        t = Placement.thing
        objects = (t("透明_01_box_itm", "zone"), t("01_box_itm"), t("透明_01_box_lid", "zone", near="01_box_cl"),
                   t("01_box_cl"))
        given = ("scene st9\nlayout 20,160,600,720\ncaption 透明_01_box_itm 鍵\nlook 透明_01_box_itm icon=🔑\n"
                 "caption 透明_01_box_lid 錠\nlook 透明_01_box_lid icon=🔒 mark=▲\n")
        cases = [
            ("", 'caption="鍵" icon=🔑', 'caption="錠" icon=🔒 mark=▲'),
            ("caption 01_box_itm 箱の中の鍵\ncaption 01_box_cl 箱（閉じている）\n",
             'caption="箱の中の鍵" icon=🔑', 'caption="箱（閉じている）" icon=🔒 mark=▲'),
            ("look 01_box_cl icon=📦\n", 'caption="鍵" icon=🔑', 'caption="錠" icon=📦 mark=▲'),
        ]
        for own, item, lid in cases:
            with self.subTest(own=own):
                nodes = self.scene(*objects, given=given + own)
                self.assertEqual((nodes["01_box_itm"]["Look"], nodes["01_box_cl"]["Look"]), (item, lid))

    def test_a_picture_paths_caption_and_look_make_one_look_line(self):
        lines = scenegen.Scene(Placement().tables(), read(
            "scene st9\ncaption Images/Stage/st9/itm_key 鍵\nlook Images/Stage/st9/itm_key icon=🔑\n")).write("make")
        self.assertIn('look Images/Stage/st9/itm_key caption="鍵" icon=🔑', lines.splitlines())


class Refusals(unittest.TestCase):
    """A statement the scene cannot use names its line instead of being dropped."""

    def tables(self):
        t = Placement.thing
        tables = Placement().tables(t("透明_01_box_itm", "zone"), t("01_box_itm"), t("01_box_lid"))
        tables["objects"].append({"kind": "lock view", "name": "input_07", "view": "", "near": "", "role": "lock",
                                  "caption": ""})
        tables["locks"] = [{"view": "input_07", "dials": [], "confirm": "透明_btn_input_07"}]
        return tables

    def test_a_line_about_what_the_scene_does_not_hold_is_refused_with_its_place(self):
        cases = [
            "caption 01_box_itn 鍵", "look 01_box_itn icon=🔑", "clue 01_box_itm 3 1 4", "text 透明_01_box_itm 文",
            "place stray in up_01_box", "over 01_box_itm 透明_01_box_itm", "rows up_01_box 2",
        ]
        for line in cases:
            with self.subTest(line=line):
                with self.assertRaises(scenegen.InputError) as e:
                    scenegen.Scene(self.tables(), read("scene st9\n# a comment\n" + line + "\n"))
                self.assertRegex(str(e.exception), r"\.stage:3: " + re.escape(line.split()[0]) + " ")

    def test_what_the_scene_holds_is_taken(self):
        scenegen.Scene(self.tables(), read(
            "scene st9\ncaption 01_box_itm 鍵\nlook up_01_box icon=📦\nclue up_01_box 3 1 4\ntext 01_box_itm 文\n"
            "place 01_box_itm in up_01_box\nover 01_box_lid 01_box_itm\ncaption Images/x/itm_key 鍵\n"))

    def test_the_documented_example_is_a_valid_input(self):
        t = Placement.thing
        names = [t("透明_ex_01_exit", "zone"), t("ex_01_box_open"), t("ex_01_box_cl"), t("透明_input_07_1", "zone")]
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
