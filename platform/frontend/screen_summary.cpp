#include "platform/frontend/screen_summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "platform/ads/network.h"
#include "platform/core/scene.h"
#include "platform/core/ui.h"
#include "platform/frontend/draw_list.h"

namespace plat::frontend {
namespace {

// Words as a player reads them, on one line. The marks that only steer where a drawn line may
// break (a word joiner, a no-break space) are said as what they read as: nothing, a space.
std::string oneLine(const std::string& text) {
    constexpr std::string_view kWordJoiner = "\u2060", kNoBreakSpace = "\u00a0";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = std::string_view(text).substr(i);
        if (rest.starts_with(kWordJoiner)) {
            i += kWordJoiner.size() - 1;
        } else if (rest.starts_with(kNoBreakSpace)) {
            out += ' ';
            i += kNoBreakSpace.size() - 1;
        } else if (text[i] == '\n') {
            out += " / ";
        } else if (text[i] != '\r') {
            out += text[i];
        }
    }
    return out;
}

std::string captionOf(const Node& n, bool includeInactive = false) {
    std::vector<Text*> texts;
    n.getComponentsInChildren(texts, includeInactive);
    for (const Text* t : texts)
        if (t->enabled() && t->color.a > 0 && !t->text.empty()) return oneLine(t->text);
    return "";
}

// The look a player sees for a tap target: its own caption and icon, else those of what is shown
// on top inside it (an item cell shows its item's, or its empty frame's); a mark from inside too
// where it has none (the selected cell's frame).
Appearance lookOf(const Node& n) {
    Appearance a = shownAppearanceOf(n);
    bool named = !a.caption.empty() || !a.icon.empty();
    const auto& children = n.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const Node& child = **it;
        if (!child.activeSelf()) continue;
        const Image* image = child.getComponent<Image>();
        if (image && !image->enabled()) continue;
        const Appearance c = lookOf(child);
        if (!named && (!c.caption.empty() || !c.icon.empty())) {
            a.caption = c.caption;
            a.icon = c.icon;
            named = true;
        }
        if (a.mark.empty()) a.mark = c.mark;
    }
    return a;
}

}  // namespace

std::vector<std::string> loadedSceneNames(Engine& engine) {
    std::vector<std::string> out;
    for (const auto& s : engine.scenes().scenes())
        if (!s->persistent()) out.push_back(s->name());
    return out;
}

namespace {

// Scene and node path; a name that several siblings share is told apart by its place among them.
std::string idOf(const Node& n) {
    std::string path;
    for (const Node* at = &n; at; at = at->parent()) {
        std::string step = at->name();
        if (const Node* p = at->parent()) {
            int same = 0, place = 0;
            for (const auto& c : p->children()) {
                if (c->name() != at->name()) continue;
                if (c.get() == at) place = same;
                ++same;
            }
            if (same > 1) step += "#" + std::to_string(place + 1);
        }
        path = path.empty() ? step : step + "/" + path;
    }
    const Scene* s = n.scene();
    return (s ? s->name() : std::string()) + ":" + path;
}

// What a zone reads as, whether it is on now or not: its look, else the first text inside it;
// "" when it says nothing at all.
std::string wordsOf(const Node& n) {
    const Appearance a = appearanceOf(n);
    std::string said = a.caption;
    if (said.empty()) {
        std::vector<Text*> texts;
        n.getComponentsInChildren(texts, true);
        for (const Text* t : texts)
            if (!t->text.empty()) {
                said = t->text;
                break;
            }
    }
    if (said.empty() && a.icon.empty() && a.mark.empty()) return "";
    return a.icon + "|" + a.mark + "|" + said;
}

// The zone n is a second zone of: a sibling with a button whose name n's name extends by
// "_<something>" and which reads the same, or n reads nothing at all (a button's further press
// zone, drawn as the button); the first of a chain. Null when there is none.
const Node* firstZoneOf(const Node& n) {
    const Node* parent = n.parent();
    if (!parent) return nullptr;
    const Node* found = nullptr;
    std::optional<std::string> mine;
    for (const Node* at = &n;;) {
        const std::string& name = at->name();
        const size_t cut = name.rfind('_');
        if (cut == std::string::npos || cut == 0 || cut + 1 == name.size()) break;
        const Node* base = parent->child(std::string_view(name).substr(0, cut));
        if (!base || !base->getComponent<Button>()) break;
        if (!mine) mine = wordsOf(n);
        if (!mine->empty() && wordsOf(*base) != *mine) break;
        found = at = base;
    }
    return found;
}

}  // namespace

