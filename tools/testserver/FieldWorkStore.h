#pragma once
// The town records the field's actions read and change in the store: a field object's class and
// members (its production time, its money-tree hang), the researches of the dragons, the unlocked
// tile groups and the money hung on the trees. Callers hold a StoreTransaction.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameStore.h"
#include "ServerJson.h"

namespace server {
class FieldWorkStore {
public:
    struct Object {
        int masterId = 0;
        int x = 0;
        int y = 0;
        Json extra;  // the record's other members (LAST_HARVEST, MONEYTREE_ ...), an object
    };
    struct Research {
        int64_t buildingNo = 0;
        int researchId = 0;
        int64_t endDate = 0;
    };
    struct Hang {
        int64_t from = 0;
        std::string townName;
        std::string message;
        int64_t amount = 0;
    };

    explicit FieldWorkStore(GameStore& store) : store_(store) {}

    // The account's field object of that number; nothing when it holds none.
    std::optional<Object> FindObject(int64_t account, int64_t objectNo);
    // Stores the object's class and other members.
    bool UpdateObject(int64_t account, int64_t objectNo, int masterId, const cJSON* extra);
    // The account's field objects, by number.
    std::vector<std::pair<int64_t, Object>> Objects(int64_t account);
    // The numbers of the account's field objects standing in the rectangle, both corners included.
    std::vector<int64_t> ObjectsWithin(int64_t account, int x0, int y0, int x1, int y1);

    std::optional<Research> ResearchOf(int64_t account, int64_t dragonNo);
    int ResearchesAt(int64_t account, int64_t buildingNo);
    bool StartResearch(int64_t account, int64_t dragonNo, int64_t buildingNo, int researchId,
                       int64_t endDate);
    bool EndResearch(int64_t account, int64_t dragonNo);

    bool HasTileGroup(int64_t account, int groupId);
    bool AddTileGroup(int64_t account, int groupId);

    bool AddHang(int64_t account, int64_t treeNo, int64_t from, int currency, int64_t amount,
                 const std::string& message, int64_t when);
    // The hangs on the account's trees, newest first, `count` of them from `first` on; and how many.
    std::vector<Hang> Hangs(int64_t account, int64_t first, int64_t count);
    int64_t HangCount(int64_t account);

private:
    GameStore& store_;
};
}  // namespace server
