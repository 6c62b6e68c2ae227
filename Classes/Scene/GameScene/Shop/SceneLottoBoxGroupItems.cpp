/*
 * Shows what a lotto box can contain and leads on to buying or opening it. SetOpener must come
 * before the scene opens and name either a shop row or a box in the bag; that choice sets the
 * texts, the list's source and what Confirm does. OnInit builds the back panel and then one card
 * per reward entry. A dragon among the cards sets a flag that makes Confirm check for hatchery
 * room first. Hiding the scene drops the list and the opener, so nothing carries over to the next
 * opening.
 */
#include "Scene/GameScene/Shop/SceneLottoBoxGroupItems.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/Common/HatcheryExpansion.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Scene/GameScene/Shop/ShopCatalogWidgets.h"
#include "Scene/GameScene/Shop/ShopPicture.h"
#include "Scene/GameScene/Shop/ShopUnitParts.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIItemBox.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"

namespace lotto_box {
constexpr const char* kTemplate = "ItemList";
constexpr const char* kListPanel = "ScrollPanel_ItemList";
constexpr const char* kBackPanelSuffix = "BackPanel_ItemList";
constexpr const char* kImageBasePrefix = "ImageBaseType_";
constexpr size_t kTextBytes = 2047;     // a buffer of 2,048 bytes with its end mark
constexpr size_t kQuestionBytes = 299;  // the hatchery question's buffer of 300 bytes
constexpr size_t kDragonNameBytes = 127;
constexpr int32_t kInventoryAmountShift = 18;

// The kinds a card can show. FillUnit refuses other kinds, and such an entry gets no card.
enum RewardKind : int32_t {
    kFieldObject = 1,
    kDragonBall = 3,
    kCollectionItem = 4,
    kCurrency = 5,
    kUsableItem = 6,
    kDragon = 13
};

std::string ListText(int index) { return GetText("SceneLottoBoxGroupItems", index); }

void ListShowText(UIElement* widget, const std::string& text) {
    if (widget != nullptr) widget->SetText(text);
}

// A texture by name; a miss loads its texture set and asks again.
const RC_TEXTURE* LoadTexture(const std::string& name) { return ShopPicture::Find(name); }

// Sets the texture at its own size and centres the image in the unit.
void CentreIn(UIPanelImage* image, const RC_TEXTURE* texture, const UIElement& unit) {
    image->SetTexture(texture, false, false, true);
    // The size is read only after the texture is set, as it is the new size that is centred: an
    // image 120 wide in a unit of 200 stands at 100 - 60 = 40.
    const UISize size = image->GetSize();
    image->SetPosition(unit.GetSize().width / 2 - size.width / 2,
                       unit.GetSize().height / 2 - size.height / 2);
}

void HideHarvest(UIPanel& unit) {
    for (const char* name : {"harvest_time", "harvest_icon", "harvest_amount"})
        ShowOrHideIfPresent(unit.GetChild(name), false);
}

// The look word of a back panel: its name up to "BackPanel_ItemList" ("Building" for the default).
std::string LookWord(const std::string& backPanel) {
    const size_t end = backPanel.find(kBackPanelSuffix);
    // A name without the suffix is used whole. The word must match the end of an "ImageBaseType_"
    // child's name, or the cards show no base image.
    return end == std::string::npos ? backPanel : backPanel.substr(0, end);
}

// The list's room is tall enough for two rows of short cards; one row of cards stands in the
// middle of it instead of at its top, so the space under the cards is not all above the button.
void StandInTheMiddle(UIScrollablePanel& list) {
    std::vector<UIElement*> units;
    list.GetChildren(units);
    int32_t used = 0;
    // Takes the lowest bottom edge of the cards as the height in use.
    for (const UIElement* unit : units) used = std::max(used, unit->GetPosition().y + unit->GetSize().height);
    const int32_t room = list.GetSize().height;
    // An empty list, or one that fills its room, stays where it is. Otherwise, with a room of 400
    // and cards reaching 180, the list moves down by 110 and becomes 180 high.
    if (used == 0 || used >= room) return;
    list.SetPosition(list.GetPosition().x, list.GetPosition().y + (room - used) / 2);
    list.SetHeight(used);
}
}  // namespace lotto_box

SceneLottoBoxGroupItems& SceneLottoBoxGroupItems::Get() { return KeptScene<SceneLottoBoxGroupItems>::Get(); }

