/*
 * Shows one full-screen panel of a set at a time by moving its node to the origin, and hides it by
 * putting the node back where it started. Panels enter their set's map by name in awake(), and
 * later shows look them up there. Each show records the old and new names before the virtual
 * _show(), which hides the one and places the other. The front set puts a stack of names over this
 * and shows the name below again when the top one closes.
 */
#include "framework/views.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::quorbel::adv {
namespace {

// Null when no engine is current, so both Find functions then answer null instead of failing.
plat::Node* activeNode(std::string_view name) {
    plat::Engine* e = plat::Engine::current();
    return e ? e->scenes().findActive(name) : nullptr;
}

}  // namespace

void GameView::configure(plat::Fields& f) {
    動的な画面サイズ = f.boolean("動的な画面サイズ", 動的な画面サイズ);
    管理Views名 = f.str("管理Views名", 管理Views名);
    const std::string o = f.str("縦横", "縦");
    if (o == "縦" || o == "0") 縦横 = 画面向き::縦;
    else if (o == "横" || o == "1") 縦横 = 画面向き::横;
    else f.fail("縦横: expected 縦 or 横, got \"" + o + "\"");
}

void GameView::awake() {
    myRectTransform = &node().rect;
    // Must be read before the first show(), because hide() returns the panel to this point.
    firstpos = {node().rect.x, node().rect.y, 0};
    GameViews* set = nullptr;
    if (!管理Views名.empty()) {
        set = GameViews::Find(管理Views名);
        if (!set) {
            plat::Log::error("GameViewの登録中にエラー。GameViewsの名前が不正です");
            return;
        }
    } else {
        plat::Node* parent = node().parent();
        set = parent ? parent->getComponent<GameViews>() : nullptr;
        if (!set) {
            plat::Log::error("管理Views名が未指定のGameViewのParentにGameViewsが存在しません。name=" + name());
            return;
        }
    }
    set->regist(name(), this);
}

void GameView::show() {
    node().rect.x = 0;
    node().rect.y = 0;
}

void GameView::hide() {
    node().rect.x = firstpos.x;
    node().rect.y = firstpos.y;
}

namespace {
std::vector<GameViews*>& liveViewSets() {
    // Built on first use, so it exists even for a set constructed during static initialisation.
    static std::vector<GameViews*> sets;
    return sets;
}
}  // namespace

GameViews::GameViews() { liveViewSets().push_back(this); }

GameViews::~GameViews() {
    auto& sets = liveViewSets();
    // The constructor adds each set exactly once and sets cannot be copied, so the search finds
    // this one; erasing end() would be undefined.
    sets.erase(std::find(sets.begin(), sets.end(), this));
}

const std::vector<GameViews*>& GameViews::all() { return liveViewSets(); }

GameViews* GameViews::Find(std::string_view objname) {
    plat::Node* n = activeNode(objname);
    return n ? n->getComponent<GameViews>() : nullptr;
}

void GameViews::regist(const std::string& name, GameView* g) {
    auto it = views.find(name);
    // A view that died (its scene was unloaded) no longer holds its name.
    if (it != views.end() && it->second) {
        plat::Log::error("同一名のGameViewを登録しようとしました。name=" + name);
        return;
    }
    // A dead entry still occupies the key, and a plain insert would leave it in place.
    views.insert_or_assign(name, plat::Weak<GameView>(g));
}

bool GameViews::registered(std::string_view name) const {
    auto it = views.find(name);
    return it != views.end() && it->second;
}

void GameViews::show(const std::string& requested, bool force) {
    // A copy: the caller may pass one of the names this show rewrites.
    const std::string name = requested;
    // Showing the current view again does nothing: no panel moves and neither handler runs.
    if (name == 現在のview名) return;
    if (!registered(name)) {
        plat::Log::info("存在しないGameViewを呼びました name=" + name);
        return;
    }
    // With the order {a, b, c}, showing "b" sets the position to 1. A registered view outside the
    // list is still shown; the position stays, or becomes 0 with force.
    if (!順番.empty()) {
        auto it = std::find(順番.begin(), 順番.end(), name);
        if (it != 順番.end()) 現在の順番 = static_cast<int>(it - 順番.begin());
        else if (force) 現在の順番 = 0;
        else plat::Log::info("順番中に存在しないViewを呼びましていますよ？ name=" + name);
    }
    前回のview名 = 現在のview名;
    現在のview名 = name;
    _show();
}

