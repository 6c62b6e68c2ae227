#pragma once
// Each account's town in the store: seeded from the sample town (the login fixture's "D") when the
// account is made, put into a login or visit reply from the store, and the records the actions
// change (status array, field objects, dragons). Callers hold a StoreTransaction.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "GameStore.h"
#include "ServerJson.h"

struct cJSON;

namespace server {
class HoldingCaps;

class TownStore {
public:
    // The sample account every member-less login plays, and the least number a new account gets.
    static constexpr int64_t kSampleAccount = 10001;
    static constexpr int64_t kFirstNewAccount = 100001;
    // The field object class of a dragon's own spot on the field.
    static constexpr int kDragonSpotObject = 100;

    explicit TownStore(GameStore& store) : store_(store) {}
    // The store itself, for the parts of the town other classes keep.
    GameStore& Store() { return store_; }

    // Stores the sample town of the login fixture's data as account `account` (with that member
    // number and nickname), its cool-downs moved from the fixture's stamp `written` to `now`.
    bool Seed(int64_t account, int64_t memberNo, const std::string& nickname, const cJSON* sample,
              int64_t written, int64_t now);
    // What keeps a sample town from being seeded as it stands: a ball or a quest it keys by a text
    // that is no whole number ("" when there is none). Asked at start, so the sample is named
    // there; seeding skips such a member, never storing it as number 0.
    static std::string SeedProblem(const cJSON* sample);
    // Makes each friend of the list (entries with ACCOUNT_NO, TOWN_LEVEL and TANDREL_INFO, or their
    // names in `names` by account) an account of its own, when missing, with a copy of `town` whose
    // members the friend's entry of `ownTowns` (by account) names are that entry's. A friend an
    // older server made (with `town` alone) gets those members once, in place of `town`'s.
    void SeedFriends(const cJSON* list, const cJSON* names, const cJSON* town, const cJSON* ownTowns,
                     int64_t written, int64_t now);
    // Moves the cool-downs the seeding moved to `seededAt` (those still running then) on to `now`,
    // for a store seeded earlier than the server that serves it starts.
    void MoveSeededCooldowns(int64_t seededAt, int64_t now);
    bool Exists(int64_t account);
    // Puts the account's town as a visitor sees it into a visit reply's data: its number, level,
    // name, field objects, dragons, researches and tiles.
    void PutVisitedTown(int64_t account, cJSON* data);
    // The account a login of that member number plays; nothing for a member the store does not know.
    std::optional<int64_t> AccountOfMember(int64_t memberNo);
    int64_t NewAccountNo();

    // Replaces the stored members of a login (or visit) reply's data with the account's town.
    void PutTown(int64_t account, cJSON* data);
    // Puts what may change while the client is in the background into a resume reply's data: the
    // dragons (standing and stored), the field objects a friend's help waits at, the wall's newest
    // number and the dragon inventory count.
    void PutResumedTown(int64_t account, cJSON* data);
    // The inventory list ("INVEN") of the account put into a reply's data.
    void PutInventory(int64_t account, cJSON* data);
    // The status array, each place held within what it carries (a store an older server wrote
    // past it is read at the cap).
    std::vector<int> Status(int64_t account);
    // Stores the place's value held within what the place carries: the caps' (HoldingCaps::Slot)
    // once given, else what a 32-bit number holds.
    void SetStatusSlot(int64_t account, size_t slot, int64_t value);
    // The caps every place of the status array is held to, from now on; they outlive the store.
    void HoldSlotsWithin(const HoldingCaps& caps) { caps_ = &caps; }