void SceneLottoBoxGroupItems::Register() { KeptScene<SceneLottoBoxGroupItems>::Register(kName); }

SceneLottoBoxGroupItems::SceneLottoBoxGroupItems() : Scene(kName) {
    KeptScene<SceneLottoBoxGroupItems>::Keep(this);
}

SceneLottoBoxGroupItems::~SceneLottoBoxGroupItems() { KeptScene<SceneLottoBoxGroupItems>::Forget(this); }

// Exactly one of the two ids should differ from -1. With both or neither set, the scene opens
// without a list and its back panel is not filled.
void SceneLottoBoxGroupItems::SetOpener(const std::string& backPanel, int32_t shop, int32_t boxItem) {
    backPanelName = backPanel;
    shopId = shop;
    boxItemId = boxItem;
}

// The box type is the item's stats text read as a decimal number, so "12" gives 12. The effect
// must match exactly, which leaves out the boxes opened by a key, as their effect text is longer.
// Anything else gives -1.
int32_t SceneLottoBoxGroupItems::BoxTypeOf(int32_t usableItem) {
    const UsableItemMasterRecord* item = FindMasterRow(&DataManager::usableItems, usableItem);
    int32_t type = -1;
    if (item == nullptr || item->effect_type_string != "open_treasure_box" ||
        !ParseDecimal(item->stats, type))
        return -1;
    return type;
}

// The name doubles as the card's identity in the list. Kind 3, reward 20 and group 5 give
// "Unit_ItemList_3_20_5"; a dragon adds its name, so that dragons with the same numbers stay
// apart.
std::string SceneLottoBoxGroupItems::UnitName(const TreasureBoxRewardGroupMasterRecord& entry) {
    std::string name = "Unit_ItemList_" + std::to_string(entry.kind) + "_" +
                       std::to_string(entry.reward_ref_id) + "_" +
                       std::to_string(entry.treasure_box_reward_group_id);
    if (entry.kind == lotto_box::kDragon) name += "_" + entry.dragon_name;
    return name;
}

void SceneLottoBoxGroupItems::OnInit() {
    // Must be cleared before BuildUI, since FillDragon sets it while the cards are made.
    hasDragon_ = false;
    BuildUI();
}

void SceneLottoBoxGroupItems::OnHide() {
    if (listPanel_ != nullptr) {
        // The detached panel is destroyed at the end of this block, so the pointer is cleared with
        // it.
        std::unique_ptr<UIElement> released = DetachChild(listPanel_);
        listPanel_ = nullptr;
    }
    SetOpener("", -1, -1);
}

void SceneLottoBoxGroupItems::BuildUI() {
    using namespace lotto_box;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kTemplate, this);
    // The fallback is stored in the member because the card look and the later steps read the name
    // from there.
    if (backPanelName.empty() || GetChild(backPanelName) == nullptr) backPanelName = kDefaultBackPanel;
    std::vector<UIElement*> children;
    GetChildren(children);
    // The names are copied and the panels removed in a second loop, because a removed child takes
    // its own name string with it.
    std::vector<std::string> otherPanels;
    for (UIElement* child : children) {
        const std::string& name = child->GetName();
        // Hides every child but the chosen back panel; the back screen is caught by this too and
        // is shown again further down.
        ShowOrHideIfPresent(child, name == backPanelName);
        if (name != backPanelName && name.find(kBackPanelSuffix) != std::string::npos)
            otherPanels.push_back(name);
    }
    for (const std::string& name : otherPanels) RemoveChild(name);
    ShowOrHideIfPresent(GetChild("Background_BackScreen"), true);
    if (listPanel_ != nullptr) {
        std::unique_ptr<UIElement> leftOver = DetachChild(listPanel_);
        listPanel_ = nullptr;
    }
    FillBackPanel(GetChild(backPanelName));
    // True when both ids are set or both are -1. Neither case tells which box to list, so the
    // scene stays without cards.
    if ((shopId == -1) == (boxItemId == -1)) return;
    std::unique_ptr<UIElement> made = manager.CreateUIElement(kTemplate, kListPanel);
    auto* list = dynamic_cast<UIScrollablePanel*>(made.get());
    if (list == nullptr) return;
    list->SetContentBounds(0, 0, 0, 0);
    // The list that came with the template is removed before the new one is added, so the lookup
    // by name cannot hit the new one.
    RemoveChild(kListPanel);
    list->Show();
    // A borrowed pointer: the scene owns the list from the next line on, and OnHide clears the
    // pointer.
    listPanel_ = list;
    AddChild(std::move(made), false);
    BuildItemList();
}

