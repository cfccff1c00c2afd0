/*
 * Turns the engine's screen into printed lines and typed lines into taps. run alternates between
 * reading input and stepping the engine, and afterFrame follows each step: it compares the new
 * summary with the last frame (seen_) to time changes and with the last telling (printed_) to
 * decide whether to speak. Both printAll and printChanges go through renumber, which rebuilds
 * entries_, the list command looks typed numbers up in. command queues a tap without reporting its
 * outcome; afterFrame does that once the engine has delivered it.
 */
#include "platform/console/console_frontend.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <set>

#include "platform/core/ui.h"
#include "platform/frontend/frame_pacer.h"

namespace plat::console {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The limit of six digits keeps the value at 999999 or less, so the std::stoi in command cannot
// overflow. A sign or a space inside is refused.
bool allDigits(std::string_view s) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

constexpr const char* kHelp =
    "type a number to tap it, Enter to list everything, w to wait a second, n to show names, q to quit";

// What is in a and not in b, counting repeats.
std::vector<std::string> without(std::vector<std::string> a, const std::vector<std::string>& b) {
    // Each x takes away one match, so {A, A, B} without {A} is {A, B}. The rest keeps the order of
    // a, which the printed lines rely on.
    for (const auto& x : b)
        if (auto it = std::find(a.begin(), a.end(), x); it != a.end()) a.erase(it);
    return a;
}

}  // namespace

std::string ConsoleFrontend::label(const frontend::Tappable& t, bool names) {
    std::string out;
    if (!t.icon.empty()) out += t.icon + " ";
    out += t.caption.empty() ? t.name : t.caption;
    if (!t.value.empty()) out += "［" + t.value + "］";
    if (!t.place.empty()) out += " " + t.place;
    out = frontend::withMark(out, t.mark);
    // Without a caption the name already stands in its place above, so it is not added a second
    // time.
    if (names && !t.caption.empty()) out += "  (" + t.name + ")";
    if (names && !t.picture.empty() && t.picture != t.name) out += " [" + t.picture + "]";
    return out;
}

std::string ConsoleFrontend::line(const Entry& e) const {
    return "  " + std::to_string(e.number) + "  " + label(e.tappable, names_);
}

namespace {

// The last step of a node path ("scene:a/b#2" gives "b").
std::string_view lastStep(std::string_view id) {
    // When no separator is found, npos + 1 wraps to 0 and the whole id stays; a missing '#'
    // likewise leaves the rest uncut.
    id = id.substr(id.find_last_of("/:") + 1);
    return id.substr(0, id.find('#'));
}

}  // namespace

// The result runs parallel to list: keys[i] belongs to list[i]. renumber and command index one by
// a position found in the other, so no element may be skipped.
std::vector<std::string> ConsoleFrontend::keysOf(const std::vector<frontend::Tappable>& list) const {
    std::vector<std::string> keys;
    std::map<std::string, int> alike;
    for (const auto& t : list) {
        if (!numbering_.following.count(std::string(lastStep(t.group)))) {
            keys.push_back(t.id);
            continue;
        }
        // What the cell shows; alike ones (empty cells) told apart by their order.
        std::string key = t.group + "|" + t.icon + "|" + t.caption;
        // The first of several alike gets no suffix: three empty cells become K, K#2 and K#3. A
        // lone cell therefore keeps its key when a twin appears after it.
        if (const int n = ++alike[key]; n > 1) key += "#" + std::to_string(n);
        keys.push_back(key);
    }
    return keys;
}

