// Readers of the friend NPC, touch area, constants, message, messenger present, dragon slot and
// parts-transfer tables.
#include <algorithm>

#include "App/StringUtil.h"
#include "Data/CsvTableAudit.h"
#include "Data/CsvTableColumns.h"
#include "Data/DataManager.h"

// Rows are gathered in a local list first and friendNpcs is refilled from it in one go, so the map
// is not touched while the table is being read. The other two loaders with text keys below work
// the same way.
bool DataManager::LoadFriendNpc() {
    using R = FriendNpcMasterRecord;
    std::vector<std::pair<std::string, R>> rows;
    ReadCsvTable<R>(
        "master_friend_npc_client.csv", QuoteRule::EndTrim,
        {TextKeyColumn<R>("name"), TextColumn("image", &R::image), TextColumn("large_image", &R::large_image),
         TextColumn("balloon_image", &R::balloon_image)},
        {}, [&rows](CsvRow<R>& row, int32_t) {
            // A row without a name has no key to stand under and is dropped. The record is moved
            // out, so it is spent after this line.
            if (!row.textKey.empty()) rows.emplace_back(row.textKey, std::move(row.rec));
        });
    RefillUnderTextKeys(friendNpcs, rows);
    return true;
}

// The signs belong to the column names: "-x" fills minus_x and "+x" fills plus_x. The numbers are
// stored as they are read, with nothing negated here.
bool DataManager::LoadSpriteTouchArea() {
    using R = SpriteTouchAreaMasterRecord;
    std::vector<std::pair<std::string, R>> rows;
    ReadCsvTable<R>("master_sprite_touch_area.csv", QuoteRule::EndTrim,
                    {TextKeyColumn<R>("sprite_key"), IntColumn("-x", &R::minus_x),
                     IntColumn("+x", &R::plus_x), IntColumn("-y", &R::minus_y), IntColumn("+y", &R::plus_y)},
                    {}, [&rows](CsvRow<R>& row, int32_t) {
                        if (!row.textKey.empty()) rows.emplace_back(row.textKey, std::move(row.rec));
                    });
    RefillUnderTextKeys(spriteTouchAreas, rows);
    return true;
}

// The local record exists just to give the column a field to write to; the list keeps the bare
// number for each key.
bool DataManager::LoadConstants() {
    struct R {
        int32_t value = 0;
    };
    std::vector<std::pair<std::string, int32_t>> rows;
    ReadCsvTable<R>("master_constants_client.csv", QuoteRule::NextQuote,
                    {TextKeyColumn<R>("key"), IntColumn("value", &R::value)}, {},
                    [&rows](CsvRow<R>& row, int32_t) {
                        if (!row.textKey.empty()) rows.emplace_back(row.textKey, row.rec.value);
                    });
    RefillUnderTextKeys(constants, rows);
    return true;
}

// False means that the file could not be loaded, while a file without messages returns true with
// an empty list. LoadInviteMessages relies on that difference. The list is emptied first, so after
// a failure it holds nothing old.
bool DataManager::LoadMessageList(std::string_view fileName, std::vector<std::string>& list) {
    list.clear();
    FileDataPtr file = LoadTableFile(fileName);
    if (!file) return false;
    std::string_view text = file->view();
    // Text after a zero byte is ignored. Without one, find returns npos and the whole text is
    // kept.
    text = text.substr(0, text.find('\0'));
    // One newline means up to two lines, hence the 1 added. Blank lines are skipped below, so the
    // reserve may be larger than what is used.
    list.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    // The audit is looked up by the file's full view, not by the text cut above. It may be null,
    // and then no rows are counted.
    CsvTableAudit* const audit = CsvTableAudit::Of(file->view());
    ForEachPiece(text, '\n', [&list, audit](std::string_view line) {
        if (line.empty()) return;
        list.push_back(CsvLineBreaks(line));
        if (audit != nullptr) audit->NoteRow();
    });
    return true;
}

// The two fallbacks differ: a file that cannot be loaded gives texts 4 and 5, and one that loads
// but has no messages gives texts 6 and 7. Either way the list ends up with two entries.
bool DataManager::LoadInviteMessages() {
    if (!LoadMessageList("invite_messages.csv", inviteMessages)) {
        inviteMessages = {Text(4), Text(5)};
    } else if (inviteMessages.empty()) {
        inviteMessages = {Text(6), Text(7)};
    }
    return true;
}

bool DataManager::LoadPresentMessages() {
    // The fallback covers just a file that cannot be loaded; one that loads without messages
    // leaves the list empty.
    if (!LoadMessageList("present_messages.csv", presentMessages)) presentMessages = {Text(8)};
    return true;
}