// Fills the message and the confirm button. A shop row shows its price and currency icon, while a
// box from the bag has no price and shows fixed texts instead.
void SceneLottoBoxGroupItems::FillBackPanel(UIElement* backPanel) {
    using namespace lotto_box;
    using dragon_screens::ChildNamed;
    if ((shopId == -1) == (boxItemId == -1) || backPanel == nullptr) return;
    UIElement* confirm = ChildNamed(backPanel, "ConfirmBuy");
    UIElement* amount = ChildNamed(confirm, "txt_amount");
    ShowOrHideIfPresent(confirm, true);
    if (shopId != -1) {
        const ShopMasterRecord* row = FindMasterRow(&DataManager::shopItems, shopId);
        // With an unknown shop row neither currency icon matches, the price reads 0 and the script
        // is empty.
        const int32_t currency = row != nullptr ? row->currency_type : -1;
        ShowOrHideIfPresent(ChildNamed(confirm, "gold"), currency == CURRENCY_GOLD);
        ShowOrHideIfPresent(ChildNamed(confirm, "cash"), currency == CURRENCY_CASH);
        const int64_t price = row != nullptr ? row->currency_amount : 0;
        ListShowText(amount,
                     FormatTextLimited(kTextBytes, ListText(0), FormatNumberWithCommas(price, kNumberPlain)));
        ListShowText(
            ChildNamed(backPanel, "txt_message"),
            FormatTextLimited(kTextBytes, ListText(1), row != nullptr ? row->script : std::string()));
        return;
    }
    ListShowText(ChildNamed(backPanel, "txt_message"), CutUtf8(ListText(2), kTextBytes));
    ShowOrHideIfPresent(ChildNamed(confirm, "gold"), false);
    ShowOrHideIfPresent(ChildNamed(confirm, "cash"), false);
    ListShowText(amount, CutUtf8(ListText(3), kTextBytes));
    // Both currency icons are hidden here, so the text moves left by 18 from where the layout put
    // it.
    if (amount != nullptr)
        amount->SetPosition(amount->GetPosition().x - kInventoryAmountShift, amount->GetPosition().y);
}

void SceneLottoBoxGroupItems::BuildItemList() {
    using namespace lotto_box;
    if (listPanel_ == nullptr) return;
    const ShopMasterRecord* shopRow = FindMasterRow(&DataManager::shopItems, shopId);
    // A shop row names the box item in object_id; a box from the bag is the item itself.
    const int32_t item = shopId != -1 ? (shopRow != nullptr ? shopRow->object_id : -1) : boxItemId;
    const int32_t boxType = BoxTypeOf(item);
    const TreasureBoxMasterRecord* box =
        boxType != -1 ? FindMasterRow(&DataManager::treasureBoxes, boxType) : nullptr;
    const auto* groups = FindMasterRow(&DataManager::treasureBoxRewardGroups, boxType);
    // A box that is unknown, has no groups or is not meant to be listed leaves the list empty; the
    // confirm button works all the same.
    if (box != nullptr && box->is_display_list && groups != nullptr) {
        const bool oneRow = box->row_count == 1;
        const std::string look = LookWord(backPanelName);
        int32_t i = 0;
        for (const TreasureBoxRewardGroupMasterRecord& entry : *groups) {
            // An entry with the same name is already in the list, so a repeated reward shows once.
            if (listPanel_->GetChild(UnitName(entry)) != nullptr) continue;
            std::unique_ptr<UIElement> unit = MakeUnit(entry, oneRow, look);
            // An entry that cannot be shown leaves no gap, because the index moves on only after a
            // card is added.
            if (unit == nullptr) continue;
            const UISize size = unit->GetSize();
            if (oneRow) {
                unit->SetPosition(size.width * i, 0);
            } else {
                // Two rows fill column by column: card 0 is at the top, card 1 under it, card 2 at
                // the top of the next column. Card 5 lands in column 2, lower row.
                unit->SetPosition(size.width * (i / 2), size.height * (i % 2));
            }
            listPanel_->AddChild(std::move(unit), true);
            ++i;
        }
    }
    lotto_box::StandInTheMiddle(*listPanel_);
    listPanel_->Load();
    listPanel_->SetScrollOffset(0, 0);
}

