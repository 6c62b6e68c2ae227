#pragma once
// The gift box's cached rows: one present ("PRESENTS") or one friend gift ("KAKAO_INVENTORY") as a
// page of the server's list brought it, and the reading of such a page element.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class PropertyTree;

// The dragon look of a dragon reward: ten parts from the reply, the last two always 0.
using GiftCostumes = std::array<int32_t, 12>;

struct GiftboxEntry {
    int32_t no = -1;
    int32_t fromAccountNo = -1;
    std::string senderName;
    int32_t rewardType = -1;  // 1 item, 2 dragon; any other value shows no reward
    int32_t kind = -1;
    int32_t refId = -1;
    int32_t count = -1;
    GiftCostumes costumes{};
    int32_t race = -1;
    int32_t level = -1;
    std::string message;
    int64_t receiveDate = -1;  // server seconds
    bool accepted = false;

    // Reads one element of "PRESENTS".
    static GiftboxEntry Read(const PropertyTree& row);
};

struct KakaoGiftboxEntry {
    int32_t no = -1;
    int32_t fromAccountNo = -1;
    std::string senderName;
    int32_t rewardType = -1;
    int32_t kind = -1;
    int32_t refId = -1;
    int32_t count = -1;
    GiftCostumes costumes{};
    int32_t race = -1;
    int32_t level = -1;
    int64_t receiveDate = -1;

    // Reads one element of "KAKAO_INVENTORY".
    static KakaoGiftboxEntry Read(const PropertyTree& row);
};

namespace gift_rows {
inline constexpr int32_t kItemReward = 1;
inline constexpr int32_t kDragonReward = 2;
// The most rows one page may bring and the most a tab keeps: a reply past them is damaged.
inline constexpr int32_t kMaxPageRows = 200;
inline constexpr int32_t kMaxCachedRows = 2000;

// A date under the key as whole seconds, in 64 bits (dates after 2038 too): a number in the reply,
// truncated; -1 when absent or outside the seconds a date can hold (negative, not finite, past the
// year 9999).
int64_t ReadDateSeconds(const PropertyTree& row, std::string_view key);
// The count of an item present the own town would take now (what accepting it adds and shows): a
// present of -500 gold, or of more than the bag keeps, is offered as the town takes it (0: nothing).
int32_t CountTheTownTakes(int32_t kind, int32_t refId, int32_t count);
// Whether what the own town would not take of an item present is lost to a full purse or bag only
// (the warning before taking it names that): false for a present the town refuses whole whatever it
// holds (a count of 0 or less, more of a currency than a whole purse holds, an item no table names).
bool LostOnlyToAFullHolding(int32_t kind, int32_t refId, int32_t count);
// "RECEIVE_DATE" read as ReadDateSeconds.
int64_t ReadReceiveDate(const PropertyTree& row);
// The sender's nickname from "FROM_TANDREL_INFO", "" when the row carries no platform info.
std::string ReadSenderName(const PropertyTree& row);
}  // namespace gift_rows
