#pragma once
// The game server's dragon museum, kept with the account's town in the store. museum/reward_museum
// {"m"} pays an entry's rewards once, when one of the account's standing dragons matches the entry
// fully (race, stage and every costume part the entry asks for): -1 when none does, -2 when the
// entry was rewarded before, -3 when the entry cannot be rewarded now (unknown, its chapter locked
// below its town level or an event chapter outside its window). museum/reward_chapter {"c","n"}
// pays the chapter's reward of clear count n once, when at least n of the chapter's entries are
// rewarded: -1 when fewer are, -2 when taken before, -3 for a chapter or count that cannot be taken
// now. A refusal changes nothing. Both answer with the account's whole museum progress ("M") and
// the rewards granted; the login the store serves carries the same progress.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "GameDesk.h"
#include "RewardGrant.h"
#include "TownStore.h"

namespace server {
class MuseumDesk : public GameDesk {
public:
    static constexpr int kCostumeSlots = 10;

    MuseumDesk(const std::string& root, GameStore& store, TownStore& town, AccountLedger& ledger);

    bool Handles(const std::string& category, const std::string& action) const override {
        return category == "museum" && (action == "reward_museum" || action == "reward_chapter");
    }
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    void PutLoginReply(int account, cJSON* reply) override;

private:
    struct Reward {
        int kind = -1;  // -1: no reward in this slot
        int id = 0;
        int count = 0;
    };
    struct Entry {
        int chapter = 0;
        bool hatchling = false;
        int race = 0;
        std::map<int, std::set<int>> costumes;  // slot -> the parts that match; slots absent are free
        std::array<Reward, 2> rewards;
    };
    struct Chapter {
        int minLevel = 0;
        bool event = false;
        int64_t start = 0;
        int64_t end = 0;
        std::map<int, std::array<Reward, 2>> rewards;  // clear count -> its rewards
    };
    struct Dragon {
        int race = 0;
        bool hatchling = false;
        std::array<int, kCostumeSlots> costume{};
    };

    void LoadTables(const std::string& root);
    void LoadEventChapters(const cJSON* chapters);
    bool Open(int account, const Chapter& chapter);
    static bool Matches(const Entry& entry, const Dragon& dragon);
    std::vector<Dragon> StandingDragons(int account);
    // The sample's progress is copied into the store the first time the account's museum is read.
    void KeepSampleProgress(int account);
    bool EntryRewarded(int account, int museumId);
    bool ChapterRewardTaken(int account, int chapterId, int clearCount);
    int RewardedInChapter(int account, int chapterId);
    cJSON* Progress(int account);
    std::string RewardEntry(int account, const cJSON* request);
    std::string RewardChapter(int account, const cJSON* request);
    // Grants the rewards and answers with them, the status array and the progress.
    std::string Paid(int account, const std::array<Reward, 2>& rewards);

    GameStore& store_;
    TownStore& town_;
    AccountLedger& ledger_;
    RewardGrant grant_;
    std::map<int, Entry> entries_;
    std::map<int, Chapter> chapters_;
    std::vector<int> sampleRewarded_;
    std::map<int, std::vector<int>> sampleChapters_;
};
}  // namespace server
