// The opening of each escape stage, played through the console by the numbers it lists, as a
// person would, with the game as shipped in this process against the stand-in server. The thing
// to tap is found by its scene-object name (the stages' captions change), its number typed; what
// the console said is read back from its lines and must be what it lists. The run fails on an
// internal name (a scene-object or picture name, a scene name, an ad network or slot), on a
// thing whose number changed within its stage (a close-up closed, a retry), on a number that
// named another thing before within its stage, on two wheels of a lock that read the same, and
// on a picture in sight that was not told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "app/console_numbering.h"
#include "app/data_dir.h"
#include "app/game_host.h"
#include "framework/game_stat.h"
#include "platform/ads/network.h"
#include "platform/console/console_frontend.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/ui.h"
#include "platform/frontend/draw_list.h"
#include "platform/frontend/screen_summary.h"
#include "server/stand_in_server.h"

namespace {

using plat::console::ConsoleFrontend;

const std::string kRoot = PORUMEA_SOURCE_DIR;

// The stand-in server for the whole program, on a free loopback port.
class Server {
public:
    static Server& instance() {
        static Server s;
        return s;
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool up() const { return port_ > 0; }
    const std::string& error() const { return error_; }

private:
    Server() {
        auto keys = porumea::server::loadCipherKeys(kRoot + "/config/local.conf", error_);
        if (!keys) return;
        server_ = std::make_unique<porumea::server::StandInServer>(
            porumea::server::StandInServer::Options{*keys, kRoot + "/server/docs", {}});
        port_ = server_->bind(0, error_);
        if (port_ > 0) thread_ = std::thread([this] { server_->run(); });
    }
    ~Server() {
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    std::unique_ptr<porumea::server::StandInServer> server_;
    std::thread thread_;
    int port_ = -1;
    std::string error_;
};

// What a person knows from the console's lines: the entries by number, and the texts and
// pictures in sight.
struct Told {
    std::map<int, std::string> entries;
    std::multiset<std::string> seen;
    std::vector<std::string> words;  // every caption and text said, to look for internal names in
    std::vector<std::string> headings;

    void read(const std::string& output) {
        static const std::regex listed(R"(^  (\d+)(?:-(\d+))?  (.*)$)");
        static const std::regex change(R"(^  (new|back|off|now)  (\d+)  (.*)$)");
        static const std::regex shows(R"(^  (shows|gone): (.*)$)");
        std::istringstream in(output);
        std::string line, section;
        std::smatch m;
        while (std::getline(in, line)) {
            if (line.size() > 4 && line.rfind("== ", 0) == 0 && line.substr(line.size() - 3) == " ==") {
                headings.push_back(line);
                entries.clear();
                seen.clear();
                section = "listing";
            } else if (line == "texts:" || line == "pictures:" || line == "gone:" || line == "tap:" || line == "ads:" ||
                       line == "changed:") {
                section = line;
                if (line == "ads:") words.push_back(line);
            } else if (line.rfind("  ", 0) != 0) {
                section.clear();
            } else if (section == "texts:" || section == "pictures:") {
                seen.insert(line.substr(2));
                words.push_back(line.substr(2));
            } else if (section == "gone:") {
                words.push_back(line.substr(2));
            } else if (section == "tap:" && std::regex_match(line, m, listed)) {
                const int first = std::stoi(m[1]), last = m[2].matched ? std::stoi(m[2]) : first;
                for (int n = first; n <= last; ++n) entries[n] = m[3];
                words.push_back(m[3]);
            } else if (section == "changed:" && std::regex_match(line, m, change)) {
                if (m[1] == "off") entries.erase(std::stoi(m[2]));
                else entries[std::stoi(m[2])] = m[3];
                words.push_back(m[3]);
            } else if (section == "changed:" && std::regex_match(line, m, shows)) {
                if (m[1] == "shows") seen.insert(m[2]);
                else if (auto it = seen.find(m[2]); it != seen.end()) seen.erase(it);
                words.push_back(m[2]);
            } else if (section == "changed:") {
                words.push_back(line);  // an ad line, or a change the reader does not know
            }
        }
    }
};

// Names no player should read: scene-object and picture names that look like a program's
// (ASCII words, underscores), the loaded scenes and the ad stand-ins' networks and slots.
std::set<std::string> internalNames(plat::Engine& engine) {
    std::set<std::string> out;
    static const std::regex programLike(R"(.*(_|[A-Za-z0-9]{3}).*)");
    auto add = [&](const std::string& n) {
        if (std::regex_match(n, programLike)) out.insert(n);
    };
    engine.scenes().forEachNode(
        [&](plat::Node& n) {
            add(n.name());
            if (auto* image = n.getComponent<plat::Image>(); image && image->sprite)
                add(plat::frontend::pictureLabel(image->sprite->path));
        },
        true);
    for (const auto& s : engine.scenes().scenes())
        if (!s->persistent()) out.insert(s->name());
    if (auto* network = engine.service<plat::ads::Network>())
        for (const auto& o : network->overlays())
            for (const auto* w : {&o.provider, &o.type, &o.slot})
                if (!w->empty()) out.insert(*w);
    return out;
}

// An opaque picture drawn after n in view (later in its tree) lies over n's centre.
bool paintedOver(plat::Node& view, const plat::Node& n, float x, float y) {
    bool after = false, over = false;
    view.walk(
        [&](plat::Node& at) {
            if (&at == &n) {
                after = true;
                return;
            }
            auto* g = at.getComponent<plat::Image>();
            if (!after || over || !g || !g->enabled() || g->color.a < 0.85f) return;
            const auto r = plat::frontend::toScreenRect(at.worldBox());
            over = x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
        },
        false);
    return over;
}

// The captions of the pictures a player can see now, found another way than the console's: a
// picture with a caption, not in a tap target, whose centre a tap would send to its own view
// (the nearest node above it that takes taps with an opaque picture: a room, a close-up), and
// that no opaque picture of its view is drawn over.
std::multiset<std::string> picturesInSight(plat::Engine& engine) {
    std::multiset<std::string> out;
    engine.scenes().forEachNode(
        [&](plat::Node& n) {
            auto* image = n.getComponent<plat::Image>();
            if (!image || !image->enabled() || image->color.a <= 0 || n.getComponent<plat::Button>()) return;
            const plat::Appearance look = plat::appearanceOf(n);
            if (look.caption.empty()) return;
            std::string caption = look.caption;
            if (!look.mark.empty() && caption.find("【" + look.mark + "】") == std::string::npos)
                caption += " 〔" + look.mark + "〕";
            plat::Node* view = nullptr;
            for (plat::Node* p = n.parent(); p && !view; p = p->parent()) {
                if (p->getComponent<plat::Button>()) return;
                if (auto* g = p->getComponent<plat::Image>(); g && g->enabled() && g->raycastTarget && g->color.a >= 0.85f)
                    view = p;
            }
            if (!view) return;
            const auto r = plat::frontend::toScreenRect(n.worldBox());
            const float x = r.cx(), y = r.cy();
            if (x < 0 || x > 640 || y < 0 || y > 1136 || paintedOver(*view, n, x, y)) return;
            const plat::HitResult h = engine.hitTest({x, y});
            for (const plat::Node* at = h.hit.get(); at; at = at->parent())
                if (at == view) {
                    std::string said;
                    for (char c : caption) said += c == '\n' ? std::string(" / ") : std::string(1, c);
                    out.insert(said);
                    return;
                }
        },
        false);
    return out;
}

// A person at the console: types the numbers it lists, lets the screen settle, and checks what
// the console said against its list and the screen.
class Player {
public:
    Player(plat::Engine& engine) : engine_(engine), console_(engine, out_) {
        console_.setSoundWords(plat::console::readSoundWords(kRoot + "/assets/audio/sounds.txt"));
        console_.setNumbering(porumea::consoleNumbering());
    }

    // Frames until the console has told the settled screen.
    void settle(double seconds = 1.5) {
        const int frames = static_cast<int>(seconds * engine_.targetFrameRate());
        for (int i = 0; i < frames; ++i) {
            engine_.step();
            console_.afterFrame();
        }
        take();
        check();
    }

    // Types the number the console lists for the thing named `zone` (a scene-object name, so
    // that the captions may change), then lets the screen settle; false (a failure added) when
    // the thing is not listed.
    bool tap(const std::string& zone, double seconds = 1.5) {
        const int n = numberOf(zone);
        if (n == 0) {
            ADD_FAILURE() << "nothing named " << zone << " is listed:\n" << tail();
            return false;
        }
        console_.command(std::to_string(n));
        settle(seconds);
        return true;
    }
    // `zone` tapped `times` times in a row without waiting long (a dial).
    void press(const std::string& zone, int times) {
        for (int i = 0; i < times; ++i) tap(zone, 0.5);
    }

    // The number listed for the thing named `zone` (or whose zones it is the first of); 0 for none.
    int numberOf(const std::string& zone) const {
        for (const auto& e : console_.entries())
            if (e.on && (e.tappable.name == zone || e.tappable.id.ends_with("/" + zone))) return e.number;
        return 0;
    }
    // How many entries are listed for things whose first zone's name begins with `prefix`.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : console_.entries())
            n += e.on && e.tappable.id.find("/" + prefix) != std::string::npos;
        return n;
    }

    // The numbers of what is listed now, by the thing each stands for.
    std::map<std::string, int> numbers() const {
        std::map<std::string, int> out;
        for (const auto& e : console_.entries())
            if (e.on) out[e.key] = e.number;
        return out;
    }

    // Taps open, then close: every entry of the first screen still listed has its number again.
    void openAndClose(const std::string& open, const std::string& close = "閉じるボタン") {
        const auto before = numbers();
        const auto beforeSaid = told_.entries;
        if (!tap(open) || !tap(close)) return;
        const auto after = numbers();
        int same = 0;
        for (const auto& [id, n] : before) {
            auto it = after.find(id);
            if (it == after.end()) continue;
            ++same;
            EXPECT_EQ(it->second, n) << "\"" << beforeSaid.at(n) << "\" was " << n << " before " << open
                                     << " opened and closed:\n" << tail();
        }
        EXPECT_GT(same, 0) << "nothing of the screen before " << open << " is listed after it closed:\n" << tail();
    }

    // Another stage comes: its things are numbered anew.
    void nextStage() {
        everNumbered_.clear();
        everNamed_.clear();
    }

    const std::string& transcript() const { return transcript_; }
    std::string tail() const { return transcript_.size() > 3000 ? transcript_.substr(transcript_.size() - 3000) : transcript_; }

private:
    void take() {
        const std::string said = out_.str();
        out_.str("");
        transcript_ += said;
        told_.read(said);
    }

    // What was told matches what is listed and in sight; nothing internal was said.
    void check() {
        std::map<int, std::string> listed;
        for (const auto& e : console_.entries())
            if (e.on) listed[e.number] = ConsoleFrontend::label(e.tappable);
        EXPECT_EQ(told_.entries, listed) << "the lines told another list than the console's:\n" << tail();
        // A thing keeps its number for the stage whenever it is listed again, and a number names
        // one thing for the stage.
        for (const auto& e : console_.entries()) {
            if (!e.on) continue;
            const auto was = everNumbered_.try_emplace(e.key, e.number).first;
            EXPECT_EQ(was->second, e.number) << "\"" << ConsoleFrontend::label(e.tappable) << "\" was " << was->second
                                              << " before:\n" << tail();
            // (The close buttons of different views share their fixed number: they read alike.)
            const std::string label = ConsoleFrontend::label(e.tappable);
            const auto named = everNamed_.try_emplace(e.number, e.key, label).first;
            const bool shared = std::any_of(fixed_.begin(), fixed_.end(), [&](const auto& f) { return f.second == e.number; });
            EXPECT_EQ(shared ? named->second.second : named->second.first, shared ? label : e.key)
                << e.number << " is \"" << label << "\", and was \"" << named->second.second << "\" before:\n" << tail();
        }
        // Alike wheels of a lock are told apart by their place.
        std::set<std::pair<std::string, std::string>> wheels;
        for (const auto& e : console_.entries()) {
            if (e.on && !e.tappable.value.empty()) {
                EXPECT_TRUE(wheels.emplace(e.tappable.group, ConsoleFrontend::label(e.tappable)).second)
                    << "two wheels read \"" << ConsoleFrontend::label(e.tappable) << "\":\n" << tail();
            }
        }
        for (const auto& p : picturesInSight(engine_))
            EXPECT_TRUE(told_.seen.count(p)) << "the picture \"" << p << "\" is in sight but was not told:\n" << tail();
        const auto names = internalNames(engine_);
        for (; checkedWords_ < told_.words.size(); ++checkedWords_) {
            const std::string& w = told_.words[checkedWords_];
            for (const auto& name : names)
                EXPECT_EQ(w.find(name), std::string::npos) << "\"" << w << "\" names " << name << ":\n" << tail();
        }
        for (; checkedHeadings_ < told_.headings.size(); ++checkedHeadings_)
            EXPECT_EQ(told_.headings[checkedHeadings_], "== screen ==") << tail();
    }

    plat::Engine& engine_;
    std::ostringstream out_;
    ConsoleFrontend console_;
    Told told_;
    std::string transcript_;
    size_t checkedWords_ = 0, checkedHeadings_ = 0;
    std::map<std::string, int> everNumbered_;
    std::map<int, std::pair<std::string, std::string>> everNamed_;  // a number's thing and how it read
    const std::map<std::string, int> fixed_ = porumea::consoleNumbering().fixed;
};

// Runs the game to its title with every stage open, then `play` with the person at the console.
void withConsole(const std::function<void(Player&, plat::Engine&)>& play) {
    ASSERT_TRUE(Server::instance().up()) << Server::instance().error();
    plat::Log::setEcho(false);
    porumea::resetGameClassState();
    porumea::TempDataDir data;
    porumea::Options o;
    o.dataDir = data.path();
    o.root = kRoot;
    o.sets.push_back("server=" + Server::instance().address());
    porumea::AppParts parts = porumea::productParts();
    parts.runFrontend = [&](porumea::AppContext& ctx) {
        Player player(ctx.engine);
        player.settle(4);
        com::quorbel::adv::GameStat::set値("最終クリア", "5");
        play(player, ctx.engine);
        if (std::getenv("PORUMEA_CONSOLE_TRANSCRIPT")) std::cout << player.transcript();
        return 0;
    };
    std::ostringstream out, err;
    porumea::runApp(o, parts, out, err);
    plat::Log::clear();
}

// From the title through the menu's stage select into stage n.
void enterStage(Player& p, int n) {
    p.nextStage();
    p.tap("continue");
    p.tap("btn_op") && p.tap("btn_op") && p.tap("btn_op");
    if (n == 0) return;
    p.tap("HELPボタン");
    p.tap("selectinメニュー");
    p.nextStage();
    p.tap("st" + std::to_string(n), 4);
}

TEST(ConsoleStages, Stage0) {
    withConsole([](Player& p, plat::Engine&) {
        enterStage(p, 0);
        p.openAndClose("透明_bg01_5");
        p.openAndClose("HELPTESTボタン", "閉じるボタンinヒント");
        // The first dial lock, in the fourth room: the drawer it locks opens on a driver.
        p.tap("移動_bg01_左");
        p.tap("透明_bg04_1");
        p.tap("透明_input_01");
        p.press("透明_input_01_1", 2);
        p.press("透明_input_01_2", 4);
        p.press("透明_input_01_3", 3);
        p.tap("透明_btn_input_01", 4);
        p.tap("閉じるボタン");
        p.tap("透明_bg04_1");
        p.tap("透明_04_left_shita_itm01");
    });
}

TEST(ConsoleStages, Stage1) {
    withConsole([](Player& p, plat::Engine&) {
        enterStage(p, 1);
        const auto square = p.numbers();
        p.openAndClose("透明_ex01_4");
        p.openAndClose("HELPTESTボタン", "閉じるボタンinヒント");
        // The hut's box: its dial lock opens it on a lighter and a chainsaw.
        p.tap("移動_ex_01_左");
        p.tap("透明_ex02_2");
        p.tap("透明_ex_02_house");
        p.tap("透明_lock_input_15");
        p.press("透明_input_15_1", 5);
        p.press("透明_input_15_2", 1);
        p.press("透明_input_15_3", 2);
        p.tap("透明_btn_input_15", 5);
        p.tap("透明_02_house_box_itm_01");
        p.tap("閉じるボタン");
        p.tap("閉じるボタン");
        p.tap("閉じるボタン");
        p.tap("移動_ex_02_右");
        // The guard sees the box: game over, and the square comes back with its numbers.
        p.tap("透明_ex01_1", 5);
        p.tap("透明_ゲームオーバー_1", 5);
        p.tap("リトライ_2", 5);
        for (const auto& [id, n] : p.numbers()) {
            if (!square.count(id)) continue;
            EXPECT_EQ(square.at(id), n) << id << "\n" << p.tail();
        }
    });
}

TEST(ConsoleStages, Stage2) {
    withConsole([](Player& p, plat::Engine&) {
        enterStage(p, 2);
        p.openAndClose("移動_ex_01_左");
        // The hint's first level after its video.
        p.tap("HELPTESTボタン");
        p.tap("ヒントボタン", 6);
        p.tap("閉じるボタンinヒント");
        // The box's lock: the box opens on a gun, the gun comes to the item box.
        p.tap("透明_ex_01_1");
        p.tap("透明_lock_input_20");
        p.press("透明_input_20_1", 1);
        p.press("透明_input_20_3", 2);
        p.press("透明_input_20_5", 2);
        p.press("透明_input_20_6", 1);
        p.tap("透明_btn_input_20", 4);
        p.tap("透明_ex_01_box_itm");
        p.tap("閉じるボタン");
        p.tap("閉じるボタン");
        // The gun on the zombie: it falls.
        p.tap("移動_ex_01_go");
        p.tap("アイテム00");
        p.tap("透明_ex_02_ゾンビ", 5);
        // The six-button lock: one entry a button, whichever of its zones a tap reaches.
        p.tap("移動_ex_02_左");
        p.tap("透明_ex_02_room_2");
        p.tap("透明_lock_input_21");
        EXPECT_EQ(p.count("透明_input_21_"), 6) << p.tail();
        for (int k = 1; k <= 6; ++k) EXPECT_NE(p.numberOf("透明_input_21_" + std::to_string(k)), 0) << k;
        // Pressed, a button's first zone is off for a moment; the entry stays, on its other zones.
        const int six = p.numberOf("透明_input_21_6");
        p.press("透明_input_21_6", 2);
        EXPECT_EQ(p.numberOf("透明_input_21_6"), six) << p.tail();
    });
}

TEST(ConsoleStages, Stage3) {
    withConsole([](Player& p, plat::Engine&) {
        enterStage(p, 3);
        // The shuriken from the tree, the basket from the cannon.
        p.tap("移動_ex_01_右");
        p.tap("透明_ex03_手裏剣の木");
        p.tap("透明_ex03_tree");
        p.tap("閉じるボタン");
        p.tap("閉じるボタン");
        p.openAndClose("透明_ex03_シーソー");
        p.tap("移動_ex_03_左");
        p.tap("移動_ex_01_左");
        // The shuriken on the pot in the tree drives the gate's ninja off.
        p.tap("アイテム00");
        p.tap("透明_ex02_木の上のつぼ", 10);
    });
}

TEST(ConsoleStages, Stage4) {
    withConsole([](Player& p, plat::Engine&) {
        enterStage(p, 4);
        p.tap("移動_bg_13_右");
        p.tap("移動_bg_14_右");
        p.tap("移動_bg_15_右");
        // The drum's clue in the storehouse.
        const auto before = p.numbers();
        p.tap("透明_17_center");
        p.tap("透明_17_cen_ドラム");
        p.tap("閉じるボタン");
        p.tap("閉じるボタン");
        EXPECT_EQ(p.numbers(), before) << p.tail();
        // The drum's lock at the end of the corridor: the door opens.
        p.tap("移動_bg_17_左");
        p.tap("移動_bg_15_奥");
        p.tap("透明_16_door");
        p.tap("透明_lock_08");
        p.press("透明_lock_08_2", 2);
        p.press("透明_lock_08_3", 1);
        p.press("透明_lock_08_4", 5);
        p.press("透明_lock_08_5", 4);
        p.press("透明_lock_08_6", 7);
        p.tap("btn_input_08", 7);
    });
}

TEST(ConsoleStages, Stage5) {
    withConsole([](Player& p, plat::Engine&) {
        enterStage(p, 5);
        p.tap("移動_ex_01_左");
        p.tap("透明_ex2_door");
        // The box in the left room: its lid opens on the smoke bomb.
        p.tap("透明_ex02_room_1");
        p.tap("透明_ex02_room_lef");
        p.tap("透明_ex02_room_lef_box_open");
        p.tap("閉じるボタン");
        p.tap("閉じるボタン");
        p.tap("閉じるボタン");
    });
}

// A riddle's explanation closes with 3, as every close-up does.
TEST(ConsoleStages, Riddle) {
    withConsole([](Player& p, plat::Engine&) {
        enterStage(p, 6);
        p.press("透明_q_1", 5);
        p.tap("透明_ok");
        p.tap("透明_見る");
        EXPECT_EQ(p.numberOf("透明_閉じる3"), 3) << p.tail();
        p.tap("透明_閉じる3");
        EXPECT_EQ(p.numberOf("透明_閉じる3"), 0) << p.tail();
    });
}

}  // namespace