std::vector<Tappable> tappables(Engine& engine) {
    struct Found {
        Tappable t;
        bool second;  // a second zone of its thing
    };
    std::vector<Found> found;
    auto* network = engine.service<ads::Network>();
    engine.scenes().forEachNode(
        [&](Node& n) {
            Button* b = n.getComponent<Button>();
            if (!b || !b->enabled() || !b->interactable || !n.activeInHierarchy()) return;
            const ScreenRect r = toScreenRect(n.worldBox());
            const ScreenPoint centre{r.cx(), r.cy()};
            if (engine.hitTest(centre).button != b) return;
            const Node* first = firstZoneOf(n);
            // A zone that says nothing reads as the one it belongs to, also while that one is off.
            const Node& says = first && wordsOf(n).empty() ? *first : n;
            const Appearance look = lookOf(says);
            std::string caption = look.caption.empty() ? captionOf(says, &says != &n) : oneLine(look.caption);
            Tappable t{n.name(), "", "", "", std::move(caption), look.icon, look.mark, "", "", centre,
                       look.caption.empty()};
            t.id = idOf(first ? *first : n);
            t.group = n.parent() ? idOf(*n.parent()) : "";
            if (auto* image = n.getComponent<Image>(); image && image->sprite) t.picture = pictureLabel(image->sprite->path);
            if (network && network->isCatcher(n)) {
                t.ad = true;
                t.caption = "広告";
            }
            found.push_back({std::move(t), first != nullptr});
        },
        false);
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.t.centre.y != b.t.centre.y) return a.t.centre.y < b.t.centre.y;
        return a.t.centre.x < b.t.centre.x;
    });
    // One entry per thing, in the place of its first zone when that one is on, else of the first on.
    std::vector<Tappable> out;
    std::map<std::string, size_t> at;
    std::vector<bool> second;
    for (auto& f : found) {
        auto [it, fresh] = at.try_emplace(f.t.id, out.size());
        if (fresh) {
            out.push_back(std::move(f.t));
            second.push_back(f.second);
        } else if (second[it->second] && !f.second) {
            out[it->second] = std::move(f.t);
            second[it->second] = false;
        }
    }
    return out;
}

