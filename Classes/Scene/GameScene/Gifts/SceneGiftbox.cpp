/*
 * Runs the two-tab gift box: presents on one tab, friend gifts on the other, each with its own
 * cached rows, panel, paging flags and picture queue. ShowTab either asks the server for a first
 * page or rebuilds the panel from the cache. A tap goes through MsgProc to a Tap method, which
 * sends the request or asks the player first, and the answer returns as a text command to
 * OnPopupResult. OnUpdate drives the rest: it asks for further pages and sender pictures and
 * destroys removed widgets, which are held back in retired_ until then.
 */
#include "Scene/GameScene/Gifts/SceneGiftbox.h"

#include <algorithm>
#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Graphics/TextureManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Gifts/SceneGiftPopup.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ScrollBarIndicator.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace giftbox_screen {
constexpr const char* kLoading = "Loading";
constexpr const char* kAcceptPrefix = "AcceptGift_";
constexpr const char* kDeletePrefix = "DeleteGift_";
constexpr const char* kFriendGiftPrefix = "Unit_KakaoGiftbox_";
constexpr const char* kAcceptCommand = "Accept_Gift_";
constexpr const char* kDeleteCommand = "Delete_Gift_";
constexpr const char* kFriendGiftCommand = "Accept_Kakao_Gift_";
// A confirmation text held 1,024 bytes with its terminator.
constexpr size_t kPopupTextLimit = 1023;

std::string GiftboxText(int index) { return ::GetText("SceneGiftbox", index); }

