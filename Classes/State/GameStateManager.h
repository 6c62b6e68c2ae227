#pragma once
// The root of the client's game state: who the player is, every town the client knows, the game
// constants, list flags, quest progress, buffs and platform profiles. The login reply's server
// switches live in FeatureManager's login flags, the one place that gates features by them.
// One instance for the process; fields are read and written directly by the features.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "State/Buff.h"
#include "State/GameConstants.h"
#include "State/TandrelInfo.h"

class PropertyTree;
class TownObject;

class GameStateManager {
public:
    static GameStateManager& Get();

    GameStateManager();

    // The protocol reads this at every send: it must stay the first member.
    int32_t ownAccountNo = -1;
    std::string platformUserId;
    int32_t visitedAccountNo = 0;
    // Also the research trail's town slot: 0 own town, 1 visited town.
    bool visiting = false;
    // The latest server time ("T" and "UT") a reply set the game clock to, -1 before the first: a
    // later reply's time far behind it is no time the server can be at. Kept across an account
    // change, since the server's clock is the same for every player.
    int64_t latestServerTimeMs = -1;
    std::map<int32_t, std::unique_ptr<TownObject>> towns;
    std::vector<std::unique_ptr<TownObject>> visitorTowns;
    std::set<int32_t> npcTowns;
    GameConstants constants;
    bool friendListLoaded = false;
    bool visitorListLoaded = false;
    bool inventoryLoaded = false;
    bool dragonBallListLoaded = false;
    bool prologuePending = false;
    std::map<int32_t, std::vector<int32_t>> questProgress;
    std::map<std::string, std::vector<std::string>> dragonSounds;
    std::vector<Buff> buffs;
    std::map<int32_t, TandrelInfo> profiles;

    TownObject* GetTown(int32_t accountNo) const;
    TownObject* GetMyTown() const { return GetTown(ownAccountNo); }
    // The town on show: the visited town while visiting (never the own town as a fallback).
    TownObject* GetCurrentTown() const { return GetTown(visiting ? visitedAccountNo : ownAccountNo); }

    // Copies the master data's constants table into the constants (a missing key is not added
    // to the table).
    void LoadGameConstants();
    void LoadGameConstants(const GameConstants::Lookup& lookup);

    // Loaders of reply rows.
    void LoadTown(const PropertyTree& row, bool clearAll);
    void LoadDragons(const PropertyTree& tree, int32_t accountNo, bool clearFirst);
    void LoadFieldObjects(const PropertyTree& tree, int32_t accountNo, bool clearFirst);
    // Whether a town's rows (field objects, dragons on the field and stored) are lists no longer
    // than a town holds: more would be read and drawn on the main thread for seconds, so a reply
    // carrying them is damaged. Checked before anything of the reply is applied.
    static bool TownRowsWithinBounds(const PropertyTree& tree);
    static constexpr int32_t kMaxFieldObjectRows = 2500;
    static constexpr int32_t kMaxDragonRows = 1000;
    // The NPC towns, friends and visitors of a reply. False, with nothing read, when a list holds
    // more rows than the game ever shows: such a reply is damaged.
    bool LoadSocialTowns(const PropertyTree& tree);
    static constexpr int32_t kMaxFriendRows = 1000;
    static constexpr int32_t kMaxNpcRows = 100;
    static constexpr int32_t kMaxVisitorRows = 1000;
    // Full form: the whole login reply; otherwise the "Q" object of a notification block.
    void LoadQuests(const PropertyTree& tree, bool fullForm);
    // A reply names a few quests at a time: each costs the field a refresh and the settings a
    // mark kept for good. A login's quest list ("D"."QUEST") that is no object or names more is
    // damaged, and so is the login; checked before anything of the login is applied.
    static constexpr int32_t kMaxQuestsInReply = 100;
    static bool LoginQuestsWithinBounds(const PropertyTree& data);

    // The cash price of finishing the quest at once: its "unlock_currency_amount" times the share of
    // its conditions not yet met, rounded down (one of two met costs half, all met cost 0); -1 when
    // the quest has no master row.
    int32_t QuestCashFinishPrice(int32_t questId) const;

    // The strongest value of a buff of that effect type in force now, with the buff's name.
    bool FindActiveBuff(const std::string& effectType, int32_t& value, std::string& name) const;
    // The price of a shop offer now; -1 when a gold dragon slot cannot be bought.
    int32_t GetShopItemPrice(int32_t shopId) const;

    // A sound name for a tapped dragon of the town on show, picked at random from its sprite set's
    // list; empty when the dragon or its list is missing.
    std::string PickDragonSound(int32_t dragonNo) const;

    // The research trail's town slot of the town on show.
    int32_t TownSlot() const { return visiting ? 1 : 0; }

    // Back to the state of a new process (tests, and a full account reset).
    void Reset();
    // Forgets everything that belongs to the logged-in player (logout, withdrawal, another player
    // logging in). Kept: the own account number and the town table (no longer marked as friends),
    // which the next login reply replaces whole (logout and withdrawal still reach the own town),
    // the platform user id, which the platform layer sets before that reply, and the game's
    // constants.
    void ForgetAccount();

private:
    void LoadFullQuests(const PropertyTree& reply);
    void LoadQuestNotifications(const PropertyTree& q);
    void LoadQuestProgress(const PropertyTree& progress);
    bool IsQuestComplete(int32_t questId) const;
};
