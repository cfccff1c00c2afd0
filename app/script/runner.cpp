/*
 * Carries out parsed script commands by looking up one handler per verb, and turns whatever
 * happens into an Outcome that the run loop prints when it is a failure. Lines about tapping
 * resolve a name to a node through the host, then to a button, and compare that button with what
 * the engine's hit test finds. Two marks are shared between commands: the log size at
 * construction, from which log lines are searched, and the number of recorded sounds, which moves
 * just before an action so that later sound checks see only what followed it.
 */
#include "app/script/runner.h"

#include "platform/core/screenshots.h"

#include <cmath>
#include <exception>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/screenshots.h"
#include "platform/core/ui.h"

namespace porumea::script {
namespace {

// Climbs from the node through its parents to the nearest enabled button, so a script may name a
// label inside a button. A disabled button is passed over and the climb goes on above it.
plat::Button* buttonOf(plat::Node& n) {
    for (plat::Node* x = &n; x; x = x->parent())
        if (auto* b = x->getComponent<plat::Button>(); b && b->enabled()) return b;
    return nullptr;
}

plat::ScreenPoint centreOf(const plat::Node& n) {
    plat::Box b = n.worldBox();
    return plat::Engine::toScreen(b.cx(), b.cy());
}

std::string showPoint(plat::ScreenPoint p) {
    // Rounds to one decimal for messages: 12.34 becomes 123.4, then 123, then 12.3.
    auto round = [](float v) {
        std::ostringstream s;
        s << std::round(v * 10) / 10;
        return s.str();
    };
    return "(" + round(p.x) + ", " + round(p.y) + ")";
}

// The upper bounds lie outside: x = 639.5 is on the screen, x = 640 is not.
bool onScreen(plat::ScreenPoint p) { return p.x >= 0 && p.x < 640 && p.y >= 0 && p.y < 1136; }


// Line breaks are written as two characters so that a failure message stays on one line.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else out += c;
    }
    return out + "\"";
}

}  // namespace

Runner::Runner(ScriptHost& host) : host_(host), logStart_(plat::Log::size()) {
    installBuiltins();
    // Starts the sound mark at what is already recorded. Otherwise an expect sound before the
    // first action would also accept sounds from before this runner existed.
    if (auto* r = recording()) {
        soundSource_ = r;
        soundMark_ = r->events.size();
    }
}

// Null when the audio service is of another kind. It is asked for again on each use because a
// restart may change the engine.
plat::RecordingAudio* Runner::recording() { return dynamic_cast<plat::RecordingAudio*>(engine().service<plat::Audio>()); }

Outcome Runner::execute(const Command& c) {
    // The mark is set before the handler runs, so sounds played by the action itself count. It
    // moves even if the action then fails; wait and frames leave it where it was.
    if (isAction(c.verb)) {
        soundSource_ = recording();
        soundMark_ = soundSource_ ? soundSource_->events.size() : 0;
    }
    auto it = handlers_.find(c.verb);
    // An empty handler counts as a missing one, so setting one makes the verb unavailable instead
    // of raising bad_function_call.
    if (it == handlers_.end() || !it->second) return Outcome::fail(kNotAvailable);
    try {
        return it->second(c);
    } catch (const std::exception& e) {
        return Outcome::fail(std::string("error: ") + e.what());
    } catch (...) {
        return Outcome::fail("unknown error");
    }
}

int Runner::run(const std::vector<Command>& commands, std::ostream& out) {
    int failed = 0;
    for (const auto& c : commands) {
        Outcome o = execute(c);
        if (o.ok()) continue;
        ++failed;
        // endl flushes each failure, so those already reported are kept if a later command ends
        // the process.
        out << c.where() << ": " << verbName(c.verb) << ": " << o.failure << std::endl;
    }
    return failed;
}

std::string Runner::describeHit(const plat::HitResult& r, plat::ScreenPoint p) {
    if (!onScreen(p)) return "the point " + showPoint(p) + " is off the screen";
    // A result names nothing when nothing took the tap, or when what took it is gone since.
    if (!r.hit) return "nothing took the tap at " + showPoint(p) + ", or what took it is gone";
    std::string s = "the tap at " + showPoint(p) + " was caught by " + r.hit->name();
    // The button is named only when it sits on another node than the one hit, as when a label
    // catches the tap for the button above it.
    if (r.button && &r.button->node() != r.hit.get())
        s += " (button " + r.button->node().name() + ")";
    return s;
}

// The point is the centre of the named node, not of the button found above it, so a tap on a label
// lands on the label. Inactive objects are refused here because findObject may return one.
Outcome Runner::aim(const std::string& name, plat::Button*& want, plat::ScreenPoint& p) {
    plat::Node* n = host_.findObject(name);
    if (!n) return Outcome::fail("no object named " + name);
    if (!n->activeInHierarchy()) return Outcome::fail(name + " is not active");
    want = buttonOf(*n);
    if (!want) return Outcome::fail(name + " has no button");
    p = centreOf(*n);
    return Outcome::pass();
}