// Builds one card, or returns null when the entry's kind or id is unknown. Dragons have a layout
// of their own whatever the row count; for the rest the row count picks the tall or the short
// card.
std::unique_ptr<UIElement> SceneLottoBoxGroupItems::MakeUnit(const TreasureBoxRewardGroupMasterRecord& entry,
                                                             bool oneRow, const std::string& look) {
    using namespace lotto_box;
    const char* kind = entry.kind == kDragon ? "Unit_ItemList2"
                       : oneRow              ? "Unit_ItemList"
                                             : "ShortUnit_ItemList";
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kTemplate, kind);
    // The panel is only borrowed from the owning pointer, so an early return also destroys the
    // half-made card.
    auto* unit = dynamic_cast<UIPanel*>(made.get());
    if (unit == nullptr) return nullptr;
    const std::string base = std::string(kImageBasePrefix) + look;
    std::vector<UIElement*> children;
    unit->GetChildren(children);
    for (UIElement* child : children) {
        // The card layout holds a base image for each look; only the one that fits the back panel
        // stays visible.
        if (child->GetName().find(kImageBasePrefix) != std::string::npos)
            ShowOrHideIfPresent(child, child->GetName() == base);
    }
    const std::string name = UnitName(entry);
    unit->SetName(name);
    unit->SetTag(name);
    unit->SetRender(true);
    if (entry.kind == kFieldObject) {
        const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, entry.reward_ref_id);
        // FillFieldObject reads this row without a check of its own, so an unknown id has to stop
        // here.
        if (row == nullptr) return nullptr;
        ListShowText(unit->GetChild("unit_name"), row->name);
        FillFieldObject(*unit, entry.reward_ref_id, look);
        return made;
    }
    if (!FillUnit(*unit, entry)) return nullptr;
    return made;
}

// Draws a field object through the item box instead of the image or dragon widgets. Objects with a
// harvest line, and those of the two tagged groups, are drawn smaller and placed by hand.
void SceneLottoBoxGroupItems::FillFieldObject(UIPanel& unit, int32_t classId, const std::string& look) {
    using namespace lotto_box;
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, classId);
    ShowOrHideIfPresent(unit.GetChild("unit_image"), false);
    ShowOrHideIfPresent(unit.GetChild("unit_dragon"), false);
    // This call both fills or hides the harvest widgets and tells which of the two it did.
    const bool harvest = ShowHarvestInfo(&unit, classId);
    const bool small = harvest || shop_catalog::HasTag(row->stringid, "/research/") ||
                       shop_catalog::HasTag(row->stringid, "/spread_lab/");
    auto* classBox = dynamic_cast<UIItemBox*>(unit.GetChild("unit_classid"));
    if (classBox == nullptr) return;
    classBox->SetClassId(classId, small ? 0.9f : 1.0f);
    if (!small) return;
    const UIElement* base = unit.GetChild(std::string(kImageBasePrefix) + look);
    const float baseY = base != nullptr ? static_cast<float>(base->GetPosition().y) +
                                              static_cast<float>(base->GetSize().height) / 3.0f
                                        : 0.0f;
    // The icon is asked for after SetClassId, since its height belongs to the object just set.
    const UIElement* icon = classBox->GetIcon();
    const float iconHeight = icon != nullptr ? static_cast<float>(icon->GetSize().height) : 0.0f;
    // Rests the icon's lower edge a third of the way down the base image, then adds the object's
    // own offset. A base at 90 with height 60 gives 110; an icon 80 high then starts at 30.
    classBox->SetPosition(classBox->GetPosition().x,
                          static_cast<int32_t>(baseY - iconHeight) + row->item_offset_y);
}