// A known key gets its old number back whatever else is listed. For a new key the outcome depends
// on entries_ and given_, so renumber must have set the on flags and relisted the earlier entries
// before it calls this.
int ConsoleFrontend::numberFor(const std::string& key, const frontend::Tappable& t) {
    if (auto known = numbers_.find(key); known != numbers_.end()) return known->second;
    auto listed = [&](int k) {
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.on && e.number == k; });
    };
    // Things of one fixed number (the close buttons of the views, the menu and the hint screen)
    // are never in sight together; where they are, the second takes a number of its own.
    int n = 0;
    if (auto fixed = numbering_.fixed.find(std::string(lastStep(t.id)));
        fixed != numbering_.fixed.end() && !listed(fixed->second)) {
        n = fixed->second;
    } else {
        // Fixed numbers are held back just while fixedLoaded_ is set. With 1 and 2 given and 3
        // fixed, a new thing gets 4 in that state and 3 otherwise.
        auto free = [&](int k) {
            if (given_.count(k)) return false;
            if (!fixedLoaded_) return true;
            return std::none_of(numbering_.fixed.begin(), numbering_.fixed.end(),
                                [&](const auto& f) { return f.second == k; });
        };
        for (n = 1; !free(n); ++n) {
        }
    }
    // printChanges reads this list to say "new" for a first numbering and "back" for a thing that
    // returns with its old number.
    numberedNow_.push_back(key);
    numbers_[key] = n;
    given_.insert(n);
    return n;
}

// Works in a fixed order: reset on a change of scene, decide whether this is another view, switch
// the old entries off, switch on those still there, then number the rest. Entries that are not
// found stay in the list switched off, unless the view is fresh.
bool ConsoleFrontend::renumber(const frontend::ScreenSummary& s) {
    // A scene gone and another come in its place (the next stage, the title): numbers start anew.
    // A scene loaded again (a retry) or over the others (the stage select) keeps them.
    if (!without(numberedScenes_, s.scenes).empty() && !without(s.scenes, numberedScenes_).empty()) {
        // Going from scenes {A} to {A, B}, or back, leaves one of the two differences empty and
        // keeps the numbers; going from {A} to {B} fills both and gets here.
        numbers_.clear();
        given_.clear();
        entries_.clear();
        viewPictures_.clear();
    }
    if (s.scenes != numberedScenes_) {
        numberedScenes_ = s.scenes;
        fixedLoaded_ = std::any_of(numbering_.fixed.begin(), numbering_.fixed.end(),
                                   [&](const auto& f) { return engine_.scenes().findAny(f.first) != nullptr; });
    }
    const std::vector<std::string> keys = keysOf(s.tappables);
    // Another view: entries went and others came (a close-up opened, the next wall), more than
    // one on one side. Entries only going, or one coming in place of another, are the same view
    // changing.
    size_t kept = 0, gone = 0;
    // Entries already off were not in sight before, so they count neither as kept nor as gone.
    for (const auto& e : entries_) {
        if (!e.on) continue;
        std::find(keys.begin(), keys.end(), e.key) != keys.end() ? ++kept : ++gone;
    }
    // kept counts entries rather than tappables; the min stops the unsigned subtraction from
    // wrapping.
    const size_t came = s.tappables.size() - std::min(kept, s.tappables.size());
    // With five kept, one gone and one come the sum is 2 and the view is the same; one gone and
    // two come make 3, another view. Four gone and none come is still the same view as long as
    // something is kept. With nothing kept it is fresh, which covers the first listing and an
    // empty screen too.
    const bool fresh = kept == 0 || (gone >= 1 && came >= 1 && gone + came >= 3);
    if (fresh) entries_.clear();
    // The flags must be down before the matching below, since numberFor treats a fixed number as
    // taken when an entry that is on has it.
    for (auto& e : entries_) e.on = false;
    numberedNow_.clear();
    // What is listed already first, then what had a number before, so that a new thing sees every
    // number in use.
    std::vector<size_t> unlisted;
    for (size_t i = 0; i < s.tappables.size(); ++i) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == keys[i]; });
        if (it == entries_.end()) {
            unlisted.push_back(i);
        } else {
            it->tappable = s.tappables[i];
            it->on = true;
        }
    }
    // The partition is stable, so new things are numbered in the order the summary gives them.
    std::stable_partition(unlisted.begin(), unlisted.end(), [&](size_t i) { return numbers_.count(keys[i]) > 0; });
    // Each entry is added as on before the next is numbered, so two new things sharing a fixed
    // number do not both get it.
    for (size_t i : unlisted) entries_.push_back({numberFor(keys[i], s.tappables[i]), keys[i], s.tappables[i], true});
    // Numbers are not handed out in screen order, and printAll needs neighbours in number side by
    // side to join them into ranges.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
    return fresh;
}

