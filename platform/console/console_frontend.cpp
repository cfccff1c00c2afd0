#include "platform/console/console_frontend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <fstream>

#include "platform/core/ui.h"
#include "platform/frontend/frame_pacer.h"

namespace plat::console {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool allDigits(std::string_view s) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

constexpr const char* kHelp = "type a number to tap it, w to wait a second, n to show names, q to quit";

}  // namespace

std::string ConsoleFrontend::label(const frontend::Tappable& t, bool names) {
    std::string out;
    if (!t.icon.empty()) out += t.icon + " ";
    out += t.caption.empty() ? t.name : t.caption;
    if (!t.mark.empty()) out += " 〔" + t.mark + "〕";
    if (names && !t.caption.empty()) out += "  (" + t.name + ")";
    if (names && !t.picture.empty() && t.picture != t.name) out += " [" + t.picture + "]";
    return out;
}

std::string ConsoleFrontend::format(const frontend::ScreenSummary& s, bool names) {
    std::string out = "== " + (s.scenes.empty() ? std::string("(no scene)") : frontend::joinNames(s.scenes)) + " ==\n";
    if (!s.texts.empty()) {
        out += "texts:\n";
        for (const auto& t : s.texts) out += "  " + t + "\n";
    }
    if (!s.ads.empty()) {
        out += "ads:\n";
        for (const auto& a : s.ads) out += "  " + a + "\n";
    }
    if (s.tappables.empty()) {
        out += "nothing to tap\n";
    } else {
        out += "tap:\n";
        for (size_t i = 0; i < s.tappables.size(); ++i) {
            const auto& t = s.tappables[i];
            out += "  " + std::to_string(i + 1) + "  " + label(t, names) + "\n";
        }
    }
    return out;
}

void ConsoleFrontend::print(const frontend::ScreenSummary& s) {
    out_ << format(s, names_) << kHelp << std::endl;
    shown_ = s;
    shownAny_ = true;
    shownAt_ = engine_.time();
}

ConsoleFrontend::Reply ConsoleFrontend::command(std::string_view line) {
    line = trim(line);
    if (line == "q" || line == "quit") return Reply::Quit;
    if (line == "w" || line == "wait") {
        waitUntil_ = engine_.time() + 1.0;
        return Reply::Continue;
    }
    if (line == "n" || line == "names") {
        names_ = !names_;
        print(frontend::summarise(engine_));
        return Reply::Continue;
    }
    if (line.empty()) {
        print(frontend::summarise(engine_));
        return Reply::Continue;
    }
    if (allDigits(line)) {
        const size_t n = std::stoul(std::string(line));
        if (n == 0 || n > shown_.tappables.size()) {
            out_ << "no " << line << " in the list (1 to " << shown_.tappables.size() << ")" << std::endl;
            return Reply::Continue;
        }
        const auto& t = shown_.tappables[n - 1];
        out_ << "tap " << n << ": " << label(t, names_) << std::endl;
        // Names now: the tap's frame may change the scene, and what it hit dies with the old one.
        const HitResult h = engine_.hitTest(t.centre);
        tapButton_ = !h.button ? "" : h.button->node().name() == t.name ? label(t, names_) : h.button->node().name();
        tapHit_ = h.hit ? h.hit->name() : "";
        engine_.queueTap(t.centre);
        tapPending_ = true;
        return Reply::Continue;
    }
    out_ << "not a command: " << line << "; " << kHelp << std::endl;
    return Reply::Continue;
}

std::map<std::string, std::string> readSoundWords(const std::string& file) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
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
        loop_ = item;
    }
    auto it = soundWords_.find(item);
    sounds_.push_back("♪ " + (it == soundWords_.end() ? item : it->second));
}

void ConsoleFrontend::afterFrame() {
    if (tapPending_ && !engine_.lastTaps().empty()) {
        tapPending_ = false;
        shownAt_ = -1e9;  // what the tap changed is printed at once
        const HitResult& r = engine_.lastTaps().front();
        if (r.clicked) out_ << "tapped " << tapButton_ << std::endl;
        else if (r.hit) out_ << "the tap was taken by " << tapHit_ << std::endl;
        else out_ << "the tap reached nothing" << std::endl;
    }
    for (const auto& s : sounds_) out_ << s << std::endl;
    sounds_.clear();
    const bool waited = waitUntil_ >= 0 && engine_.time() >= waitUntil_ - 1e-9;
    if (waited) waitUntil_ = -1;
    frontend::ScreenSummary now = frontend::summarise(engine_);
    if (!shownAny_ || waited) {
        print(now);
        return;
    }
    if (now == shown_) return;
    // While the screen keeps moving, print at most every kQuietSeconds.
    if (engine_.time() - shownAt_ < kQuietSeconds) return;
    print(now);
}

void ConsoleFrontend::run(int inputFd) {
    using frontend::FramePacer;
    frontend::installStopSignals();
    FramePacer pacer(FramePacer::now());
    std::string buffer;
    afterFrame();
    while (!frontend::stopRequested()) {
        const double wait = pacer.untilDue(FramePacer::now());
        pollfd p{inputFd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::ceil(wait * 1000)));
        if (ready < 0 && errno != EINTR) {
            out_ << "cannot read the input; quitting" << std::endl;
            return;
        }
        if (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
            char chunk[512];
            const ssize_t n = read(inputFd, chunk, sizeof chunk);
            if (n <= 0) {
                out_ << "input closed; quitting" << std::endl;
                return;
            }
            buffer.append(chunk, static_cast<size_t>(n));
            for (size_t eol; (eol = buffer.find('\n')) != std::string::npos;) {
                const std::string line = buffer.substr(0, eol);
                buffer.erase(0, eol + 1);
                if (command(line) == Reply::Quit) return;
            }
        }
        if (pacer.untilDue(FramePacer::now()) > 0) continue;
        engine_.step();
        pacer.ran(FramePacer::now(), engine_.targetFrameRate());
        afterFrame();
    }
}

}  // namespace plat::console