void GameViews::hidePrevious() {
    auto it = views.find(前回のview名);
    if (it != views.end())
        if (GameView* v = it->second.get()) v->hide();
    // Runs even if no panel was found, so the first show can report an empty name.
    if (onHide) onHide(前回のview名);
}

void GameViews::_show() {
    // Hiding comes first because both names may be the same, as when showNext() steps through a
    // list of one; the reverse order would leave that panel off screen.
    hidePrevious();
    auto it = views.find(現在のview名);
    if (it != views.end())
        if (GameView* v = it->second.get()) v->show();
    if (onShow) onShow(現在のview名);
}

void GameViews::hide() {
    前回のview名 = 現在のview名;
    // Clearing the name lets the same view be shown again past the early return in show(). The
    // position is kept, so showNext() goes on from there.
    現在のview名 = "";
    hidePrevious();
}

// Takes the position from the caller instead of searching for the name, so a name listed twice
// works: in {a, b, a}, next from 1 reaches 2, not 0.
void GameViews::moveTo(int position, const std::string& name) {
    if (!registered(name)) {
        plat::Log::info("存在しないGameViewを呼びました name=" + name);
        return;
    }
    現在の順番 = position;
    前回のview名 = 現在のview名;
    現在のview名 = name;
    _show();
}

void GameViews::showNext() {
    if (順番.empty()) {
        plat::Log::info("順序が指定されていません");
        return;
    }
    const int size = static_cast<int>(順番.size());
    // With three names, position 1 gives 2, while 2 wraps to 0.
    const int next = (現在の順番 < 0 || 現在の順番 + 1 >= size) ? 0 : 現在の順番 + 1;
    const std::string name = 順番[next];
    moveTo(next, name);
}

void GameViews::showBefore() {
    if (順番.empty()) {
        plat::Log::info("順序が指定されていません");
        return;
    }
    const int size = static_cast<int>(順番.size());
    // With three names, position 2 gives 1, while 0 wraps to 2.
    const int before = (現在の順番 <= 0 || 現在の順番 > size) ? size - 1 : 現在の順番 - 1;
    const std::string name = 順番[before];
    moveTo(before, name);
}

void GameViews::show(int num) {
    if (num == 現在の順番) return;
    if (num < 0 || num >= static_cast<int>(順番.size())) {
        plat::Log::info("指定した番号が不正です num=" + std::to_string(num));
        return;
    }
    const std::string name = 順番[num];
    moveTo(num, name);
}

void GameViews::set表示中のView名(const std::string& s) {
    前回のview名 = 現在のview名;
    現在のview名 = s;
}

GameViewsForFront* GameViewsForFront::Find(std::string_view objname) {
    plat::Node* n = activeNode(objname);
    return n ? n->getComponent<GameViewsForFront>() : nullptr;
}

bool GameViewsForFront::shows(std::string_view name) const {
    if (!views.empty() && views.back() == name) return true;
    return 表示中か && 表示中のview名() == name;
}

void GameViewsForFront::showTop(const std::string& name) {
    // Copied first, since the name may be an entry of this vector and push_back can move its
    // storage.
    const std::string keep = name;
    views.push_back(keep);
    // The qualified call avoids this class's own show(), which would empty the stack; the base
    // still reaches the overridden _show().
    GameViews::show(keep, false);
}

void GameViewsForFront::show(const std::string& name, bool force) {
    // The name may be an entry of the stack that is about to be emptied.
    const std::string keep = name;
    views.clear();
    GameViews::show(keep, force);
}

void GameViewsForFront::show(int num) {
    views.clear();
    GameViews::show(num);
}

void GameViewsForFront::_show() {
    表示中か = true;
    GameViews::_show();
}

void GameViewsForFront::hide() {
    表示中か = false;
    if (!views.empty()) views.pop_back();
    // With the stack {a, b}, b is popped and hidden here, which leaves the current name empty, and
    // then a is shown from the top of what remains.
    GameViews::hide();
    if (!views.empty()) {
        const std::string top = views.back();
        GameViews::show(top, false);
    }
}

void GameViewsForFront::hide_force() {
    // On an empty stack hide() has nothing to show again, so everything closes.
    views.clear();
    hide();
}

std::string GameViewsForFront::ToString() const {
    std::string out;
    int i = 0;
    // Runs from the back, so number 0 is the top view.
    for (auto it = views.rbegin(); it != views.rend(); ++it, ++i)
        out += "重なったview[" + std::to_string(i) + "]" + *it + "\n";
    return out;
}

void GameViewsForFront::dump() const { plat::Log::info(ToString()); }

}  // namespace com::quorbel::adv