void ConsoleFrontend::printAll(const frontend::ScreenSummary& s) {
    // The result can be ignored, as everything is listed here either way; the call is needed to
    // bring entries_ up to date with s.
    renumber(s);
    std::string heading = "screen";
    if (internalNames()) heading = s.scenes.empty() ? std::string("(no scene)") : frontend::joinNames(s.scenes);
    std::string out = "== " + heading + " ==\n";
    if (!s.texts.empty()) {
        out += "texts:\n";
        for (const auto& t : s.texts) out += "  " + t + "\n";
    }
    if (!s.pictures.empty()) {
        out += "pictures:\n";
        for (const auto& p : s.pictures) out += "  " + p + "\n";
    }
    // Has to come before printed_ is replaced below, because goneMeanwhile leaves out pictures
    // that printed_ still holds.
    if (const auto gone = goneMeanwhile(s); !gone.empty()) {
        out += "gone:\n";
        for (const auto& p : gone) out += "  " + p + "\n";
    }
    if (!s.ads.empty() && internalNames()) {
        out += "ads:\n";
        for (const auto& a : s.ads) out += "  " + a + "\n";
    }
    if (s.tappables.empty()) {
        out += "nothing to tap\n";
    } else {
        out += "tap:\n";
        // A run of entries that read the same (empty item cells) is one line: "5-10  空き".
        std::vector<const Entry*> on;
        for (const auto& e : entries_)
            if (e.on) on.push_back(&e);
        for (size_t i = 0; i < on.size();) {
            size_t j = i + 1;
            const std::string said = label(on[i]->tappable, names_);
            // Joining needs consecutive numbers as well as equal labels: alike entries 5, 6, 7 and
            // 9 print as "5-7" and a separate 9. With names shown each entry gets its own line.
            while (!names_ && j < on.size() && on[j]->number == on[j - 1]->number + 1 &&
                   label(on[j]->tappable, false) == said)
                ++j;
            if (j - i > 1)
                out += "  " + std::to_string(on[i]->number) + "-" + std::to_string(on[j - 1]->number) + "  " + said + "\n";
            else
                out += line(*on[i]) + "\n";
            i = j;
        }
    }
    out_ << out << kHelp << std::endl;
    // From here on changes are measured against s, so the lists of what came since the last
    // telling start empty.
    printed_ = s;
    cameTexts_.clear();
    camePictures_.clear();
    printedAny_ = true;
    waiting_ = false;
}

// Called once a frame, with before being the previous frame. Marking what left comes first, then
// what arrived is added, then the frame's time goes to everything in sight, newcomers included. A
// thing that leaves and returns gets a second element, so a blink shows up as separate steps with
// their own times.
void ConsoleFrontend::track(std::vector<Came>& came, const std::vector<std::string>& now,
                            const std::vector<std::string>& before, double frame) {
    for (auto& c : came)
        if (c.there && std::find(now.begin(), now.end(), c.what) == now.end()) c.there = false;
    for (const auto& x : without(now, before)) came.push_back({x, 0, true});
    for (auto& c : came)
        if (c.there) c.seconds += frame;
}

