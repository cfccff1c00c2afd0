#pragma once
#include <string>

// A shell item box of `cells` cells with its two paging arrows, as the shell scene holds them.
inline std::string itemBoxScene(int cells) {
    std::string s = "scene Test/items\nnode Canvas\n  Canvas\n";
    s += "  node アイテムボックス\n    rect -263 -500 1581 100\n    SceneObject\n    manyItemBox\n";
    for (int i = 0; i < cells; ++i) {
        s += "    node cell" + std::to_string(i) + "\n";
        s += "      rect " + std::to_string(-790 + 88 * i) + " 0 80 80\n";
        s += "      ItemBoxCell\n      Image\n      Button\n";
        for (const char* part : {"枠選択状態", "枠通常", "アイテム画像"})
            s += std::string("      node ") + part + "\n        rect stretch\n        Image\n";
    }
    s += "  node アイテム右ボタン\n    rect 290 -500 60 100\n    SceneObject\n    Image\n    Button\n";
    s += "  node アイテム左ボタン\n    rect -290 -500 60 100\n    SceneObject\n    Image\n    Button\n";
    return s;
}
