/*
 * Turns a stage's tables into the list of objects its scene must hold: views, zones and pictures,
 * with their state at load where they have one. The tables are first read once for how the game
 * switches each name, and that record then supplies the load state wherever a lock or a role
 * doesn't fix it. Names are claimed in order, the most specific use first, so a name that turns up
 * again under a looser role is dropped. A separate pass over the step lists pairs zones where one
 * goes off as the other comes on, which makes them two states of one thing.
 */
#include "stages/escape/scene_needs.h"

#include <algorithm>
#include <map>
#include <set>

#include "stages/escape/stage.h"

namespace escape {
namespace {

// A name without the prefix comes back whole; one shorter than the prefix is fine too, since
// substr stops at its end.
std::string stripped(std::string_view name, std::string_view prefix) {
    return std::string(name.substr(0, prefix.size()) == prefix ? name.substr(prefix.size()) : name);
}

// What the game does to each name tells how the scene must hold it at load: a zone first
// switched on starts off, one first switched off starts on; a picture that anything shows
// starts hidden (the replay hides frames too, to be sure), one that is only hidden starts shown.
class FirstMentions {
public:
    // try_emplace keeps the entry that is already there, so only the first call for a name counts
    // and the order of the calls in mentions() decides the result.
    void zone(const std::string& n, bool on) { zones_.try_emplace(n, on); }
    // Unlike zones, order plays no part here: one showing anywhere makes the entry true for good.
    // Hidden first and shown later gives false, then true, so the picture starts hidden.
    void picture(const std::string& n, bool shown) { pictures_[n] = pictures_[n] || shown; }
    void steps(const Steps& list) {
        forEachStep(list, [&](const Step& s) {
            switch (s.kind) {
                case Step::On:
                // A game-over step counts as switching its zone on, so a zone first met in one
                // starts off.
                case Step::GameOver: zone(s.name, true); break;
                case Step::Off: zone(s.name, false); break;
                case Step::Show: picture(s.name, true); break;
                case Step::Hide: picture(s.name, false); break;
                default: break;
            }
        });
    }
    // The opposite of the first mention, or nullopt for a name nobody switches, which lets the
    // caller choose its own default.
    std::optional<bool> zoneOnAtLoad(const std::string& n) const {
        auto it = zones_.find(n);
        if (it == zones_.end()) return std::nullopt;
        return !it->second;
    }
    std::optional<bool> shownAtLoad(const std::string& n) const {
        auto it = pictures_.find(n);
        if (it == pictures_.end()) return std::nullopt;
        return !it->second;
    }

private:
    // For zones, true means first switched on; for pictures, true means shown at least once. Both
    // are the negation of the state at load.
    std::map<std::string, bool> zones_, pictures_;
};

// Builds the list for one set of tables. It keeps only a reference to them, so they must outlive
// the object.
class Needs {
public:
    explicit Needs(const StageTables& t) : t_(t) {}

