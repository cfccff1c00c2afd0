#include "stages/st0/st0.h"

#include <unordered_map>

#include "env/game_env.h"
#include "framework/game_stat.h"
#include "framework/views.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/gamebase.h"
#include "shell/gamefront.h"
#include "shell/gamefront_hint.h"
#include "shell/many_item_box.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;
using namespace st0tables;

void st0::awake() {
    GameStat::setステージ範囲("st0");
    基礎 = node().addComponent<gamebase>();
    基礎->onCompleteSetup = [this] { setup(); };
}

void st0::setup() {
    GameStat::set値("ステージ", "0");
    for (const Binding& b : bindings()) {
        if (SceneObject* o = SceneObject::Find(b.name)) b.install(*this, *o);
    }
    基礎->hintIdSource = [this] { return help_str; };
    画面描画();
}

namespace {

using Handler = void (st0::*)(SceneObject*);
using CoHandler = plat::Routine (st0::*)(SceneObject*);

st0::Binding plain(std::string name, Handler h) {
    return {std::move(name), false, [h](st0& s, SceneObject& o) {
                o.onClick([&s, h](SceneObject* me) { (s.*h)(me); });
            }};
}

st0::Binding co(std::string name, CoHandler h) {
    return {std::move(name), true, [h](st0& s, SceneObject& o) {
                o.onClickCoroutine([&s, h](SceneObject* me) { return (s.*h)(me); });
            }};
}

template <class F>
st0::Binding plainRow(std::string name, F f) {
    return {std::move(name), false, [f](st0& s, SceneObject& o) { o.onClick([&s, f](SceneObject*) { f(s); }); }};
}

template <class F>
st0::Binding coRow(std::string name, F f) {
    return {std::move(name), true,
            [f](st0& s, SceneObject& o) { o.onClickCoroutine([&s, f](SceneObject*) { return f(s); }); }};
}

struct Move {
    const char* zone;
    const char* target;
    const std::vector<std::string> st0::*order;
};

const Move kMoves[] = {
    {"移動_bg01_右", "bg_02", &st0::gameview順序02}, {"移動_bg02_右", "bg_03", &st0::gameview順序03},
    {"移動_bg03_右", "bg_04", &st0::gameview順序04}, {"移動_bg04_右", "bg_01", &st0::gameview順序01},
    {"移動_bg01_左", "bg_04", &st0::gameview順序04}, {"移動_bg02_左", "bg_01", &st0::gameview順序01},
    {"移動_bg03_左", "bg_02", &st0::gameview順序02}, {"移動_bg04_左", "bg_03", &st0::gameview順序03},
    {"透明_bg04_3_2", "bg_05", &st0::gameview順序05}, {"移動_bg05_back", "bg_04", &st0::gameview順序04},
};

std::vector<st0::Binding> makeBindings() {
    std::vector<st0::Binding> b;
    for (const Move& m : kMoves) b.push_back(plainRow(m.zone, [&m](st0& s) { s.move(m.target, s.*m.order); }));
    for (const CloseUp& r : closeUps()) b.push_back(plainRow(r.zone, [&r](st0& s) { s.closeUp(r); }));
    for (const PickUp& r : pickUps()) b.push_back(plainRow(r.zone, [&r](st0& s) { s.pickUp(r); }));
    b.push_back(plain("透明_02_cen_sand_2", &st0::onTap透明_02_cen_sand_2));
    b.push_back(plain("透明_01_cen_3", &st0::onTap透明_01_cen_3));
    for (const ItemUse& r : itemUses()) {
        if (r.row == 11) b.push_back(co(r.zone, &st0::onTap透明_02_left_ue));
        else b.push_back(coRow(r.zone, [&r](st0& s) { return s.itemUse(r); }));
    }
    b.push_back(co("透明_05_cen_2", &st0::onTap透明_05_cen_2));
    for (const Combination& r : combinations()) b.push_back(plainRow(r.zone, [&r](st0& s) { s.combine(r); }));
    b.push_back(co("透明_z_itm_pipe", &st0::onTap透明_z_itm_pipe));
    b.push_back(co("透明_z_itm_umbrella", &st0::onTap透明_z_itm_umbrella));
    for (const DialLock& l : dialLocks()) b.push_back(plainRow(lockOpener(l.no), [&l](st0& s) { s.dialOpener(l); }));
    for (const SequenceLock& l : sequenceLocks())
        b.push_back(plainRow(lockOpener(l.no), [&l](st0& s) { s.sequenceOpener(l); }));
    for (const DialLock& l : dialLocks())
        for (int k = 1; k <= l.dials; ++k)
            b.push_back(plainRow(dialZone(l.no, k), [&l, k](st0& s) { s.dialStep(l, k); }));
    for (const DialLock& l : dialLocks())
        b.push_back(coRow(confirmButton(l.no), [&l](st0& s) { return s.confirm(l); }));
    for (const SequenceLock& l : sequenceLocks())
        for (int k = 1; k <= l.buttons; ++k)
            b.push_back(coRow(sequenceButton(l.no, k), [&l, k](st0& s) { return s.press(l, k); }));
    b.push_back(plain("btn_op", &st0::onTapbtn_op));
    b.push_back(plain("btn_ed", &st0::onTapbtn_ed));
    b.push_back(co("透明_オールクリアー", &st0::onTap透明_オールクリアー));
    b.push_back(plain("HELPTESTボタン", &st0::onTapHELPTESTボタン));
    return b;
}

}  // namespace