    // A new field object; its number (from the account's sequence) or -1.
    int64_t AddFieldObject(int64_t account, int masterId, int64_t dragonNo, int x, int y, int dir,
                           const std::string& extra = "{}");
    int CountFieldObjects(int64_t account, int masterId);
    // A new standing dragon; `extra` holds its other members (birthday, parts ...). Its number or -1.
    int64_t AddDragon(int64_t account, const std::string& name, int race, int ballId, int level,
                      const std::string& extra);
    // Renames a dragon of the account; false when it holds none of that number.
    bool RenameDragon(int64_t account, int64_t dragonNo, const std::string& name);
    // The account's balls of the id; a change by `delta` (false when it would go below 0).
    int64_t BallCount(int64_t account, int ballId);
    bool AddBalls(int64_t account, int ballId, int64_t delta);
    // Changes one column of a dragon the account holds (ball_id, is_master, stored); false when it
    // holds none of that number. `storedOnly` limits it to dragons in storage.
    bool SetDragonColumn(int64_t account, int64_t dragonNo, const char* column, int64_t value,
                         bool storedOnly = false);
    // Sets a dragon's level and the XP it holds at that level; false when the account holds none.
    bool SetDragonGrowth(int64_t account, int64_t dragonNo, int level, int64_t xp);
    // The numbers of the account's dragons, standing and stored.
    std::vector<int64_t> DragonNumbers(int64_t account);
    // Whether the account holds the dragon, in storage or standing.
    bool HoldsDragon(int64_t account, int64_t dragonNo, bool stored);
    // Whether the dragon is away: at a research of the town, or entered in its tournament (until
    // the tournament's result is collected). The one rule every desk asks before it sends a dragon
    // somewhere, uses it up, stores or sells it.
    bool Away(int64_t account, int64_t dragonNo);
    // The account holds the dragon (in storage or standing, as HoldsDragon) and it is not away.
    bool HoldsDragonAtHome(int64_t account, int64_t dragonNo, bool stored);
    // A master dragon that leaves the town hands its title to the standing dragon at home (not
    // Away) of the lowest number other than itself: that dragon's number; -1 when the dragon is not
    // the master; nothing when the title could not be handed on (no other dragon stands at home).
    std::optional<int64_t> PassOnMaster(int64_t account, int64_t dragonNo);
    // Removes a dragon and the field objects that carry it; false when the account holds none.
    bool RemoveDragon(int64_t account, int64_t dragonNo);
    // Takes the dragon off the field: its own spots go, a lair it stood on stays, empty.
    bool ClearDragonFromField(int64_t account, int64_t dragonNo);
    // Sets a number among a dragon's other members; false when the account holds no such dragon.
    bool MarkDragon(int64_t account, int64_t dragonNo, const std::string& member, int64_t value);
    // Sets one of a dragon's other members to the value, which it takes; false as MarkDragon.
    bool PutDragonMember(int64_t account, int64_t dragonNo, const std::string& member, cJSON* value);
    // The stored field object or dragon as its reply record; null when the account holds none.
    cJSON* FieldObjectRecord(int64_t account, int64_t objectNo);
    cJSON* DragonRecord(int64_t account, int64_t dragonNo);
    // Items of the inventory: their count, and a change by `delta` (never below 0; false when short).
    int64_t InventoryCount(int64_t account, int kind, int itemId);
    bool AddInventory(int64_t account, int kind, int itemId, int64_t delta);
    // Purchases of a shop row by the account, as their times; and one more.
    std::vector<int64_t> PurchaseTimes(int64_t account, int shopId);
    void AddPurchase(int64_t account, int shopId, int currency, int64_t amount, int64_t when);
    int64_t Value(int64_t account, const std::string& name, int64_t fallback = 0);
    void SetValue(int64_t account, const std::string& name, int64_t value);

private:
    bool SeedAccount(int64_t account, int64_t memberNo, const std::string& nickname, int64_t level);
    void SeedTown(int64_t account, const cJSON* sample, int64_t written, int64_t now);
    // The members a friend's own town may name (field objects, standing dragons, lands,
    // researches), and the stored dragons when given, each seeded before what may name it.
    void SeedOwnMembers(int64_t account, const cJSON* town, const cJSON* storedDragons, int64_t written,
                        int64_t now);
    // `town` with the members `ownTown` names replaced by those.
    static Json OwnTown(const cJSON* town, const cJSON* ownTown);
    void GiveOwnTown(int64_t friendNo, const cJSON* town, const cJSON* ownTown, int64_t written, int64_t now);
    void SeedFieldObjects(int64_t account, const cJSON* list, int64_t written, int64_t now);
    void SeedDragons(int64_t account, const cJSON* list, bool stored, int64_t written, int64_t now);
    // The account's field objects meeting the SQL `condition` (" AND ..." or empty) as the list `key`.
    void PutFieldObjects(int64_t account, cJSON* data, const char* key = "FOBJECT",
                         const char* condition = "");
    // Those of the account's single counters in `names` that the store holds, each under its name.
    void PutAccountValues(int64_t account, cJSON* data, std::span<const char* const> names);
    static cJSON* FieldObjectRow(const StoreStatement& row);
    static cJSON* DragonRow(const StoreStatement& row);
    void PutDragons(int64_t account, cJSON* data);
    void PutSmallLists(int64_t account, cJSON* data);

    // The value the place keeps: within its cap, and no lower than a 32-bit number reaches.
    int64_t HeldInSlot(size_t slot, int64_t value) const;

    GameStore& store_;
    const HoldingCaps* caps_ = nullptr;
};
}  // namespace server