    // mentions() must run before zones() and pictures(), which read first_ for their load states.
    // shownBy() must run last, because it fills in needs that are already in out_. The list is
    // moved out at the end, so an object can build only once.
    std::vector<SceneNeed> build() {
        mentions();
        views();
        zones();
        pictures();
        shownBy();
        return std::move(out_);
    }

private:
    void mentions() {
        // Revealed zones go in first and so win over everything below: one that is also a
        // pick-up's zone stays recorded as switched on and starts off, although the pick-up loop
        // later reports it as switched off.
        for (const char* z : t_.revealed) first_.zone(z, true);
        for (const ReplayRule& r : t_.replay.rules) first_.steps(EscapeStage::steps(r.effects));
        first_.steps(EscapeStage::steps(t_.replay.start));
        for (const PickUp& p : t_.pickUps) {
            first_.zone(p.zone, false);
            first_.steps(EscapeStage::steps(p.extra));
        }
        for (const ItemUse& u : t_.itemUses) {
            first_.zone(u.zone, false);
            for (const char* z : u.alsoOff) first_.zone(z, false);
            first_.steps(EscapeStage::steps(u.wrong));
            first_.steps(EscapeStage::steps(u.then));
        }
        for (const auto& [where, text] : stepTexts(t_)) first_.steps(EscapeStage::steps(text));
        for (const Combination& c : t_.combinations)
            for (const char* z : c.zonesOff) first_.zone(z, false);
        // The openings come after the steps, so an opening's zone that was already mentioned as
        // switched off keeps that entry. zones() therefore doesn't rely on this record for such
        // zones and passes their off state itself.
        auto opening = [&](const Opening& o) {
            for (const char* l : o.lids) first_.picture(l, false);
            for (const char* p : o.pictures) first_.picture(p, true);
            if (*o.zone) first_.zone(o.zone, true);
        };
        for (const DialLock& l : t_.dialLocks) {
            opening(l.opening);
            for (const char* z : l.alsoOff) first_.zone(z, false);
        }
        for (const SequenceLock& l : t_.sequenceLocks) opening(l.opening);
        for (const ToggleLock& l : t_.toggleLocks) opening(l.opening);
    }

    // The first need with a name wins and later ones are dropped without notice, whatever their
    // kind. This is why the order of the passes, and of the loops inside them, matters.
    void add(SceneNeed n) {
        if (!seen_.insert(n.name).second) return;
        out_.push_back(std::move(n));
    }

    void views() {
        for (const char* v : t_.mainViews) add({SceneNeed::MainView, v, "", "", {}, {}, "", "main view", {}});
        std::set<std::string> itemIds;
        std::vector<std::string> items;
        std::map<std::string, std::vector<std::string>> itemPictures;
        // Gathers the pictures of each item id without repeats, while `items` keeps the ids in the
        // order they are first met. Two names that lead to one id with different pictures give one
        // item view with two pictures.
        auto item = [&](const std::string& id, const std::string& picture) {
            if (itemIds.insert(id).second) items.push_back(id);
            auto& pictures = itemPictures[id];
            if (std::find(pictures.begin(), pictures.end(), picture) == pictures.end()) pictures.push_back(picture);
        };
        auto named = [&](std::string_view name) { item(t_.items.id(name), t_.items.picture(name)); };
        auto itemsOf = [&](const Steps& list) {
            forEachStep(list, [&](const Step& s) {
                if (s.kind == Step::Add || s.kind == Step::Gain || s.kind == Step::GainOpen) named(s.name);
                // This step carries the id and the picture itself, so the item table isn't asked.
                if (s.kind == Step::AddPath) item(s.name, s.text);
            });
        };
        for (const ReplayRule& r : t_.replay.rules) itemsOf(EscapeStage::steps(r.effects));
        for (const PickUp& p : t_.pickUps) named(p.item);
        for (const Combination& c : t_.combinations) named(c.merged);
        for (const auto& [where, text] : stepTexts(t_)) itemsOf(EscapeStage::steps(text));

        std::vector<std::string> locks;
        for (const DialLock& l : t_.dialLocks) locks.push_back(lockView(l));
        for (const SequenceLock& l : t_.sequenceLocks) locks.push_back(lockView(l));
        for (const ToggleLock& l : t_.toggleLocks) locks.push_back(lockView(l));
        // Sorted by name, so that the lock views come out in one order whichever of the three
        // tables a lock stands in.
        std::sort(locks.begin(), locks.end());
        const std::set<std::string> lockSet(locks.begin(), locks.end());

        // Lock and item views are added only after the close-ups. Without this test a close-up row
        // for such a view would claim its name first, and the view would lose its role as lock or
        // item.
        for (const CloseUp& c : t_.closeUps)
            if (!lockSet.count(c.view) && !itemIds.count(c.view))
                add({SceneNeed::CloseUp, c.view, "", "", {}, {}, "", "close-up", {}});
        for (const auto& [where, text] : stepTexts(t_))
            forEachStep(EscapeStage::steps(text), [&](const Step& s) {
                // Views that steps open but no close-up row names are picked up here, under the
                // same exclusions.
                if ((s.kind == Step::Top || s.kind == Step::Open) && !lockSet.count(s.name) && !itemIds.count(s.name))
                    add({SceneNeed::CloseUp, s.name, "", "", {}, {}, "", "close-up", {}});
            });
        for (const std::string& v : locks) add({SceneNeed::LockView, v, "", "", {}, {}, "", "lock", {}});
        for (const std::string& v : items)
            add({SceneNeed::ItemView, v, "", "", {}, {}, "", "item", std::move(itemPictures[v])});
    }

