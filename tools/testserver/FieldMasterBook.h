#pragma once
// The server's copy of the master tables the town field's actions are priced and paid by: what a
// building produces and how long it takes (master_harvest), what its upgrade costs and makes
// (master_fobject_upgrade), the researches (master_research), the tile groups (master_tile_group),
// the path tags of the field objects (master_field_object), the research trail points of each
// building class (research_trail.json), what the owner of a building a visitor helped at receives
// (master_arbeit) and the unlock weights of the constants table.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace server {
class FieldMasterBook {
public:
    // The currencies a harvest pays, by the index the status array follows (0 gold ... 3 heart),
    // and town XP after them.
    static constexpr int kCurrencies = 5;
    static constexpr int kTownXp = 4;

    struct Harvest {
        int64_t cooltime = 0;  // seconds; 0 for a producer by the second, which is never collected
        int64_t caps[kCurrencies] = {};
    };
    struct Upgrade {
        int next = 0;
        int currencyType = 0;
        int64_t amount = 0;
    };
    struct Research {
        int64_t seconds = 0;
        int townLevel = 0;
        int64_t tryGold = 0;
        int64_t tryEnergy = 0;
        int64_t rewardGold = 0;
        int64_t rewardHeart = 0;
        int64_t rewardTownXp = 0;
    };
    // What a visitor's help at a building of the class pays the helping visitor and the town's
    // owner, by currency index as a harvest (0 gold ... 3 heart, 4 town XP).
    struct Arbeit {
        int64_t visitor[kCurrencies] = {};
        int64_t owner[kCurrencies] = {};
    };
    struct TileGroup {
        int townLevel = 0;
        int currencyType = 0;
        int64_t amount = 0;
        int64_t cashAmount = 0;
        std::vector<int> linked;  // unlocked together with the group
    };

    explicit FieldMasterBook(const std::string& root);

    const Harvest* HarvestOf(int objectClass) const { return Find(harvests_, objectClass); }
    const Upgrade* UpgradeOf(int objectClass) const { return Find(upgrades_, objectClass); }
    const Research* ResearchOf(int researchId) const { return Find(researches_, researchId); }
    const TileGroup* TileGroupOf(int groupId) const { return Find(tileGroups_, groupId); }
    // The help a visitor gives at a building of the class: none without a row of master_arbeit, and
    // none at a money tree or a mail box, whose tap in a friend's town opens its own screen before
    // any help, so a help there could never be taken.
    const Arbeit* ArbeitOf(int objectClass) const;
    const std::map<int, TileGroup>& TileGroups() const { return tileGroups_; }
    // Whether the class's path tags hold the tag ("/research/", "/moneytree/" ...).
    bool HasTag(int objectClass, const std::string& tag) const;
    // How many dragons research at once at a building of the class.
    int ResearchPoints(int objectClass) const;
    // Seconds of a remaining timer that one cash finishes, from the constants' unlock weights.
    int64_t HarvestUnlockUnit() const { return harvestUnlockUnit_; }
    int64_t ResearchUnlockUnit() const { return researchUnlockUnit_; }

private:
    template <class Row>
    static const Row* Find(const std::map<int, Row>& rows, int key) {
        const auto found = rows.find(key);
        return found == rows.end() ? nullptr : &found->second;
    }
    void LoadHarvests(const std::string& path);
    void LoadResearches(const std::string& path);
    void LoadTileGroups(const std::string& path);
    void LoadConstants(const std::string& path);
    void LoadTrail(const std::string& path);
    void LoadArbeits(const std::string& path);

    std::map<int, Harvest> harvests_;
    std::map<int, Upgrade> upgrades_;
    std::map<int, Research> researches_;
    std::map<int, TileGroup> tileGroups_;
    std::map<int, Arbeit> arbeits_;
    std::map<int, std::string> tags_;
    std::map<int, int> researchPoints_;
    int64_t harvestUnlockUnit_ = 1;
    int64_t researchUnlockUnit_ = 1;
};
}  // namespace server
