#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "framework/scene_object.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "stages/st0/steps.h"
#include "stages/st0/tables.h"

class gamebase;
class manyItemBox;

// The script of stage 0, the first escape stage: an opening, five rooms, thirty items, twenty
// locks and an ending. Its contents are the tables of tables.h; this class is the behaviour
// that reads them.
class st0 : public plat::Component {
public:
    using SceneObject = com::quorbel::adv::SceneObject;
    static constexpr int kPressSlots = 90;
    using PressRecord = std::array<int, kPressSlots>;

    gamebase* 基礎 = nullptr;
    std::string help_str;
    int 選択中のST00入力1 = 1;
    int 選択中のST0入力1 = 1;
    const std::vector<std::string> gameview順序01{"bg_01"};
    const std::vector<std::string> gameview順序02{"bg_02"};
    const std::vector<std::string> gameview順序03{"bg_03"};
    const std::vector<std::string> gameview順序04{"bg_04"};
    const std::vector<std::string> gameview順序05{"bg_05"};
    const std::vector<std::string> gameview順序op{"bg_op"};
    const std::vector<std::string> gameview順序ed{"bg_ed"};
    int lock_10_入力テキスト0 = 0;
    PressRecord lock_10_配列{};
    int lock_13_入力テキスト0 = 0;
    PressRecord lock_13_配列{};
    int lock_17_入力テキスト0 = 0;
    PressRecord lock_17_配列{};
    int lock_18_入力テキスト0 = 0;
    PressRecord lock_18_配列{};

    void awake() override;
    void setup();

    void 画面描画();
    void ヒント();

    void onTapHELPTESTボタン(SceneObject* me);
    void onTapbtn_op(SceneObject* me);
    void onTapbtn_ed(SceneObject* me);
    plat::Routine onTap透明_オールクリアー(SceneObject* me);
    void onTap透明_01_cen_3(SceneObject* me);
    void onTap透明_02_cen_sand_2(SceneObject* me);
    plat::Routine onTap透明_02_left_ue(SceneObject* me);
    plat::Routine onTap透明_05_cen_2(SceneObject* me);
    plat::Routine onTap透明_z_itm_pipe(SceneObject* me);
    plat::Routine onTap透明_z_itm_umbrella(SceneObject* me);

    // The handlers of the table families, one row each.
    void move(const std::string& target, const std::vector<std::string>& order);
    void closeUp(const st0tables::CloseUp& row);
    void pickUp(const st0tables::PickUp& row);
    plat::Routine itemUse(const st0tables::ItemUse& row);
    void combine(const st0tables::Combination& row);
    void dialOpener(const st0tables::DialLock& lock);
    void dialStep(const st0tables::DialLock& lock, int dial);
    plat::Routine confirm(const st0tables::DialLock& lock);
    void sequenceOpener(const st0tables::SequenceLock& lock);
    plat::Routine press(const st0tables::SequenceLock& lock, int button);
    // lock_10_入力成功, lock_13_入力成功, lock_17_入力成功, lock_18_入力成功.
    plat::Routine check(const st0tables::SequenceLock& lock);

    int& pressCounter(int lockNo);
    PressRecord& pressRecord(int lockNo);
    // Stores button k for press n; a press beyond the last slot is refused.
    static bool storePress(PressRecord& record, int n, int k);

    // Every scene object that setup binds, with how it is bound.
    struct Binding {
        std::string name;
        bool coroutine;
        std::function<void(st0&, SceneObject&)> install;
    };
    static const std::vector<Binding>& bindings();

    // The parsed steps of a table text; an unreadable text is logged once and does nothing.
    static const st0steps::Steps& steps(const char* text);
    plat::Routine run(const st0steps::Steps& steps);
    void apply(const st0steps::Step& step);

private:
    manyItemBox* box() const;
    std::string selected() const;
    void setitem(const std::string& id, const std::string& picture);
    void deleteitem(const std::string& id);
    void showTop(const std::string& view);
    void openOnly(const std::string& view);
    void close();
    void gain(const std::string& shortName, bool open);
    void showView(const std::string& target, const std::vector<std::string>& order);
    plat::Routine umbrellaPipe(std::string zone, bool fromPipe, std::string mustSelect);
};

// Makes "st0" known to scene data.
void registerStage0Components();