    // The load state is the caller's if given, else the opposite of the first mention, else on. It
    // fills both state fields of the need, whereas picture() leaves the second one empty.
    void zone(std::string name, std::string view, std::string near, std::string caption, std::string role,
              std::optional<bool> on = std::nullopt) {
        if (!on) on = first_.zoneOnAtLoad(name);
        if (!on) on = true;
        add({SceneNeed::Zone, std::move(name), std::move(view), std::move(near), on, on, std::move(caption),
             std::move(role), {}});
    }

    void zones() {
        std::map<std::string, std::string> closeUpOf;
        // If two close-up rows share a zone, the later one gives the caption.
        for (const CloseUp& c : t_.closeUps) closeUpOf[c.zone] = c.view;
        std::set<std::string> pickUps, openings, gameOvers, moves;
        std::set<std::string> appearing;
        for (const PickUp& p : t_.pickUps) {
            pickUps.insert(p.zone);
            if (p.appears) appearing.insert(p.zone);
        }
        for (const char* z : t_.gameOverZones) gameOvers.insert(z);
        for (const DialLock& l : t_.dialLocks) openings.insert(l.opening.zone);
        for (const SequenceLock& l : t_.sequenceLocks) openings.insert(l.opening.zone);
        for (const ToggleLock& l : t_.toggleLocks) openings.insert(l.opening.zone);
        for (const Move& m : t_.moves) moves.insert(m.zone);

        // The lock parts first, so that each is claimed by its lock's view.
        for (const DialLock& l : t_.dialLocks) {
            // The caption says which way a tap turns the dial.
            const char* way = l.faces.backward ? "▼" : "▲";
            // Dials, buttons, cells and confirm zones are passed as on outright, so steps that
            // switch them off or on during play can't change their state at load.
            for (int d = 1; d <= l.dials; ++d) zone(dialZone(l, d), lockView(l), "", way, "dial", true);
            zone(confirmButton(l), lockView(l), "", "決定", "confirm", true);
        }
        // Extra zones of a button carry the same number as its first zone. A zone listed under two
        // buttons stays with the lower one, as add() takes it only once.
        for (const SequenceLock& l : t_.sequenceLocks)
            for (int k = 1; k <= l.buttons; ++k)
                for (const std::string& z : buttonZones(l, k)) zone(z, lockView(l), "", std::to_string(k), "button", true);
        for (const ToggleLock& l : t_.toggleLocks) {
            for (int k = 1; k <= l.cells; ++k) zone(cellZone(l, k), lockView(l), "", "", "cell", true);
            zone(confirmButton(l), lockView(l), "", "決定", "confirm", true);
        }
        for (const ArrowLock& l : t_.arrowLocks)
            for (size_t k = 0; k < l.buttons.size(); ++k) {
                const std::string_view b = l.buttons[k];
                // k counts from 0, so the third button without a direction in its name is
                // captioned "3".
                zone(l.buttons[k], l.view, "", b.ends_with("_左") ? "←" : b.ends_with("_右") ? "→" : std::to_string(k + 1),
                     "arrow", true);
            }
        // The opener is placed near the first thing the lock opens: its first lid, else its first
        // picture, else the zone, which may be "". No load state is given, so the first mention
        // decides.
        auto opener = [&](const std::string& name, const std::string& no, const Opening& o) {
            const char* near = !o.lids.empty() ? o.lids.front() : !o.pictures.empty() ? o.pictures.front() : o.zone;
            zone(name, "", near, "錠 " + no, "lock opener");
        };
        for (const DialLock& l : t_.dialLocks) opener(lockOpener(l), l.no, l.opening);
        for (const SequenceLock& l : t_.sequenceLocks) opener(lockOpener(l), l.no, l.opening);
        for (const ToggleLock& l : t_.toggleLocks) opener(lockOpener(l), l.no, l.opening);

        // Zones claimed above also come through here, but add() drops them. For the rest the order
        // of the tests settles the role: a zone that is both an opening's zone and a pick-up is
        // taken as the opening's, so it starts off and is still captioned as a pick-up.
        for (const Binding& b : EscapeStage::bindings(t_)) {
            const std::string& n = b.name;
            if (shellObject(n)) continue;
            if (moves.count(n)) {
                const bool right = n.ends_with("_右"), left = n.ends_with("_左");
                zone(n, "", "", right ? "→" : left ? "←" : "戻る", "move");
            } else if (gameOvers.count(n)) {
                zone(n, "", "", "", "game over", false);
            } else if (openings.count(n)) {
                // The zone under a lock's lid appears with the opening.
                zone(n, "", "", pickUps.count(n) ? "拾う" : stripped(closeUpOf[n], "up_"), "pick-up", false);
            } else if (pickUps.count(n)) {
                // A pick-up marked as appearing is forced off at load; for the others the empty
                // value leaves the choice to the first mention.
                zone(n, "", "", "拾う", "pick-up", appearing.count(n) ? std::optional<bool>(false) : std::nullopt);
            } else if (closeUpOf.count(n)) {
                zone(n, "", "", stripped(closeUpOf[n], "up_"), "close-up");
            } else if (n.starts_with("透明_z_itm_")) {
                // The zone's view is its own name without the prefix: "透明_z_itm_a" belongs to view
                // "z_itm_a".
                zone(n, stripped(n, "透明_"), "", "組み合わせる", "combination");
            } else {
                zone(n, "", "", "調べる", "use");
            }
        }
        // A name that steps show or hide is a picture, also when the replay switches it on whole.
        std::set<std::string> shownOrHidden;
        // The whole set has to be filled before `switched` runs, since a name may be switched on
        // in one list and shown or hidden only in a later one.
        auto pictureNames = [&](const Steps& list) {
            forEachStep(list, [&](const Step& s) {
                if (s.kind == Step::Show || s.kind == Step::Hide) shownOrHidden.insert(s.name);
            });
        };
        for (const ReplayRule& r : t_.replay.rules) pictureNames(EscapeStage::steps(r.effects));
        for (const auto& [where, text] : stepTexts(t_)) pictureNames(EscapeStage::steps(text));
        // Catches zones that only steps mention, with no binding of their own. A game-over name is
        // taken as a zone even when steps also show or hide it.
        auto switched = [&](const Steps& list) {
            forEachStep(list, [&](const Step& s) {
                if ((s.kind == Step::On || s.kind == Step::Off || s.kind == Step::GameOver) && !shellObject(s.name) &&
                    (s.kind == Step::GameOver || !shownOrHidden.count(s.name)))
                    zone(s.name, "", "", "", s.kind == Step::GameOver ? "game over" : "zone");
            });
        };
        for (const auto& [where, text] : stepTexts(t_)) switched(EscapeStage::steps(text));
    }

