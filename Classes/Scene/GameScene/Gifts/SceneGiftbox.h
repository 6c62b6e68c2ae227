#pragma once
// The gift box ("Giftbox"): two tabs over one background, the player's presents (tab 0) and the
// gifts friends sent (tab 1). Both lists arrive from the server a page at a time, are cached here
// for the run and survive closing the screen; a login or a new-present notice empties them. A
// present is taken after a confirmation popup ("GiftPopup") or deleted after a two-button popup; a
// friend gift is taken with one tap (asked first only where a full purse or bag would lose a part). The
// replies of those requests reach the box through its list operations below.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Gifts/GiftboxEntry.h"
#include "UI/Scene.h"

class PropertyTree;
class ScrollBarIndicator;
class UIPanel;
class UIScrollablePanel;

class SceneGiftbox : public Scene {
public:
    static constexpr const char* kName = "Giftbox";
    static constexpr int32_t kPresentTab = 0;
    static constexpr int32_t kFriendGiftTab = 1;
    // Pulled this far past the list's end, the next page is asked for.
    static constexpr int32_t kPullPastEnd = 70;
    // Profile pictures asked for per tab per building of the screen.
    static constexpr int32_t kImageBatch = 30;

    // The one instance: the scene manager's once it took it over, else one held until then.
    static SceneGiftbox& Get();
    // Registers "Giftbox" and its accept popup "GiftPopup".
    static void Register();

    SceneGiftbox();
    ~SceneGiftbox() override;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;
    void OnRelease() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;
    void OnImageLoaded(int64_t account, const std::string& image, int32_t tag) override;

    void BuildUI();
    void ShowTab();
    // A reply's data object appends a page to the current tab; an empty tree rebuilds the tab
    // from its cache. A page for a tab that is not current, or for a loaded tab with no request in
    // flight, is ignored.
    void ApplyPresentList(const PropertyTree& tree);
    void ApplyFriendGiftList(const PropertyTree& tree);

    // What the replies do to the lists.
    void MarkPendingPresentAccepted();
    void RemovePendingPresent();
    void RemovePendingFriendGift();
    void ReloadPresentTab();
    void ReloadFriendGiftTab();
    // Forgets both lists: the next showing of each tab asks its first page.
    void ResetGiftLists();
    // The server has a new present: the lists are forgotten, but not under the slots of a shown box
    // (its Accept reads them); then they go when the box closes.
    void NoteNewPresent();

    // Each present still to be taken and each friend gift shows anew the count the town takes of it
    // now: a gift taken since, on either tab, may have filled the purse or the bag the others were
    // counted against.
    void RecountRewards();
    // The question before a gift of which the town would lose a part: "领取" sends the command that
    // takes it as it is.
    void WarnPastCap(int32_t kind, int32_t refId, const std::string& command);

    // The slots of one row (null when the template element is missing).
    std::unique_ptr<UIPanel> CreatePresentUnit(const GiftboxEntry& entry, int32_t index);
    // The row's reward box, in place of the one it showed: the count the town takes of the present
    // now, or no box where it takes nothing.
    void PlacePresentRewardBox(UIPanel& unit, const GiftboxEntry& entry);
    std::unique_ptr<UIPanel> CreateFriendGiftUnit(const KakaoGiftboxEntry& entry, int32_t index);
    // The friend gift's reward box and its "+N", in place of the ones it showed, as the town takes
    // the gift now.
    void PlaceFriendGiftReward(UIPanel& unit, const KakaoGiftboxEntry& entry);
    // The scroll offset at which a tab of that many unit rows asks its next page: the list pulled
    // kPullPastEnd points past its end.
    static int32_t NextPageOffset(int32_t rows, int32_t unitHeight, int32_t panelHeight);
    // Rows of the friend-gift tab, two gifts to a row.
    static int32_t FriendGiftRows(int32_t gifts) { return (gifts + 1) / 2; }
    // The age of a row: the largest whole unit (days, hours, minutes, seconds) and its text.
    static std::string GetElapsedTimeText(int64_t receiveDate);

    UIScrollablePanel* presentPanel = nullptr;
    UIScrollablePanel* friendGiftPanel = nullptr;
    int32_t currentTab = kPresentTab;
    std::vector<GiftboxEntry> presents;
    std::vector<KakaoGiftboxEntry> friendGifts;
    bool presentsLoaded = false;
    bool friendGiftsLoaded = false;
    bool presentsRequesting = false;
    bool friendGiftsRequesting = false;
    bool presentsComplete = false;
    bool friendGiftsComplete = false;
    int32_t presentUnitHeight = 0;
    int32_t friendGiftUnitHeight = 0;
    int32_t friendGiftUnitWidth = 0;
    int32_t pendingPresentNo = -1;
    int32_t pendingFriendGiftNo = -1;
    int32_t presentImageBatch = 0;
    int32_t friendGiftImageBatch = 0;
    std::map<int32_t, std::string> presentImageQueue;
    std::map<int32_t, std::string> friendGiftImageQueue;
    std::vector<int32_t> presentImagesLoaded;
    std::vector<int32_t> friendGiftImagesLoaded;
    // A new present was announced while the box was shown: its lists are forgotten at closing.
    bool listsOutdated = false;

private:
    void FillPresentList(const PropertyTree& tree);
    void FillFriendGiftList(const PropertyTree& tree);
    template <class Entry>
    void FillTab(const PropertyTree& tree, UIScrollablePanel* panel, const char* listKey, int32_t tab);
    // Makes a fresh, empty list panel for the tab from its template element.
    UIScrollablePanel* MakeTabPanel(const char* element);
    // Takes the tab's panel out of the scene; it is freed after the current pass.
    void DropPanel(UIScrollablePanel*& panel);
    void AttachScrollBar(UIScrollablePanel* panel);
    // Asks the tab's next page after the last cached row; opens "Loading" when queued.
    void RequestNextPage(int32_t tab);
    void UpdatePaging();
    void UpdateImages(std::map<int32_t, std::string>& queue, const std::vector<int32_t>& loaded,
                      int32_t& batch);
    void QueueSenderImage(std::map<int32_t, std::string>& queue, int32_t account, const std::string& key);
    // The stock picture every slot starts with, or the sample one of a sender without information.
    void SetSamplePicture(UIPanel& unit, bool stock = false);
    // The sender picture step of one built slot: a reply row's platform info, or a cached row's
    // known profile key.
    void PictureFromReply(UIPanel& unit, const PropertyTree& row, int32_t account,
                          std::map<int32_t, std::string>& queue, bool sampleWithoutInfo);
    void PictureFromCache(UIPanel& unit, int32_t account, const std::string& senderName,
                          std::map<int32_t, std::string>& queue);
    void TapAcceptPresent(int32_t presentNo);
    void TapDeletePresent(int32_t presentNo);
    void TapFriendGift(int32_t giftNo);
    void Retire(std::unique_ptr<UIElement> widget);

    std::unique_ptr<ScrollBarIndicator> scrollBar;
    std::vector<std::unique_ptr<UIElement>> retired_;
};
