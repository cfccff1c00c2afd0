/*
 * Exercises a key and value store whose whole state lives in one preferences entry, as Base64 over
 * a serialized string dictionary. The static GameStat calls act on the current instance, which
 * createStore makes by loading a scene; loading it again stands for a restart that reads the saved
 * state. The helpers stored and storedState bypass the store and look at what reached the
 * preferences. Later tests cover stage scopes, which prefix keys with a stage name. The scope is
 * static and survives the world, so tests that set it put it back to the empty scope.
 */
#include "framework/game_stat.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "env_world.h"
#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"
#include "platform/io/sqlite_preferences.h"

using com::quorbel::adv::GameStat;

namespace {

class GameStatTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so once per suite is enough. GameStatScopeTest
    // inherits this and runs it again, so the same name may be added twice in one run.
    static void SetUpTestSuite() { plat::ComponentRegistry::instance().add<GameStat>("GameStat"); }

    // A scene carrying a store; loading it again makes a new store that reads the saved state.
    GameStat* createStore() {
        if (!registered_) {
            world.engine.scenes().addSceneText("scene test/state\nnode store\n  GameStat\n", "state.scene");
            registered_ = true;
        }
        // Not additive, so the scene with the previous store is replaced and instance() returns
        // the newly loaded one.
        world.engine.scenes().loadNow("test/state", false);
        return GameStat::instance();
    }

    // Tells an absent entry from an empty one. The entry must hold a string: std::get throws for
    // an integer entry.
    std::optional<std::string> stored(const std::string& key) const {
        auto it = world.prefs->stored().find(key);
        if (it == world.prefs->stored().end()) return std::nullopt;
        return std::get<std::string>(it->second);
    }

    // The saved dictionary as the serializer reads it back.
    plat::nrbf::StringPairs storedState(const std::string& key = "quorbeldata_0") const {
        // A missing entry and text that does not decode also give an empty list, so an empty
        // result alone does not prove that an empty state was saved.
        auto text = stored(key);
        if (!text) return {};
        auto bytes = plat::base64::decode(*text);
        if (!bytes) return {};
        return plat::nrbf::readStringDictionary(*bytes).entries;
    }

    EnvWorld world;
    bool registered_ = false;
};

TEST_F(GameStatTest, FirstStartGivesDefaultsAndTheFirstChangeCreatesTheEntry) {
    ASSERT_NE(createStore(), nullptr);
    EXPECT_TRUE(plat::Log::contains("読み込みできませんでした"));
    EXPECT_TRUE(GameStat::get状態("オープニング終了", true));
    EXPECT_FALSE(GameStat::get状態("オープニング終了", false));
    EXPECT_EQ(GameStat::get値("ステージ", "-1"), "-1");
    // Reads that fall back to a default store nothing; the entry appears with the first change.
    EXPECT_FALSE(stored("quorbeldata_0"));

    GameStat::set状態("オープニング終了", true);
    EXPECT_EQ(storedState(), (plat::nrbf::StringPairs{{"オープニング終了", "true"}}));
}

TEST_F(GameStatTest, FlagsReadTrueOnlyForExactlyTrue) {
    struct Case {
        const char* stored;  // nullptr: the key is absent
        bool fallback;
        bool expected;
    };
    // The fallback counts only for an absent key. A present value other than exactly true reads as
    // false, so TRUE with fallback true still gives false.
    const Case cases[] = {
        {"true", false, true}, {"True", false, false}, {"TRUE", true, false}, {"false", true, false},
        {"0", true, false},    {"", true, false},      {nullptr, true, true}, {nullptr, false, false},
    };
    createStore();
    for (const auto& c : cases) {
        GameStat::allclear();
        // After allclear a null case leaves the key absent, which is the only way to reach the
        // fallback.
        if (c.stored) GameStat::set値("k", c.stored);
        EXPECT_EQ(GameStat::get状態("k", c.fallback), c.expected)
            << "stored " << (c.stored ? c.stored : "(absent)") << ", fallback " << c.fallback;
    }
}

