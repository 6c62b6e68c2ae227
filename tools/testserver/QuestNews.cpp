/*
 * Compares an account's open quests before and after an action and writes the difference into the
 * reply. The caller takes a snapshot with Read before the action and hands it to Put afterwards,
 * which reads the store again; a snapshot taken after the action's writes would show no news.
 */
#include "QuestNews.h"

#include <string>

#include "ServerJson.h"

namespace server {
namespace {
// A missing count equals 0, so lists of different lengths can be compared.
int CountAt(const std::vector<int>& counts, size_t index) {
    return index < counts.size() ? counts[index] : 0;
}
}  // namespace

QuestNews::OpenQuests QuestNews::Read(int account) const {
    OpenQuests open;
    StoreStatement read = store_.Query("SELECT quest_id, state FROM quest WHERE account_no = ?1");
    read.Bind(1, account);
    while (read.Step()) {
        const Json state = ParseJson(read.Text(1));
        // Creates the entry before any count is read, so a quest with an empty state still shows
        // up as open.
        std::vector<int>& counts = open[static_cast<int>(read.Int(0))];
        const cJSON* count = nullptr;
        cJSON_ArrayForEach(count, state.get()) counts.push_back(cJSON_IsNumber(count) ? count->valueint : 0);
    }
    return open;
}

void QuestNews::Put(int account, const OpenQuests& before, cJSON* reply) const {
    if (cJSON_GetObjectItemCaseSensitive(reply, "Q") != nullptr) return;
    Json opened(cJSON_CreateArray());
    Json progress(cJSON_CreateObject());
    for (const auto& [questId, counts] : Read(account)) {
        const auto known = before.find(questId);
        if (known == before.end()) cJSON_AddItemToArray(opened.get(), cJSON_CreateNumber(questId));
        // A quest just opened is told its counts too when the same action already moved them.
        const std::vector<int> was = known == before.end() ? std::vector<int>{} : known->second;
        // Counts that went from {2, 0} to {3, 0} are reported, both of them; a new quest still at
        // zero appears only under "N".
        if (CountAt(counts, 0) == CountAt(was, 0) && CountAt(counts, 1) == CountAt(was, 1)) continue;
        cJSON* entry = cJSON_AddObjectToObject(progress.get(), std::to_string(questId).c_str());
        cJSON_AddNumberToObject(entry, "COND1", CountAt(counts, 0));
        cJSON_AddNumberToObject(entry, "COND2", CountAt(counts, 1));
    }
    if (cJSON_GetArraySize(opened.get()) == 0 && cJSON_GetArraySize(progress.get()) == 0) return;
    cJSON* news = cJSON_AddObjectToObject(reply, "Q");
    // release() hands the array over to the reply, which frees it from then on; keeping it in
    // opened as well would free it twice.
    if (cJSON_GetArraySize(opened.get()) > 0) cJSON_AddItemToObject(news, "N", opened.release());
    if (cJSON_GetArraySize(progress.get()) > 0) cJSON_AddItemToObject(news, "P", progress.release());
    // The client reads the state changes reported with quest news from here; this server has none.
    cJSON_AddObjectToObject(news, "E");
}
}  // namespace server
