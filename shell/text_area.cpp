/*
 * Finds its text component in awake() and keeps it by weak pointer, so a later write to a missing
 * one ends in a log line and a read gives an empty string.
 */
#include "shell/text_area.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

void TextArea::awake() {
    std::vector<plat::Text*> texts;
    node().getComponentsInChildren(texts);
    if (texts.empty()) {
        plat::Log::error("エラー：テキストエリアの子にTextがありません");
        return;
    }
    // Several texts are reported but not refused; the first one found is used.
    if (texts.size() > 1) plat::Log::error("エラー：テキストエリアの子に複数のTextがあります");
    textbody = texts.front();
}

void TextArea::settext(const std::string& str) {
    plat::Text* t = textbody.get();
    if (!t) {
        plat::Log::error("テキストエリアの子にTextがありません");
        return;
    }
    t->text = str;
}

TextArea* TextArea::Find(std::string_view objname) {
    plat::Engine* e = plat::Engine::current();
    if (!e) return nullptr;
    plat::Node* n = e->scenes().findActive(objname);
    return n ? n->getComponent<TextArea>() : nullptr;
}

std::string TextArea::shownText() const {
    const plat::Text* t = textbody.get();
    return t ? t->text : std::string();
}