TEST_F(GameStatTest, IntFormStoresTrueForZeroOrLess) {
    struct Case {
        int b;
        const char* stored;
    };
    // The integer form runs against the usual reading of numbers: 0 and -1 store true, 1 and 7
    // store false.
    const Case cases[] = {{0, "true"}, {-1, "true"}, {1, "false"}, {7, "false"}};
    createStore();
    for (const auto& c : cases) {
        // The int argument selects the integer overload; a bool here would test the other one.
        GameStat::set状態("k", c.b);
        EXPECT_EQ(GameStat::get値("k", "absent"), c.stored) << c.b;
    }
}

TEST_F(GameStatTest, FlagSetBackToFalseStaysPresent) {
    createStore();
    GameStat::set状態("オープニング終了", true);
    EXPECT_TRUE(GameStat::get状態("オープニング終了", false));
    // Clearing a flag stores the text false and does not remove the key, so a fallback of true no
    // longer applies.
    GameStat::set状態("オープニング終了", false);
    EXPECT_FALSE(GameStat::get状態("オープニング終了", true));
    EXPECT_EQ(GameStat::get値("オープニング終了", "absent"), "false");
}

TEST_F(GameStatTest, EveryChangeSavesAndFlushesAndDeletingAnAbsentKeyWritesNothing) {
    createStore();
    // Counts are taken relative to this, whatever creating the store flushed.
    const int before = world.prefs->flushCount();
    // Outside an engine step each change is written at once, so two changes make two flushes.
    GameStat::set値("ステージ", "0");
    GameStat::set状態("proc_1入力成功", true);
    EXPECT_EQ(world.prefs->flushCount(), before + 2);
    EXPECT_FALSE(world.prefs->hasUnflushedChanges());

    // A key that was not there leaves the state as it was, so no write follows.
    GameStat::delete状態("never_set");
    EXPECT_EQ(world.prefs->flushCount(), before + 2);
    GameStat::delete状態("ステージ");
    EXPECT_EQ(world.prefs->flushCount(), before + 3);
    EXPECT_EQ(storedState(), (plat::nrbf::StringPairs{{"proc_1入力成功", "true"}}));
}

// A step that sets many keys writes once, and before its frame is over: what the next frame, a
// reload or a kill finds stored is the whole step.
plat::Routine setTenKeysInTheNextFrame() {
    // Moves the changes into an engine step, where they are gathered into one write; made directly
    // from the test, each would be flushed separately.
    co_await plat::wait_frames(1);
    for (int i = 0; i < 10; ++i) GameStat::set状態("proc_" + std::to_string(i) + "入力成功", true);
    GameStat::set値("ステージ", "3");
}

TEST_F(GameStatTest, ChangesWithinAFrameAreWrittenOnceAsItEnds) {
    GameStat* store = createStore();
    world.engine.startRoutine(store, setTenKeysInTheNextFrame());
    // Read after the routine has started, so the difference belongs to the step alone.
    const int before = world.prefs->flushCount();
    world.engine.step();
    EXPECT_EQ(world.prefs->flushCount(), before + 1);
    EXPECT_FALSE(world.prefs->hasUnflushedChanges());
    const plat::nrbf::StringPairs state = storedState();
    // Ten flags and the stage entry, in the order they were first set, which puts the stage last.
    ASSERT_EQ(state.size(), 11u);
    EXPECT_EQ(state.back(), (std::pair<std::string, std::string>{"ステージ", "3"}));
    world.engine.step();
    EXPECT_EQ(world.prefs->flushCount(), before + 1) << "a frame without changes writes nothing";
}