const std::vector<st0::Binding>& st0::bindings() {
    static const std::vector<Binding> all = makeBindings();
    return all;
}

void st0::move(const std::string& target, const std::vector<std::string>& order) { showView(target, order); }

void st0::showView(const std::string& target, const std::vector<std::string>& order) {
    auto* views = 基礎 ? 基礎->Views.get() : nullptr;
    if (!views) return;
    views->順番 = order;
    views->show(target, false);
}

void st0::onTapHELPTESTボタン(SceneObject*) {
    gamefront* front = 基礎 ? 基礎->front.get() : nullptr;
    gamefront_hint* hint = front ? front->ヒント画面.get() : nullptr;
    if (!hint) {
        plat::Log::error("st0: ヒント画面がありません");
        return;
    }
    hint->ヒント画面表示(help_str);
}

manyItemBox* st0::box() const { return 基礎 ? 基礎->itembox.get() : nullptr; }

std::string st0::selected() const {
    manyItemBox* b = box();
    return b ? b->選択中アイテム名 : std::string();
}

void st0::setitem(const std::string& id, const std::string& picture) {
    if (manyItemBox* b = box()) b->setitem(id, picture);
}

void st0::deleteitem(const std::string& id) {
    if (manyItemBox* b = box()) b->deleteitem(id);
}

void st0::showTop(const std::string& view) {
    if (auto* up = 基礎 ? 基礎->UpViews.get() : nullptr) up->showTop(view);
}

void st0::openOnly(const std::string& view) {
    if (auto* up = 基礎 ? 基礎->UpViews.get() : nullptr) up->show(view, false);
}

void st0::close() {
    if (基礎) 基礎->onTap閉じるボタン(nullptr);
}

void st0::gain(const std::string& shortName, bool open) {
    GameEnv::se再生("get");
    setitem(itemId(shortName), itemPicture(shortName));
    GameStat::set状態(itemKey(shortName), true);
    if (open) openOnly(itemId(shortName));
    else showTop(itemId(shortName));
}

const st0steps::Steps& st0::steps(const char* text) {
    static std::unordered_map<const char*, st0steps::Steps> parsed;
    auto it = parsed.find(text);
    if (it != parsed.end()) return it->second;
    st0steps::Parsed p = st0steps::parse(text);
    if (!p.error.empty()) plat::Log::error("st0: 手順が読めません: " + p.error);
    return parsed.emplace(text, std::move(p.steps)).first->second;
}

void st0::apply(const st0steps::Step& s) {
    using K = st0steps::Step::Kind;
    switch (s.kind) {
        case K::Show: SceneObject::Find(s.name)->set表示可(true, false); break;
        case K::Hide: SceneObject::Find(s.name)->set表示可(false, false); break;
        case K::On: SceneObject::Find(s.name)->setアクティブ(true); break;
        case K::Off: SceneObject::Find(s.name)->setアクティブ(false); break;
        case K::Sound: GameEnv::se再生(s.name); break;
        case K::Wait: break;
        case K::Close: close(); break;
        case K::Top: showTop(s.name); break;
        case K::Open: openOnly(s.name); break;
        case K::Add: setitem(itemId(s.name), itemPicture(s.name)); break;
        case K::Remove: deleteitem(itemId(s.name)); break;
        case K::Gain: gain(s.name, false); break;
        case K::GainOpen: gain(s.name, true); break;
        case K::Hint: ヒント(); break;
    }
}

plat::Routine st0::run(const st0steps::Steps& list) {
    for (const st0steps::Step& s : list) {
        if (s.kind == st0steps::Step::Wait) co_await plat::wait_seconds(s.seconds);
        else apply(s);
    }
}

void registerStage0Components() { plat::ComponentRegistry::instance().add<st0>("st0"); }