// The number after a prefix: its leading digits, 0 when there are none.
int32_t NumberAfter(const std::string& name, size_t prefixLength) {
    // The 64-bit sum lets the limit be tested after each digit, before the value can overflow.
    // "AcceptGift_42" with a prefix length of 11 gives 4, then 42; 2147483648 is one past
    // INT32_MAX and gives 0.
    int64_t value = 0;
    for (size_t i = prefixLength; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        value = value * 10 + (name[i] - '0');
        if (value > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(value);
}

bool HasPrefix(const std::string& name, const char* prefix) { return name.starts_with(prefix); }

// A result of 0 means nothing was queued, so no "Loading" is put up for a reply that will not
// come.
void OpenLoadingWhenQueued(int queued) {
    if (queued != 0) SceneManager::Get().OpenScene(kLoading);
}
}  // namespace giftbox_screen

SceneGiftbox& SceneGiftbox::Get() { return KeptScene<SceneGiftbox>::Get(); }

void SceneGiftbox::Register() {
    KeptScene<SceneGiftbox>::Register(kName);
    // TapAcceptPresent opens this popup by name, so it is registered along with the gift box.
    SceneGiftPopup::Register();
}

SceneGiftbox::SceneGiftbox() : Scene(kName) { KeptScene<SceneGiftbox>::Keep(this); }

SceneGiftbox::~SceneGiftbox() { KeptScene<SceneGiftbox>::Forget(this); }

void SceneGiftbox::OnInit() {
    BuildUI();
    // A flag left set from an earlier showing would make UpdatePaging return early and hold back
    // further pages.
    presentsRequesting = false;
    friendGiftsRequesting = false;
}

void SceneGiftbox::OnShow() {
    ShowTab();
    pendingPresentNo = -1;
    pendingFriendGiftNo = -1;
}

void SceneGiftbox::OnHide() {
    if (scrollBar) scrollBar->Clear();
    scrollBar.reset();
    // The panels are only taken out of the scene here; DropPanel hands them to Retire, and they
    // are destroyed at a later OnUpdate or in OnRelease.
    DropPanel(presentPanel);
    DropPanel(friendGiftPanel);
    // Outdated lists are reset once the screen is going away, not under the rows the player is
    // looking at.
    if (listsOutdated) ResetGiftLists();
}

void SceneGiftbox::OnRelease() {
    scrollBar.reset();
    // These point to children the scene owns, so they are cleared before the base class releases
    // the scene and cannot be followed afterwards.
    presentPanel = nullptr;
    friendGiftPanel = nullptr;
    retired_.clear();
    Scene::OnRelease();
}

void SceneGiftbox::BuildUI() {
    using namespace giftbox_screen;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    if (UIElement* background = GetChild("pnl_bg")) {
        for (const char* tab : {"KakaoGiftTabBottom", "KakaoGiftTabTop"}) {
            if (UIElement* button = background->GetChild(tab)) {
                if (UIElement* label = button->GetChild("NewText_GiftBox_0"))
                    label->SetText("GameCenter礼品盒");
            }
        }
        if (UIElement* notice = background->GetChild("notice_text"))
            notice->SetText("GameCenter礼物 90天后消失。");
    }
    for (const char* model : {"Unit_Giftbox", "Unit_KakaoGiftbox", "spnl_giftbox", "spnl_kakaogiftbox"})
        ShowIfPresent(GetChild(model), false);
    // UpdateImages sends nothing while a batch count is above 0, so a count left from an earlier
    // showing would block the pictures of this one.
    presentImageBatch = 0;
    friendGiftImageBatch = 0;
    scrollBar.reset();
    if (!FeatureManager::IsEnable(FeatureManager::kFriendGifts)) {
        ShowIfPresent(GetChild("KakaoGiftTabBottom"), false);
        ShowIfPresent(GetChild("KakaoGiftTabTop"), false);
        if (UIElement* background = GetChild("pnl_bg")) {
            ShowIfPresent(background->GetChild("KakaoGiftTabBottom"), false);
            ShowIfPresent(background->GetChild("KakaoGiftTabTop"), false);
        }
    }
}

void SceneGiftbox::ShowTab() {
    using namespace giftbox_screen;
    const bool presentsTab = currentTab == kPresentTab;
    if (UIElement* background = GetChild("pnl_bg")) {
        for (const char* child : {"notice_arrow", "notice_text"})
            ShowIfPresent(background->GetChild(child), !presentsTab);
        for (const char* child : {"GiftTabTop", "giftbox_bg"})
            ShowIfPresent(background->GetChild(child), presentsTab);
        for (const char* child : {"KakaoGiftTabTop", "kakaogiftbox_bg"})
            ShowIfPresent(background->GetChild(child), !presentsTab);
        ShowIfPresent(background->GetChild("GiftTabBottom"), !presentsTab);
        // Without friend gifts the tab to them stays hidden.
        ShowIfPresent(background->GetChild("KakaoGiftTabBottom"),
                      presentsTab && FeatureManager::IsEnable(FeatureManager::kFriendGifts));
    }
    // Handed in where a server reply would go: with no page in it, the Apply calls have just the
    // cached rows to build from.
    const PropertyTree rebuild;
    if (presentsTab) {
        if (!presentsLoaded) {
            presents.clear();
            // 0 asks for the first page; later pages pass the number of the last row held. The
            // cache is emptied first so that the new page does not land behind old rows.
            const int queued = RequestInvenPresentList(0);
            OpenLoadingWhenQueued(queued);
            if (queued != 0) presentsRequesting = true;
        } else {
            ApplyPresentList(rebuild);
        }
    } else if (!friendGiftsLoaded) {
        friendGifts.clear();
        const int queued = RequestInvenKakaoList(0);
        OpenLoadingWhenQueued(queued);
        if (queued != 0) friendGiftsRequesting = true;
    } else {
        ApplyFriendGiftList(rebuild);
    }
    ShowIfPresent(presentPanel, presentsTab);
    ShowIfPresent(friendGiftPanel, !presentsTab);
}

int32_t SceneGiftbox::MsgProc(const std::string& name, int32_t event, UIElement*) {
    using namespace giftbox_screen;
    if (event != kEventClick) return 0;
    if (name == "btn_exit") {
        SceneManager::Get().CloseScene(kName);
    } else if (HasPrefix(name, kAcceptPrefix)) {
        TapAcceptPresent(NumberAfter(name, std::char_traits<char>::length(kAcceptPrefix)));
    } else if (HasPrefix(name, kDeletePrefix)) {
        TapDeletePresent(NumberAfter(name, std::char_traits<char>::length(kDeletePrefix)));
    } else if (HasPrefix(name, kFriendGiftPrefix)) {
        TapFriendGift(NumberAfter(name, std::char_traits<char>::length(kFriendGiftPrefix)));
    } else if (HasPrefix(name, "KakaoGiftTab")) {
        // The prefix matches the tab's Top and Bottom buttons alike. "GiftTab" below cannot catch
        // these names, since starts_with looks at the beginning only.
        currentTab = kFriendGiftTab;
        ShowTab();
    } else if (HasPrefix(name, "GiftTab")) {
        currentTab = kPresentTab;
        ShowTab();
    }
    return 1;
}

void SceneGiftbox::TapAcceptPresent(int32_t presentNo) {
    using namespace giftbox_screen;
    pendingPresentNo = presentNo;
    RewardItemList& rewards = RewardItemList::Get();
    // The reward list is global and the popup draws all of it, so leftovers from another screen
    // must go first.
    rewards.Clear();
    std::string sender;
    const auto found = std::find_if(presents.begin(), presents.end(),
                                    [presentNo](const GiftboxEntry& entry) { return entry.no == presentNo; });
    if (found != presents.end()) {
        sender = found->senderName;
        if (found->rewardType == gift_rows::kItemReward) {
            // Offered as the town will take it; a present it takes nothing of offers nothing.
            const int32_t offered = gift_rows::CountTheTownTakes(found->kind, found->refId, found->count);
            // A present a full purse or bag takes only part of (or none of) is lost past that part
            // once taken: the player is told so first, as before a quest's or a collection's reward.
            if (offered < found->count &&
                gift_rows::LostOnlyToAFullHolding(found->kind, found->refId, found->count)) {
                // With a count of 500 of which the town takes 200, the warning replaces the usual
                // popup. Its button carries the same accept command, so agreeing leads to the same
                // request in OnPopupResult.
                WarnPastCap(found->kind, found->refId, kAcceptCommand + std::to_string(presentNo));
                return;
            }
            if (offered > 0) rewards.Add(found->kind, found->refId, offered);
        } else {
            rewards.Add(RewardItemList::kDragon, 0, 0);
        }
    }
    if (sender.empty()) sender = GiftboxText(0);
    // The fields are written before OpenScene, because the popup reads the sender while it builds
    // its widgets.
    SceneGiftPopup& popup = SceneGiftPopup::Get();
    popup.callerScene = kName;
    popup.command = kAcceptCommand + std::to_string(presentNo);
    popup.senderText = sender;
    SceneManager::Get().OpenScene(SceneGiftPopup::kName);
}

void SceneGiftbox::WarnPastCap(int32_t kind, int32_t refId, const std::string& command) {
    using namespace giftbox_screen;
    const DataManager* store = GetDataManager();
    const std::string name = store != nullptr ? store->GetObjectName(kind, refId) : std::string();
    SceneManager::Get().ShowBox(
        {.message = FormatTextLimited(kPopupTextLimit, ::GetText("SceneMainField.0066"), name, name),
         .splitMessage = true,
         .buttons = {{.text = ::GetText("SceneMainField.0067"), .target = kName, .command = command},
                     {.text = ::GetText("SceneManager.0001")}}});
}

// Deleting only asks here; the request is sent from OnPopupResult once the player confirms, with
// the present's number carried in the command.
void SceneGiftbox::TapDeletePresent(int32_t presentNo) {
    using namespace giftbox_screen;
    pendingPresentNo = presentNo;
    SceneManager::Get().ShowBox(
        {.message = FormatTextLimited(kPopupTextLimit, GiftboxText(1)),
         .splitMessage = true,
         .buttons = {
             {.text = GiftboxText(2), .target = kName, .command = kDeleteCommand + std::to_string(presentNo)},
             {.text = ::GetText("SceneManager.0001")}}});
}

void SceneGiftbox::TapFriendGift(int32_t giftNo) {
    using namespace giftbox_screen;
    pendingFriendGiftNo = giftNo;
    const auto found = std::find_if(friendGifts.begin(), friendGifts.end(),
                                    [giftNo](const KakaoGiftboxEntry& entry) { return entry.no == giftNo; });
    // As with a present: a gift a full purse or bag would take only part of is asked about first.
    if (found != friendGifts.end() && found->rewardType == gift_rows::kItemReward &&
        gift_rows::CountTheTownTakes(found->kind, found->refId, found->count) < found->count &&
        gift_rows::LostOnlyToAFullHolding(found->kind, found->refId, found->count)) {
        WarnPastCap(found->kind, found->refId, kFriendGiftCommand + std::to_string(giftNo));
        return;
    }
    // No popup lists the reward of a friend gift: unless the warning above was shown, the tap
    // itself sends the request. A number not found in the cache is sent too.
    OpenLoadingWhenQueued(RequestInvenKakaoAccept(giftNo));
}

void SceneGiftbox::OnPopupResult(const std::string& command) {
    using namespace giftbox_screen;
    // A question left over from a gift box that has closed since takes nothing.
    if (!IsShown()) return;
    // The row number travels inside the command text, so "Delete_Gift_42" asks to remove present
    // 42 whatever was tapped in between.
    if (HasPrefix(command, kDeleteCommand)) {
        OpenLoadingWhenQueued(
            RequestInvenPresentRemove(NumberAfter(command, std::char_traits<char>::length(kDeleteCommand))));
    } else if (HasPrefix(command, kAcceptCommand)) {
        OpenLoadingWhenQueued(
            RequestInvenPresentAccept(NumberAfter(command, std::char_traits<char>::length(kAcceptCommand))));
    } else if (HasPrefix(command, kFriendGiftCommand)) {
        const int32_t giftNo = NumberAfter(command, std::char_traits<char>::length(kFriendGiftCommand));
        pendingFriendGiftNo = giftNo;
        OpenLoadingWhenQueued(RequestInvenKakaoAccept(giftNo));
    }
}

void SceneGiftbox::OnUpdate() {
    if (scrollBar) scrollBar->Update();
    UpdatePaging();
    UpdateImages(presentImageQueue, presentImagesLoaded, presentImageBatch);
    UpdateImages(friendGiftImageQueue, friendGiftImagesLoaded, friendGiftImageBatch);
    // A widget may be removed by a handler still running inside it, so destruction waits until
    // here. The list is moved to a local first: anything retired while these are destroyed goes
    // into the emptied member, not into the vector being destroyed.
    std::vector<std::unique_ptr<UIElement>> doomed = std::move(retired_);
    retired_.clear();
}

void SceneGiftbox::UpdatePaging() {
    const bool presentsTab = currentTab == kPresentTab;
    UIScrollablePanel* panel = presentsTab ? presentPanel : friendGiftPanel;
    const bool empty = presentsTab ? presents.empty() : friendGifts.empty();
    bool& requesting = presentsTab ? presentsRequesting : friendGiftsRequesting;
    bool& complete = presentsTab ? presentsComplete : friendGiftsComplete;
    if (panel == nullptr || empty || requesting || complete) return;
    const int32_t panelHeight = panel->GetSize().height;
    // Rows that do not even fill the panel leave nothing to scroll, so the list is taken as
    // complete and no more pages are asked for.
    if (panel->GetContentBounds().height < panelHeight) {
        complete = true;
        return;
    }
    // The offset is worked out in rows, so the number of friend gifts is turned into a number of
    // rows first.
    const int32_t rows = presentsTab ? static_cast<int32_t>(presents.size())
                                     : FriendGiftRows(static_cast<int32_t>(friendGifts.size()));
    const int32_t unitHeight = presentsTab ? presentUnitHeight : friendGiftUnitHeight;
    if (panel->GetScrollOffset().y >= NextPageOffset(rows, unitHeight, panelHeight))
        RequestNextPage(currentTab);
}

// The offset at which the last row touches the panel's bottom edge, plus the pull. Ten rows of 100
// in a panel of 600 end at 400, so the next page is asked at 400 + kPullPastEnd.
int32_t SceneGiftbox::NextPageOffset(int32_t rows, int32_t unitHeight, int32_t panelHeight) {
    return rows * unitHeight - panelHeight + kPullPastEnd;
}

void SceneGiftbox::RequestNextPage(int32_t tab) {
    using namespace giftbox_screen;
    const bool presentsTab = tab == kPresentTab;
    const size_t held = presentsTab ? presents.size() : friendGifts.size();
    // A tab holding all the rows it keeps asks no further page: each would be read and dropped, at
    // every pull. The rows past it come with the page asked once a row was taken or deleted.
    if (held == 0 || held >= static_cast<size_t>(gift_rows::kMaxCachedRows)) return;
    // The last held row marks where the next page begins, which is why an empty list was turned
    // away above: back() on an empty vector is undefined.
    const int queued = presentsTab ? RequestInvenPresentList(presents.back().no)
                                   : RequestInvenKakaoList(friendGifts.back().no);
    // With nothing queued the requesting flag stays false, so a later update can try again.
    if (queued == 0) return;
    SceneManager::Get().OpenScene(kLoading);
    (presentsTab ? presentsRequesting : friendGiftsRequesting) = true;
}

void SceneGiftbox::UpdateImages(std::map<int32_t, std::string>& queue, const std::vector<int32_t>& loaded,
                                int32_t& batch) {
    for (int32_t account : loaded) queue.erase(account);
    if (queue.empty() || batch > 0) return;
    batch = std::min<int32_t>(static_cast<int32_t>(queue.size()), kImageBatch);
    // The manager may announce a picture before it returns: OnImageLoaded only notes it, so the
    // queue is walked from a copy of the batch.
    std::vector<std::pair<int32_t, std::string>> asked;
    for (auto it = queue.begin(); it != queue.end() && static_cast<int32_t>(asked.size()) < batch; ++it)
        asked.emplace_back(it->first, it->second);
    for (const auto& entry : asked)
        ProfileImageManager::Get().RequestProfileImage(entry.first, entry.second, -1);
}

void SceneGiftbox::OnImageLoaded(int64_t account, const std::string& image, int32_t) {
    const RC_TEXTURE* texture = TextureManager::GetTexture(image);
    // Puts the picture into the row's unit if that panel and unit exist. Without a texture the old
    // picture stays and only the size is set.
    auto put = [&](UIScrollablePanel* panel, const std::string& unitName, int32_t side) {
        UIElement* unit = panel != nullptr ? panel->GetChild(unitName) : nullptr;
        auto* picture =
            unit != nullptr ? dynamic_cast<UIPanelImage*>(unit->GetChild("profile_image")) : nullptr;
        if (picture == nullptr) return;
        if (texture != nullptr) picture->SetTexture(texture);
        picture->SetSize(side, side);
    };
    for (const GiftboxEntry& entry : presents) {
        if (entry.fromAccountNo == account) put(presentPanel, "Unit_Giftbox_" + std::to_string(entry.no), 74);
    }
    // Noted even when the texture was missing or no row matched, so the account still leaves the
    // queue. One sender may have rows on both tabs, hence a note for each.
    presentImagesLoaded.push_back(static_cast<int32_t>(account));
    for (const KakaoGiftboxEntry& entry : friendGifts) {
        if (entry.fromAccountNo == account)
            put(friendGiftPanel, "Unit_KakaoGiftbox_" + std::to_string(entry.no), 84);
    }
    friendGiftImagesLoaded.push_back(static_cast<int32_t>(account));
}

void SceneGiftbox::Retire(std::unique_ptr<UIElement> widget) {
    if (widget) retired_.push_back(std::move(widget));
}

void SceneGiftbox::DropPanel(UIScrollablePanel*& panel) {
    if (panel == nullptr) return;
    // The name is copied first because the panel is removed by name after Unload. Taking the
    // pointer by reference lets the caller's member be cleared, and a second call then does
    // nothing.
    const std::string name = panel->GetName();
    panel->Unload();
    Retire(RemoveChild(name));
    panel = nullptr;
}