// However the state changed and was saved, the stored text is what writing it whole gives, byte
// for byte: the stored form of the state does not depend on how a save reached it.
TEST_F(GameStatTest, TheStoredTextIsTheWholeStateWrittenAfterEveryChange) {
    createStore();
    // The keys need a scope because the loop reloads the store: bare ones would come back as
    // st0's.
    GameStat::setステージ範囲("st4");
    // A fixed seed makes a failing step repeatable.
    std::mt19937 random(99);
    const char* values[] = {"true", "false", "0", "1", "2"};
    for (int step = 0; step < 400; ++step) {
        // Forty names over 400 steps make overwrites, deletions of present and absent keys, and
        // new insertions all occur.
        const std::string key = "k" + std::to_string(random() % 40);
        switch (random() % 20) {
            case 0: GameStat::delete状態(key); break;
            // Clearing happens in about one step of 140 (1 in 20, then 1 in 7), so the state has
            // time to grow between clears.
            case 1: if (step % 7 == 0) GameStat::allclear(); break;
            case 2: createStore(); break;  // read anew, as after a restart
            default: GameStat::set値(key, values[random() % 5]);
        }
        // Encodes the live list from scratch, so a save that updates only part of the stored text
        // is held to the same bytes as a full write.
        const std::string expected =
            plat::base64::encode(plat::nrbf::writeStringDictionary(GameStat::instance()->状態リスト()));
        // Until something has been saved there is no entry to compare; once one exists, an empty
        // state must match as well.
        if (GameStat::instance()->状態リスト().empty() && !stored("quorbeldata_0")) continue;
        ASSERT_EQ(stored("quorbeldata_0"), expected) << "step " << step;
    }
    GameStat::setステージ範囲("");
}

// A save costs what changed, not the state: on a state of 3,000 keys, a flag set or cleared
// leaves a page or two in the store's log, where the state takes some 45 pages.
TEST_F(GameStatTest, AFlagSetOnALargeStateWritesAPageOrTwo) {
    // A real database file is needed, since the memory preferences have no log whose size could be
    // measured.
    porumea::test::TempDir dir("porumea-state");
    const std::string file = (dir.path() / "preferences.sqlite").string();
    std::shared_ptr<plat::Preferences> sqlite = plat::SqlitePreferences::open(file);
    ASSERT_TRUE(sqlite);
    world.engine.setService<plat::Preferences>(sqlite);
    GameStat::Entries state;
    // Odd numbers start as true and even ones as false, so setting proc_1500 and clearing proc_11
    // below are both real changes. The names carry their scope already because Save takes entries
    // as given.
    for (int i = 0; i < 3000; ++i) state.emplace_back("st0/proc_" + std::to_string(i) + "入力成功", i % 2 ? "true" : "false");
    state.emplace_back("ステージ", "0");
    ASSERT_TRUE(GameStat::Save("quorbeldata_0", state));
    createStore();
    const auto logSize = [&] {
        // A log file that does not exist counts as size 0.
        std::error_code ec;
        const auto size = std::filesystem::file_size(file + "-wal", ec);
        return ec ? 0 : size;
    };
    // Makes the bare names in the loop resolve to the st0/ entries saved above.
    GameStat::setステージ範囲("st0");
    for (const auto& [key, flag] : {std::pair{"proc_1500入力成功", true}, std::pair{"proc_11入力成功", false}}) {
        SCOPED_TRACE(key);
        // A second connection copies the log into the database and truncates it, so the next
        // measurement holds only the pages of one flag.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        ASSERT_EQ(logSize(), 0u);
        GameStat::set状態(key, flag);
        // With 4,096-byte pages, each logged page takes 4,120 bytes including its 24-byte frame
        // header, after a 32-byte log header. Three pages make 12,392, which the strict comparison
        // rejects; two make 8,272 and pass.
        EXPECT_LT(logSize(), 3u * 4120 + 32) << "more than the pages the flag lies on";
    }
    GameStat::setステージ範囲("");
    // Puts the memory preferences back, builds a store on them and drops the local pointer, so the
    // values checked below come from opening the file anew.
    world.engine.setService<plat::Preferences>(world.prefs);
    createStore();
    sqlite.reset();
    auto again = plat::SqlitePreferences::open(file);
    ASSERT_TRUE(again);
    auto bytes = plat::base64::decode(again->getString("quorbeldata_0", ""));
    ASSERT_TRUE(bytes);
    const auto read = plat::nrbf::readStringDictionary(*bytes);
    ASSERT_TRUE(read.ok) << read.error;
    // The 3,000 flags and the stage entry; the order is kept, so an entry's index equals its
    // number.
    ASSERT_EQ(read.entries.size(), 3001u);
    EXPECT_EQ(read.entries[1500].second, "true");
    EXPECT_EQ(read.entries[11].second, "false");
}

