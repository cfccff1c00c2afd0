/*
 * Checks the ad manager: how it turns the settings document into a slot table, and a named slot
 * into an attachment on a child node. A creation looks the slot up, draws one provider by rate,
 * checks the ad type, and stores the result where the static getters find it. Tests fill the table
 * first, fix the draw where several providers compete, then compare the returned object, the
 * getter and the log. Requests that cannot be met must log and give nullptr, with or without a
 * table or a live manager.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "ad/banner_attach.h"
#include "ad/interstitial_attach.h"
#include "ad/movie_attach.h"
#include "ad_world.h"

namespace {

using ad::Ad;

class AdManager : public AdWorld {};

// What a creation made for a one-provider slot S: the attachment's class, its object's name
// and the log line it left.
TEST_F(AdManager, FactoryMatrix) {
    enum Op { Banner, Interstitial, Movie };
    struct Case {
        Op op;
        const char* type;
        const char* provider;
        const char* params;
        // Compared with typeid, so the class must match exactly; a class derived from it would not
        // pass.
        const std::type_info* made;  // nullptr: none stored
        const char* object;
        const char* line;  // nullptr: no type line
    };
    // The cases below hold pointers into this string, so it must outlive them.
    const std::string nend = nendParams();
    // The object is named provider[type](slot), and an empty provider leaves that part blank:
    // "[banner320x50](S)". For banners, an empty provider and iron both get the web banner, while
    // imobile gets nothing. Interstitials and videos have no such fallback: web makes none. A type
    // that does not suit the operation gives the type line, even with a provider that could
    // otherwise serve it.
    const Case cases[] = {
        {Banner, "banner320x50", "nend", nend.c_str(), &typeid(ad::NendBannerAttach), "nend[banner320x50](S)", nullptr},
        {Banner, "banner300x250", "nend", nend.c_str(), &typeid(ad::NendBannerAttach), "nend[banner300x250](S)", nullptr},
        {Banner, "banner300x250", "web", "", &typeid(ad::WebBannerAttach), "web[banner300x250](S)", nullptr},
        {Banner, "banner320x50", "", "", &typeid(ad::WebBannerAttach), "[banner320x50](S)", nullptr},
        {Banner, "banner320x50", "iron", "", &typeid(ad::WebBannerAttach), "iron[banner320x50](S)", nullptr},
        {Banner, "banner300x250", "imobile", "", nullptr, nullptr, nullptr},
        {Banner, "interstitial", "nend", nend.c_str(), nullptr, nullptr, "バナーの広告タイプが不正です name=[interstitial]"},
        {Banner, "banner728x90", "nend", nend.c_str(), nullptr, nullptr, "バナーの広告タイプが不正です name=[banner728x90]"},
        {Interstitial, "interstitial", "nend", nend.c_str(), &typeid(ad::NendInterstatialAttach),
         "nend[interstitial](S)", nullptr},
        {Interstitial, "interstitial", "iron", "", &typeid(ad::IronInterstatialAttach), "iron[interstitial](S)", nullptr},
        {Interstitial, "interstitial", "imobile", "", nullptr, nullptr, nullptr},
        {Interstitial, "interstitial", "web", "", nullptr, nullptr, nullptr},
        {Interstitial, "movie", "iron", "", nullptr, nullptr, "バナーの広告タイプが不正です name=[movie]"},
        {Movie, "movie", "nend", nend.c_str(), &typeid(ad::NendMovieAttach), "nend[movie](S)", nullptr},
        {Movie, "movie", "iron", "", &typeid(ad::IronMovieAttach), "iron[movie](S)", nullptr},
        {Movie, "movie", "web", "", nullptr, nullptr, nullptr},
        {Movie, "banner320x50", "nend", nend.c_str(), nullptr, nullptr, "バナーの広告タイプが不正です name=[banner320x50]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " x " + c.provider);
        ad::resetAdClassState();
        // A slot is created once, so S must be forgotten by all three lists before the next row
        // can use it. The attachments of earlier rows stay on their nodes; the lists just stop
        // pointing to them.
        manager->作成バナー一覧.clear();
        manager->作成インターステシャル一覧.clear();
        manager->作成動画広告一覧.clear();
        table(doc(waku("S", c.type, asp(c.provider, "100", c.params))));
        // Lines before this point belong to earlier rows, which may have logged the same type
        // error.
        const size_t from = plat::Log::size();
        plat::Component* made = nullptr;
        if (c.op == Banner) {
            manager->バナー作成("S");
            made = Ad::getバナー("S");
            // Holds for the rows that make nothing too: once a provider is drawn, the banner slot
            // is entered in the list, with nullptr when there is no attachment. A failed draw, by
            // contrast, enters nothing.
            EXPECT_EQ(manager->作成バナー一覧.count("S"), 1u);
        } else if (c.op == Interstitial) {
            made = manager->インターステシャル作成("S");
            // Where nothing is made, both sides are nullptr, so the getter must agree in that case
            // as well.
            EXPECT_EQ(made, Ad::getインターステシャル("S"));
        } else {
            made = manager->動画広告作成("S");
            EXPECT_EQ(made, Ad::get動画広告("S"));
        }
        if (!c.made) {
            EXPECT_EQ(made, nullptr);
        } else {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(typeid(*made), *c.made);
            EXPECT_EQ(made->node().name(), c.object);
            EXPECT_EQ(made->node().parent(), &manager->node());
        }
        if (c.line) EXPECT_TRUE(logged(c.line, from));
        else EXPECT_FALSE(logged("広告タイプが不正です", from));
        engine.step();  // empty children go at the end of the frame
    }
}

TEST_F(AdManager, MissingSlotsAndEmptyDrawsLogAndStoreNothing) {
    // The rates add up to 80: r from 0 to 49 draws nend, 50 to 79 draws web, and 80 to 99 draws
    // nobody.
    table(doc(waku("フッター", "banner320x50", asp("nend", "50", nendParams()) + asp("web", "30", ""))));
    // The lowest r that misses both providers.
    drawR(80);
    manager->バナー作成("フッター");
    EXPECT_TRUE(logged("広告抽選に失敗しました name=フッター"));
    EXPECT_EQ(manager->作成バナー一覧.count("フッター"), 0u);
    EXPECT_EQ(Ad::getバナー("フッター"), nullptr);

    // From here on the slots are missing from the table, which is logged differently from a draw
    // that fails. Videos and the incentive ad share one wording, banners and interstitials
    // another.
    manager->バナー作成("フッターアップ");
    EXPECT_TRUE(logged("バナーの情報がありませんでした name=フッターアップ"));
    EXPECT_EQ(manager->インターステシャル作成("起動後インターステシャル"), nullptr);
    EXPECT_TRUE(logged("バナーの情報がありませんでした name=起動後インターステシャル"));
    EXPECT_EQ(manager->動画広告作成("ヒント動画"), nullptr);
    EXPECT_TRUE(logged("動画広告の情報がありませんでした name=ヒント動画"));
    manager->インセンティブ広告作成();
    EXPECT_TRUE(logged("動画広告の情報がありませんでした name=インセンティブ広告"));
    EXPECT_EQ(Ad::getインセンティブ広告(), nullptr);
}

TEST_F(AdManager, CreatingBeforeAnyTableLogsInsteadOfFailing) {
    // No settings have been read yet, so the manager has no table at all, which is a different
    // case from a table without this slot.
    manager->バナー作成("フッター");
    EXPECT_EQ(Ad::getバナー("フッター"), nullptr);
    EXPECT_TRUE(logged("広告設定がまだありません"));
    EXPECT_EQ(manager->ToString(), "");
}

TEST_F(AdManager, ASlotIsCreatedOnceAndASecondRequestLogs) {
    table(doc(waku("フッター", "banner320x50", asp("nend", "100", nendParams()))));
    manager->バナー作成("フッター");
    ad::IBannerAttach* first = Ad::getバナー("フッター");
    ASSERT_NE(first, nullptr);
    manager->バナー作成("フッター");
    EXPECT_TRUE(logged("この枠の広告はすでに作られています name=フッター"));
    EXPECT_EQ(Ad::getバナー("フッター"), first);
    // The second request must not leave an extra node behind either.
    EXPECT_EQ(manager->node().children().size(), 1u);
}

TEST_F(AdManager, GettersGiveNoneWithoutAManager) {
    table(doc(waku("フッター", "banner320x50", asp("nend", "100", nendParams()))));
    manager->バナー作成("フッター");
    EXPECT_NE(Ad::getバナー("フッター"), nullptr);
    // Destroys the manager with its scene. The member pointer dangles from here on, so the rest of
    // the test goes through static functions alone.
    engine.scenes().unloadAll();
    EXPECT_EQ(Ad::instance(), nullptr);
    EXPECT_EQ(Ad::getバナー("フッター"), nullptr);
    EXPECT_EQ(Ad::getインターステシャル("起動後インターステシャル"), nullptr);
    EXPECT_EQ(Ad::get動画広告("ヒント動画"), nullptr);
    EXPECT_EQ(Ad::getインセンティブ広告(), nullptr);
    // The settings step goes on without a manager.
    table(doc(""));
    EXPECT_TRUE(logged("広告マネージャーがないので広告枠を設定できません"));
}

TEST_F(AdManager, TheFirstLiveManagerStays) {
    auto errors = engine.scenes().addSceneText("scene second\nnode 広告2\n  Ad\n", "second.scene");
    ASSERT_TRUE(errors.empty());
    // Loaded additively, so the first manager is still alive when the second one starts.
    engine.scenes().loadNow("second", true);
    EXPECT_EQ(Ad::instance(), manager);
    EXPECT_TRUE(logged("広告マネージャーはすでにあります。後から作られたものは使いません name=広告2"));
}

TEST_F(AdManager, TheSettingsHookBuildsTheTableAndKeepsTheGoodSlots) {
    // The margin "x" is not a number, so the first slot is dropped while the one after it is kept.
    // The second has no margin and comes out with 0.
    table(doc(waku("フッター", "banner320x50", asp("nend", "100", nendParams()), "bottom", "x") +
              waku("レクタングル", "banner300x250", asp("web", "100", param("param", "r")), "center")));
    ASSERT_TRUE(manager->広告設定の塊);
    // The form is name(type/anchor/margin), then a line for the provider with its rate and
    // parameters.
    EXPECT_EQ(manager->ToString(), "レクタングル(banner300x250/center/0){\n  [web](100%)  param=r/\n}\n");
    // A later settings step replaces the table.
    table(doc(""));
    EXPECT_EQ(manager->ToString(), "");
}

TEST_F(AdManager, VideoSlotGetsASecondNendAttachmentOnlyWhenItsFirstProviderIsNend) {
    struct Case {
        const char* first;
        const char* second;
        int r;
        const std::type_info* main;
        // Nend attachments on the object: one if nend was drawn, plus one if nend is listed first.
        // So nend/iron gives 2 at r = 10 and 1 at r = 90, while iron/nend gives 0 and 1.
        size_t nendOnObject;
        bool skipLine;
    };
    // With rates of 50 and 50, r = 10 draws the first provider and r = 90 the second.
    const Case cases[] = {
        {"nend", "iron", 10, &typeid(ad::NendMovieAttach), 2, false},
        {"nend", "iron", 90, &typeid(ad::IronMovieAttach), 1, false},
        {"iron", "nend", 10, &typeid(ad::IronMovieAttach), 0, true},
        {"iron", "nend", 90, &typeid(ad::NendMovieAttach), 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.second + " r=" + std::to_string(c.r));
        ad::resetAdClassState();
        manager->作成動画広告一覧.clear();
        auto params = [](const char* p) { return std::string(p) == "nend" ? nendParams("77") : param("appKey", "A"); };
        // Both orders use the same parameters per provider, so the position in the slot and the
        // draw are what differ between rows.
        table(doc(waku("ヒント動画", "movie", asp(c.first, "50", params(c.first)) + asp(c.second, "50", params(c.second)))));
        drawR(c.r);
        const size_t from = plat::Log::size();
        ad::IMovieAttach* m = manager->動画広告作成("ヒント動画");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(typeid(*m), *c.main);
        std::vector<ad::NendMovieAttach*> nends;
        m->node().getComponentsInChildren(nends);
        EXPECT_EQ(nends.size(), c.nendOnObject);
        // The line depends on which provider is listed first, not on which was drawn: both
        // iron/nend rows log it.
        EXPECT_EQ(logged("2つ目のnend動画広告は作りません: 先頭のASPがnendではありません name=ヒント動画 asp[0]=iron", from),
                  c.skipLine);
        for (auto* n : nends) EXPECT_TRUE(n->m_RewardedVideoAd) << "every nend attachment has its video";
        // Starts the next row with a new manager and no leftover attachments. The old pointer is
        // dead after the unload, and the new manager does not know the test's draw source until it
        // is set again.
        engine.scenes().unloadAll();
        engine.scenes().loadNow("adtest", false);
        manager = Ad::instance();
        ASSERT_NE(manager, nullptr);
        manager->setRandom(&draw);
    }
}

TEST_F(AdManager, IncentiveAdIsBuiltFromItsSlotWhateverTheProvider) {
    // The extra parameter x checks that the ad takes its url and ignores the rest: x does not
    // appear in ToString.
    table(doc(waku("インセンティブ広告", "movie", asp("zorp", "100", param("url", "https://offer.example/p") + param("x", "y")))));
    manager->インセンティブ広告作成();
    ad::ZorpIncentiveAttach* z = Ad::getインセンティブ広告();
    ASSERT_NE(z, nullptr);
    // The name is fixed, unlike other attachments, whose names are put together from provider,
    // type and slot.
    EXPECT_EQ(z->node().name(), "Zorp[成果報酬広告]");
    EXPECT_EQ(z->url, "https://offer.example/p");
    EXPECT_EQ(z->ToString(), "url=https://offer.example/p/");
    EXPECT_TRUE(logged("ADINCENTIVE URL=https://offer.example/p"));
}

}  // namespace

namespace {

// The slots handed to whoever writes the server's settings document: every slot the app
// creates comes out with the attachment it is meant to have.
TEST_F(AdManager, SlotsOfTheSettingsFragmentAllWork) {
    pugi::xml_document d;
    environment(1080, 1920);
    // The path is joined at compile time, so the macro must be a string literal.
    ASSERT_TRUE(d.load_file(PORUMEA_SOURCE_DIR "/ad/docs/slots.xml"));
    com::quorbel::GameEnv::adSlotTableBuilder(d);
    // Clears the lines from reading the table, so the check for errors below covers the creations
    // alone.
    plat::Log::clear();
    for (const char* b : {"フッター", "フッターアップ", "レクタングル"}) manager->バナー作成(b);
    manager->インターステシャル作成("起動後インターステシャル");
    manager->動画広告作成("ヒント動画");
    manager->インセンティブ広告作成();
    for (const auto& l : plat::Log::lines()) EXPECT_NE(l.level, plat::LogLevel::Error) << l.text;
    // A cast to the expected class gives nullptr both for a missing ad and for one of another
    // provider, so one check covers both.
    EXPECT_NE(dynamic_cast<ad::NendBannerAttach*>(Ad::getバナー("フッター")), nullptr);
    EXPECT_NE(dynamic_cast<ad::NendBannerAttach*>(Ad::getバナー("フッターアップ")), nullptr);
    EXPECT_NE(dynamic_cast<ad::NendBannerAttach*>(Ad::getバナー("レクタングル")), nullptr);
    EXPECT_NE(dynamic_cast<ad::IronInterstatialAttach*>(Ad::getインターステシャル("起動後インターステシャル")), nullptr);
    EXPECT_NE(dynamic_cast<ad::NendMovieAttach*>(Ad::get動画広告("ヒント動画")), nullptr);
    ASSERT_NE(Ad::getインセンティブ広告(), nullptr);
    EXPECT_EQ(Ad::getインセンティブ広告()->url, "https://maker.example/tarnwick/webview/zorp.php");
    std::string share;
    // Read from the document itself, not through the manager. If the entry is absent, share stays
    // empty and the comparison fails.
    for (const auto& n : d.select_nodes("//conf[@name='広告報酬Zorp比率']")) share = n.node().attribute("value").value();
    EXPECT_EQ(share, "0");
    // A hint video shown a frame later plays and earns the reward.
    engine.runFrames(2);
    bool earned = false;
    ad::IMovieAttach* m = Ad::get動画広告("ヒント動画");
    // The flag says the video was skipped, so the reward is earned when it is false. earned also
    // stays false if the callback is not called at all.
    m->setOnFinish([&](bool skiped) { earned = !skiped; });
    m->show();
    // Long enough for the video to play to its end and report back.
    engine.runSeconds(4);
    EXPECT_TRUE(earned);
}

}  // namespace