// Gives one plain line for each new thing, unless something came and went long enough to be told;
// then the steps are joined into a single run.
std::string ConsoleFrontend::shown(const std::vector<std::string>& now, const std::vector<std::string>& told,
                                   const std::vector<Came>& came) const {
    const std::vector<std::string> fresh = without(now, told);
    auto has = [](const std::vector<std::string>& list, const std::string& x) {
        return std::find(list.begin(), list.end(), x) != list.end();
    };
    // Came and went again between two tellings (a blink, a short animation): told in the order
    // they came, up to what is there now.
    std::vector<std::string> run;
    bool brief = false;
    for (const auto& c : came) {
        // Gone here means neither in sight now nor told before. Something told earlier and now
        // missing is left to the "gone:" lines of printChanges.
        const bool gone = !has(now, c.what) && !has(told, c.what);
        // At 30 frames a second three frames add up to about 0.1 s; the small tolerance keeps
        // rounding in that sum from dropping a glimpse of exactly the limit.
        if (gone ? c.seconds < kGlimpseSeconds - 1e-9 : !has(now, c.what)) continue;
        brief = brief || gone;
        // Equal neighbours collapse into one step. If A shows for 0.2 s and B then stays, the run
        // is "A → B".
        if (run.empty() || run.back() != c.what) run.push_back(c.what);
    }
    std::string out;
    if (!brief) {
        for (const auto& t : fresh) out += "  shows: " + t + "\n";
        return out;
    }
    constexpr size_t kLongest = 12;  // a run longer than this is told by its last steps
    std::string line = run.size() > kLongest ? "… → " : "";
    // A run of 15 steps starts at index 3, so the latest 12 are printed after the "…".
    for (size_t i = run.size() > kLongest ? run.size() - kLongest : 0; i < run.size(); ++i)
        line += run[i] + (i + 1 < run.size() ? " → " : "");
    out += "  shows: " + line + "\n";
    for (const auto& t : fresh)
        if (!has(run, t)) out += "  shows: " + t + "\n";
    return out;
}

// Meant for one call per telling: it replaces the remembered pictures and the set of views in
// sight, so a second call with the same summary returns nothing.
std::vector<std::string> ConsoleFrontend::goneMeanwhile(const frontend::ScreenSummary& s) {
    // A scene loaded again (a retry) is built anew: what its views showed before says nothing of
    // what changed in them.
    for (const auto& scene : engine_.scenes().scenes()) {
        auto& seen = sceneLoads_[scene->name()];
        if (seen == scene->load()) continue;
        seen = scene->load();
        // The colon ends the scene name, so reloading scene "a" does not forget the views of scene
        // "ab".
        const std::string prefix = scene->name() + ":";
        std::erase_if(viewPictures_, [&](const auto& v) { return v.first.starts_with(prefix); });
    }
    std::map<std::string, std::vector<std::string>> now;
    // Creates an empty list for the group, so a view with things to tap but no pictures left still
    // counts as in sight and can report what it lost.
    for (const auto& t : s.tappables) now[t.group];
    for (size_t i = 0; i < s.pictures.size() && i < s.pictureViews.size(); ++i) now[s.pictureViews[i]].push_back(s.pictures[i]);
    std::vector<std::string> out;
    for (auto& [view, pictures] : now) {
        auto was = viewPictures_.find(view);
        // A view in sight at the last telling is skipped, since the comparison with printed_
        // covers it. Pictures still in printed_ are skipped for the same reason: they would be
        // announced as gone twice.
        if (!viewsTold_.count(view) && was != viewPictures_.end())
            for (const auto& p : without(was->second, pictures))
                if (std::find(printed_.pictures.begin(), printed_.pictures.end(), p) == printed_.pictures.end())
                    out.push_back(p);
        viewPictures_[view] = pictures;
    }
    viewsTold_.clear();
    for (const auto& [view, _] : now) viewsTold_.insert(view);
    return out;
}