TEST_F(GameStatTest, AllclearEmptiesTheStoredState) {
    createStore();
    GameStat::set値("ステージ", "2");
    GameStat::set値("最終クリア", "1");
    GameStat::allclear();
    EXPECT_EQ(GameStat::instance()->ToString(), "");
    ASSERT_TRUE(stored("quorbeldata_0"));
    // Decoded step by step, because storedState would return an empty list for a broken entry too.
    // Clearing must leave a valid, empty dictionary under the name, not remove the entry.
    auto bytes = plat::base64::decode(*stored("quorbeldata_0"));
    ASSERT_TRUE(bytes);
    auto read = plat::nrbf::readStringDictionary(*bytes);
    EXPECT_TRUE(read.ok);
    EXPECT_TRUE(read.entries.empty());
}

TEST_F(GameStatTest, ANewStoreReadsTheSameStateInTheSameOrder) {
    createStore();
    // Stage keys are written inside a stage; a bare one would be read as an old save's.
    GameStat::setステージ範囲("st0");
    GameStat::set状態("オープニング終了", true);
    GameStat::set値("ステージ", "0");
    GameStat::set値("itm_key", "true");
    // Changing a value keeps the key's place: the stage stays second although it was written last.
    GameStat::set値("ステージ", "1");
    GameStat::setステージ範囲("");
    const std::string before = GameStat::instance()->ToString();
    // The stage entry has no st0/ prefix even though it was set inside that scope.
    EXPECT_EQ(before, "st0/オープニング終了[true]\nステージ[1]\nst0/itm_key[true]\n");

    // Drops whatever was not flushed, as a kill would; the state survives because each change
    // above was flushed.
    world.prefs->discardUnflushed();
    GameStat* again = createStore();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ToString(), before);
    EXPECT_EQ(GameStat::get値("ステージ", "-1"), "1");
}

TEST_F(GameStatTest, SlotComesFromItsEntry) {
    // Set before the store is created, which is when the slot number is read; slot 3 then saves
    // under quorbeldata_3.
    world.prefs->setInt("指定スロット", 3);
    createStore();
    EXPECT_EQ(GameStat::instance()->getスロット番号(), 3);
    GameStat::set値("ステージ", "4");
    EXPECT_TRUE(stored("quorbeldata_3"));
    EXPECT_FALSE(stored("quorbeldata_0"));
}

TEST_F(GameStatTest, AnUnreadableStateIsKeptAsideBeforeTheFirstChangeOverwritesIt) {
    const std::string notADictionary = plat::base64::encode("\x00\x01\x00\x00\x00\xff\xff\xff\xff garbage");
    const std::string cases[] = {"not Base64 at all!", notADictionary, ""};
    for (const auto& raw : cases) {
        SCOPED_TRACE(raw);
        // The cases share one preferences store, so the copy kept aside by the previous case has
        // to go first.
        world.prefs->deleteAll();
        world.prefs->setString("quorbeldata_0", raw);
        world.prefs->flush();
        plat::Log::clear();

        createStore();
        // Loading already reports the name under which the old text will be kept, but writes
        // nothing yet.
        EXPECT_TRUE(world.errorLogged("quorbeldata_0_unreadable"));
        EXPECT_EQ(GameStat::instance()->ToString(), "");
        // Reading alone changes nothing.
        EXPECT_EQ(stored("quorbeldata_0"), raw);
        EXPECT_FALSE(stored("quorbeldata_0_unreadable"));

        GameStat::set値("ステージ", "0");
        // The copy holds the original text unchanged, while the state name now holds a fresh
        // dictionary with just the new key.
        EXPECT_EQ(stored("quorbeldata_0_unreadable"), raw);
        EXPECT_EQ(storedState(), (plat::nrbf::StringPairs{{"ステージ", "0"}}));
    }
}

