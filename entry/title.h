#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ad/webview_with_easy_margin.h"
#include "framework/scene_object.h"
#include "framework/views.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace entry {

using com::quorbel::adv::SceneObject;

// What both title scripts share: the environment check, the view "Title", the fading loading
// cover, the own-app page and the maker links.
class TitleScreen : public plat::Component {
public:
    // Settings of the app's configuration that hold the maker's pages.
    static constexpr std::string_view kAppStoreSetting = "app_store_url";
    static constexpr std::string_view kMessengerSetting = "messenger_url";
    static constexpr std::string_view kSocialSetting = "social_url";

    com::quorbel::adv::GameViews* Views = nullptr;
    plat::Weak<com::quorbel::WebviewWithEasyMargin> 自社広告webview;
    // Scene data: the name of the node whose rectangle the own-app page is laid out on.
    std::string webviewのサイズ指定用;

    void configure(plat::Fields& f) override;
    void start() override;

    void show自社広告表示();
    void onTap自社広告閉じる(SceneObject* me);
    void onTapもるぺアプリ(SceneObject* me);

    // Opens the address a setting holds through the platform's URL opener; false (logged) when
    // the setting is empty or nothing could open it.
    static bool openSetting(std::string_view setting);

protected:
    // The buttons of the class, in the order they are bound.
    virtual void bindButtons() = 0;
    // The class's own 自社広告自動表示済み.
    virtual bool& shownAutomatically() = 0;
    // Binds a button to one of this script's handlers; the handler is dropped with the script.
    template <class T>
    void bind(std::string_view name, void (T::*handler)(SceneObject*)) {
        plat::Weak<T> self(static_cast<T*>(this));
        SceneObject::Find(name)->onClick([self, handler](SceneObject* o) {
            if (T* t = self.get()) (t->*handler)(o);
        });
    }
    // Closes the own-app page when its close button is on; then the caller goes on.
    void close自社広告();

private:
    plat::Routine titleSequence();
};

// The title of the game: new game behind a confirmation that empties the saved game, continue,
// the own-app page and three maker links.
class title : public TitleScreen {
public:
    static inline bool 自社広告自動表示済み = false;

    void onTapnewgame(SceneObject* me);
    void onTapcontinue(SceneObject* me);
    void onTapYes(SceneObject* me);
    void onTapNo(SceneObject* me);
    void onTapもるぺライン(SceneObject* me);
    void onTapもるぺTwitter(SceneObject* me);

protected:
    void bindButtons() override;
    bool& shownAutomatically() override { return 自社広告自動表示済み; }
};

// The second title: new game without confirmation, the stage select, the own-app page and one
// maker link. Its continue, yes and no handlers are bound by nothing.
class title2 : public TitleScreen {
public:
    static inline bool 自社広告自動表示済み = false;

    void onTapselect(SceneObject* me);
    void onTapnewgame(SceneObject* me);
    void onTapcontinue(SceneObject* me);
    void onTapYes(SceneObject* me);
    void onTapNo(SceneObject* me);

    // The stage of a "場所" value; empty for a place outside the table.
    static std::string stageOf(std::string_view place);

protected:
    void bindButtons() override;
    bool& shownAutomatically() override { return 自社広告自動表示済み; }
};

}  // namespace entry
