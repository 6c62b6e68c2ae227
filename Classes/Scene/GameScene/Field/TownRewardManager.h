#pragma once
// Rewards gained on the town field, shown as reward objects that drop where they were gained and
// fly into the HUD. Drops wait as entries until the field's next drawn frame makes their objects;
// amounts of currency and town XP merge with a waiting drop at the same object.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UI/UIGeometry.h"

class SceneMainField;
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

    static TownRewardManager& Get();
    ~TownRewardManager();

    // Dragon XP (kind 12) is never shown. Currency (kind 5) merges with a waiting drop of the same
    // object and id, town XP (kind 11) with one of the same object whatever its id; the merged
    // drop keeps its first flag and point.
    void AddRewardForObject(int32_t objectNo, int32_t kind, int32_t id, int32_t count, int32_t flag,
                            UIPoint at = {});
    // The per-frame step of the field: moves the reward objects, removes finished ones, then makes
    // the objects of the waiting drops. A drop whose object is gone from the town on show, or
    // whose kind no HUD widget counts, is discarded (logged), never made half set up.
    void UpdateTownRewardObject(SceneMainField& owner);
    // Removes every reward object and its widgets; the running index restarts. Waiting drops stay.
    void Clear();
    // The field is going away: its reward objects go with it.
    void ForgetOwner(const SceneMainField* owner);
    // Forgets waiting drops and reward objects (another account).
    void ClearRewards();
    // Removes the named reward object and its widgets; the number removed (0 or 1).
    int32_t RemoveRewardObject(const std::string& name);

    const std::vector<Drop>& Drops() const { return drops_; }
    const std::map<std::string, std::unique_ptr<TownRewardObject>>& Objects() const { return objects_; }
    int32_t RunningIndex() const { return index_; }

private:
    void MakeDropObjects(SceneMainField& owner);

    std::vector<Drop> drops_;
    std::map<std::string, std::unique_ptr<TownRewardObject>> objects_;
    int32_t index_ = 0;
    const SceneMainField* owner_ = nullptr;
};
