/*
 * Fills a dragon from a server row and keeps derived values beside the raw ones. Load reads the
 * plain fields and the costume first, then the nested mission and buff objects, whose keys carry
 * numbers, and at the end looks up the parts grade from the costume. The free functions read row
 * parts or map a race or costume slot to its art.
 */
#include "State/DragonData.h"

#include <cstdio>
#include <vector>

#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "State/DragonRace.h"
#include "State/MasterRows.h"
#include "State/ReplyReading.h"

CostumeParts ReadCostumeParts(const PropertyTree& row) {
    CostumeParts parts{};
    for (int i = 0; i < kCostumePartCount; ++i) {
        char key[16];
        // Keys count from 1 and the array from 0, so index 0 comes from COSTUME01 and index 9 from
        // COSTUME10.
        std::snprintf(key, sizeof key, "COSTUME%02d", i + 1);
        parts[i] = row.HasKey(key) ? row.GetInt(key) : 0;
    }
    return parts;
}

int32_t ReadPartsPrice(const PropertyTree& row) {
    return row.HasKey("PRICE_PARTS") ? row.GetInt("PRICE_PARTS") : 0;
}

std::string GetDragonSpriteSet(int32_t race, bool hatchling) {
    if (race == kWesternRace) return hatchling ? "western_hatchling" : "western_dragon";
    if (race == kEasternRace) return hatchling ? "eastern_hatchling" : "eastern_dragon";
    return "";
}

void DragonData::Load(const PropertyTree& row) {
    number = row.GetInt("NO");
    name = row.GetString("NAME");
    race = row.GetInt("RACE");
    ballId = row.GetInt("BALL_ID");
    level = row.GetInt("LEVEL");
    xp = row.GetInt("XP");
    isMaster = row.GetInt("IS_MASTER") > 0;
    costume = ReadCostumeParts(row);
    partsPrice = ReadPartsPrice(row);
    matingPartnerAccount = row.HasKey("MATING_ACCOUNT_NO") ? row.GetInt("MATING_ACCOUNT_NO") : -1;
    // Levels 1 and 2 count as hatchlings. The forced flag is kept apart, and IsHatchling joins the
    // two, so a forced dragon keeps the hatchling sprites at a higher level.
    hatchlingByLevel = level < 3;
    forcedHatchling = row.GetInt("CASH_ITEM_FORCE_HATCHLING") == 1;
    noMatingReceipt =
        row.HasKey("CASH_ITEM_NO_MATING_RECEIPT") && row.GetInt("CASH_ITEM_NO_MATING_RECEIPT") == 1;
    birthdayMs = SecondsToMs(row.GetInt("BIRTHDAY"));
    matingCooldownEndMs = SecondsToMs(row.GetInt("COOLTIME_MATING"));
    LoadMissionInfo(row);
    LoadMatingBuffs(row);
    const DataManager* store = GetDataManager();
    // Must come after the costume is read. Without a master store the grade is 1, the member's
    // default.
    partsGrade = store ? store->GetMaxPartsGrade(costume) : 1;
}

// An unknown ball is not entered into the master table: the server's ids must not grow the store.
void DragonData::SetBallId(int32_t id) {
    ballId = id;
    const DragonBallMasterRecord* ball = FindMasterRow(&DataManager::dragonBalls, id);
    costume[9] = ball ? ball->breath_costume_index : 0;
}

void DragonData::LoadMissionInfo(const PropertyTree& row) {
    const PropertyTree* info = row.GetObject("MISSION_INFO");
    if (!info) return;
    std::vector<std::string> keys;
    if (info->GetKeys(keys) == 0) return;
    // Reached only when the row lists missions: a row without MISSION_INFO, or with an empty one,
    // keeps the wins already held, while a filled one replaces them all.
    missionWins.clear();
    for (const std::string& key : keys) {
        int32_t missionId = 0;
        const PropertyTree* mission = info->GetObject(key);
        if (!ParseDecimal(key, missionId) || !mission) continue;
        missionWins[missionId] = mission->GetInt("WIN");
    }
}

// The buff keys carry a seven-character prefix before the buff's number; a key too short to
// hold a number after it is skipped rather than read past its end.
void DragonData::LoadMatingBuffs(const PropertyTree& row) {
    const PropertyTree* buffs = row.GetObject("MATING_BUFF");
    if (!buffs) return;
    constexpr size_t kPrefixLength = 7;
    std::vector<std::string> keys;
    buffs->GetKeys(keys);
    for (const std::string& key : keys) {
        int32_t n = 0;
        if (key.size() <= kPrefixLength || !ParseDecimal(std::string_view(key).substr(kPrefixLength), n))
            continue;
        // Numbers count from 1 in the keys and from 0 in the map: a prefix followed by 5 is stored
        // under 4, and a number of 0 is skipped.
        if (n - 1 >= 0) matingBuffs[n - 1] = buffs->GetInt(key);
    }
}

const char* MatingBuffIcon(int32_t costumeSlot) {
    switch (costumeSlot) {
        case 1:
            return "2_spread\\s_icon_05_2.png";
        case 4:
            return "2_spread\\s_icon_10_2.png";
        case 6:
            return "2_spread\\s_icon_09_2.png";
        case 7:
            return "2_spread\\s_icon_11_2.png";
        case 8:
            return "2_spread\\s_icon_08_2.png";
        default:
            return "";
    }
}