// Tries the cases from coarse to fine: other scenes, a pause with nothing to tap, another view,
// and last the differences one by one. The first and third end in a full listing.
void ConsoleFrontend::printChanges(const frontend::ScreenSummary& s) {
    if (s.scenes != printed_.scenes) {
        printAll(s);
        return;
    }
    if (s.tappables.empty() && !printed_.tappables.empty() && s.texts == printed_.texts &&
        s.pictures == printed_.pictures && s.ads == printed_.ads) {
        // Buttons switched off for a moment (an animation, a fade): their numbers wait for them.
        if (!waiting_) out_ << "(nothing to tap for the moment)" << std::endl;
        // printed_ and entries_ stay as they were. When the same buttons return, the comparison
        // below finds no difference and "(ready)" is printed; going through renumber with an empty
        // list would have cleared the entries instead.
        waiting_ = true;
        return;
    }
    // renumber rewrites entries_ in place, so the on flags and labels as last told must be copied
    // first.
    const std::vector<Entry> before = entries_;
    if (renumber(s)) {
        // printAll calls renumber again; the numbers stay the same because numbers_ already holds
        // these keys.
        printAll(s);
        return;
    }
    std::string out = shown(s.texts, printed_.texts, cameTexts_);
    for (const auto& t : without(printed_.texts, s.texts)) out += "  gone: " + t + "\n";
    out += shown(s.pictures, printed_.pictures, camePictures_);
    for (const auto& p : without(printed_.pictures, s.pictures)) out += "  gone: " + p + "\n";
    // Like the comparisons above it, this needs the old printed_, which is replaced after the loop
    // below.
    for (const auto& p : goneMeanwhile(s)) out += "  gone: " + p + "\n";
    if (internalNames()) {
        for (const auto& a : without(s.ads, printed_.ads)) out += "  ad: " + a + "\n";
        for (const auto& a : without(printed_.ads, s.ads)) out += "  ad gone: " + a + "\n";
    }
    for (const auto& e : entries_) {
        // The search can fail for a new entry. The "now" branch is reached just when both e.on and
        // wasOn hold, so was points to an entry there. An entry that stays off matches no branch
        // and is reported once.
        auto was = std::find_if(before.begin(), before.end(), [&](const Entry& b) { return b.key == e.key; });
        const bool wasOn = was != before.end() && was->on;
        const bool first = std::find(numberedNow_.begin(), numberedNow_.end(), e.key) != numberedNow_.end();
        if (e.on && !wasOn) out += (first ? "  new" : "  back") + line(e) + "\n";
        else if (!e.on && wasOn) out += "  off" + line(e) + "\n";
        else if (e.on && label(was->tappable, names_) != label(e.tappable, names_)) out += "  now" + line(e) + "\n";
    }
    printed_ = s;
    cameTexts_.clear();
    camePictures_.clear();
    if (out.empty()) {
        if (waiting_) out_ << "(ready)" << std::endl;
    } else {
        out_ << "changed:\n" << out << std::flush;
    }
    waiting_ = false;
}

ConsoleFrontend::Reply ConsoleFrontend::command(std::string_view line) {
    line = trim(line);
    if (line == "q" || line == "quit") return Reply::Quit;
    if (line == "w" || line == "wait") {
        // Counted in engine time, not wall time. afterFrame notices when it has passed and prints
        // a full listing; a negative value means no wait is running.
        waitUntil_ = engine_.time() + 1.0;
        return Reply::Continue;
    }
    if (line == "n" || line == "names") {
        names_ = !names_;
        printAll(frontend::summarise(engine_));
        return Reply::Continue;
    }
    if (line.empty()) {
        printAll(frontend::summarise(engine_));
        return Reply::Continue;
    }
    if (allDigits(line)) {
        const int n = std::stoi(std::string(line));
        // Entries that are off are found too, which lets the reply below name the thing instead of
        // denying its number.
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.number == n; });
        if (it == entries_.end()) {
            out_ << "no " << line << " in the list" << std::endl;
            return Reply::Continue;
        }
        // The list may be behind the screen: what counts is what a tap reaches now.
        const auto now = frontend::summarise(engine_).tappables;
        // Matched by key rather than by number or position, so an item that has moved along a
        // following row is tapped where it is now.
        const auto keys = keysOf(now);
        const auto at = std::find(keys.begin(), keys.end(), it->key);
        const frontend::Tappable* live = at == keys.end() ? nullptr : &now[static_cast<size_t>(at - keys.begin())];
        if (!live) {
            out_ << n << " (" << label(it->tappable, names_) << ") cannot be tapped at the moment; wait a little"
                 << std::endl;
            return Reply::Continue;
        }
        const frontend::Tappable t = *live;
        out_ << "tap " << n << ": " << label(t, names_) << std::endl;
        // Hit tested before the tap is queued, to note the button expected under it. afterFrame
        // compares that with the button the delivered tap found and so can tell when something
        // else got in between.
        const HitResult h = engine_.hitTest(t.centre);
        tapNumber_ = n;
        tapLabel_ = label(t, names_);
        tapButton_ = h.button.get();
        engine_.queueTap(t.centre);
        tapPending_ = true;
        return Reply::Continue;
    }
    out_ << "not a command: " << line << "; " << kHelp << std::endl;
    return Reply::Continue;
}