// Only asks the hit test and runs no frame, so the game does not move on. Reaching the button is
// checked before interactable, so a covered button is reported with what covers it.
Outcome Runner::tappable(const std::string& name) {
    plat::Button* want = nullptr;
    plat::ScreenPoint p;
    if (Outcome o = aim(name, want, p); !o.ok()) return o;
    plat::HitResult r = engine().hitTest(p);
    if (r.button != want) return Outcome::fail(name + " is not reached: " + describeHit(r, p));
    if (!want->interactable) return Outcome::fail(name + " is not interactable");
    return Outcome::pass();
}

Outcome Runner::tap(const std::string& name) {
    plat::Button* want = nullptr;
    plat::ScreenPoint p;
    if (Outcome o = aim(name, want, p); !o.ok()) return o;
    engine().queueTap(p);
    // The queued tap is handled in this frame; the result read next depends on it.
    engine().step();
    plat::HitResult r = engine().lastTaps().empty() ? plat::HitResult{} : engine().lastTaps().front();
    // Compared by what the tap found, for a button its own click destroys at once.
    const bool reached = r.buttonFound == want;
    if (reached && r.clicked) return Outcome::pass();
    if (reached) return Outcome::fail(name + " is not interactable");
    return Outcome::fail(name + " was not reached: " + describeHit(r, p));
}

Outcome Runner::expectSound(const std::string& item) {
    plat::RecordingAudio* rec = recording();
    if (!rec) return Outcome::fail("no recording audio");
    // The mark is an index into one recorder's list and means nothing in another. If a restart
    // brings a new recorder with 3 events while the mark is 12, starting at 12 would miss them
    // all, so the search starts at 0.
    const size_t from = rec == soundSource_ ? soundMark_ : 0;
    std::string played;
    for (size_t i = from; i < rec->events.size(); ++i) {
        const auto& e = rec->events[i];
        if (e.kind != plat::RecordingAudio::Event::Play && e.kind != plat::RecordingAudio::Event::Loop) continue;
        if (e.item == item) return Outcome::pass();
        played += (played.empty() ? "" : ", ") + e.item;
    }
    return Outcome::fail(item + " was not played since the last action" +
                         (played.empty() ? std::string(" (nothing was)") : " (played: " + played + ")"));
}

Outcome Runner::expectText(const std::string& name, const std::string& text) {
    plat::Node* n = host_.findObject(name);
    if (!n) return Outcome::fail("no object named " + name);
    // The text must be on the named node itself; neither parents nor children are searched, and
    // the whole text must match.
    auto* t = n->getComponent<plat::Text>();
    if (!t) return Outcome::fail(name + " has no text");
    if (t->text != text) return Outcome::fail(name + " shows " + quoted(t->text) + ", not " + quoted(text));
    return Outcome::pass();
}