TEST_F(GameStatTest, AnIntegerEntryUnderTheStateNameIsUnreadableToo) {
    // The wrong type is treated like unreadable text, and the number is kept aside in its text
    // form, 42.
    world.prefs->setInt("quorbeldata_0", 42);
    createStore();
    GameStat::set値("ステージ", "0");
    EXPECT_EQ(stored("quorbeldata_0_unreadable"), "42");
}

TEST_F(GameStatTest, ARefusedWriteIsLoggedAsAnErrorAndWrittenWithTheNextChange) {
    createStore();
    world.prefs->refuseFlushes(true);
    // The change stays in memory although the flush was refused, so reads see it while the
    // preferences show no entry.
    GameStat::set値("ステージ", "1");
    EXPECT_TRUE(world.errorLogged("セーブで例外発生"));
    EXPECT_EQ(GameStat::get値("ステージ", "-1"), "1");
    EXPECT_FALSE(stored("quorbeldata_0"));

    world.prefs->refuseFlushes(false);
    GameStat::set状態("proc_1入力成功", true);
    // The failed change is not lost: the next successful save writes the whole state, including
    // the stage set earlier.
    EXPECT_EQ(storedState(), (plat::nrbf::StringPairs{{"ステージ", "1"}, {"proc_1入力成功", "true"}}));
}

TEST_F(GameStatTest, WithoutAStoreEveryOperationLogsAndGivesItsDefault) {
    // No scene is loaded, so there is no instance and the static calls have to cope without one.
    ASSERT_EQ(GameStat::instance(), nullptr);
    GameStat::set値("ステージ", "1");
    EXPECT_EQ(GameStat::get値("ステージ", "-1"), "-1");
    EXPECT_TRUE(GameStat::get状態("x", true));
    GameStat::allclear();
    EXPECT_TRUE(world.errorLogged("no game-state store exists"));
    EXPECT_TRUE(world.prefs->stored().empty());
}

}  // namespace