// The name is taken as written up to the first tab, while the words are trimmed. Lines with no
// tab, an empty name or empty words are skipped, and a later line for the same name replaces the
// earlier one.
std::map<std::string, std::string> readSoundWords(const std::string& file) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Dropped before the empty test, so that a blank line ending in CR LF counts as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        std::string_view words = trim(std::string_view(line).substr(tab + 1));
        if (!words.empty()) out[line.substr(0, tab)] = std::string(words);
    }
    return out;
}

void ConsoleFrontend::soundPlayed(const std::string& item, bool loop) {
    if (loop) {
        if (item == loop_) return;
        // Remembers the latest loop alone: A, then B, then A again is said three times, and a
        // single sound in between does not make a running loop be said again.
        loop_ = item;
    }
    auto it = soundWords_.find(item);
    // Queued rather than printed, because the engine may report a sound before the result of the
    // tap is known; afterFrame prints taps first.
    sounds_.push_back("♪ " + (it == soundWords_.end() ? item : it->second));
}

void ConsoleFrontend::afterFrame() {
    // The tap stays pending over as many frames as it takes until the engine lists a delivered
    // one.
    if (tapPending_ && !engine_.lastTaps().empty()) {
        tapPending_ = false;
        const HitResult& r = engine_.lastTaps().front();
        // Something else may have come over the entry since it was typed (a fade, a close-up).
        std::string other;
        if (internalNames() && r.hit) other = " (" + r.hit->name() + ")";
        // A click counts as the entry's own just when it found the button noted at typing time.
        // Without a click, a hit object means the entry is blocked for now, and no hit at all
        // means the tap landed on nothing.
        if (r.clicked && r.buttonFound == tapButton_) out_ << "tapped " << tapLabel_ << std::endl;
        else if (r.clicked) out_ << "the tap reached something else" << other << std::endl;
        else if (r.hit)
            out_ << tapNumber_ << " (" << tapLabel_ << ") cannot be tapped yet; wait a little" << other << std::endl;
        else out_ << "the tap reached nothing" << std::endl;
    }
    for (const auto& s : sounds_) out_ << s << std::endl;
    sounds_.clear();
    const double now = engine_.time();
    const bool waited = waitUntil_ >= 0 && now >= waitUntil_ - 1e-9;
    if (waited) waitUntil_ = -1;
    frontend::ScreenSummary screen = frontend::summarise(engine_);
    // The first listing and the end of a wait do not have to settle. Returning here skips track,
    // so seen_ is brought up to date by hand for the next frame to compare with.
    if (!printedAny_ || waited) {
        printAll(screen);
        seen_ = std::move(screen);
        return;
    }
    // Sight times are counted in frames of the target rate; the max guards against dividing by
    // zero.
    const double frame = 1.0 / std::max(1, engine_.targetFrameRate());
    // Both calls compare with the previous frame, so they must run before seen_ is replaced.
    track(cameTexts_, screen.texts, seen_.texts, frame);
    track(camePictures_, screen.pictures, seen_.pictures, frame);
    if (!(screen == seen_)) {
        seen_ = screen;
        changedAt_ = now;
    }
    // The screen as told, unless something came and went meanwhile.
    auto glimpsed = [](const std::vector<Came>& came) {
        return std::any_of(came.begin(), came.end(), [](const Came& c) { return !c.there && c.seconds >= kGlimpseSeconds - 1e-9; });
    };
    // A screen that changed and went back is still told if a glimpse was long enough, or if the
    // person was told to wait and needs the "(ready)".
    if (screen == printed_ && !waiting_ && !glimpsed(cameTexts_) && !glimpsed(camePictures_)) {
        pendingSince_ = -1;
        return;
    }
    // Set at the first difference and kept until something is told, whereas changedAt_ moves with
    // every change. It is set before the blank test, so time spent on a blank screen counts
    // towards the busy limit.
    if (pendingSince_ < 0) pendingSince_ = now;
    // A blank screen between two (a scene loading) is not worth a listing.
    if (screen.texts.empty() && screen.pictures.empty() && screen.tappables.empty() && screen.ads.empty()) return;
    // A new scene sets itself up and fades in: give it longer before it is told.
    const bool sameScenes = screen.scenes == printed_.scenes;
    // A new scene with nothing to tap yet is often under a cover still fading out: longer still.
    double settle = sameScenes ? kSettleSeconds : kSceneSettleSeconds;
    if (!sameScenes && screen.tappables.empty()) settle = kIdleSettleSeconds;
    const bool settled = now - changedAt_ >= settle - 1e-9;
    // A text changing every 0.2 s in one scene never reaches the 0.25 s of stillness, but is told
    // after 1 s by this limit.
    const bool busyTooLong = now - pendingSince_ >= (sameScenes ? kBusySeconds : kSceneBusySeconds) - 1e-9;
    if (settled || busyTooLong) {
        printChanges(screen);
        pendingSince_ = -1;
    }
}

