// The gift box's slots: one unit per present or friend gift, with its sender, reward box and age.
#include <algorithm>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Gifts/ElapsedAge.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

namespace giftbox_units {
// Points by which a present's reward box sits above its anchor; a dragon's box adds kDragonLift,
// 14 in all.
constexpr int32_t kRewardLift = 8;
constexpr int32_t kDragonLift = 6;
// Texts held 128 bytes with their terminator.
constexpr size_t kSlotTextLimit = 127;

std::string UnitText(int index) { return ::GetText("SceneGiftbox", index); }

// Gives null when the template is missing or is no panel; in the second case the element is freed
// here. Ownership passes through release only after the type check.
std::unique_ptr<UIPanel> MakeUnit(const char* element) {
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(SceneGiftbox::kName, element);
    if (dynamic_cast<UIPanel*>(made.get()) == nullptr) return nullptr;
    return std::unique_ptr<UIPanel>(static_cast<UIPanel*>(made.release()));
}

void SetChildText(UIPanel& unit, const char* child, const std::string& text) {
    if (UIElement* widget = unit.GetChild(child)) widget->SetText(text);
}

// Where a child sits inside its slot, however deep.
UIPoint Offset(const UIElement& child, const UIPanel& unit) {
    // Both positions are absolute, so their difference holds at any scroll offset: a child at 130,
    // 215 in a slot at 100, 200 gives 30, 15.
    const UIPoint at = child.GetAbsolutePosition();
    const UIPoint origin = unit.GetAbsolutePosition();
    return {at.x - origin.x, at.y - origin.y};
}

void Rename(UIElement& widget, const std::string& name) {
    widget.SetName(name);
    widget.SetTag(name);
}

// The reward drawn into a fresh item box; null for a reward type that shows none.
template <class Entry>
std::unique_ptr<UIPanel> MakeRewardBox(const Entry& entry, float scale) {
    if (entry.rewardType != gift_rows::kItemReward && entry.rewardType != gift_rows::kDragonReward)
        return nullptr;
    const bool item = entry.rewardType == gift_rows::kItemReward;
    // An item is drawn with the count the town can take now, which may be less than the gift's
    // own. A dragon is always drawn as one, whatever count the entry has.
    const int32_t offered = item ? gift_rows::CountTheTownTakes(entry.kind, entry.refId, entry.count) : 1;
    if (offered < 1) return nullptr;
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement("UtilityUI3", "pnl_item");
    auto* box = dynamic_cast<UIPanel*>(made.get());
    if (box == nullptr) return nullptr;
    RewardItemList& rewards = RewardItemList::Get();
    if (item) {
        rewards.SetItemBoxImage(box, entry.kind, entry.refId, offered, false, false, true, nullptr, -1, -1,
                                scale);
    } else {
        rewards.SetItemBoxImage(box, RewardItemList::kDragon, 0, 1, false, false, true, &entry.costumes,
                                entry.race, entry.level, scale);
    }
    return std::unique_ptr<UIPanel>(static_cast<UIPanel*>(made.release()));
}
}  // namespace giftbox_units

std::string SceneGiftbox::GetElapsedTimeText(int64_t receiveDate) {
    using namespace giftbox_units;
    // The unit texts follow one another in the order days, hours, minutes, seconds.
    const ElapsedAge age = ElapsedAge::FromSeconds(GetServerTimeSeconds() - receiveDate);
    // Unit 0 reads text 6 and unit 3 reads text 9, so these four texts must stay together and in
    // order in the table. The age is measured on the server's clock, as the receive date is
    // compared with it.
    return std::to_string(age.amount) + UnitText(6 + age.unit);
}

// Builds one row of the single-column present tab. Both FillTab paths come through here, so a slot
// looks the same whether it is built from a reply or from the cache.
std::unique_ptr<UIPanel> SceneGiftbox::CreatePresentUnit(const GiftboxEntry& entry, int32_t index) {
    using namespace giftbox_units;
    std::unique_ptr<UIPanel> unit = MakeUnit("Unit_Giftbox");
    if (!unit) return nullptr;
    unit->SetRender(true);
    const UISize size = unit->GetSize();
    // Stored anew with each slot, as ResetGiftLists sets it back to 0.
    presentUnitHeight = size.height;
    const std::string sender = entry.senderName.empty() ? UnitText(3) : entry.senderName;
    SetChildText(*unit, "sender", FormatTextLimited(kSlotTextLimit, "From. %s", sender));
    SetChildText(*unit, "message", entry.message);
    // The template's picture is hidden but not removed: PlacePresentRewardBox still reads its
    // position as the anchor.
    if (UIElement* anchorWidget = unit->GetChild("reward_image")) anchorWidget->SetRender(false);
    PlacePresentRewardBox(*unit, entry);
    if (UIElement* accept = unit->GetChild("AcceptGift")) {
        // Accept and delete exclude each other: the accepted flag shows exactly one of the two.
        accept->SetRender(!entry.accepted);
        Rename(*accept, "AcceptGift_" + std::to_string(entry.no));
    }
    if (UIElement* remove = unit->GetChild("DeleteGift")) {
        remove->SetRender(entry.accepted);
        Rename(*remove, "DeleteGift_" + std::to_string(entry.no));
    }
    SetChildText(*unit, "time", GetElapsedTimeText(entry.receiveDate));
    // With slots 90 high, index 3 lies at y 270.
    unit->SetPosition(0, static_cast<int32_t>(static_cast<double>(index) * size.height));
    // MarkPendingPresentAccepted and RecountRewards find the slot by this name, so the prefix must
    // match theirs.
    Rename(*unit, "Unit_Giftbox_" + std::to_string(entry.no));
    return unit;
}

