#pragma once
// The root of the client's game state: who the player is, every town the client knows, the game
// constants, list flags and feature switches, quest progress, buffs and platform profiles.
// One instance for the process; fields are read and written directly by the features.
#include "State/Buff.h"
#include "State/GameConstants.h"
#include "State/TandrelInfo.h"
#include "State/TownObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
    std::map<int32_t, std::unique_ptr<TownObject>> towns;
    std::vector<std::unique_ptr<TownObject>> visitorTowns;
    std::set<int32_t> npcTowns;
    GameConstants constants;
    bool friendListLoaded = false;
    bool visitorListLoaded = false;
    bool inventoryLoaded = false;
    bool dragonBallListLoaded = false;
    bool includePresentInventory = false;
    bool includeKakaoInventory = false;
    bool includeRubyPresent = false;
    bool includeRemainMatingCntOfDay = false;
    bool prologuePending = false;
    std::map<int32_t, std::vector<int32_t>> questProgress;
    std::map<std::string, std::vector<std::string>> dragonSounds;
    std::vector<Buff> buffs;
    std::map<int32_t, TandrelInfo> profiles;

    TownObject* GetTown(int32_t accountNo) const;
    TownObject* GetMyTown() const { return GetTown(ownAccountNo); }
    // The town on show: the visited town while visiting (never the own town as a fallback).
    TownObject* GetCurrentTown() const { return GetTown(visiting ? visitedAccountNo : ownAccountNo); }

    // Copies the constants table of the master data into the constants.
    void LoadGameConstants(const GameConstants::Lookup& lookup);

    // Back to the state of a new process (tests, and a full account reset).
    void Reset();
};