    // Without a given state the record decides, and a picture that nothing shows or hides starts
    // shown.
    void picture(const std::string& name, std::string view, std::string role, std::optional<bool> shown = std::nullopt) {
        if (!shown) shown = first_.shownAtLoad(name);
        add({SceneNeed::Picture, name, std::move(view), "", shown.value_or(true), {}, "", std::move(role), {}});
    }

    void pictures() {
        // Only the lowest face of each dial starts shown. Three dials with faces 0 to 9 need 30
        // pictures, 3 of them visible at load. The lock pictures go first so that they keep their
        // lock's view; the general loop at the end passes none.
        for (const DialLock& l : t_.dialLocks)
            for (int d = 1; d <= l.dials; ++d)
                for (int f = l.faces.lowest; f <= l.faces.highest; ++f)
                    picture(dialFace(l, d, f), lockView(l), "face", f == l.faces.lowest);
        for (const SequenceLock& l : t_.sequenceLocks) {
            for (int k = 1; k <= l.buttons; ++k) picture(pressFlash(l, k), lockView(l), "press flash", false);
            picture(errorFlash(l), lockView(l), "error flash", false);
        }
        for (const ToggleLock& l : t_.toggleLocks)
            for (int k = 1; k <= l.cells; ++k) picture(cellPicture(l, k), lockView(l), "cell", false);
        for (const ArrowLock& l : t_.arrowLocks) {
            picture(l.pressPicture, l.view, "press", false);
            for (const char* a : l.arrows) picture(a, l.view, "arrow", false);
        }
        std::vector<std::string> names;
        auto opening = [&](const Opening& o) {
            for (const char* n : o.lids) names.emplace_back(n);
            for (const char* n : o.pictures) names.emplace_back(n);
        };
        for (const DialLock& l : t_.dialLocks) opening(l.opening);
        for (const SequenceLock& l : t_.sequenceLocks) opening(l.opening);
        for (const ToggleLock& l : t_.toggleLocks) opening(l.opening);
        for (const PickUp& p : t_.pickUps) names.emplace_back(p.picture);
        std::vector<const char*> texts;
        for (const ReplayRule& r : t_.replay.rules) texts.push_back(r.effects);
        for (const auto& [where, text] : stepTexts(t_)) texts.push_back(text);
        for (const char* text : texts)
            forEachStep(EscapeStage::steps(text), [&](const Step& s) {
                if (s.kind == Step::Show || s.kind == Step::Hide) names.push_back(s.name);
                // A picture that a condition tests must exist even if no step shows or hides it.
                if (s.kind == Step::If)
                    for (const Condition& c : s.tests)
                        if (c.kind == Condition::Shown) names.push_back(c.name);
            });
        for (const std::string& n : names)
            if (!shellObject(n)) picture(n, "", "picture");
    }

