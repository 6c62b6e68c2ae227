#pragma once
// What the town field hands a feature's screen before it opens that screen by the scene registry's
// name. The field is the hub that every feature includes, so it includes none of theirs: each
// feature fills its own part here in its registration, whichever parts are asked for, since a
// feature's screens take what they are handed before start-up has made them (test programs drive
// the field without the features' screens). Until a feature has registered, its calls do nothing
// and its questions answer "none", and the first call of each such slot says so in the log, naming
// the slot: a feature that stops filling one is then seen, not silent.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "App/Log.h"

class DragonData;

class FeatureScreenHandoffs {
public:
    static FeatureScreenHandoffs& Get();

    // Every slot starts with its "none" answer, which logs its first call.
    FeatureScreenHandoffs();

    // Calls visit(name, slot) for every slot, in declaration order.
    template <typename Visit>
    void ForEachSlot(Visit&& visit);
    // The slots no feature has filled (still their "none" answer).
    std::vector<std::string> UnfilledSlots();

    struct Battle {
        // The fighter of the player's side as the field reads it: the dragon's number and level.
        struct Fighter {
            int32_t number = -1;
            int32_t level = 0;
        };
        std::function<void(const DragonData& dragon)> putPlayerDragon = [](const DragonData&) {};
        std::function<void(int32_t enemyId)> putEnemy = [](int32_t) {};
        std::function<std::optional<Fighter>()> playerFighter = [] { return std::optional<Fighter>(); };
        // The enemy slot of the list, which the battle fights.
        std::function<void(int32_t mission)> setMission = [](int32_t) {};
    };
    struct Breeding {
        // The hatchery opens without a reload; listAsked: whether its lair list was asked for.
        std::function<void(bool listAsked)> prepareHatchery = [](bool) {};
        // The lair list's total, for a hatchery on show.
        std::function<void(int32_t total)> setShownHatcheryTotal = [](int32_t) {};
        std::function<void(int32_t dragonNo)> setMatingTarget = [](int32_t) {};
    };
    struct Dragons {
        // The naming screen names the first dragon of the town.
        std::function<void()> renameFirstDragon = [] {};
        // The naming screen names the dragon of the shop row just bought.
        std::function<void(int32_t shopId)> nameShopDragon = [](int32_t) {};
        // The naming screen renames the town's dragon with a rename card: the shop row's when the
        // chooser came from the shop, else the bag's usable item.
        std::function<void(int32_t itemOrShopId, int32_t dragonNo)> renameWithItem = [](int32_t, int32_t) {};
    };
    struct Friends {
        // The friend screen opens on the tab, its search starting afresh.
        std::function<void(int32_t tab)> setTab = [](int32_t) {};
    };
    struct Gifts {
        // The money tree the list hangs money on.
        std::function<void(int32_t treeObjectNo)> setMoneyTree = [](int32_t) {};
        // The message wall of the town that was on show.
        std::function<void()> forgetMessageWall = [] {};
    };
    struct Museum {
        std::function<void(int32_t labObjectNo)> setTransferLab = [](int32_t) {};
        // The transfer lab opens on the transfer it was doing, not afresh.
        std::function<void()> resumeTransfer = [] {};
        // The transfer lab the museum offers to speed up (-1 none).
        std::function<void(int32_t labObjectNo)> setMuseumLab = [](int32_t) {};
        std::function<int32_t()> museumLab = [] { return -1; };
        // The grade the parts-grade popup tells of, and whether the grades are complete.
        std::function<void(int32_t grade, bool complete)> setPartsGradeInfo = [](int32_t, bool) {};
    };
    struct Quest {
        // A quest's dialogue: its opening script (start) or its closing one.
        std::function<void(int32_t questId, bool start)> setQuestTalk = [](int32_t, bool) {};
        // Why a land of the town is still locked: the land, the land to unlock first (-1 none) and
        // the reason the town gave.
        std::function<void(int32_t tileGroupKey, int32_t blockingGroupKey, int32_t reason)> setLandTalk =
            [](int32_t, int32_t, int32_t) {};
        // Whether the dialogue still waits for the account's first entry (it then starts later).
        std::function<bool()> talkAwaitsFirstEntry = [] { return false; };
        std::function<void(int32_t level)> setLevelUp = [](int32_t) {};

        // Opens "NPCTalk" over whatever is on show with the quest's dialogue.
        void OpenQuestTalk(int32_t questId, bool start) const;
    };
    struct Shop {
        // The page of the shop to open: the path word picks the goods (null keeps the last), the tab.
        std::function<void(const char* pathWord, int32_t tab)> setPage = [](const char*, int32_t) {};
        // The text-only reward screen: the event's title, the reward names and the last reward (a
        // list without rewards keeps the one shown before).
        std::function<void(const std::string& title, const std::vector<std::string>& rewardNames,
                           int32_t lastKind, int32_t lastId)>
            setEventRewards = [](const std::string&, const std::vector<std::string>&, int32_t, int32_t) {};
        // The player's figures changed: the shop's own copy of the purse, when it has one, shows them.
        std::function<void()> redrawPurse = [] {};
    };

    Battle battle;
    Breeding breeding;
    Dragons dragons;
    Friends friends;
    Gifts gifts;
    Museum museum;
    Quest quest;
    Shop shop;

    // A slot's "none" answer as the table starts it: the answer, and a line in the log at its first
    // call. A slot still holding one was filled by no feature.
    template <typename Signature>
    struct Unfilled;
    template <typename Result, typename... Args>
    struct Unfilled<Result(Args...)> {
        const char* name;
        std::function<Result(Args...)> answer;
        bool said = false;
        Result operator()(Args... args) {
            if (!said) {
                said = true;
                LogPrintf(
                    "Hand-off %s called, but no feature's registration filled it: it answers \"none\"\n",
                    name);
            }
            return answer(args...);
        }
    };
};

template <typename Visit>
void FeatureScreenHandoffs::ForEachSlot(Visit&& visit) {
    visit("battle.putPlayerDragon", battle.putPlayerDragon);
    visit("battle.putEnemy", battle.putEnemy);
    visit("battle.playerFighter", battle.playerFighter);
    visit("battle.setMission", battle.setMission);
    visit("breeding.prepareHatchery", breeding.prepareHatchery);
    visit("breeding.setShownHatcheryTotal", breeding.setShownHatcheryTotal);
    visit("breeding.setMatingTarget", breeding.setMatingTarget);
    visit("dragons.renameFirstDragon", dragons.renameFirstDragon);
    visit("dragons.nameShopDragon", dragons.nameShopDragon);
    visit("dragons.renameWithItem", dragons.renameWithItem);
    visit("friends.setTab", friends.setTab);
    visit("gifts.setMoneyTree", gifts.setMoneyTree);
    visit("gifts.forgetMessageWall", gifts.forgetMessageWall);
    visit("museum.setTransferLab", museum.setTransferLab);
    visit("museum.resumeTransfer", museum.resumeTransfer);
    visit("museum.setMuseumLab", museum.setMuseumLab);
    visit("museum.museumLab", museum.museumLab);
    visit("museum.setPartsGradeInfo", museum.setPartsGradeInfo);
    visit("quest.setQuestTalk", quest.setQuestTalk);
    visit("quest.setLandTalk", quest.setLandTalk);
    visit("quest.talkAwaitsFirstEntry", quest.talkAwaitsFirstEntry);
    visit("quest.setLevelUp", quest.setLevelUp);
    visit("shop.setPage", shop.setPage);
    visit("shop.setEventRewards", shop.setEventRewards);
    visit("shop.redrawPurse", shop.redrawPurse);
}
