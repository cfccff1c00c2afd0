#pragma once
#include "platform/console/console_frontend.h"

namespace porumea {

// The shell's buttons have the same number over every stage's views, the stage's things the
// numbers after them: 閉じる is 3 wherever it closes something (a close-up, the menu, the hint
// screen, a line of dialogue, a riddle's explanation). An item keeps its number while it moves along the item box's cells.
inline plat::console::ConsoleFrontend::Numbering consoleNumbering() {
    return {{{"HELPボタン", 1},
             {"HELPTESTボタン", 2},
             {"閉じるボタン", 3},
             {"閉じるボタンinメニュー", 3},
             {"閉じるボタンinヒント", 3},
             {"セリフ閉じるボタン", 3},
             {"透明_閉じる3", 3},
             {"アイテム左ボタン", 4},
             {"アイテム右ボタン", 5}},
            {"アイテムボックス"}};
}

}  // namespace porumea
