// The table's rows of the gift box and the friends, on the sample login with presents switched on
// and one game-service friend who plays: a present and a friend gift taken, a taken present
// deleted, players added from the friend screen's recommendations and from a typed search, a
// present sent to the game-service friend, and a friend removed from the field's friend list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Gifts/SceneGiftPopup.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Gifts/SceneKakaoGiftPopup.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "e2e/OnceMeansOnceTable.h"

namespace once_means_once {

namespace {

constexpr int32_t kCurrencyKind = 5;

bool OnTop(const char* scene) { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == scene; }

// What the player holds of a currency reward (gold, rubies, energy, hearts by its id).
int64_t HeldCurrency(int32_t refId) {
    const TownObject& own = Own();
    switch (refId) {
        case 0:
            return own.gold;
        case 1:
            return own.cash;
        case 2:
            return own.energy;
        case 3:
            return own.hearts;
        default:
            return 0;
    }
}

// A gift chosen when its row is reached, and what the player held of its reward then: the
// balance counts the gift's worth received since, in gifts, down, so one gift taken is a charge
// of one.
struct ChosenGift {
    int32_t no = -1;
    int32_t refId = -1;
    int32_t count = 0;
    int64_t held = 0;

    template <typename Entry>
    bool Choose(const std::vector<Entry>& entries, bool (*fits)(const Entry&)) {
        const auto found = std::ranges::find_if(entries, [&](const Entry& entry) {
            return fits(entry) && entry.kind == kCurrencyKind && entry.count > 0;
        });
        if (found == entries.end()) return false;
        no = found->no;
        refId = found->refId;
        count = found->count;
        held = HeldCurrency(refId);
        return true;
    }
    int64_t GiftsReceived() const { return count > 0 ? (HeldCurrency(refId) - held) / count : 0; }
};

SceneGiftbox& Box() { return SceneGiftbox::Get(); }

// The gift box on its presents tab (it opens again on the tab it was left on).
bool OpenGiftbox(ScenarioDriver& game) {
    if (!game.Tap("GiftboxPanel_MainField") || !game.WaitForScene(SceneGiftbox::kName)) return false;
    if (Box().currentTab != SceneGiftbox::kPresentTab && !game.Tap("GiftTabBottom")) return false;
    return game.WaitUntil([] { return Box().presentsLoaded && Idle(); });
}

const GiftboxEntry* Present(int32_t no) {
    const auto found = std::ranges::find(Box().presents, no, &GiftboxEntry::no);
    return found == Box().presents.end() ? nullptr : &*found;
}

int64_t Friends() {
    return std::ranges::count_if(GameStateManager::Get().towns, [](const auto& town) {
        return town.second != nullptr && town.second->isFriend;
    });
}

// The first player of the friend screen's search strip who is not a friend yet.
int32_t FirstStranger() {
    for (const int32_t account :
         NumberedUnits(SceneKakaoFriend::Get().searchPanel, "Slot_FriendSearch_", true)) {
        if (!IsFriend(account)) return account;
    }
    return -1;
}

bool SearchSettled(ScenarioDriver& game) {
    const SceneKakaoFriend& screen = SceneKakaoFriend::Get();
    return CountRequests(game, "friend/find") >= 1 &&
           screen.searchPaging.lastPageAsked == screen.searchPaging.lastPage &&
           !screen.searchPaging.requesting && Idle();
}

// The friend screen's tab of the game-service friends. The search tab shows the last typed search
// again and pages it on, and a tap that lands while a page is asked is not taken: tapped again.
bool OpenFriendTab(ScenarioDriver& game) {
    SceneKakaoFriend& screen = SceneKakaoFriend::Get();
    for (int attempt = 0; attempt < 5 && screen.currentTab != SceneKakaoFriend::kFriendTab; ++attempt) {
        if (!game.WaitUntil([&] { return !screen.searchPaging.requesting && Idle(); }) ||
            !game.Tap("AddTab_KakaoFriend") || !game.StepFrames(10))
            return false;
    }
    return game.WaitUntil([&] { return screen.friendListLoaded && screen.friendPanel != nullptr && Idle(); });
}

// The friend of the field's friend list, shown in reach, whom a removal may name.
int32_t FirstRemovableFriend() {
    const SceneMainField* field = GetSceneMainField();
    const GameStateManager& state = GameStateManager::Get();
    for (const int32_t account : NumberedUnits(field->FriendList().Panel(), "Slot_FriendList_", true)) {
        if (IsFriend(account) && !state.npcTowns.contains(account)) return account;
    }
    return -1;
}

std::vector<Row> FriendRows() {
    std::vector<Row> rows;
    auto present = std::make_shared<ChosenGift>();
    // The present's confirmation opened by a double tap, then its OK twice.
    rows.push_back({"AcceptGift_<present>, then btn_ok", "Giftbox / GiftPopup", "inven/present_accept",
                    [present](ScenarioDriver& game) {
                        return OpenGiftbox(game) &&
                               present->Choose<GiftboxEntry>(
                                   Box().presents, [](const GiftboxEntry& entry) { return !entry.accepted; });
                    },
                    [present](ScenarioDriver& game, DoubleTap form) {
                        const std::string accept = "AcceptGift_" + std::to_string(present->no);
                        if (!TapWidgetTwice(game, accept.c_str(), form) ||
                            !game.WaitForScene(SceneGiftPopup::kName))
                            return false;
                        return game.StepFrames(10) && TapWidgetTwice(game, "btn_ok", form);
                    },
                    [present] {
                        const GiftboxEntry* entry = Present(present->no);
                        return OnTop(SceneGiftbox::kName) && entry != nullptr && entry->accepted;
                    },
                    [present] { return -present->GiftsReceived(); }, 1});
    auto friendGift = std::make_shared<ChosenGift>();
    rows.push_back({"Unit_KakaoGiftbox_<gift>", "Giftbox (friend gifts)", "inven/kakao_accept",
                    [friendGift](ScenarioDriver& game) {
                        if (!OpenGiftbox(game) || !game.Tap("KakaoGiftTabBottom") ||
                            !game.WaitUntil([] { return Box().friendGiftsLoaded && Idle(); }))
                            return false;
                        return friendGift->Choose<KakaoGiftboxEntry>(
                            Box().friendGifts, [](const KakaoGiftboxEntry&) { return true; });
                    },
                    [friendGift](ScenarioDriver& game, DoubleTap form) {
                        const std::string gift = "Unit_KakaoGiftbox_" + std::to_string(friendGift->no);
                        return TapWidgetTwice(game, gift.c_str(), form);
                    },
                    [friendGift] {
                        return OnTop(SceneGiftbox::kName) &&
                               std::ranges::find(Box().friendGifts, friendGift->no, &KakaoGiftboxEntry::no) ==
                                   Box().friendGifts.end();
                    },
                    [friendGift] { return -friendGift->GiftsReceived(); }, 1});
    // The taken present's delete: asked once for a double tap, its yes twice deletes once.
    rows.push_back({"DeleteGift_<taken present>, then Button_Popup_0", "Giftbox", "inven/present_remove",
                    [present](ScenarioDriver& game) {
                        const GiftboxEntry* entry = nullptr;
                        return OpenGiftbox(game) && (entry = Present(present->no)) != nullptr &&
                               entry->accepted;
                    },
                    [present](ScenarioDriver& game, DoubleTap form) {
                        const std::string remove = "DeleteGift_" + std::to_string(present->no);
                        if (!TapWidgetTwice(game, remove.c_str(), form) || !game.WaitForScene("Popup", 60))
                            return false;
                        EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
                        return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
                    },
                    [present] { return OnTop(SceneGiftbox::kName) && Present(present->no) == nullptr; },
                    [present] { return Present(present->no) != nullptr ? int64_t{1} : int64_t{0}; }, 1});
    // The visit offer once. No balance: the sample server answers every add with the same player.
    auto stranger = std::make_shared<int32_t>(-1);
    rows.push_back({"Slot_FriendSearch_<recommended>",
                    "KakaoFriend (recommended)",
                    "friend/add",
                    [stranger](ScenarioDriver& game) {
                        return OpenFriendScreen(game) && (*stranger = FirstStranger()) != -1;
                    },
                    [stranger](ScenarioDriver& game, DoubleTap form) {
                        const std::string slot = "Slot_FriendSearch_" + std::to_string(*stranger);
                        return TapWidgetTwice(game, slot.c_str(), form);
                    },
                    [] { return OnTop("Popup"); },
                    {}});
    rows.push_back({"Slot_FriendSearch_<found>",
                    "KakaoFriend (typed search)",
                    "friend/add",
                    [stranger](ScenarioDriver& game) {
                        if (!OpenFriendScreen(game) || !game.Tap("InputPanel_KakaoFriend") ||
                            !game.TypeText("小雀") || !game.Tap("SearchButton_KakaoFriend"))
                            return false;
                        return game.WaitUntil([&] { return SearchSettled(game); }) &&
                               (*stranger = FirstStranger()) != -1;
                    },
                    [stranger](ScenarioDriver& game, DoubleTap form) {
                        const std::string slot = "Slot_FriendSearch_" + std::to_string(*stranger);
                        return TapWidgetTwice(game, slot.c_str(), form);
                    },
                    [] { return OnTop("Popup"); },
                    {}});
    // Free, once a day for the friend: no balance. The popup sends while it stays on top.
    rows.push_back(
        {"btn_send",
         "KakaoFriend (friend tab) / KakaoGiftPopup",
         "friend/kakao_present",
         [](ScenarioDriver& game) {
             SceneKakaoFriend& screen = SceneKakaoFriend::Get();
             if (!OpenFriendScreen(game) || !OpenFriendTab(game)) return false;
             const std::vector<int32_t> friends = NumberedUnits(screen.friendPanel, "Slot_FriendAdd_", true);
             const auto player = std::ranges::find_if(friends, [&](int32_t account) {
                 const UIElement* slot =
                     screen.friendPanel->GetChild("Slot_FriendAdd_" + std::to_string(account));
                 const UIElement* send = slot != nullptr ? slot->GetChild("btn_send_present") : nullptr;
                 return send != nullptr && send->IsRender();
             });
             return player != friends.end() && game.StepFrames(2) &&
                    game.Tap("Slot_FriendAdd_" + std::to_string(*player)) &&
                    game.WaitForScene(SceneKakaoGiftPopup::kName) && game.WaitUntil(Idle) &&
                    SceneKakaoGiftPopup::Get().sendMode;
         },
         [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "btn_send", form); },
         [] { return OnTop(SceneKakaoGiftPopup::kName) && !SceneKakaoGiftPopup::Get().sendMode; },
         {},
         0,
         nullptr,
         true});
    // The removal asked by a double tap on the friend's slot in edit mode is asked once; its yes
    // twice removes once. Friends counted, so one friend fewer is a charge of one.
    auto removed = std::make_shared<int32_t>(-1);
    rows.push_back(
        {"Slot_FriendList_<friend> in edit mode, then Button_Popup_0", "MainField (friend list)",
         "friend/remove",
         [removed](ScenarioDriver& game) {
             GameStateManager& state = GameStateManager::Get();
             const SceneMainField& field = *GetSceneMainField();
             state.friendListLoaded = false;
             if (!game.Tap("FriendPanel_MainField") || !game.WaitUntil([&] {
                     return state.friendListLoaded && field.FriendList().Panel() != nullptr && Idle();
                 }) ||
                 !game.Tap("RemoveFriendButton_FriendList") || !game.StepFrames(2))
                 return false;
             return field.FriendList().IsEditMode() && (*removed = FirstRemovableFriend()) != -1;
         },
         [removed](ScenarioDriver& game, DoubleTap form) {
             const std::string slot = "Slot_FriendList_" + std::to_string(*removed);
             if (!TapWidgetTwice(game, slot.c_str(), form) || !game.WaitForScene("Popup", 60)) return false;
             EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
             return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
         },
         [removed] { return OnTop(SceneMainField::kSceneName) && !IsFriend(*removed); }, Friends, 1});
    return rows;
}

}  // namespace

RowGroup GiftAndFriendGroup() { return {"GiftsAndFriends", StartWithAPlayingPlatformFriend, FriendRows}; }

}  // namespace once_means_once
