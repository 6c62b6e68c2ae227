/*
 * Creates the one state object of the process, looks up towns in it and returns it to a blank or
 * partly kept state. The first call of Get also hands the store and the request signing callbacks
 * that read the state when asked, so they follow account changes by themselves. Both resets assign
 * a newly built state over the old one, which keeps the object's address but destroys towns that
 * are not carried over.
 */
#include "State/GameStateManager.h"

#include "App/GameRandom.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "State/OwnTownDataView.h"
#include "State/TownObject.h"

namespace {

// Keys are compared with a dragon's sprite set; a set without an entry here makes no sound.
std::map<std::string, std::vector<std::string>> BuiltInDragonSounds() {
    return {
        {"western_dragon",
         {"Sound_Dragon_013", "Sound_Dragon_014", "Sound_Dragon_015", "Sound_Dragon_016",
          "Sound_Dragon_017"}},
        {"eastern_dragon",
         {"Sound_Dragon_009", "Sound_Dragon_010", "Sound_Dragon_011", "Sound_Dragon_012",
          "Sound_Dragon_013"}},
        {"western_hatchling",
         {"Sound_Dragon_001", "Sound_Dragon_002", "Sound_Dragon_003", "Sound_Dragon_007"}},
        {"eastern_hatchling",
         {"Sound_Dragon_001", "Sound_Dragon_002", "Sound_Dragon_003", "Sound_Dragon_005"}},
    };
}

}  // namespace

std::string MakeProfileImageKey(const std::string& platformUserId) {
    return kProfileImageFolderUrl + platformUserId + "_prof.jpg";
}

std::string MakeServerProfileImageKey(const std::string& platformUserId) {
    return MakeProfileImageKey(platformUserId.empty() ? std::string("null") : platformUserId);
}

namespace {
// The store and the request signing ask for the own town and account through sources, handed to
// them with the state itself, so they need not know it.
bool HandOwnTownDown() {
    DataManager::SetDefaultTownSource([] { return OwnTownDataView::Current(); });
    NetworkUnit::SetSignerSource([] {
        const GameStateManager& state = GameStateManager::Get();
        return NetworkUnit::Signer{state.ownAccountNo, state.GetMyTown() != nullptr};
    });
    return true;
}
}  // namespace

GameStateManager& GameStateManager::Get() {
    static GameStateManager instance;
    // Runs once, after the instance exists. HandOwnTownDown must not call Get while it runs, only
    // inside the callbacks, since re-entering a local static's initialization is undefined.
    static const bool handedDown = HandOwnTownDown();
    (void)handedDown;
    return instance;
}

GameStateManager::GameStateManager() : dragonSounds(BuiltInDragonSounds()) {}

// The table keeps ownership: the pointer is good only until the entry is removed, as a LoadTown
// with clearAll does.
TownObject* GameStateManager::GetTown(int32_t accountNo) const {
    const auto found = towns.find(accountNo);
    return found == towns.end() ? nullptr : found->second.get();
}

void GameStateManager::LoadGameConstants(const GameConstants::Lookup& lookup) { constants.Load(lookup); }

void GameStateManager::LoadGameConstants() {
    const DataManager* store = GetDataManager();
    // Without a store the constants keep their present values.
    if (!store) return;
    LoadGameConstants([store](std::string_view key) -> std::optional<int32_t> {
        const auto found = store->constants.find(key);
        if (found == store->constants.end()) return std::nullopt;
        return found->second;
    });
}

std::string GameStateManager::PickDragonSound(int32_t dragonNo) const {
    const TownObject* shown = GetCurrentTown();
    const DragonData* dragon = shown ? shown->GetDragonData(dragonNo) : nullptr;
    if (!dragon) return "";
    const auto found = dragonSounds.find(dragon->GetSpriteSet());
    if (found == dragonSounds.end() || found->second.empty()) return "";
    // The empty list was ruled out above, so the modulo never divides by zero.
    return found->second[GameRand() % found->second.size()];
}

void GameStateManager::Reset() {
    // Towns are destroyed before the rest so that nothing they touch outlives the state.
    towns.clear();
    visitorTowns.clear();
    *this = GameStateManager();
}

// Whatever is not carried over here starts afresh, so a new member that must survive an account
// change needs its own line. The visiting flag falls back to false, which puts the own town on
// show again.
void GameStateManager::ForgetAccount() {
    GameStateManager fresh;
    fresh.ownAccountNo = ownAccountNo;
    fresh.platformUserId = std::move(platformUserId);
    fresh.towns = std::move(towns);
    fresh.constants = constants;
    fresh.latestServerTimeMs = latestServerTimeMs;
    *this = std::move(fresh);
    // The kept towns are no one's friends until the next login lists them again.
    for (auto& [accountNo, town] : towns) {
        if (accountNo != ownAccountNo) town->isFriend = false;
    }
}
