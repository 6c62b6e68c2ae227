#pragma once
// The reward screens over the sample bundle on a clock the test moves: the reward scenes and the
// shop's reply handlers registered with the scene manager, a stand-in town field, an own town.
#include <cstdint>
#include <string>
#include <utility>

#include "Data/TreasureBoxRewardGroupMasterRecord.h"
#include "State/StateTestSupport.h"
#include "UI/UIElement.h"  // kEventClick, the clicks' default event

class Scene;
class SceneTreasurePopup;
class TownObject;
struct PopupRequest;

class RewardScreensTest : public StateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void Open(const char* name);
    static void Settle();
    static bool Shown(const char* name);
    static Scene* Find(const char* name);
    static UIElement* Widget(const char* scene, const char* name);
    static std::string TextOf(const char* scene, const char* name);
    static bool Visible(const char* scene, const char* name);
    static int32_t Click(const char* scene, const char* name, int32_t event = kEventClick);
    static const PopupRequest* Popup();

    int64_t now = 1700049600000LL;
    TownObject* town = nullptr;
};

// The treasure box popup opened on a box (and key) of the sample usable-item table.
class TreasurePopupTest : public RewardScreensTest {
protected:
    SceneTreasurePopup& popup();
    void OpenBox(int32_t box, int32_t key);
    void DrawAt(int64_t elapsed);
    UIElement* Box();
    int64_t opened = 1700049600000LL;
};

// One possible reward of a box type, as its reward group lists it.
inline TreasureBoxRewardGroupMasterRecord BoxRewardEntry(int32_t group, int32_t kind, int32_t ref,
                                                         std::string stats = {}) {
    TreasureBoxRewardGroupMasterRecord entry;
    entry.treasure_box_reward_group_id = group;
    entry.kind = kind;
    entry.reward_ref_id = ref;
    entry.stats = std::move(stats);
    return entry;
}