// Fills the name and picture for the kinds other than field objects. False means the entry cannot
// be shown, and MakeUnit then drops the card.
bool SceneLottoBoxGroupItems::FillUnit(UIPanel& unit, const TreasureBoxRewardGroupMasterRecord& entry) {
    using namespace lotto_box;
    UIElement* nameText = unit.GetChild("unit_name");
    auto* image = dynamic_cast<UIPanelImage*>(unit.GetChild("unit_image"));
    UIElement* dragon = unit.GetChild("unit_dragon");
    switch (entry.kind) {
        case kDragonBall:
        case kCollectionItem: {
            const auto* ball = FindMasterRow(&DataManager::dragonBalls, entry.reward_ref_id);
            const auto* collection = FindMasterRow(&DataManager::collectionItems, entry.reward_ref_id);
            // Both tables are searched with the same id, but only the one for the entry's kind
            // counts; a hit in the other proves nothing.
            if (entry.kind == kDragonBall ? ball == nullptr : collection == nullptr) return false;
            ListShowText(nameText, entry.kind == kDragonBall ? ball->name : collection->name);
            ShowOrHideIfPresent(dragon, false);
            const RC_TEXTURE* texture =
                LoadTexture(entry.kind == kDragonBall ? ball->image : collection->image);
            if (image != nullptr && texture != nullptr) CentreIn(image, texture, unit);
            break;
        }
        case kCurrency: {
            // The stats text holds the shown name and the picture, split by a bar: "500|coin.png"
            // shows "500" with coin.png. Without a bar, or with nothing after it, the entry is
            // refused.
            const size_t bar = entry.stats.find('|');
            const std::string picture =
                bar == std::string::npos ? std::string() : entry.stats.substr(bar + 1);
            if (picture.empty()) return false;
            ListShowText(nameText, entry.stats.substr(0, bar));
            ShowOrHideIfPresent(dragon, false);
            if (image != nullptr) {
                // The place is noted before the fitting call, which may move the image. It is then
                // turned from screen to card coordinates: an image at 130 in a card at 100 with a
                // centring of 5 goes to 35.
                const UIPoint at = image->GetAbsolutePosition();
                const UIPoint origin = unit.GetAbsolutePosition();
                const UIPoint centring = RewardItemList::SetPanelImageToFit(image, picture, true);
                image->SetPosition(at.x - origin.x + centring.x, at.y - origin.y + centring.y);
            }
            break;
        }
        case kUsableItem: {
            const UsableItemMasterRecord* row = FindMasterRow(&DataManager::usableItems, entry.reward_ref_id);
            if (row == nullptr) return false;
            ListShowText(nameText, row->name);
            auto* sprite = dynamic_cast<UISpriteBox*>(dragon);
            // An item with a sprite plays it in the dragon's box, and the still image is hidden;
            // only items without one go on to the picture below.
            if (!row->sprite.empty()) {
                ShowOrHideIfPresent(image, false);
                if (sprite != nullptr) {
                    sprite->GetSprite().SetSpriteSet("effect_general");
                    sprite->GetSprite().SetMotion(row->sprite);
                    dragon_screens::MoveBy(sprite, 0, row->offset_y);
                    sprite->Load();
                }
                break;
            }
            ShowOrHideIfPresent(dragon, false);
            // The image names of usable items come without an ending, unlike those of dragon balls
            // and collection items, which are used as they stand.
            const RC_TEXTURE* texture = LoadTexture(row->image + ".png");
            if (image == nullptr || texture == nullptr) break;
            image->SetTexture(texture, false, false, true);
            const int32_t s = static_cast<int32_t>(row->scale * 100.0f);
            const UISize size = image->GetSize();
            image->SetSize(size.width * s / 100, size.height * s / 100);
            CentreIn(image, texture, unit);
            dragon_screens::MoveBy(image, 0, row->offset_y);
            break;
        }
        case kDragon:
            // Returns at once rather than breaking, because FillDragon hides the harvest widgets
            // itself.
            FillDragon(unit, entry);
            return true;
        default:
            return false;
    }
    // The card layouts are shared with field objects, so the harvest widgets must be switched off
    // for the other kinds.
    HideHarvest(unit);
    return true;
}

void SceneLottoBoxGroupItems::FillDragon(UIPanel& unit, const TreasureBoxRewardGroupMasterRecord& entry) {
    using namespace lotto_box;
    // One dragon card is enough to make HatcheryGateStops check for room before the box is bought
    // or opened.
    hasDragon_ = true;
    ListShowText(unit.GetChild("unit_name"), CutUtf8(entry.dragon_name, kDragonNameBytes));
    // Takes the item box out of the card for good; it is destroyed when this function ends.
    std::unique_ptr<UIElement> classBox = unit.RemoveChild("unit_classid");
    ShowOrHideIfPresent(unit.GetChild("unit_image"), false);
    UIElement* widget = unit.GetChild("unit_dragon");
    const DragonMakeup& look = entry.dragon;
    if (auto* box = dynamic_cast<UISpriteBox*>(widget)) {
        // A hatchling is drawn 1.2 times as large and shifted by 20. An adult is shifted by 30 for
        // the western race and by -20 for the others; all are raised by 30.
        if (look.hatchling) {
            box->spriteScale = 1.2f;
            dragon_screens::MoveBy(box, 20, -30);
        } else {
            dragon_screens::MoveBy(box, look.race == kWesternRace ? 30 : -20, -30);
        }
        // The parts start at zero, so slots the costume does not fill stay 0.
        CostumeParts parts{};
        std::copy(look.costume.begin(), look.costume.end(), parts.begin());
        dragon_screens::ShowDragonLook(box, look.race, look.hatchling, parts, "stand_00");
    }
    // A box from the bag has no shop row, so the cash flag passed on is false, as it is for a row
    // sold for another currency.
    const ShopMasterRecord* shopRow = FindMasterRow(&DataManager::shopItems, shopId);
    shop_units::FillDragonBuffRow(unit, entry.mating_buffs,
                                  shopRow != nullptr && shopRow->currency_type == CURRENCY_CASH);
    HideHarvest(unit);
}

