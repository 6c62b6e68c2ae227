// Quest progress: the full form of the login reply and the notification form of "Q".
#include <cstdlib>

#include "App/Clock.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "App/UserSettingsStore.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/SceneCalls.h"
#include "State/SharedReplyParts.h"
#include "State/TownObject.h"
#include "State/TownScreenCalls.h"

namespace {

// The one check of a quest id a reply names, on every path (the login's list, a notification's new
// and progressed quests): an id the quest table does not hold is no quest, and nothing keeps
// progress, a mark, a setting or an event for it.
bool IsKnownQuest(int32_t questId) { return FindMasterRow(&DataManager::quests, questId) != nullptr; }

void LogUnknownQuests(const char* where, int32_t unknown) {
    if (unknown > 0) LogPrintf("Error : %s names %d quests the quest table lacks; skipped\n", where, unknown);
}

// The quest ids of an object's keys, in key text order; keys without a number, and ids the quest
// table lacks, are skipped.
std::vector<std::pair<int32_t, const PropertyTree*>> QuestEntries(const PropertyTree& object) {
    std::vector<std::string> keys;
    object.GetKeys(keys);
    std::vector<std::pair<int32_t, const PropertyTree*>> entries;
    int32_t unknown = 0;
    for (const std::string& key : keys) {
        int32_t questId = 0;
        if (!ParseDecimal(key, questId)) continue;
        if (IsKnownQuest(questId)) {
            entries.emplace_back(questId, object.GetObject(key));
        } else {
            ++unknown;
        }
    }
    LogUnknownQuests("a quest progress list", unknown);
    return entries;
}

// An unseen quest is marked new.
void MarkNewQuest(int32_t questId) {
    if (GetUserSettingIndexed("quest", questId).empty()) SetUserSettingIndexed("quest", questId, "n");
}

// One notification starts or moves on a few quests; a list of more is damaged, and none of it is
// applied.
bool QuestNotificationReadable(const PropertyTree& q) {
    constexpr int32_t kBound = GameStateManager::kMaxQuestsInReply;
    const PropertyTree* progress = q.GetObject("P");
    const int32_t progressed = progress ? progress->CountKeys() : 0;
    if (q.IsListOfAtMost("N", kBound) && progressed <= kBound) return true;
    LogPrintf(
        "Error : a quest notification names %d new and %d progressed quests, more than %d; it is ignored\n",
        q.GetArraySize("N"), progressed, kBound);
    return false;
}

// The login's "QUEST" object; an array (of objects) is none.
const PropertyTree* LoginQuestList(const PropertyTree& data) {
    return data.IsArray("QUEST") ? nullptr : data.GetObject("QUEST");
}

int32_t& Counter(std::vector<int32_t>& counters, size_t index) {
    if (counters.size() <= index) counters.resize(index + 1, 0);
    return counters[index];
}

void ApplyGiftObjects(const PropertyTree& e, TownObject& own) {
    for (int32_t i = 0, size = e.GetArraySize("GIFT_OBJECTS"); i < size; ++i) {
        const PropertyTree* gift = e.GetObject("GIFT_OBJECTS", i);
        if (gift)
            own.ApplyRewardByKind(gift->GetInt("OBJECT_KIND"), gift->GetInt("REF_ID"), gift->GetInt("CNT"),
                                  -1);
    }
}

void MakeObjectsHarvestable(const PropertyTree& e, TownObject& own) {
    for (int32_t i = 0, size = e.GetArraySize("HARVESTABLE_FIELD_OBJECT_NOS"); i < size; ++i) {
        FieldObjectData* object = own.GetFieldObjectData(e.GetInt("HARVESTABLE_FIELD_OBJECT_NOS", i));
        if (!object) continue;
        const HarvestMasterRecord* harvest = FindMasterRow(&DataManager::harvests, object->masterObjectId);
        const int64_t cooldownMs = harvest ? static_cast<int64_t>(harvest->cooltime) * 1000 : 0;
        object->lastHarvestMs = GetServerTimeMs() - cooldownMs;
    }
}

}  // namespace

bool GameStateManager::IsQuestComplete(int32_t questId) const {
    const auto found = questProgress.find(questId);
    if (found == questProgress.end()) return false;
    const std::vector<int32_t>& counters = found->second;
    const QuestMasterRecord* row = FindMasterRow(&DataManager::quests, questId);
    const std::string first = row ? row->condition_param1[0] : "";
    const std::string second = row ? row->condition_param1[1] : "";
    const int32_t counter0 = counters.size() > 0 ? counters[0] : 0;
    const int32_t counter1 = counters.size() > 1 ? counters[1] : 0;
    if (counter0 < ParseDecimalOr(first, 0)) return false;
    return second.empty() || counter1 >= ParseDecimalOr(second, 0);
}