void Runner::installBuiltins() {
    // The yes and no texts describe the state found, so a mismatch picks the opposite of what was
    // wanted: expect hidden on a visible object has want false and reports the yes text, "is
    // visible".
    auto expectFlag = [](Answer<bool> a, bool want, const std::string& yes, const std::string& no) {
        if (!a.value) return Outcome::fail(a.failure);
        return *a.value == want ? Outcome::pass() : Outcome::fail(want ? no : yes);
    };

    handlers_[Verb::Tap] = [this](const Command& c) { return tap(c.subject); };
    // Passes whatever the tap hits, even nothing; a script that cares must check the effect on a
    // later line.
    handlers_[Verb::TapAt] = [this](const Command& c) {
        engine().queueTap({c.x, c.y});
        engine().step();
        return Outcome::pass();
    };
    handlers_[Verb::Wait] = [this](const Command& c) {
        engine().runSeconds(c.seconds);
        return Outcome::pass();
    };
    handlers_[Verb::Frames] = [this](const Command& c) {
        engine().runFrames(c.frames);
        return Outcome::pass();
    };
    handlers_[Verb::Goto] = [this](const Command& c) { return host_.gotoScene(c.subject); };
    // Where nothing draws the screen (a headless run) a shot is nothing to do.
    handlers_[Verb::Shot] = [this](const Command& c) {
        plat::Screenshots* shots = engine().service<plat::Screenshots>();
        std::string why;
        if (shots && !shots->save(c.subject, why)) return Outcome::fail("screenshot " + c.subject + ": " + why);
        return Outcome::pass();
    };
    handlers_[Verb::Reload] = [this](const Command&) { return host_.reload(); };
    handlers_[Verb::Restart] = [this](const Command&) { return host_.restart(); };
    handlers_[Verb::Pause] = [this](const Command&) { return host_.pause(); };
    handlers_[Verb::Resume] = [this](const Command&) { return host_.resume(); };
    handlers_[Verb::Select] = [this](const Command& c) { return host_.select(c.subject); };
    handlers_[Verb::Inspect] = [this](const Command& c) { return host_.inspect(c.subject); };

    handlers_[Verb::ExpectScene] = [this](const Command& c) {
        if (engine().scenes().isLoaded(c.subject)) return Outcome::pass();
        std::string loaded;
        // Persistent scenes are left out of the names listed in the message.
        for (const auto& s : engine().scenes().scenes())
            if (!s->persistent()) loaded += (loaded.empty() ? "" : ", ") + s->name();
        return Outcome::fail(c.subject + " is not loaded (loaded: " + (loaded.empty() ? "none" : loaded) + ")");
    };
    handlers_[Verb::ExpectTappable] = [this](const Command& c) { return tappable(c.subject); };
    handlers_[Verb::ExpectUntappable] = [this](const Command& c) {
        // A missing object is ruled out first, because tappable fails for it too and a mistyped
        // name would then pass. An inactive object, or one without a button, does count as
        // untappable.
        if (!host_.findObject(c.subject)) return Outcome::fail("no object named " + c.subject);
        return tappable(c.subject).ok() ? Outcome::fail("a tap would reach " + c.subject) : Outcome::pass();
    };
    handlers_[Verb::ExpectLog] = [this](const Command& c) {
        if (plat::Log::contains(c.subject, logStart_)) return Outcome::pass();
        return Outcome::fail("no log line contains " + quoted(c.subject));
    };
    handlers_[Verb::ExpectText] = [this](const Command& c) { return expectText(c.subject, c.value); };
    handlers_[Verb::ExpectSound] = [this](const Command& c) { return expectSound(c.subject); };

    handlers_[Verb::ExpectState] = [this](const Command& c) {
        auto a = host_.stateValue(c.subject);
        if (!a.value) return Outcome::fail(a.failure);
        // Two layers of optional: the outer one is empty when the host cannot answer, the inner
        // one when the key is absent. Only the inner one lets "absent" pass.
        const auto& v = *a.value;
        if (c.absent) return v ? Outcome::fail(c.subject + " is " + quoted(*v)) : Outcome::pass();
        if (!v) return Outcome::fail(c.subject + " is absent");
        return *v == c.value ? Outcome::pass() : Outcome::fail(c.subject + " is " + quoted(*v) + ", not " + quoted(c.value));
    };
    handlers_[Verb::ExpectPref] = [this](const Command& c) {
        auto a = host_.prefValue(c.subject);
        if (!a.value) return Outcome::fail(a.failure);
        const auto& v = *a.value;
        if (!v) return Outcome::fail(c.subject + " is absent");
        return *v == c.value ? Outcome::pass() : Outcome::fail(c.subject + " is " + quoted(*v) + ", not " + quoted(c.value));
    };
    handlers_[Verb::ExpectVisible] = [this, expectFlag](const Command& c) {
        return expectFlag(host_.visibleFlag(c.subject), true, c.subject + " is visible", c.subject + " is hidden");
    };
    handlers_[Verb::ExpectHidden] = [this, expectFlag](const Command& c) {
        return expectFlag(host_.visibleFlag(c.subject), false, c.subject + " is visible", c.subject + " is hidden");
    };
    handlers_[Verb::ExpectView] = [this, expectFlag](const Command& c) {
        // The yes text can stay empty, since with want true a mismatch uses the no text.
        return expectFlag(host_.viewShown(c.subject), true, "", c.subject + " is not shown");
    };
    handlers_[Verb::ExpectItem] = [this, expectFlag](const Command& c) {
        return expectFlag(host_.hasItem(c.subject), true, "", c.subject + " is not in the item box");
    };
    handlers_[Verb::ExpectNoItem] = [this, expectFlag](const Command& c) {
        return expectFlag(host_.hasItem(c.subject), false, c.subject + " is in the item box", "");
    };
    handlers_[Verb::ExpectSelected] = [this](const Command& c) {
        auto a = host_.selectedItem();
        if (!a.value) return Outcome::fail(a.failure);
        // An empty inner optional equals no string, so having nothing selected falls through to
        // the message below, which tells the two cases apart.
        if (*a.value == c.subject) return Outcome::pass();
        return Outcome::fail(*a.value ? "the selected item is " + **a.value : std::string("no item is selected"));
    };
    handlers_[Verb::ExpectHint] = [this](const Command& c) {
        auto a = host_.hintId();
        if (!a.value) return Outcome::fail(a.failure);
        return *a.value == c.subject ? Outcome::pass() : Outcome::fail("the hint would be " + *a.value);
    };
}

}  // namespace porumea::script