// The harvest icon tells whether the card has a harvest line at all. Objects without a harvest
// row, or whose harvest is not collected, get the line hidden and false returned.
bool SceneLottoBoxGroupItems::ShowHarvestInfo(UIElement* unit, int32_t classId) {
    auto* panel = dynamic_cast<UIPanel*>(unit);
    if (panel == nullptr || panel->GetChild("harvest_icon") == nullptr) return false;
    const HarvestMasterRecord* row = FindMasterRow(&DataManager::harvests, classId);
    if (row == nullptr || !shop_units::HarvestIsCollected(row->cooltime)) {
        lotto_box::HideHarvest(*panel);
        return false;
    }
    for (const char* name : {"harvest_time", "harvest_icon", "harvest_amount"})
        ShowOrHideIfPresent(panel->GetChild(name), true);
    lotto_box::ListShowText(panel->GetChild("harvest_time"), shop_units::HarvestTimeText(row->cooltime));
    lotto_box::ListShowText(panel->GetChild("harvest_amount"), std::to_string(row->max_gold));
    return true;
}

// Returns true when the hatchery has no room, after showing a box that says why; the caller must
// then stop. It changes nothing itself.
bool SceneLottoBoxGroupItems::HatcheryGateStops() const {
    using namespace lotto_box;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // Without a dragon among the cards, or without a loaded town, there is nothing to hold back.
    if (!hasDragon_ || own == nullptr) return false;
    const int32_t step = own->lairExpandStep;
    // With a capacity of 5, a count of 4 passes and 5 is stopped.
    if (own->lairCount < HatcheryCapacity(step)) return false;
    SceneManager& manager = SceneManager::Get();
    const LairExpandMasterRecord* next = hatchery::NextLairExpansion(step);
    // An offer needs both the upgrade to be enabled and a next step to exist; otherwise a plain
    // notice is shown, text 6 when the last step is reached and text 7 when upgrades are off.
    if (hatchery::LairUpgradeEnabled() && next != nullptr) {
        const std::string question =
            CutUtf8(hatchery::ExpansionOffer(ListText(4), step, *next), kQuestionBytes);
        // The answer goes to "MatingRequest" with the "LairExpand" command, not back to this
        // scene.
        manager.ShowBox(
            {.message = question,
             .splitMessage = true,
             .buttons = {{.text = ListText(5), .target = "MatingRequest", .command = "LairExpand"},
                         {.text = ::GetText("SceneManager", 1)}}});
    } else {
        manager.ShowBox(OkNotice(ListText(hatchery::LairUpgradeEnabled() ? 6 : 7)));
    }
    return true;
}

void SceneLottoBoxGroupItems::Confirm() {
    // Checked before both paths, because a bought box and one from the bag can each give a dragon.
    if (HatcheryGateStops()) return;
    SceneManager& manager = SceneManager::Get();
    if (shopId != -1) {
        // The catalogue takes over the purchase from here; this scene does not close itself on
        // this path.
        SceneShopCatalog::Get().TryPurchase(shopId);
        return;
    }
    if (boxItemId == -1) return;
    // Copied before closing, since OnHide sets the member back to -1.
    const int32_t box = boxItemId;
    manager.CloseScene(kName);
    // The popup must know its box before it opens, so this comes ahead of OpenScene.
    SceneTreasurePopup::Get().SetTreasureBox(box, -1);
    manager.OpenScene(SceneTreasurePopup::kName);
}

int32_t SceneLottoBoxGroupItems::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name == "ExitButton_ItemList") {
        SceneManager::Get().CloseScene(kName);
    } else if (name == "ConfirmBuy") {
        Confirm();
    }
    return 1;
}