int32_t GameStateManager::QuestCashFinishPrice(int32_t questId) const {
    const QuestMasterRecord* row = FindMasterRow(&DataManager::quests, questId);
    if (row == nullptr) return -1;
    const int32_t conditions = row->condition_type[1].empty() ? 1 : 2;
    const auto found = questProgress.find(questId);
    int32_t met = 0;
    for (int32_t index = 0; index < conditions; ++index) {
        const int32_t count =
            found != questProgress.end() && found->second.size() > static_cast<size_t>(index)
                ? found->second[index]
                : 0;
        if (count >= ParseDecimalOr(row->condition_param1[index], 0)) ++met;
    }
    const int64_t percentLeft = 100 - met * 100 / conditions;
    return static_cast<int32_t>(int64_t{row->unlock_currency_amount} * percentLeft / 100);
}

void GameStateManager::LoadQuests(const PropertyTree& tree, bool fullForm) {
    if (fullForm) {
        LoadFullQuests(tree);
    } else {
        LoadQuestNotifications(tree);
    }
}

bool GameStateManager::LoginQuestsWithinBounds(const PropertyTree& data) {
    const PropertyTree* quests = LoginQuestList(data);
    // An empty list may come as an empty array; a longer array is as damaged as a longer object.
    const int32_t named = quests ? quests->CountKeys() : data.GetArraySize("QUEST");
    if (named <= kMaxQuestsInReply) return true;
    LogPrintf("Error : the login's QUEST names %d quests, more than %d; the reply is damaged\n", named,
              kMaxQuestsInReply);
    return false;
}

// The new marks of the whole list are written in one go; a complete quest's "c" is written by the
// field when it plays the quest's "questcomplete" moment.
void GameStateManager::LoadFullQuests(const PropertyTree& reply) {
    questProgress.clear();
    TownScreenCalls& field = TownScreenCalls::Get();
    const PropertyTree* data = reply.GetObject("D");
    const PropertyTree* quests = data ? LoginQuestList(*data) : nullptr;
    if (!quests) return;
    const UserSettingsStore::Batch marks;
    int32_t unknown = 0;
    std::vector<std::string> keys;
    quests->GetKeys(keys);
    for (const std::string& key : keys) {
        int32_t questId = 0;
        if (!ParseDecimal(key, questId)) continue;
        if (!IsKnownQuest(questId)) {
            ++unknown;
            continue;
        }
        questProgress[questId] = {quests->GetInt(key, 0), quests->GetInt(key, 1)};
        MarkNewQuest(questId);
        field.QuestListChanged();
        if (!IsQuestComplete(questId)) continue;
        EndQuestTutorial(questId);
        field.AddFieldEvent({"questcomplete", {std::to_string(questId)}});
    }
    LogUnknownQuests("the login", unknown);
}

void GameStateManager::LoadQuestNotifications(const PropertyTree& q) {
    if (!QuestNotificationReadable(q)) return;
    const UserSettingsStore::Batch marks;
    TownScreenCalls& field = TownScreenCalls::Get();
    int32_t unknown = 0;
    for (int32_t i = 0, size = q.GetArraySize("N"); i < size; ++i) {
        const int32_t questId = q.GetInt("N", i);
        if (!IsKnownQuest(questId)) {
            ++unknown;
            continue;
        }
        std::vector<int32_t>& counters = questProgress[questId];
        counters.push_back(0);
        counters.push_back(0);
        MarkNewQuest(questId);
        field.QuestArrived();
        // Only the list's first quest starts on the field; one the table lacks starts nothing.
        if (i == 0) field.StartQuest(questId);
    }
    LogUnknownQuests("a quest notification", unknown);
    if (const PropertyTree* progress = q.GetObject("P")) LoadQuestProgress(*progress);
    TownObject* own = GetMyTown();
    if (!own) return;
    const PropertyTree* e = q.GetObject("E");
    if (e) {
        ApplyGiftObjects(*e, *own);
        LoadMatingReceipts(*e, *own);
        MakeObjectsHarvestable(*e, *own);
        LoadForcedResearchTimes(*e);
    }
    own->npcTownHelpFlag =
        (e && e->HasKey("IS_ARBEITABLE_VORO_TOWN")) ? e->GetBool("IS_ARBEITABLE_VORO_TOWN") : 1;
}

// A quest the table does not hold yet starts from counters 0 and 0.
void GameStateManager::LoadQuestProgress(const PropertyTree& progress) {
    TownScreenCalls& field = TownScreenCalls::Get();
    for (const auto& [questId, entry] : QuestEntries(progress)) {
        if (!entry) continue;
        std::vector<int32_t>& counters = questProgress[questId];
        const int32_t cond1 = entry->GetInt("COND1");
        const int32_t cond2 = entry->GetInt("COND2");
        const bool unlocked = GetUserSettingIndexed("quest", questId) == "unlock";
        const bool progressed = !unlocked && (cond1 > Counter(counters, 0) || cond2 > Counter(counters, 1));
        if (progressed) field.ProgressQuest(questId);
        Counter(counters, 0) = cond1;
        Counter(counters, 1) = cond2;
        if (!progressed || !IsQuestComplete(questId)) continue;
        EndQuestTutorial(questId);
        field.CompleteQuest(questId);
    }
}
