#pragma once
#include "platform/console/console_frontend.h"

namespace porumea {

// The shell's buttons have the same number over every stage's views, the stage's things the
// numbers after them; an item keeps its number while it moves along the item box's cells.
inline plat::console::ConsoleFrontend::Numbering consoleNumbering() {
    return {{{"HELPボタン", 1}, {"HELPTESTボタン", 2}, {"閉じるボタン", 3}, {"アイテム左ボタン", 4}, {"アイテム右ボタン", 5}},
            {"アイテムボックス"}};
}

}  // namespace porumea
