#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"

namespace com::quorbel::adv {

class GameViews;

// The panel of one full-screen view. It waits off screen where the scene puts it and is shown
// by moving it to the centre of its canvas, so everything on it stays active and findable.
class GameView : public plat::Component {
public:
    GameView() { addKind(plat::kKindPanel); }
    enum class 画面向き { 縦 = 0, 横 = 1 };
    struct Vector3 {
        float x = 0, y = 0, z = 0;
    };

    Vector3 firstpos;
    plat::Rect* myRectTransform = nullptr;
    bool 動的な画面サイズ = false;
    std::string 管理Views名;
    画面向き 縦横 = 画面向き::縦;

    void configure(plat::Fields& f) override;
    // Registers with its view set: the one named by 管理Views名, or the one on the parent.
    void awake() override;

    void show();
    void hide();
};

// A set of views of one canvas, one shown at a time, with a view-order list for next and before.
class GameViews : public plat::Component {
public:
    using Handler = std::function<void(const std::string&)>;

    std::map<std::string, plat::Weak<GameView>, std::less<>> views;
    std::vector<std::string> 順番;
    Handler onShow;
    Handler onHide;
    std::string 前回のview名;
    std::string 現在のview名;
    int 現在の順番 = 0;

    GameViews();
    ~GameViews() override;
    GameViews(const GameViews&) = delete;
    GameViews& operator=(const GameViews&) = delete;
    // Every view set there is now, in no particular order: found without walking the scenes.
    static const std::vector<GameViews*>& all();

    // The view set of the active object of that name; no cache.
    static GameViews* Find(std::string_view objname);

    void regist(const std::string& name, GameView* g);
    bool registered(std::string_view name) const;

    virtual void show(const std::string& name, bool force);
    virtual void show(int num);
    virtual void hide();
    virtual void _show();
    // After 順番 was replaced, a position outside the new list counts as past its end for
    // showNext (which goes to the first) and as before its start for showBefore (the last).
    void showNext();
    void showBefore();
    void set順序(std::vector<std::string> names) { 順番 = std::move(names); }

    const std::string& 表示中のview名() const { return 現在のview名; }
    const std::string& get表示中のView名() const { return 現在のview名; }
    // Whether this set shows the view of that name now.
    virtual bool shows(std::string_view name) const { return 現在のview名 == name; }
    // Renames the current view without showing or hiding anything.
    void set表示中のView名(const std::string& s);

    virtual std::string ToString() const { return Component::toString(); }
    std::string toString() const override { return ToString(); }

protected:
    // Hides the previous view and reports it to onHide.
    void hidePrevious();
    void moveTo(int position, const std::string& name);
};

// The close-up views over the main view: a stack of the open close-ups, the current one on top.
class GameViewsForFront : public GameViews {
public:
    bool 表示中か = false;
    // Hides the base's map of the same name, as the base's operations keep using theirs.
    std::vector<std::string> views;

    static GameViewsForFront* Find(std::string_view objname);

    // Pushes the name even when the show does nothing (already current, or unknown).
    void showTop(const std::string& name);
    // These empty the stack first.
    void show(const std::string& name, bool force) override;
    void show(int num) override;
    // Pops the top close-up and shows the one below it, if any.
    void hide() override;
    void _show() override;
    void hide_force();

    int views数() const { return static_cast<int>(views.size()); }
    // The top of the stack, or a close-up shown without the stack (show rather than showTop).
    bool shows(std::string_view name) const override;
    std::string ToString() const override;
    void dump() const;
};

}  // namespace com::quorbel::adv
