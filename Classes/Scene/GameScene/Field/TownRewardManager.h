#pragma once
// Rewards gained on the town field, shown as reward objects that drop where they were gained and
// fly into the HUD. Drops wait as entries until the field's next drawn frame makes their objects;
// amounts of currency and town XP merge with a waiting drop at the same object.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "State/TownHoldings.h"
#include "UI/UIGeometry.h"

class FieldHud;
class Scene;
class TownRewardObject;
class UIPanel;

class TownRewardManager {
public:
    struct Drop {
        int32_t objectNo = 0;
        int32_t kind = 0;
        int32_t id = 0;
        int32_t count = 0;
        int32_t flag = 0;  // non-zero: drops at once; 0: hidden for 500 ms first
        UIPoint at;        // (0, 0): at the field object
    };

    static constexpr const char* kLayerName = "TownRewardLayer";
    // The field's layer of the count texts: the field draws it itself, over its objects and under
    // their balloons and menus, before any of its widgets, so a count left where a reward landed
    // never covers a balloon, a button or a number, all of which take the tap where they show.
    static constexpr const char* kCountLayerName = "TownRewardCountLayer";

    static TownRewardManager& Get();
    ~TownRewardManager();

    // Dragon XP (kind 12) is never shown. Currency (kind 5) merges with a waiting drop of the same
    // object and id, town XP (kind 11) with one of the same object whatever its id; the merged
    // drop keeps its first flag and point.
    void AddRewardForObject(int32_t objectNo, int32_t kind, int32_t id, int32_t count, int32_t flag,
                            UIPoint at = {});
    // The same at the field object the dragon lives in (town on show); nothing when it has none.
    void AddRewardForDragon(int32_t dragonNo, int32_t kind, int32_t id, int32_t count, int32_t flag,
                            UIPoint at = {});
    // The currencies among the changes a town gained (a lost reply's, told after the relogin) drop at
    // the field object, as AddRewardForObject; items and losses are not dropped.
    void AddCurrencyGainsForObject(int32_t objectNo, const std::vector<TownHoldings::Change>& gains,
                                   int32_t flag);
    // A reward of a popup's reward list, dropping at the screen point on the top-most scene (the
    // popup) at the field's next drawn frame. Dragon XP (kind 12) is never shown.
    void QueueReward(UIPoint at, int32_t kind, int32_t id, int32_t count, int32_t flag);
    // The rewards made on a popup go on with their drop and flight on the field, as they are.
    void MoveRewardsToField(Scene& target);
    // The per-frame step of the field: moves the reward objects, removes finished ones, then makes
    // the objects of the waiting drops and of the queued rewards (on the top-most scene; once that
    // scene has left the stack its rewards move onto the field), each flying to its widget of the
    // owner's HUD. A drop whose object is gone from the town on
    // show, or whose kind no HUD widget counts, is discarded (logged), never made half set up.
    void UpdateTownRewardObject(Scene& owner, FieldHud& hud);
    // Draws the counts the owner's rewards left, where the owner calls it in its own picture; the
    // count layer takes no turn among the owner's widgets.
    void DrawCounts(const Scene& owner, UIPoint offset) const;
    // Removes every reward object and its widgets; the running index restarts. Waiting drops stay.
    void Clear();
    // The field is going away: its reward objects go with it (their widgets go with their panels).
    void ForgetOwner(const Scene* owner);
    // Forgets waiting drops, queued rewards and reward objects (another account).
    void ClearRewards();
    // Removes the named reward object and its widgets; the number removed (0 or 1).
    int32_t RemoveRewardObject(const std::string& name);

    const std::vector<Drop>& Drops() const { return drops_; }
    const std::vector<Drop>& QueuedRewards() const { return queued_; }
    const std::vector<std::string>& PopupNames() const { return popupNames_; }
    const std::map<std::string, std::unique_ptr<TownRewardObject>>& Objects() const { return objects_; }
    int32_t RunningIndex() const { return index_; }

private:
    void MakeDropObjects(Scene& owner, FieldHud& hud);
    void MakeQueuedObjects(Scene& owner, FieldHud& hud);
    // Rewards made on a popup that has closed: still held, they move onto the field; released
    // with the popup's widgets, they are forgotten.
    void SettlePopupRewards(Scene& owner);
    // Files a new reward object under the running index; null when no HUD widget counts the kind.
    TownRewardObject* MakeObject(UIPanel& panel, UIPanel& countPanel, FieldHud& hud, const Drop& drop,
                                 UIPoint at);

    std::vector<Drop> drops_;
    std::vector<Drop> queued_;
    std::vector<std::string> popupNames_;
    std::string popupScene_;  // the scene the rewards of popupNames_ were made on
    std::map<std::string, std::unique_ptr<TownRewardObject>> objects_;
    int32_t index_ = 0;
    const Scene* owner_ = nullptr;
};
