#include "MissionDesk.h"

#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "ServerJson.h"

namespace server {
namespace {
constexpr int kRefused = -1;
constexpr int kNoDrop = 99;

std::string Refusal() { return "{\"S\":" + std::to_string(kRefused) + "}"; }

// The request's list texts: "1001,1003" -> {"1001", "1003"}.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) items.push_back(item);
    return items;
}

bool IsNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

MissionDesk::MissionDesk(std::string root, const AccountLedger& ledger) : root_(std::move(root)), ledger_(ledger) {}

std::string MissionDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                               const std::string& body, const std::string& /*fixture*/) {
    return action == "start" ? StartReply(account, body) : FinishReply(account, body);
}

void MissionDesk::NoteQueuedReply(int account, const std::string& /*category*/, const std::string& action,
                                  const std::string& /*body*/, const std::string& reply) {
    if (action == "start") NoteScript(account, reply);
}

std::string MissionDesk::StartReply(int account, const std::string& body) {
    Json request = ParseJson(body);
    const std::string items = JsonText(request.get(), "p");
    std::string fixture = "mission_start";
    for (const std::string& item : SplitList(items))
        if (item == kSureWinItem) fixture = "mission_start_win_force";
    if (fixture == "mission_start" && JsonInt(request.get(), "e") == kLosingEnemy) fixture = "mission_start_loss";
    const std::string reply = ReadFile(root_ + "/replies/" + fixture + ".json");
    NoteScript(account, reply);
    return reply;
}

void MissionDesk::NoteScript(int account, const std::string& reply) {
    Json tree = ParseJson(reply);
    const cJSON* status = cJSON_GetObjectItemCaseSensitive(tree.get(), "S");
    const cJSON* result = cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(tree.get(), "D"), "RESULT");
    std::lock_guard lock(mutex_);
    if (!cJSON_IsNumber(status) || status->valueint != 0 || !cJSON_IsObject(result)) {
        open_.erase(account);
        return;
    }
    // The client plays the turns in the byte order of their keys, and so does the count here.
    std::map<std::string, const cJSON*> turns;
    for (const cJSON* member = result->child; member; member = member->next)
        if (member->string && std::string(member->string).rfind("TURN_", 0) == 0) turns[member->string] = member;
    Script script;
    script.won = JsonText(result, "WIN") == "DRAGON";
    int number = 0;
    for (const auto& [key, turn] : turns) {
        ++number;
        const cJSON* drop = cJSON_GetObjectItemCaseSensitive(turn, "HIT_DROP");
        const int kind = JsonInt(drop, "OBJECT_KIND");
        if (cJSON_IsObject(drop) && kind >= 0 && kind != kNoDrop) script.drops[number] = PrintJson(drop);
    }
    open_[account] = std::move(script);
}

std::string MissionDesk::FinishReply(int account, const std::string& body) {
    Json request = ParseJson(body);
    Script script;
    {
        std::lock_guard lock(mutex_);
        const auto open = open_.find(account);
        if (open == open_.end()) return Refusal();
        script = open->second;
        std::set<int> named;
        for (const std::string& turn : SplitList(JsonText(request.get(), "h"))) {
            if (!IsNumber(turn)) return Refusal();
            const int number = std::atoi(turn.c_str());
            if (script.drops.count(number) == 0 || !named.insert(number).second) return Refusal();
        }
        for (auto it = script.drops.begin(); it != script.drops.end();)
            it = named.count(it->first) ? std::next(it) : script.drops.erase(it);
        open_.erase(open);
    }
    Json reply = ParseJson(ReadFile(root_ + "/replies/" + (script.won ? "mission_finish" : "mission_finish_loss") + ".json"));
    if (!reply) return Refusal();
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (!cJSON_IsObject(data)) data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON_DeleteItemFromObjectCaseSensitive(data, "HITDROP");
    cJSON* hits = cJSON_AddObjectToObject(data, "HITDROP");
    for (const auto& [number, drop] : script.drops)
        cJSON_AddItemToObject(hits, std::to_string(number).c_str(), ParseJson(drop).release());
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}
}  // namespace server
