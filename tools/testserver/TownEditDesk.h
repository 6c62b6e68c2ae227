#pragma once
// The town field's edits and sales, applied to the account's field in the store:
// - shop/sell {"n"}: the field object goes; one that holds a standing dragon retires the dragon
//   with it (the master dragon, a dragon at research and the last lair are refused, as are objects
//   of a "/not_sellable/" class and a building whose production still runs); any other object pays its
//   class's resale price (master_field_object.csv: sell_currency_type, sell_currency_amount).
// - field/move_batch {"l"} and field/edit_batch {"ml", "il"}: the moves ("no,x,y,d|...") set the
//   objects' cells, each of which must then stand where the field would let it (FieldOccupancy:
//   on the grid, on unlocked land, in its own room, facing 0 or 1; "/not_move/" objects stay);
//   the stored objects ("no|...") leave the field for the item inventory, and a
//   dragon's spot takes its dragon into the dragon inventory (while it has room and another
//   dragon stays in the town; a stored master hands the title to the first dragon left). Only
//   what the field offers to store may go: an object that moves, of a class that goes to the
//   inventory (is_goto_inventory) or a dragon's spot, and never the town's last lair.
// A request naming an object the account does not hold changes nothing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "FieldMasterBook.h"
#include "FieldOccupancy.h"
#include "GameDesk.h"
#include "TownEditStore.h"
#include "TownStore.h"

namespace server {
class TownEditDesk : public GameDesk {
public:
    TownEditDesk(const std::string& root, const FieldMasterBook& book, AccountLedger& ledger,
                 TownStore& town);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;

private:
    struct ObjectClass {
        std::string tags;  // stringid
        int sellCurrency = 0;
        int sellAmount = 0;
        bool toInventory = false;  // is_goto_inventory
    };

    std::string Sell(int account, int objectNo);
    // The refusal of selling the object; 0 when it may go.
    int SaleRefusal(int account, const cJSON* object, int64_t dragonNo);
    // Applies the moves of a "no,x,y,d|..." text, noting the moved objects; false when one names no
    // object of the account, one that may not move, a cell off the grid or a direction but 0 or 1.
    bool Move(int account, const std::string& moves, std::vector<int64_t>& moved);
    // Whether each moved object still on the field stands where it may; false names a refusal.
    bool StandFree(int account, const std::vector<int64_t>& moved);
    // Takes the objects of a "no|..." text off the field; a status other than 0 when one cannot go.
    int Store(int account, const std::string& stored, int64_t& newMaster);
    int StoreOne(int account, int64_t objectNo, int64_t& newMaster);
    // Whether an object of the class may go to storage at all (the rules of moves and sales).
    bool MayStore(int account, int masterId) const;
    // Whether the class is a lair and the account's field holds no other of it.
    bool IsLastLair(int account, int masterId) const;
    const ObjectClass* ClassOf(int masterId) const;

    const FieldMasterBook& book_;
    AccountLedger& ledger_;
    TownStore& town_;
    TownEditStore edits_;
    const FieldOccupancy occupancy_;
    std::map<int, ObjectClass> classes_;  // master_fobject_id -> its row
};
}  // namespace server