    // Links zones to the pictures they stand for: a pick-up to its picture, a lock's opener to the
    // lids, the opened zone to the pictures revealed with it. A zone that is both a pick-up and an
    // opened zone gets its pick-up picture first, then the opening's.
    void shownBy() {
        std::map<std::string, std::vector<std::string>> of;
        auto add = [&](const std::string& zone, const std::vector<const char*>& pictures) {
            for (const char* p : pictures) of[zone].emplace_back(p);
        };
        for (const PickUp& p : t_.pickUps) add(p.zone, {p.picture});
        auto opening = [&](const std::string& opener, const Opening& o) {
            add(opener, o.lids);
            if (*o.zone) add(o.zone, o.pictures);
        };
        for (const DialLock& l : t_.dialLocks) opening(lockOpener(l), l.opening);
        for (const SequenceLock& l : t_.sequenceLocks) opening(lockOpener(l), l.opening);
        for (const ToggleLock& l : t_.toggleLocks) opening(lockOpener(l), l.opening);
        for (SceneNeed& n : out_)
            if (n.kind == SceneNeed::Zone && of.count(n.name)) n.pictures = of[n.name];
    }

    const StageTables& t_;
    FirstMentions first_;
    std::set<std::string> seen_;
    std::vector<SceneNeed> out_;
};

}  // namespace

// Matches whole names only. The tables may switch, show or bind these objects, but they yield no
// zone or picture need and no pair in zoneStates().
bool shellObject(std::string_view name) {
    static const std::set<std::string_view> shell = {"閉じるボタン", "ヒントボタン", "ヒントボタン2", "ヒントボタン3",
                                                      "HELPTESTボタン", "アイテムボックス", "セリフ", "セリフ閉じるボタン"};
    return shell.count(name) > 0;
}

std::vector<SceneNeed> sceneNeeds(const StageTables& tables) { return Needs(tables).build(); }

// Returns pairs of an earlier and a later zone, each pair once, in the order found.
std::vector<std::pair<std::string, std::string>> zoneStates(const StageTables& t) {
    std::vector<std::pair<std::string, std::string>> out;
    std::set<std::pair<std::string, std::string>> seen;
    // A lock's dials and buttons stand in its own view, laid out by the lock: switched off with
    // its opener, they leave the opener and what it opens one thing.
    std::set<std::string> lockParts;
    for (const DialLock& l : t.dialLocks) {
        for (int d = 1; d <= l.dials; ++d) lockParts.insert(dialZone(l, d));
        lockParts.insert(confirmButton(l));
    }
    for (const SequenceLock& l : t.sequenceLocks)
        for (int k = 1; k <= l.buttons; ++k)
            for (const std::string& z : buttonZones(l, k)) lockParts.insert(z);
    for (const ToggleLock& l : t.toggleLocks) {
        for (int k = 1; k <= l.cells; ++k) lockParts.insert(cellZone(l, k));
        lockParts.insert(confirmButton(l));
    }
    // Handles one step list. `before` holds zones that the game switches off along with these
    // steps without a step saying so.
    auto list = [&](const std::vector<std::string>& before, const Steps& steps) {
        std::vector<std::string> offs = before, ons;
        forEachStep(steps, [&](const Step& s) {
            if (shellObject(s.name) || lockParts.count(s.name)) return;
            if (s.kind == Step::Off) offs.push_back(s.name);
            if (s.kind == Step::On) ons.push_back(s.name);
        });
        // A zone switched off and on again in one list (kept from taps during a sequence) stays
        // where it is.
        auto only = [](std::vector<std::string> a, const std::vector<std::string>& b) {
            std::erase_if(a, [&](const std::string& n) { return std::find(b.begin(), b.end(), n) != b.end(); });
            std::sort(a.begin(), a.end());
            a.erase(std::unique(a.begin(), a.end()), a.end());
            return a;
        };
        const auto gone = only(offs, ons), come = only(ons, offs);
        auto pair = [&](const std::string& a, const std::string& b) {
            if (seen.insert({a, b}).second) out.push_back({a, b});
        };
        for (const std::string& b : come)
            for (const std::string& a : gone) {
                // The min keeps substr within b when a is the longer name; otherwise it would
                // throw.
                const std::string_view rest = std::string_view(b).substr(std::min(a.size(), b.size()));
                // However many zones change, b follows a when its name is a's plus "_" and digits:
                // "door" and "door_2" leave the rest "_2" and pair up, while "door_x" and a bare
                // "door_" don't.
                if (b.starts_with(a + "_") && rest.size() > 1 &&
                    std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    pair(a, b);
            }
        // With exactly one zone gone and one come, they pair whatever their names. With two gone
        // and one come, only the name rule above can pair them.
        if (gone.size() == 1 && come.size() == 1) pair(gone.front(), come.front());
    };
    for (const auto& [where, text] : stepTexts(t)) list({}, EscapeStage::steps(text));
    // The used zone and its alsoOff zones aren't in the `then` steps as such, so they are handed
    // in as already off; a zone that `then` switches on can so be paired with the one it replaces.
    for (const ItemUse& u : t.itemUses) {
        std::vector<std::string> off{u.zone};
        for (const char* z : u.alsoOff) off.emplace_back(z);
        list(off, EscapeStage::steps(u.then));
    }
    for (const PickUp& p : t.pickUps) list({p.zone}, EscapeStage::steps(p.extra));
    return out;
}

}  // namespace escape
