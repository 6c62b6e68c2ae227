// The gift desk's message walls: pages of twenty from the store, messages posted and deleted per
// wall, and the wall's greeting.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "GiftDesk.h"
#include "ServerClock.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kWallGone = -1;
// A message or greeting holds at most this many bytes, as the client's field allows.
constexpr size_t kMaxMessageBytes = 160;
constexpr int kWallCostumeParts = 12;

// The master dragon as a wall row shows it: race, level, parts and the hatchling look.
cJSON* ShownDragon(const cJSON* dragon) {
    cJSON* shown = cJSON_CreateObject();
    for (const char* member : {"RACE", "LEVEL", "CASH_ITEM_FORCE_HATCHLING"}) {
        if (const cJSON* item = cJSON_GetObjectItemCaseSensitive(dragon, member))
            cJSON_AddItemToObject(shown, member, cJSON_Duplicate(item, 1));
    }
    for (int part = 1; part <= kWallCostumeParts; ++part) {
        char key[16];
        std::snprintf(key, sizeof key, "COSTUME%02d", part);
        if (const cJSON* item = cJSON_GetObjectItemCaseSensitive(dragon, key))
            cJSON_AddItemToObject(shown, key, cJSON_Duplicate(item, 1));
    }
    return shown;
}

// A secret message is for the wall's owner: another visitor than its writer gets the row without
// its text.
void HideOthersSecrets(cJSON* rows, int viewer, int wallAccount) {
    if (viewer == wallAccount) return;
    cJSON* row = nullptr;
    cJSON_ArrayForEach(row, rows) {
        if (JsonText(row, "IS_SECRET") != "Y" || JsonInt(row, "ACCOUNT_NO") == viewer) continue;
        cJSON_ReplaceItemInObjectCaseSensitive(row, "MESSAGE", cJSON_CreateString(""));
    }
}
}  // namespace

std::string GiftDesk::WallReply(int account, const std::string& action, const std::string& body) {
    const Json request = ParseJson(body);
    if (action == "send_msg") return PostMessage(account, request.get());
    if (action == "delete") return DeleteMessage(account, request.get());
    if (action == "today_msg") return SetGreeting(account, request.get());
    return WallPage(account, JsonInt(request.get(), "a", account),
                    std::max(1, JsonInt(request.get(), "p", 1)));
}

std::string GiftDesk::WallPage(int viewer, int wallAccount, int page) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* out = cJSON_AddObjectToObject(reply.get(), "D");
    // A town the store does not hold (the game's own towns) has an empty wall.
    const bool held = Json(players_.PlayerInfo(wallAccount)) != nullptr;
    if (held) walls_.SeedWall(wallAccount, NowSeconds());
    cJSON_AddNumberToObject(out, "TOTAL", held ? walls_.CountMessages(wallAccount) : 0);
    cJSON_AddStringToObject(out, "TODAY_MESSAGE", held ? walls_.Greeting(wallAccount).c_str() : "");
    cJSON* rows =
        held ? walls_.Rows(wallAccount, (page - 1) * kWallPageRows, kWallPageRows) : cJSON_CreateArray();
    HideOthersSecrets(rows, viewer, wallAccount);
    cJSON_AddItemToObject(out, "LIST", rows);
    return PrintJson(reply.get());
}

std::string GiftDesk::PostMessage(int account, const cJSON* request) {
    const std::string message = JsonText(request, "m");
    if (message.empty() || message.size() > kMaxMessageBytes) return StatusOnlyReply(kWallGone);
    const int wallAccount = JsonInt(request, "a", account);
    Json writer(players_.PlayerRow(account));
    if (writer == nullptr || Json(players_.PlayerInfo(wallAccount)) == nullptr)
        return StatusOnlyReply(kWallGone);
    const int64_t now = NowSeconds();
    walls_.SeedWall(wallAccount, now);
    // How the writer shows on the wall is kept with the message, as it was when written.
    Json shown(cJSON_CreateObject());
    for (const char* member : {"TOWN_LEVEL", "TANDREL_INFO"}) {
        cJSON_AddItemToObject(shown.get(), member,
                              cJSON_Duplicate(cJSON_GetObjectItemCaseSensitive(writer.get(), member), 1));
    }
    if (const cJSON* dragon = cJSON_GetObjectItemCaseSensitive(writer.get(), "MASTER_DRAGON"))
        cJSON_AddItemToObject(shown.get(), "MASTER_DRAGON", ShownDragon(dragon));
    const bool secret = JsonInt(request, "s", 0) == 1;
    if (walls_.Post(wallAccount, account, message, secret, PrintJson(shown.get()), now) < 0)
        return StatusOnlyReply(kWallGone);
    return StatusOnlyReply(0);
}

std::string GiftDesk::DeleteMessage(int account, const cJSON* request) {
    // Only the owner deletes, and only from the own wall.
    if (JsonInt(request, "a") != account) return StatusOnlyReply(kWallGone);
    walls_.SeedWall(account, NowSeconds());
    if (!walls_.Delete(account, JsonInt(request, "n"))) return StatusOnlyReply(kWallGone);
    return StatusOnlyReply(0);
}

std::string GiftDesk::SetGreeting(int account, const cJSON* request) {
    const std::string greeting = JsonText(request, "m");
    if (greeting.size() > kMaxMessageBytes) return StatusOnlyReply(kWallGone);
    walls_.SeedWall(account, NowSeconds());
    if (!walls_.SetGreeting(account, greeting)) return StatusOnlyReply(kWallGone);
    return StatusOnlyReply(0);
}
}  // namespace server