void ConsoleFrontend::run(int inputFd) {
    using frontend::FramePacer;
    frontend::installStopSignals();
    FramePacer pacer(FramePacer::now());
    std::string buffer;
    // Gives the first listing before any frame is stepped.
    afterFrame();
    while (!frontend::stopRequested()) {
        const double wait = pacer.untilDue(FramePacer::now());
        pollfd p{inputFd, POLLIN, 0};
        // Rounded up, so a wait of 0.4 ms sleeps 1 ms instead of spinning with a timeout of 0. The
        // timeout ends when the next frame is due.
        const int ready = poll(&p, 1, static_cast<int>(std::ceil(wait * 1000)));
        // A poll interrupted by a signal is no error: it falls through, and the loop condition
        // then sees a stop request.
        if (ready < 0 && errno != EINTR) {
            out_ << "cannot read the input; quitting" << std::endl;
            return;
        }
        // A hang-up also goes to read, which hands over what is still buffered before it returns 0
        // for the end.
        if (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
            char chunk[512];
            const ssize_t n = read(inputFd, chunk, sizeof chunk);
            if (n <= 0) {
                out_ << "input closed; quitting" << std::endl;
                return;
            }
            buffer.append(chunk, static_cast<size_t>(n));
            // One read may bring several lines or part of one: "7\nw\n3" runs 7 and w, and the 3
            // waits in buffer for its newline.
            for (size_t eol; (eol = buffer.find('\n')) != std::string::npos;) {
                const std::string line = buffer.substr(0, eol);
                buffer.erase(0, eol + 1);
                if (command(line) == Reply::Quit) return;
            }
        }
        // Input can end the poll early. Going back to wait keeps typing from making the game run
        // faster.
        if (pacer.untilDue(FramePacer::now()) > 0) continue;
        engine_.step();
        pacer.ran(FramePacer::now(), engine_.targetFrameRate());
        afterFrame();
    }
}

}  // namespace plat::console