namespace {

class GameStatScopeTest : public GameStatTest {
protected:
    // Without this a scope left by one test would prefix the keys of the next, since the scope
    // belongs to the class and not to a store.
    void TearDown() override { GameStat::setステージ範囲(""); }
};

TEST_F(GameStatScopeTest, EachStageKeepsItsOwnKeysAndTheStageKeysStayGlobal) {
    createStore();
    GameStat::setステージ範囲("st1");
    GameStat::set状態("itm_hexbar", true);
    GameStat::set状態("ex3_err", true);
    // The two stage keys are stored bare in every scope, unlike the flags set before them, which
    // become st1/ entries.
    GameStat::set値("ステージ", "1");
    GameStat::set値("最終クリア", "0");

    GameStat::setステージ範囲("st3");
    GameStat::set状態("proc_Ex_1入力成功", true);
    GameStat::set状態("ex5_err", true);

    struct Case {
        const char* scope;
        const char* key;
        const char* expected;  // "absent" when the key does not show there
    };
    // The empty scope looks up bare names only, so it misses st1/itm_hexbar, while the stage keys
    // show in each scope tried, even st5, which has no keys of its own.
    const Case cases[] = {
        {"st1", "itm_hexbar", "true"},      {"st0", "itm_hexbar", "absent"},       {"", "itm_hexbar", "absent"},
        {"st1", "proc_Ex_1入力成功", "absent"}, {"st3", "proc_Ex_1入力成功", "true"}, {"st1", "ex3_err", "true"},
        {"st3", "ex3_err", "absent"},       {"st1", "ex5_err", "absent"},          {"st3", "ex5_err", "true"},
        {"st3", "ステージ", "1"},           {"", "ステージ", "1"},                 {"st5", "最終クリア", "0"},
    };
    for (const auto& c : cases) {
        GameStat::setステージ範囲(c.scope);
        EXPECT_EQ(GameStat::get値(c.key, "absent"), c.expected) << c.scope << " " << c.key;
        // The instance method must resolve names through the same scope as the static one; it
        // reports an absent key as an empty optional.
        EXPECT_EQ(GameStat::instance()->value(c.key).value_or("absent"), c.expected) << c.scope << " " << c.key;
    }
    EXPECT_FALSE(GameStat::get状態("ex3_err", false)) << "st3 does not pick st1's restart area";

    // The stored names carry the scope; a new store reads them back the same way.
    EXPECT_EQ(storedState(), (plat::nrbf::StringPairs{{"st1/itm_hexbar", "true"},
                                                       {"st1/ex3_err", "true"},
                                                       {"ステージ", "1"},
                                                       {"最終クリア", "0"},
                                                       {"st3/proc_Ex_1入力成功", "true"},
                                                       {"st3/ex5_err", "true"}}));
    world.prefs->discardUnflushed();
    createStore();
    GameStat::setステージ範囲("st1");
    EXPECT_TRUE(GameStat::get状態("itm_hexbar", false));
}

TEST_F(GameStatScopeTest, DeleteWorksInTheScopeAndAllclearEmptiesEveryScope) {
    createStore();
    GameStat::setステージ範囲("st2");
    GameStat::set状態("itm_gun", true);
    GameStat::setステージ範囲("st0");
    GameStat::set状態("itm_gun", true);
    // Removes st0/itm_gun only; the entry of the same name under st2 stays.
    GameStat::delete状態("itm_gun");
    EXPECT_EQ(storedState(), (plat::nrbf::StringPairs{{"st2/itm_gun", "true"}}));

    GameStat::set値("ステージ", "0");
    // Called while st0 is the scope, yet st2's entry must go too: clearing ignores the scope.
    GameStat::allclear();
    EXPECT_TRUE(storedState().empty());
    GameStat::setステージ範囲("st2");
    EXPECT_FALSE(GameStat::get状態("itm_gun", false));
}

TEST_F(GameStatScopeTest, AStateSavedBeforeScopesKeepsStageZerosProgress) {
    // An old save: stage 0's keys bare, the two stage keys, and one key already scoped whose
    // bare twin must not override it.
    GameStat::Save("quorbeldata_0", {{"ステージ", "0"},
                                     {"itm_hexbar", "true"},
                                     {"st0/proc_7入力成功", "true"},
                                     {"proc_7入力成功", "false"},
                                     {"最終クリア", "2"}});
    createStore();
    EXPECT_TRUE(world.logged("read as st0's"));

    GameStat::setステージ範囲("st0");
    EXPECT_TRUE(GameStat::get状態("itm_hexbar", false));
    // The entry already scoped wins with true, although its bare twin with false comes after it in
    // the list.
    EXPECT_TRUE(GameStat::get状態("proc_7入力成功", false));
    EXPECT_EQ(GameStat::get値("最終クリア", ""), "2");
    GameStat::setステージ範囲("st1");
    EXPECT_FALSE(GameStat::get状態("itm_hexbar", false)) << "another stage does not inherit stage 0's items";

    // The next change writes the scoped form.
    GameStat::set値("ステージ", "1");
    // Converted entries keep their places: itm_hexbar stays second under its new name, and the
    // bare proc_7 entry is dropped, which leaves four of the five.
    EXPECT_EQ(storedState(), (plat::nrbf::StringPairs{{"ステージ", "1"},
                                                       {"st0/itm_hexbar", "true"},
                                                       {"st0/proc_7入力成功", "true"},
                                                       {"最終クリア", "2"}}));
}

}  // namespace
