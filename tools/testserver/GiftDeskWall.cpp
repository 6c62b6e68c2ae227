// The gift desk's message walls: pages of twenty, messages posted and deleted per wall.
#include <algorithm>
#include <ctime>

#include "GiftDesk.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kWallGone = -1;
// A message holds at most this many bytes, as the client's field allows.
constexpr size_t kMaxMessageBytes = 160;

std::string WallStatus(int status) { return "{\"S\":" + std::to_string(status) + "}"; }

// The fixture row as sent: its age turned into the date it was written.
cJSON* DatedRow(const cJSON* row) {
    cJSON* copy = cJSON_Duplicate(row, 1);
    const cJSON* ago = cJSON_GetObjectItemCaseSensitive(copy, "WRITTEN_AGO");
    if (cJSON_IsNumber(ago)) {
        PutNumber(copy, "TIMESTAMP", static_cast<double>(std::time(nullptr) - ago->valueint));
        cJSON_DeleteItemFromObjectCaseSensitive(copy, "WRITTEN_AGO");
    }
    return copy;
}
}  // namespace

std::string GiftDesk::WallReply(int account, const std::string& action, const std::string& body) {
    const Json request = ParseJson(body);
    std::lock_guard lock(mutex_);
    if (action == "send_msg") return PostMessage(account, request.get());
    if (action == "delete") return DeleteMessage(account, request.get());
    const std::string fixture = ReadFile(root_ + "/replies/msgwall_list.json");
    return WallPage(JsonInt(request.get(), "a", account), std::max(1, JsonInt(request.get(), "p", 1)), fixture);
}

std::string GiftDesk::WallPage(int wallAccount, int page, const std::string& fixture) {
    const Json listed = ParseJson(fixture);
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(listed.get(), "D");
    const Wall& wall = walls_[wallAccount];
    std::vector<cJSON*> rows;
    for (const std::string& posted : wall.posted) {
        Json row = ParseJson(posted);
        if (wall.deleted.count(JsonInt(row.get(), "NO")) == 0) rows.push_back(row.release());
    }
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(row, cJSON_GetObjectItemCaseSensitive(data, "LIST")) {
        if (wall.deleted.count(JsonInt(row, "NO")) == 0) rows.push_back(DatedRow(row));
    }
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* out = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON_AddNumberToObject(out, "TOTAL", static_cast<double>(rows.size()));
    cJSON_AddStringToObject(out, "TODAY_MESSAGE", JsonText(data, "TODAY_MESSAGE").c_str());
    cJSON* list = cJSON_AddArrayToObject(out, "LIST");
    const size_t first = static_cast<size_t>(page - 1) * kWallPageRows;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i >= first && i < first + kWallPageRows) {
            cJSON_AddItemToArray(list, rows[i]);
        } else {
            cJSON_Delete(rows[i]);
        }
    }
    return PrintJson(reply.get());
}

std::string GiftDesk::PostMessage(int account, const cJSON* request) {
    const std::string message = JsonText(request, "m");
    if (message.empty() || message.size() > kMaxMessageBytes) return WallStatus(kWallGone);
    const int wallAccount = JsonInt(request, "a", account);
    const Json listed = ParseJson(ReadFile(root_ + "/replies/msgwall_list.json"));
    Wall& wall = walls_[wallAccount];
    // Numbers go on from the highest the wall ever held.
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(row, cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(listed.get(), "D"), "LIST")) {
        wall.lastNo = std::max(wall.lastNo, JsonInt(row, "NO"));
    }
    const cJSON* writer =
        cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(listed.get(), "WRITERS"),
                                         std::to_string(account).c_str());
    Json posted(writer != nullptr ? cJSON_Duplicate(writer, 1) : cJSON_CreateObject());
    cJSON_AddNumberToObject(posted.get(), "NO", ++wall.lastNo);
    cJSON_AddNumberToObject(posted.get(), "ACCOUNT_NO", account);
    cJSON_AddStringToObject(posted.get(), "IS_SECRET", JsonInt(request, "s", 0) == 1 ? "Y" : "N");
    cJSON_AddStringToObject(posted.get(), "MESSAGE", message.c_str());
    cJSON_AddNumberToObject(posted.get(), "TIMESTAMP", static_cast<double>(std::time(nullptr)));
    wall.posted.insert(wall.posted.begin(), PrintJson(posted.get()));
    return WallStatus(0);
}

std::string GiftDesk::DeleteMessage(int account, const cJSON* request) {
    // Only the owner deletes, and only from the own wall.
    if (JsonInt(request, "a") != account) return WallStatus(kWallGone);
    const int number = JsonInt(request, "n");
    Wall& wall = walls_[account];
    bool held = false;
    for (const std::string& posted : wall.posted) held = held || JsonInt(ParseJson(posted).get(), "NO") == number;
    const Json listed = ParseJson(ReadFile(root_ + "/replies/msgwall_list.json"));
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(row, cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(listed.get(), "D"), "LIST")) {
        held = held || JsonInt(row, "NO") == number;
    }
    if (!held || wall.deleted.count(number) > 0) return WallStatus(kWallGone);
    wall.deleted.insert(number);
    return WallStatus(0);
}
}  // namespace server