void SceneGiftbox::PlacePresentRewardBox(UIPanel& unit, const GiftboxEntry& entry) {
    using namespace giftbox_units;
    // The old box goes before the new count is known, so a present the town can no longer take
    // ends up with no box rather than a stale one.
    Retire(unit.RemoveChild("giftbox_reward"));
    const UIElement* anchorWidget = unit.GetChild("reward_image");
    std::unique_ptr<UIPanel> box = MakeRewardBox(entry, 1.0f);
    if (!box || anchorWidget == nullptr) return;
    const UIPoint anchor = Offset(*anchorWidget, unit);
    Rename(*box, "giftbox_reward");
    const int32_t lift = kRewardLift + (entry.rewardType == gift_rows::kDragonReward ? kDragonLift : 0);
    box->SetPosition(anchor.x, anchor.y - lift);
    unit.AddChild(std::move(box), false);
}

void SceneGiftbox::RecountRewards() {
    for (const GiftboxEntry& entry : presents) {
        // An accepted present keeps the box it has: its reward is already in the town, and a
        // recount would measure it against the room it filled itself.
        if (entry.accepted || presentPanel == nullptr) continue;
        auto* unit =
            dynamic_cast<UIPanel*>(presentPanel->GetChild("Unit_Giftbox_" + std::to_string(entry.no)));
        if (unit != nullptr) PlacePresentRewardBox(*unit, entry);
    }
    // No accepted check is needed here, since RemovePendingFriendGift takes a gift out of the
    // cache altogether.
    for (const KakaoGiftboxEntry& entry : friendGifts) {
        if (friendGiftPanel == nullptr) break;
        auto* unit = dynamic_cast<UIPanel*>(
            friendGiftPanel->GetChild("Unit_KakaoGiftbox_" + std::to_string(entry.no)));
        if (unit != nullptr) PlaceFriendGiftReward(*unit, entry);
    }
}

std::unique_ptr<UIPanel> SceneGiftbox::CreateFriendGiftUnit(const KakaoGiftboxEntry& entry, int32_t index) {
    using namespace giftbox_units;
    std::unique_ptr<UIPanel> unit = MakeUnit("Unit_KakaoGiftbox");
    if (!unit) return nullptr;
    unit->SetRender(true);
    const UISize size = unit->GetSize();
    friendGiftUnitWidth = size.width;
    friendGiftUnitHeight = size.height;
    const std::string sender = entry.senderName.empty() ? UnitText(4) : entry.senderName;
    const DataManager* data = GetDataManager();
    const std::string reward = data != nullptr ? data->GetObjectName(entry.kind, entry.refId) : std::string();
    // Text 5 is a format that takes the sender and then the reward's name; the name is empty when
    // there is no master data.
    SetChildText(*unit, "sender", FormatTextLimited(kSlotTextLimit, UnitText(5), sender, reward));
    // In this template giftbox_reward is the hidden anchor and the real box is giftbox_reward_0,
    // whereas in a present's slot giftbox_reward names the box itself.
    if (UIElement* anchorWidget = unit->GetChild("giftbox_reward")) anchorWidget->SetRender(false);
    PlaceFriendGiftReward(*unit, entry);
    SetChildText(*unit, "time", GetElapsedTimeText(entry.receiveDate));
    // Two gifts to a row, filled left to right: index 5 goes to column 1 of row 2, which agrees
    // with FriendGiftRows giving 3 rows for 6 gifts.
    unit->SetPosition(index % 2 * size.width, index / 2 * size.height);
    Rename(*unit, "Unit_KakaoGiftbox_" + std::to_string(entry.no));
    return unit;
}

// Runs when the slot is built and again at every recount, so it first takes away the box of the
// time before. The count text is set even when no box could be made.
void SceneGiftbox::PlaceFriendGiftReward(UIPanel& unit, const KakaoGiftboxEntry& entry) {
    using namespace giftbox_units;
    Retire(unit.RemoveChild("giftbox_reward_0"));
    const UIElement* anchorWidget = unit.GetChild("giftbox_reward");
    std::unique_ptr<UIPanel> box = MakeRewardBox(entry, 0.5f);
    if (box && anchorWidget != nullptr) {
        const UIPoint anchor = Offset(*anchorWidget, unit);
        const int32_t anchorHeight = anchorWidget->GetSize().height;
        Rename(*box, "giftbox_reward_0");
        // The whole slot is the gift's button: its reward box passes the touch on.
        box->SetTouchable(false);
        if (entry.rewardType == gift_rows::kDragonReward)
            box->SetPosition(box->GetPosition().x, box->GetPosition().y - kDragonLift);
        const UIPoint lifted = box->GetPosition();
        // The box's own position is taken off the anchor's, and a ninth of the anchor's height is
        // added. With the anchor at y 40 and 90 high, a box at y 0 lands at 50.
        box->SetPosition(anchor.x - lifted.x, anchor.y - lifted.y + anchorHeight / 9);
        unit.AddChild(std::move(box), false);
    }
    // An item gift says what the town will take of it, as its box does; one it takes nothing of says nothing.
    const int32_t offered = entry.rewardType == gift_rows::kItemReward
                                ? gift_rows::CountTheTownTakes(entry.kind, entry.refId, entry.count)
                                : entry.count;
    // The empty text is written too, so that a recount wipes an earlier "+N".
    SetChildText(unit, "count", offered >= 1 ? "+" + std::to_string(offered) : std::string());
}
