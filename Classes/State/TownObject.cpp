/*
 * Keeps one town's state: its dragons, field objects, bags, purses, level and tournament entry,
 * filled from reply rows and looked up by number. The town owns its records through unique
 * pointers, and the lookups lend out raw pointers that last until the record is removed. Account
 * data has to be loaded before a status array is applied, because the parts-grade check compares
 * the account number with the current settings user. Objects made on the client share the field
 * object table with the server's and take numbers from -2 downwards.
 */
#include "State/TownObject.h"

#include <algorithm>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Network/ScreenRoles.h"
#include "State/GameStateManager.h"
#include "State/ReplyReading.h"
#include "State/SceneCalls.h"
#include "State/StatusArray.h"
#include "State/TownScreenCalls.h"

// A cell far outside any field (a damaged reply's position) lies in no tile group: -1, a key no
// group has, instead of a product past 32 bits.
int32_t GetTileGroupKey(int32_t x, int32_t y) {
    constexpr int32_t kFarthestCell = 1 << 16;
    if (x < -kFarthestCell || y < -kFarthestCell || x > kFarthestCell || y > kFarthestCell) return -1;
    // A group is 9 by 9 cells, with its column added to a hundred times its row: cell (20, 31)
    // gives 2 + 3 * 100 = 302.
    return x / 9 + (y / 9) * 100;
}

TownObject::TownObject() : dragonInventoryCount(GameStateManager::Get().constants.DRAGON_INVENTORY_DEFAULT) {}

void TownObject::LoadTownInfo(const PropertyTree& row, bool friendFlag) {
    accountNo = row.GetInt("ACCOUNT_NO");
    isFriend = friendFlag;
    townNo = row.GetInt("TOWN_NO");
    if (const PropertyTree* info = row.GetObject("TANDREL_INFO")) {
        nickname = info->GetString("NickName");
        memberNo = info->GetInt("MemberNo");
        profileImageKey = MakeServerProfileImageKey(info->GetString("ThirdPartyUserId"));
        // The shared profile table is refreshed along with the town, under the account number read
        // at the top, so that read has to come first.
        GameStateManager::Get().profiles[accountNo] = TandrelInfo{memberNo, nickname, profileImageKey};
    }
    // A row without this key leaves the level as it was instead of setting it to the -1 of a
    // missing integer.
    if (row.HasKey("TOWN_LEVEL")) level = row.GetInt("TOWN_LEVEL");
    if (row.HasKey("ARBEIT_REMAIN_COUNT")) arbeitRemainCount = row.GetInt("ARBEIT_REMAIN_COUNT");
    arbeitRemainObjects =
        row.HasKey("ARBEIT_REMAIN_FOBJECT") ? row.GetInt("ARBEIT_REMAIN_FOBJECT") : arbeitRemainCount;
    if (const PropertyTree* masterRow = row.GetObject("MASTER_DRAGON")) {
        std::unique_ptr<DragonData>& dragon = dragons[masterRow->GetInt("NO")];
        // An existing record is loaded in place, so pointers to it already handed out stay valid.
        if (!dragon) dragon = std::make_unique<DragonData>();
        dragon->Load(*masterRow);
        // Has to follow the insertion above, since SetMasterDragon refuses a number that is not
        // among the town's dragons.
        SetMasterDragon(masterRow->GetInt("NO"));
    }
}

void TownObject::ApplyStatusArray(const PropertyTree& tree) {
    StatusArray status;
    // A refused array changes nothing: the town keeps all its earlier figures and no redraw is
    // asked for.
    if (StatusArray::Read(tree, status)) ApplyStatusArray(status);
}

void TownObject::ApplyStatusArray(const StatusArray& status) {
    // Has to run before the assignments below, which overwrite the purse it is to keep.
    if (this == GameStateManager::Get().GetMyTown()) KeepPurseBeforeReply();
    level = status[StatusArray::kLevel];
    townXp = status[StatusArray::kTownXp];
    gold = status[StatusArray::kGold];
    cash = status[StatusArray::kCash];
    energy = status[StatusArray::kEnergy];
    nextEnergyTimeMs = PositiveSecondsToMs(status[StatusArray::kNextEnergyTime]);
    GetCurrentEnergy();
    hearts = status[StatusArray::kHearts];
    ApplyPartsGrade(status);
    fieldWidth = kFieldCells;
    fieldHeight = kFieldCells;
    // Whatever reply brought them, the player's own figures are redrawn together, on every purse on
    // screen: the HUD never shows one figure of this reply beside another of an older one. They are
    // redrawn even when the array repeats them, since a reply may have moved a figure on its own
    // before (a paid finish's yield): no reply handler redraws them after this.
    if (this == GameStateManager::Get().GetMyTown()) TownScreenCalls::Get().OwnFiguresChanged();
}