// The account type decides which list a row joins: 2 goes to the receiver's presents and 1 to the
// sender's. Other types, and rows whose type was not read, are dropped.
bool DataManager::LoadKakaoPresent() {
    using R = KakaoPresentMasterRecord;
    kakaoReceiverPresents.clear();
    kakaoSenderPresents.clear();
    ReadCsvTable<R>("master_kakao_present.csv", QuoteRule::NextQuote,
                    {KeyColumn<R>("target_account_type"), IntColumn("object_kind", &R::object_kind),
                     IntColumn("ref_id", &R::ref_id), IntColumn("cnt", &R::cnt)},
                    {}, [this](CsvRow<R>& row, int32_t) {
                        // The two tests cannot both hold for one row, so the second move does not
                        // meet a record already spent by the first.
                        if (row.key == 2) kakaoReceiverPresents.push_back(std::move(row.rec));
                        if (row.key == 1) kakaoSenderPresents.push_back(std::move(row.rec));
                    });
    return true;
}

bool DataManager::LoadDragonSlot() {
    struct R {
        int32_t mating_cnt_of_day = 0;
    };
    dragonSlots.clear();
    ReadCsvTable<R>("master_dragon_slot.csv", QuoteRule::NextQuote,
                    {KeyColumn<R>("dragon_slot_cnt"), IntColumn("mating_cnt_of_day", &R::mating_cnt_of_day)},
                    {}, [this](CsvRow<R>& row, int32_t fieldCount) {
                        // A row without fields would otherwise put a 0 under slot count 0, the
                        // key's starting value.
                        if (fieldCount > 0) dragonSlots[row.key] = row.rec.mating_cnt_of_day;
                    });
    return true;
}

// Turns "1,4-6,9" into 1, 4, 5, 6, 9, keeping the order and any repeats. A dash at the very start
// also makes a range, so negative values cannot be written in this list.
std::vector<int32_t> DataManager::ParseIndexList(std::string_view text) {
    std::vector<int32_t> values;
    ForEachPiece(text, ',', [&values](std::string_view item) {
        item = ApplyNextQuote(item);
        const size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            // Once the list is full, further single values are dropped without a sign to the
            // caller.
            if (values.size() < kMaxIndexListValues) values.push_back(CsvInt(item));
            return;
        }
        // Held in 64 bits so that the difference of two extreme numbers cannot overflow, and so
        // that the loop below can step past the largest 32-bit value and end.
        const int64_t first = CsvInt(item.substr(0, dash));
        const int64_t last = CsvInt(item.substr(dash + 1));
        // A range this long, or one the list has no room left for, is damage, not a list of costume
        // values: it would only exhaust memory.
        if (last - first >= kMaxIndexRange) return;
        // A range goes in whole or not at all. The first test is there because a backward range
        // has a length of 0 or less, which must not be turned into an unsigned size; "6-4" passes
        // on to the loop, which adds nothing.
        if (last >= first && values.size() + static_cast<size_t>(last - first + 1) > kMaxIndexListValues)
            return;
        for (int64_t value = first; value <= last; ++value) values.push_back(static_cast<int32_t>(value));
    });
    return values;
}

bool DataManager::LoadDragonPartsSpreadCost() {
    using R = PartsSpreadCostMasterRecord;
    partsSpreadCosts.clear();
    std::vector<CsvColumn<R>> columns = {
        IntColumn("cost_gold", &R::cost_gold),     IntColumn("cost_cash", &R::cost_cash),
        IntColumn("cost_energy", &R::cost_energy), IntColumn("cost_heart", &R::cost_heart),
        IntColumn("cooltime", &R::cooltime),       IntColumn("retry_cash", &R::retry_cash),
        IntColumn("retry_rate", &R::retry_rate)};
    // These columns count from 0, so "parts_idx_0" belongs to slot 0, unlike the shop's costume
    // columns. Each reader keeps its own copy of the slot number, since the loop is over by the
    // time a field is read.
    for (int slot = 0; slot < 10; ++slot) {
        columns.push_back(
            {"parts_idx_" + std::to_string(slot), [slot](CsvRow<R>& row, std::string_view field) {
                 row.rec.parts_idx[slot] = ParseIndexList(field);
             }});
    }
    ReadCsvTable<R>("master_dragon_parts_spread_cost.csv", QuoteRule::NextQuote, columns, {},
                    [this](CsvRow<R>& row, int32_t fieldCount) {
                        // The rows have no key and are kept in file order, so a row without fields
                        // has to be left out or it would take a place in the list as a default
                        // record.
                        if (fieldCount > 0) partsSpreadCosts.push_back(std::move(row.rec));
                    });
    return true;
}

// The key starts as kCsvKeyNotRead, so a grade of 0 is kept and just the rows whose grade was not
// read are dropped. The grade is copied into the record before the row is handed on.
bool DataManager::LoadDragonPartsSpreadGradeRate() {
    using R = PartsSpreadGradeRateMasterRecord;
    partsSpreadGradeRates.clear();
    ReadCsvTable<R>("master_dragon_parts_spread_grade_rate.csv", QuoteRule::NextQuote,
                    {KeyColumn<R>("dragon_parts_grade"), IntColumn("max_price", &R::max_price),
                     IntColumn("dragon_grade", &R::dragon_grade), IntColumn("spread_rate", &R::spread_rate)},
                    kCsvKeyNotRead, [this](CsvRow<R>& row, int32_t) {
                        if (row.key == kCsvKeyNotRead) return;
                        row.rec.dragon_parts_grade = row.key;
                        StoreAlongside(partsSpreadGradeRates, row);
                    });
    return true;
}