namespace {

// Something painted later over the middle of a text, opaque enough to hide it: the close-up
// over a room, a full-screen ad. `solids` are the indices of such paint on screen, in order.
bool covered(const std::vector<DrawItem>& items, const std::vector<size_t>& solids, size_t label) {
    const float x = items[label].rect.cx(), y = items[label].rect.cy();
    for (auto it = std::upper_bound(solids.begin(), solids.end(), label); it != solids.end(); ++it)
        if (items[*it].rect.holds(x, y)) return true;
    return false;
}

size_t codePoints(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The paint of a tap target's own zone: its node, at its centre.
bool isZoneOf(const DrawItem& d, const Tappable& t) {
    return d.node && d.node->name() == t.name && d.rect.cx() == t.centre.x && d.rect.cy() == t.centre.y;
}

// The tappable whose zone lies over a text: drawn after it, its rect holding the text's centre;
// the topmost such one, and whether the text sits in the middle of it (a dial's digit does; an
// item's name above the zone that spans its close-up does not). `zones` are the indices of tap
// targets' paint on screen, in order.
struct Over {
    Tappable* zone = nullptr;
    bool centred = false;
};
Over zoneOver(std::vector<Tappable>& tappables, const std::vector<DrawItem>& items, const std::vector<size_t>& zones,
              size_t label) {
    const float x = items[label].rect.cx(), y = items[label].rect.cy();
    Over found;
    for (auto it = std::upper_bound(zones.begin(), zones.end(), label); it != zones.end(); ++it) {
        const DrawItem& z = items[*it];
        if (!z.rect.holds(x, y)) continue;
        for (auto& t : tappables)
            if (isZoneOf(z, t))
                found = {&t, std::abs(x - z.rect.cx()) <= z.rect.w / 4 && std::abs(y - z.rect.cy()) <= z.rect.h / 4};
    }
    return found;
}

// A picture a player sees on its own: a thing in sight with a caption, not a tap target nor
// inside one (a cell tells the item it shows).
bool isPicture(const DrawItem& item) {
    if (item.kind != DrawItem::Fill && item.kind != DrawItem::Placeholder && item.kind != DrawItem::Picture) return false;
    if (item.tappable || item.caption.empty() || item.color.a <= 0 || !item.node || !item.rect.intersectsScreen())
        return false;
    if (item.clip && (item.clip->w <= 0 || item.clip->h <= 0 || item.rect.x >= item.clip->x + item.clip->w ||
                      item.rect.x + item.rect.w <= item.clip->x || item.rect.y >= item.clip->y + item.clip->h ||
                      item.rect.y + item.rect.h <= item.clip->y))
        return false;
    for (const Node* n = item.node->parent(); n; n = n->parent())
        if (n->getComponent<Button>()) return false;
    return true;
}

// A view that carries a mark but no caption (a lock's or a clue's close-up) says its mark with its
// first text, its title.
std::string titled(const DrawItem& item, const std::string& text, std::vector<const Node*>& headed) {
    const Node* view = item.node ? item.node->parent() : nullptr;
    if (!view || view->getComponent<Button>() || std::find(headed.begin(), headed.end(), view) != headed.end())
        return text;
    const Appearance a = appearanceOf(*view);
    if (a.mark.empty() || !a.caption.empty()) return text;
    headed.push_back(view);
    return withMark(text, a.mark);
}

// Zones of one view and one size with nothing to read on them, standing in rows and columns (a
// lock's grid of squares), are cells: each is told as a square, lit where a picture of its own
// place is drawn under it, and placed like wheels. Other such zones keep their names; there is
// nothing better to call them.
void nameCells(std::vector<Tappable>& list, const std::vector<DrawItem>& items, const std::vector<size_t>& zones) {
    constexpr float kSamePlace = 1;
    auto same = [&](const ScreenRect& a, const ScreenRect& b) {
        return std::abs(a.x - b.x) <= kSamePlace && std::abs(a.y - b.y) <= kSamePlace &&
               std::abs(a.w - b.w) <= kSamePlace && std::abs(a.h - b.h) <= kSamePlace;
    };
    struct Cell {
        Tappable* t;
        size_t zone;
    };
    std::map<std::string, std::vector<Cell>> alike;
    for (auto& t : list) {
        if (!t.caption.empty() || !t.icon.empty() || !t.value.empty() || !t.picture.empty()) continue;
        for (size_t z : zones) {
            if (!isZoneOf(items[z], t)) continue;
            const ScreenRect& r = items[z].rect;
            alike[t.group + "|" + std::to_string(r.w) + "x" + std::to_string(r.h)].push_back({&t, z});
            break;
        }
    }
    auto grid = [](const std::vector<Cell>& cells) {
        std::set<float> xs, ys;
        for (const Cell& c : cells) {
            xs.insert(c.t->centre.x);
            ys.insert(c.t->centre.y);
        }
        return xs.size() >= 2 && ys.size() >= 2;
    };
    for (auto& [_, cells] : alike) {
        if (!grid(cells)) continue;
        for (const Cell& c : cells) {
            const ScreenRect& at = items[c.zone].rect;
            bool lit = false;
            for (size_t i = 0; i < c.zone && !lit; ++i) {
                const DrawItem& d = items[i];
                lit = (d.kind == DrawItem::Fill || d.kind == DrawItem::Picture || d.kind == DrawItem::Placeholder) &&
                      !d.tappable && d.color.a > 0 && same(d.rect, at);
            }
            c.t->caption = "マス";
            c.t->value = lit ? "■" : "□";
        }
    }
}

// Alike entries of one view that show a value (a lock's wheels) are told apart by their place:
// column from the left, and row from the top where they stand in more than one.
void placeDials(std::vector<Tappable>& list) {
    constexpr float kSameRow = 20;  // screen points between centres of one row
    std::map<std::string, std::vector<Tappable*>> alike;
    for (auto& t : list)
        if (!t.value.empty()) alike[t.group + "|" + t.icon + "|" + t.caption].push_back(&t);
    for (auto& [_, dials] : alike) {
        if (dials.size() < 2) continue;
        std::stable_sort(dials.begin(), dials.end(), [](const Tappable* a, const Tappable* b) { return a->centre.y < b->centre.y; });
        std::vector<std::vector<Tappable*>> rows;
        for (Tappable* d : dials) {
            if (rows.empty() || d->centre.y - rows.back().front()->centre.y > kSameRow) rows.emplace_back();
            rows.back().push_back(d);
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            std::stable_sort(rows[r].begin(), rows[r].end(),
                             [](const Tappable* a, const Tappable* b) { return a->centre.x < b->centre.x; });
            for (size_t c = 0; c < rows[r].size(); ++c)
                rows[r][c]->place =
                    (rows.size() > 1 ? "上から" + std::to_string(r + 1) + "行目 " : std::string()) + "左から" +
                    std::to_string(c + 1) + "番目";
        }
    }
}

}  // namespace

ScreenSummary summarise(Engine& engine) {
    ScreenSummary s;
    s.scenes = loadedSceneNames(engine);
    s.tappables = tappables(engine);
    const std::vector<DrawItem> items = collectDrawList(engine);
    std::vector<size_t> solids, zones;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& o = items[i];
        if (!o.rect.intersectsScreen()) continue;
        if (hidesWhatIsUnder(o)) solids.push_back(i);
        if (o.tappable && o.node) zones.push_back(i);
    }
    std::vector<const Node*> headed;  // views whose title has been told
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (item.kind == DrawItem::Label && item.rect.intersectsScreen() && !covered(items, solids, i)) {
            // What a zone lies over is what it is about: a short text (a dial's digit) is its
            // value, a longer one its caption when it has none (a riddle's picture).
            constexpr size_t kShort = 8;
            const std::string text = oneLine(item.text);
            const auto [zone, centred] = zoneOver(s.tappables, items, zones, i);
            if (zone && centred && codePoints(text) <= kShort && zone->value.empty()) zone->value = text;
            else if (zone && codePoints(text) > kShort && zone->caption.empty()) zone->caption = text;
            else s.texts.push_back(titled(item, text, headed));
        }
        if (isPicture(item) && !covered(items, solids, i)) {
            // Two pictures of one thing in one view (a box and its open lid) read as one line.
            std::string picture = withMark(oneLine(item.caption), item.mark);
            std::string view = item.node->parent() ? idOf(*item.node->parent()) : std::string();
            bool told = false;
            for (size_t k = 0; k < s.pictures.size() && !told; ++k)
                told = s.pictures[k] == picture && s.pictureViews[k] == view;
            if (!told) {
                s.pictures.push_back(std::move(picture));
                s.pictureViews.push_back(std::move(view));
            }
        }
        if (item.kind == DrawItem::AdBanner) s.ads.push_back("banner: " + item.text);
        if (item.kind == DrawItem::AdFullScreen) s.ads.push_back("full screen: " + item.text);
    }
    nameCells(s.tappables, items, zones);
    placeDials(s.tappables);
    // A button's own label is told with the button, not again among the texts.
    std::erase_if(s.texts, [&](const std::string& t) {
        return std::any_of(s.tappables.begin(), s.tappables.end(),
                           [&](const Tappable& b) { return b.labelled && b.caption == t; });
    });
    return s;
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

std::string withMark(const std::string& words, const std::string& mark) {
    if (mark.empty() || words.find("【" + mark + "】") != std::string::npos) return words;
    return words + " 〔" + mark + "〕";
}

}  // namespace plat::frontend