void TownObject::ApplyPartsGrade(const StatusArray& status) {
    // With the feature off the grade is zeroed and the stored marks are left alone, so they are
    // still there if it is turned on.
    if (!GameStateManager::Get().constants.dragonPartsGradeEnabled) {
        partsGrade = 0;
        partsGradeComplete = false;
        return;
    }
    partsGrade = status[StatusArray::kPartsGrade];
    partsGradeComplete = status[StatusArray::kPartsGradeComplete] > 0;
    if (GetSceneNameFromTop(0) == ScreenOf(ScreenRole::Title)) return;
    // The stored grade belongs to one player: a town whose settings are not the current ones (the
    // login reply applies the status array before it loads the player's settings) must neither
    // read nor overwrite another player's marks.
    if (UserSettingsStore::Get().CurrentUser() != accountNo) return;
    CheckPartsGradeChange();
}

namespace {

int32_t HighestPartsGrade() {
    const DataManager* store = GetDataManager();
    // The -1 given without a store equals no grade a status array can hold, so the completion case
    // below cannot match by accident.
    return store ? store->HighestPartsGrade() : -1;
}

}  // namespace

// Compares the town's grade with the marks in the player's settings, queues at most one event and
// then stores the new marks. With 2 stored and grade 3 arriving, the screens are given the old
// grade 2, the event is queued and 3 is stored, so the next reply with grade 3 queues no grade
// change.
void TownObject::CheckPartsGradeChange() {
    const int32_t stored = GetUserSettingInt("DRAGON_PARTS_GRADE");
    const int32_t storedComplete = GetUserSettingInt("COMPLETE_PARTS_GRADE");
    TownScreenCalls& screens = TownScreenCalls::Get();
    bool queue = false;
    if (partsGrade >= 2 && partsGrade != stored) {
        screens.SetPartsGradeInfo(stored, false);
        queue = true;
    } else if (storedComplete <= 0 && stored == partsGrade && partsGrade == HighestPartsGrade() &&
               partsGradeComplete) {
        // Reached only when the grade itself is unchanged. The complete mark stored below then
        // reads 1, which keeps the same completion from being announced on every later reply.
        screens.SetPartsGradeInfo(partsGrade, true);
        queue = true;
    }
    if (queue) screens.AddFieldEvent({"parts_grade_up", {}});
    // Both marks are written on every check, even when nothing was queued, and only after the old
    // ones have been compared.
    SetUserSettingInt("DRAGON_PARTS_GRADE", partsGrade);
    SetUserSettingInt("COMPLETE_PARTS_GRADE", partsGradeComplete ? 1 : 0);
}

// Destroys every dragon, object and bag record, so pointers obtained from the lookups must not be
// used afterwards. The purses, level and unlocked tile groups are not touched.
void TownObject::Clear() {
    dragons.clear();
    inventoryDragons.clear();
    fieldObjects.clear();
    ClearItems();
    ClearDragonBalls();
    ClearCollectionItems();
    tournament.reset();
}

void TownObject::ClearItems() {
    // The records and their id list are emptied together, so that no listed id is left without a
    // record.
    items.clear();
    itemIdList.clear();
}

void TownObject::ClearDragonBalls() {
    dragonBalls.clear();
    dragonBallIdList.clear();
}

void TownObject::ClearCollectionItems() {
    collectionItems.clear();
    collectionIdList.clear();
}

namespace {

// Gives null for an unknown key. The pointer is borrowed from the map's unique pointer, and the
// record can be changed through it even though the map is const.
template <typename Map>
auto* FindRecord(const Map& map, int32_t key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second.get();
}

}  // namespace

DragonData* TownObject::GetDragonData(int32_t dragonNo) const { return FindRecord(dragons, dragonNo); }

DragonData* TownObject::GetInventoryDragonData(int32_t dragonNo) const {
    return FindRecord(inventoryDragons, dragonNo);
}

FieldObjectData* TownObject::GetFieldObjectData(int32_t objectNo) const {
    return FindRecord(fieldObjects, objectNo);
}

int32_t TownObject::ReadNewFieldObjectNumber(const PropertyTree& row) const {
    const int32_t number = ReadServerObjectNumber(row);
    // One -1 covers both a number already in use and a position off the field, so a caller can
    // drop the row on a single test.
    return fieldObjects.contains(number) || !FieldObjectData::HasPositionOnField(row) ? -1 : number;
}

int32_t TownObject::ReadNewDragonNumber(const PropertyTree& row) const {
    const int32_t number = ReadServerObjectNumber(row);
    // Placed and stored dragons share one range of numbers, so a new one must be free in both
    // tables.
    return dragons.contains(number) || inventoryDragons.contains(number) ? -1 : number;
}

FieldObjectData* TownObject::GetFieldObjectOfDragon(int32_t dragonNo) const {
    // Without this, asking for no dragon would return the first object whose own dragon number is
    // -1.
    if (dragonNo == -1) return nullptr;
    for (const auto& [number, object] : fieldObjects) {
        if (object->dragonNo == dragonNo) return object.get();
    }
    return nullptr;
}

int32_t TownObject::GetDragonCount() const {
    // Dragons with an empty name are in the table but are not counted.
    return static_cast<int32_t>(std::count_if(dragons.begin(), dragons.end(),
                                              [](const auto& entry) { return !entry.second->name.empty(); }));
}

int32_t TownObject::GetMasterDragonNo() const {
    for (const auto& [number, dragon] : dragons) {
        if (dragon->isMaster) return number;
    }
    return -1;
}

bool TownObject::SetMasterDragon(int32_t dragonNo) {
    // Looked up before the old mark is cleared, so an unknown number leaves the present master in
    // place.
    DragonData* named = GetDragonData(dragonNo);
    if (named == nullptr) return false;
    ClearMasterDragon();
    named->isMaster = true;
    return true;
}

void TownObject::ClearMasterDragon() {
    for (const auto& [number, dragon] : dragons) {
        if (dragon) dragon->isMaster = false;
    }
}

bool TownObject::IsInUnlockedTileGroup(int32_t x, int32_t y) const {
    return unlockedTileGroups.count(GetTileGroupKey(x, y)) > 0;
}

// A town that never read a tournament entry has none, which answers like an empty entry.
int32_t TownObject::GetTournamentState() const {
    if (!tournament || tournament->buildingNo == -1) return kTournamentNone;
    if (tournament->enteredDragonNo == 0) return kTournamentNotEntered;
    const int64_t nowSec = GetServerTimeSeconds();
    // The end second still counts as running: with an end date of 1000 the entry runs at 1000 and
    // has ended at 1001.
    return tournament->endDate >= nowSec ? kTournamentRunning : kTournamentEnded;
}

bool TownObject::IsDragonInTournament(int32_t dragonNo) const {
    // The state test comes first because it also rules out a missing tournament record, which the
    // second half would dereference.
    return GetTournamentState() != kTournamentNone && tournament->enteredDragonNo == dragonNo;
}

int32_t TownObject::AddClientFieldObject(std::unique_ptr<FieldObjectData> object) {
    // Numbers count down from -2, since -1 means no object. The table's first key is its lowest,
    // so if that is -4 the new object becomes -5.
    int32_t number = -2;
    if (!fieldObjects.empty() && fieldObjects.begin()->first < -1) number = fieldObjects.begin()->first - 1;
    object->number = number;
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    object->insideUnlockedArea = shown && shown->IsInUnlockedTileGroup(object->posX, object->posY);
    fieldObjects[number] = std::move(object);
    return number;
}

FieldObjectData* TownObject::AddPlaceholderObject(FieldObjectData& home, int32_t classId) {
    auto placeholder = std::make_unique<FieldObjectData>();
    placeholder->masterObjectId = classId;
    placeholder->posX = home.posX;
    placeholder->posY = home.posY;
    placeholder->direction = home.direction;
    placeholder->placeholderObjectNo = home.number;
    home.placeholderObjectNo = AddClientFieldObject(std::move(placeholder));
    return GetFieldObjectData(home.placeholderObjectNo);
}
