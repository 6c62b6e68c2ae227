// The unit list of one shop tab: which rows are on sale now, in what order, how each row's unit is
// filled and laid out, the sold-out test of limited rows and the refresh after a purchase.
#include <algorithm>

#include "App/Clock.h"
#include "App/DateUtil.h"
#include "App/DeviceInfo.h"
#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/ShopCatalogWidgets.h"
#include "Scene/GameScene/Shop/ShopPicture.h"
#include "Scene/GameScene/Shop/ShopUnitParts.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIItemBox.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"

namespace {

using shop_catalog::HasTag;

// Template group passed to CreateUIElement for the list panel, the cards and the lock overlays
// built here.
constexpr const char* kGroup = "ShopCatalog";
// Vertical distance between the two rows of a short-card tab. BuildCatalogTab puts the second card
// of each column at y 218.
constexpr int32_t kShortRowHeight = 218;
// Added once to each card's x, so it insets the whole row from the left edge; it does not widen
// the step between cards.
constexpr int32_t kUnitMargin = 12;

// The templates and layout switches of one tab. MakeUnit, LockPlate and InfoTemplate each read
// them through LookOf, so a tab's card, lock and information come from one matching set.
struct TabLook {
    const char* unit;
    const char* lock;
    const char* info;
    bool shortUnits;  // two units per column
    // Whether the card's shine_back child is shown.
    bool shine;
};

// Picks the look by tab index. Tabs 0 and 1 differ in the card template alone, tabs 2 to 4 use the
// short set in two rows, and any other index falls through to the cash-item look, so a new tab
// gets that one unless a case is added.
TabLook LookOf(int32_t tab) {
    if (tab == 0)
        return {"DragonUnit_ShopCatalog", "DisableUnit_ShopCatalog", "InfoUnit_ShopCatalog", false, false};
    if (tab == 1)
        return {"Unit_ShopCatalog", "DisableUnit_ShopCatalog", "InfoUnit_ShopCatalog", false, false};
    if (tab >= 2 && tab <= 4)
        return {"ShortUnit_ShopCatalog", "ShortDisableUnit_ShopCatalog", "ShortInfoUnit_ShopCatalog", true,
                false};
    return {"CashItemUnit_ShopCatalog", "DisableUnit_ShopCatalog", "CashInfoUnit_ShopCatalog", false, true};
}

// Shifts a widget relative to where it stands now, so a second call adds to the first. The fill
// functions rely on starting from a card freshly made from its template.
void MoveBy(UIElement* widget, int32_t dx, int32_t dy) {
    if (widget == nullptr) return;
    const UIPoint at = widget->GetPosition();
    widget->SetPosition(at.x + dx, at.y + dy);
}

// Tolerates a null widget because templates differ in the children they have.
void SetTextOf(UIElement* widget, const std::string& text) {
    if (widget != nullptr) widget->SetText(text);
}

// A texture by name; a miss loads the sprite texture set of the name's folder and asks again.
RC_TEXTURE* FindTexture(const std::string& name) { return ShopPicture::Find(name); }

// Yields null for a missing child as well as for a child of another class, so callers can pass
// GetChild's result straight in and test once.
UIPanelImage* ImageOf(UIElement* widget) { return dynamic_cast<UIPanelImage*>(widget); }
UISpriteBox* SpriteOf(UIElement* widget) { return dynamic_cast<UISpriteBox*>(widget); }

// Picture name for a row's mark_type. Values outside 1 to 4 have no badge picture, and FillBadge
// hides the mark when it gets no texture.
const char* BadgeImage(int32_t markType) {
    switch (markType) {
        case 1:
            return "2_shop\\shop_event.png";
        case 2:
            return "2_shop\\shop_new.png";
        case 3:
            return "2_shop\\shop_sale.png";
        case 4:
            return "2_shop\\shop_hot.png";
        default:
            return "";
    }
}

// Places a picture at the unit's centre, shifted by the offsets.
void CentreImage(UIPanelImage* image, const RC_TEXTURE* texture, const UIElement& unit, int32_t dx,
                 int32_t dy) {
    // The texture goes on first because the size read next is used for centring. With a unit 200
    // wide, an image 80 wide and dx 5, x becomes 100 - 40 + 5 = 65.
    image->SetTexture(texture, false, false, true);
    const UISize size = image->GetSize();
    image->SetPosition(unit.GetSize().width / 2 - size.width / 2 + dx,
                       unit.GetSize().height / 2 - size.height / 2 + dy);
}

// Fills the picture of a usable item whose shop row names neither sprite nor image. The item's own
// sprite is preferred over its image, and the widget of the kind not used is hidden.
void FillUsableItemPicture(UIPanel& unit, const ShopMasterRecord& row) {
    const DataManager* data = GetDataManager();
    const auto item = data->usableItems.find(row.object_id);
    const auto display = data->shopItems.find(row.object_id);
    // This scale is a percentage and applies to the sprite branch only; without a display row it
    // is 100, which means unscaled. The image branch further down uses the item's own scale, which
    // is a factor.
    const int32_t scale = display != data->shopItems.end() ? display->second.scale : 100;
    const int32_t offsetX = display != data->shopItems.end() ? display->second.offset_x : 0;
    const int32_t offsetY = display != data->shopItems.end() ? display->second.offset_y : 0;
    // Both names stay empty when the item is unknown. A non-empty sprite or image therefore proves
    // that the item was found, which is what makes the later reads through item->second valid.
    const std::string sprite = item != data->usableItems.end() ? item->second.sprite : std::string();
    const std::string image = item != data->usableItems.end() ? item->second.image : std::string();
    UIElement* picture = unit.GetChild("unit_image");
    UIElement* dragon = unit.GetChild("unit_dragon");
    if (!sprite.empty()) {
        ShowOrHideIfPresent(picture, false);
        if (UISpriteBox* box = SpriteOf(dragon)) {
            box->GetSprite().SetSpriteSet("effect_general");
            box->GetSprite().SetMotion(sprite);
            // A scale of 150 draws at 1.5, and the default of 100 at 1.0.
            box->spriteScale = static_cast<float>(scale) / 100.0f;
            // The sprite is moved by the item's own offset_y; the display row's offsets serve the
            // image branch.
            MoveBy(box, 0, item->second.offset_y);
        }
        return;
    }
    ShowOrHideIfPresent(dragon, false);
    UIPanelImage* target = ImageOf(picture);
    const RC_TEXTURE* texture = image.empty() ? nullptr : FindTexture(image + ".png");
    if (target != nullptr && texture != nullptr) {
        target->SetTexture(texture, false, false, true);
        // Turns the factor into whole percent for integer arithmetic: a scale of 0.5 gives 50, and
        // a texture 80 wide becomes 80 * 50 / 100 = 40.
        const int32_t s = static_cast<int32_t>(item->second.scale * 100.0f);
        const UISize size = target->GetSize();
        target->SetSize(size.width * s / 100, size.height * s / 100);
        // Read again after resizing, since centring on the unscaled size would leave the picture
        // off centre.
        const UISize scaled = target->GetSize();
        target->SetPosition(unit.GetSize().width / 2 - scaled.width / 2 + offsetX,
                            unit.GetSize().height / 2 - scaled.height / 2);
    }
    // The vertical offset comes last because SetPosition above would overwrite it. It also applies
    // when no texture was set, moving the picture from its template position.
    MoveBy(picture, 0, offsetY);
}

// Chooses the source of a card's picture by priority: store rows first, then the row's sprite, its
// image, the usable item's own art, and finally a class box drawn from object_id. Dragon offers do
// not come here; MakeUnit sends them to FillDragonPicture.
void FillPicture(UIPanel& unit, const ShopMasterRecord& row) {
    UIElement* picture = unit.GetChild("unit_image");
    UIElement* dragon = unit.GetChild("unit_dragon");
    UIElement* classBox = unit.GetChild("unit_classid");
    if (HasTag(row.string_id, "/cash_shop/")) {
        ShowOrHideIfPresent(dragon, false);
        // A store row that names a sprite keeps the template's picture and class box untouched;
        // its dragon box is already hidden.
        if (!row.sprite.empty()) return;
        ShowOrHideIfPresent(classBox, false);
        if (row.image.empty()) return;
        const RC_TEXTURE* texture = FindTexture(row.image + ".png");
        // A texture that cannot be found leaves the template's picture in place.
        if (UIPanelImage* image = ImageOf(picture); image && texture) CentreImage(image, texture, unit, 0, 0);
    } else if (!row.sprite.empty()) {
        if (UISpriteBox* box = SpriteOf(dragon)) {
            box->GetSprite().SetSpriteSet(row.sprite);
            box->GetSprite().SetMotion("stand_00");
        }
    } else if (!row.image.empty()) {
        ShowOrHideIfPresent(dragon, false);
        ShowOrHideIfPresent(classBox, false);
        const RC_TEXTURE* texture = FindTexture(row.image + ".png");
        if (UIPanelImage* image = ImageOf(picture); image && texture) {
            CentreImage(image, texture, unit, row.offset_x, row.offset_y);
        }
    } else if (row.object_kind == OBJECT_KIND_USABLE_ITEM) {
        FillUsableItemPicture(unit, row);
    } else {
        ShowOrHideIfPresent(picture, false);
        ShowOrHideIfPresent(dragon, false);
        // No art is named for this row, so the class box draws the object itself from its id.
        if (auto* box = dynamic_cast<UIItemBox*>(classBox)) box->SetClassId(row.object_id, 1.0f);
    }
}

// Draws a dragon offer from its race, age and costume instead of a named picture, then fills the
// buff row.
void FillDragonPicture(UIPanel& unit, const ShopMasterRecord& row) {
    // Removing the child hands over its ownership, and it is destroyed when this function returns.
    // Nothing after this may look for unit_classid on the card.
    std::unique_ptr<UIElement> classBox = unit.RemoveChild("unit_classid");
    ShowOrHideIfPresent(unit.GetChild("unit_image"), false);
    if (UISpriteBox* box = SpriteOf(unit.GetChild("unit_dragon"))) {
        if (row.dragon.hatchling) {
            // 1.2 times the card's own drawing scale, so a hatchling stays larger than at scale 1
            // when the template enlarges the card's dragons.
            box->spriteScale *= 1.2f;
            // The sideways nudge is for hatchlings only; the row's own vertical offset below
            // applies to both ages.
            MoveBy(box, 10, 0);
        }
        const std::string set = GetDragonSpriteSet(row.dragon.race, row.dragon.hatchling);
        // The costume is copied whole into twelve zeroed slots, so it must not hold more than
        // twelve parts; a shorter one leaves the remaining slots at 0.
        std::array<int, 12> parts{};
        std::copy(row.dragon.costume.begin(), row.dragon.costume.end(), parts.begin());
        box->GetSprite().SetParts(parts, set);
        box->GetSprite().SetMotion("stand_00");
        MoveBy(box, 0, row.offset_y);
    }
    shop_units::FillDragonBuffRow(unit, row.mating_buff, row.currency_type == CURRENCY_CASH);
}

// Shows what a building yields and how often, or hides the four harvest widgets together. A
// template without harvest_icon is taken to have no harvest line and is left alone.
void FillHarvest(UIPanel& unit, const ShopMasterRecord& row) {
    UIElement* icon = unit.GetChild("harvest_icon");
    if (icon == nullptr) return;
    UIElement* ruby = unit.GetChild("harvest_icon_ruby");
    UIElement* time = unit.GetChild("harvest_time");
    UIElement* amount = unit.GetChild("harvest_amount");
    const auto& harvests = GetDataManager()->harvests;
    // The object_id of a usable item refers to the usable-item table, so it is not looked up among
    // the harvests, where an equal number would mean something else.
    const auto harvest =
        row.object_kind != OBJECT_KIND_USABLE_ITEM ? harvests.find(row.object_id) : harvests.end();
    // The test for end() must stay first, as the other conditions read the harvest entry.
    if (harvest == harvests.end() || !shop_units::HarvestIsCollected(harvest->second.cooltime) ||
        (harvest->second.max_gold < 1 && harvest->second.max_cash < 1)) {
        for (UIElement* widget : {time, icon, ruby, amount}) ShowOrHideIfPresent(widget, false);
        return;
    }
    ShowOrHideIfPresent(time, true);
    ShowOrHideIfPresent(amount, true);
    SetTextOf(time, shop_units::HarvestTimeText(harvest->second.cooltime));
    // Gold wins when a harvest has both: max_gold 50 with max_cash 3 shows 50 beside the gold
    // icon, and the ruby amount is not shown.
    const bool gold = harvest->second.max_gold >= 1;
    SetTextOf(amount, std::to_string(gold ? harvest->second.max_gold : harvest->second.max_cash));
    // The amount reads on from its period: a short one leaves no wide gap before it.
    if (time != nullptr && amount != nullptr) {
        constexpr int32_t kWordGap = 6;
        // Measured after the time text is set, since its width decides the place. With the time at
        // x 100 and 40 wide, the amount may start at 146; it is moved left to there, but not right
        // if it already stands closer.
        const int32_t after = time->GetPosition().x + time->GetTextWidth() + kWordGap;
        if (after < amount->GetPosition().x) amount->SetPosition(after, amount->GetPosition().y);
    }
    ShowOrHideIfPresent(icon, gold);
    ShowOrHideIfPresent(ruby, !gold);
}

// Shows the price GameStateManager gives for the row, the same source the purchase checks compare
// with the purse. Currencies other than cash get the gold icon.
void ShowPrice(UIPanel& unit, const ShopMasterRecord& row) {
    UIElement* price = unit.GetChild("unit_price");
    if (price == nullptr) return;
    price->SetText(
        FormatNumberWithCommas(GameStateManager::Get().GetShopItemPrice(row.shop_id), kNumberPlain));
    ShowOrHideIfPresent(unit.GetChild("price_icon_cash"), row.currency_type == CURRENCY_CASH);
    ShowOrHideIfPresent(unit.GetChild("price_icon_gold"), row.currency_type != CURRENCY_CASH);
}

// The tab's lock overlay with the level the row requires on its plate.
std::unique_ptr<UIElement> MakeLockOverlay(const char* lockTemplate, int32_t level) {
    // Returns null when the template cannot be made; callers then go on without an overlay.
    std::unique_ptr<UIElement> lock = SceneManager::Get().CreateUIElement(kGroup, lockTemplate);
    if (lock)
        SetTextOf(SceneManager::FindChildByName(lock.get(), "req_level", true),
                  "-  " + std::to_string(level));
    return lock;
}

// Price, store-product amount and the lock overlay; returns the overlay when the row is locked.
std::unique_ptr<UIElement> FillPriceAndLock(UIPanel& unit, const ShopMasterRecord& row,
                                            const char* lockTemplate) {
    // Store rows and gold packs return before the level test, so they get no lock overlay here
    // even if they carry a required level.
    const DataManager* data = GetDataManager();
    if (HasTag(row.string_id, "/cash_shop/")) {
        ShowOrHideIfPresent(unit.GetChild("price_icon_gold"), false);
        ShowOrHideIfPresent(unit.GetChild("price_icon_cash"), false);
        const auto billing = data->billingItems.find(row.shop_id);
        // Without a billing entry the card still appears, with a blank price and a given amount of
        // 0.
        const bool known = billing != data->billingItems.end();
        UIElement* price = unit.GetChild("unit_price");
        SetTextOf(price, known ? billing->second.ios_price_name : std::string());
        MoveBy(price, -15, 0);
        UIElement* given = unit.GetChild("cash_given");
        ShowOrHideIfPresent(given, true);
        SetTextOf(given, "%+" + std::to_string(known ? billing->second.currency_amount : 0));
        return nullptr;
    }
    if (HasTag(row.string_id, "/cash_item/gold/")) {
        const auto item = data->usableItems.find(row.object_id);
        UIElement* given = unit.GetChild("gold_given");
        ShowOrHideIfPresent(given, true);
        SetTextOf(given, "^+" + (item != data->usableItems.end() ? item->second.stats : std::string()));
        ShowPrice(unit, row);
        return nullptr;
    }
    std::unique_ptr<UIElement> lock;
    // With no town loaded the level cannot be compared, so the card is shown unlocked.
    const TownObject* town = GameStateManager::Get().GetMyTown();
    if (town != nullptr && shop_catalog::LockedByTownLevel(row, town->level))
        lock = MakeLockOverlay(lockTemplate, row.required_town_level);
    ShowPrice(unit, row);
    return lock;
}

void FillBadge(UIPanel& unit, const ShopMasterRecord& row) {
    UIElement* mark = unit.GetChild("mark_type");
    if (mark == nullptr) return;
    const RC_TEXTURE* texture = FindTexture(BadgeImage(row.mark_type));
    UIPanelImage* image = ImageOf(mark);
    // Hiding covers rows without a badge as well as a texture that cannot be found.
    if (texture == nullptr || image == nullptr) {
        mark->Hide();
        return;
    }
    image->SetTexture(texture, false, false, true);
    image->Show();
}

}  // namespace

// The tall information stood over the card above a short card too, and past a narrow card's edge.
const char* SceneShopCatalog::InfoTemplate(int32_t tab) { return LookOf(tab).info; }

// Builds a whole lock overlay, takes its req_plate out and lets the rest be destroyed on return.
// ToggleInfo puts the plate on a locked card's information. Null when the template or the plate is
// absent.
std::unique_ptr<UIElement> SceneShopCatalog::LockPlate(int32_t tab, int32_t level) {
    std::unique_ptr<UIElement> lock = MakeLockOverlay(LookOf(tab).lock, level);
    auto* overlay = dynamic_cast<UIPanel*>(lock.get());
    return overlay != nullptr ? overlay->RemoveChild("req_plate") : nullptr;
}

// Shop ids of the tab's rows that may be offered now, in display order. Rows locked by town level
// stay in, as they are shown under a lock; rows at their purchase limit stay in too and are
// skipped by BuildCatalogTab.
std::vector<int32_t> SceneShopCatalog::ListedRows(int32_t tab) const {
    struct Entry {
        int32_t sort;
        int32_t shopId;
    };
    std::vector<Entry> entries;
    // Read once so that the whole list is judged at the same moment.
    const int64_t now = GetServerTimeSeconds();
    const TownObject* town = GameStateManager::Get().GetMyTown();
    const int32_t goldSlots = town != nullptr ? town->goldDragonSlotCount : 0;
    const int32_t goldSlotCap = GameStateManager::Get().constants.MAX_DRAGON_SLOT_TYPE_GOLD_CNT;
    for (const auto& [id, row] : GetDataManager()->shopItems) {
        if (row.category != tab || !row.visible || !IsAppVersionAtLeast(row.version)) continue;
        const int64_t start = ParseDateTime(row.start_date);
        const int64_t end = ParseDateTime(row.end_date);
        // A date of -1 leaves that side open, and both ends are inclusive: a row ending at 1000 is
        // still listed at 1000 and gone at 1001.
        if ((start != -1 && now < start) || (end != -1 && now > end)) continue;
        // Gold dragon slots disappear once the cap is reached, while TryPurchase refuses the same
        // case with a notice for a list built earlier.
        if (HasTag(row.string_id, "/gold_dragon_slot/") && goldSlots >= goldSlotCap) continue;
        entries.push_back({row.sort, id});
    }
    // Stable: the table is walked in ascending shop id, so equal sort keys keep that order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.sort < b.sort; });
    std::vector<int32_t> ids;
    ids.reserve(entries.size());
    for (const Entry& entry : entries) ids.push_back(entry.shopId);
    return ids;
}

// Makes one filled card. A locked row also yields an overlay through `lock`, which the caller must
// place over the card and add itself. Null means the template was missing or is not a panel, and
// `lock` is then untouched.
std::unique_ptr<UIElement> SceneShopCatalog::MakeUnit(int32_t tab, const ShopMasterRecord& row,
                                                      std::unique_ptr<UIElement>& lock) {
    const TabLook look = LookOf(tab);
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kGroup, look.unit);
    auto* unit = dynamic_cast<UIPanel*>(made.get());
    if (unit == nullptr) return nullptr;
    unit->SetRender(true);
    if (UIElement* shine = unit->GetChild("shine_back")) ShowOrHideIfPresent(shine, look.shine);
    // Both amounts are hidden before FillPriceAndLock runs, which shows again the one that suits
    // the row. Moved after it, this would blank the amounts of store rows and gold packs.
    if (unit->GetChild("cash_given") != nullptr) {
        ShowOrHideIfPresent(unit->GetChild("cash_given"), false);
        ShowOrHideIfPresent(unit->GetChild("gold_given"), false);
    }
    if (row.object_kind == ShopMasterRecord::kDragonOffer) {
        FillDragonPicture(*unit, row);
    } else {
        FillPicture(*unit, row);
    }
    SetTextOf(unit->GetChild("unit_name"), row.script);
    FillHarvest(*unit, row);
    lock = FillPriceAndLock(*unit, row, look.lock);
    const std::string id = std::to_string(row.shop_id);
    // The "_d" suffix marks a locked card. ToggleInfo looks for the plain name first and then for
    // the suffixed one, so both places must agree on the format.
    unit->SetName("Slot_ShopCatalog_" + id + (lock ? "_d" : ""));
    unit->SetTag("Unit_ShopCatalog");
    // Found by its template name, so this must precede the renaming; the pointer is kept for the
    // caption below. The id in the new name is what MsgProc reads back: a tap on
    // "BuyButton_ShopCatalog_42" becomes BuyTap(42).
    UIElement* buy = unit->GetChild("BuyButton_ShopCatalog");
    if (buy != nullptr) {
        buy->SetTag("BuyButton_ShopCatalog");
        buy->SetName("BuyButton_ShopCatalog_" + id);
        // The lock overlay lets touches through to the card's "?", so the buy button under the
        // requirement's plate takes none itself.
        if (lock) buy->SetTouchable(false);
    }
    // Every card that shows a "?" names its row, so the tap opens that row's information: a card
    // of the two-row tabs left with the template's bare name answered nothing.
    if (UIElement* info = unit->GetChild("InfoButton_ShopCatalog")) {
        info->SetTag("InfoButton_ShopCatalog");
        info->SetName("InfoButton_ShopCatalog_" + id);
        // Dragon offers have no information overlay to open from the card, so their "?" is hidden.
        ShowOrHideIfPresent(info, row.object_kind != ShopMasterRecord::kDragonOffer);
    }
    FillBadge(*unit, row);
    std::string background;
    // A treasure box gets a different caption on its buy button, since BuyTap may open its
    // contents list instead of buying at once.
    if (IsTreasureBoxGroupItem(row.shop_id, background) && buy != nullptr) {
        SetTextOf(SceneManager::FindChildByName(buy, "NewText_ShopCatalog_0", true),
                  ::GetText("SceneShopCatalog.0012"));
    }
    return made;
}

// Rebuilds a tab's list from nothing: retires the old panel, lays out the cards that may be sold,
// then restores the scroll or moves to a requested kind of item. An index outside the tabs is
// ignored.
void SceneShopCatalog::BuildCatalogTab(int32_t tab) {
    if (tab < 0 || tab >= kTabCount) return;
    dayStamps[tab] = TodayNumber();
    if (tabs_[tab].panel != nullptr) {
        // The old list may hold the button whose tap led here: it is freed after this pass.
        std::unique_ptr<UIElement> old = DetachChild(tabs_[tab].panel);
        // Cleared before the new panel is made, so a failure below leaves the tab without a panel
        // rather than pointing at the retired one.
        tabs_[tab].panel = nullptr;
        Retire(std::move(old));
    }
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kGroup, "ScrollPanel_ShopCatalog");
    auto* panel = dynamic_cast<UIScrollablePanel*>(made.get());
    if (panel == nullptr) return;
    panel->SetContentBounds(0, 0, 0, 0);
    panel->SetName("ScrollPanel_ShopCatalog_" + std::to_string(tab));
    const std::vector<int32_t> ordered = ListedRows(tab);
    const TabLook look = LookOf(tab);
    const auto& shop = GetDataManager()->shopItems;
    int32_t index = 0;
    for (int32_t id : ordered) {
        // Rows at their limit are passed over without advancing the index, so the following cards
        // close the gap.
        if (id < 1 || IsLimitReached(id)) continue;
        std::unique_ptr<UIElement> lock;
        // at() cannot miss here, because the ids were just taken from this same table.
        std::unique_ptr<UIElement> unit = MakeUnit(tab, shop.at(id), lock);
        if (!unit) continue;
        // Short cards fill downwards, then across: indexes 0, 1, 2 go to column 0 top, column 0
        // bottom, column 1 top. With cards 200 wide, index 2 lands at x 1 * 200 + 12 = 212, y 0.
        const int32_t column = look.shortUnits ? index / 2 : index;
        const int32_t y = look.shortUnits ? kShortRowHeight * (index % 2) : 0;
        const auto x = static_cast<int32_t>(static_cast<float>(column) * unit->GetWidth() + kUnitMargin);
        unit->SetPosition(x, y);
        panel->AddChild(std::move(unit), true);
        // The overlay is a sibling of the card in the panel, not its child, so it needs the same
        // position given separately. It is added after the card it covers.
        if (lock) {
            lock->SetPosition(x, y);
            panel->AddChild(std::move(lock), true);
        }
        ++index;
    }
    panel->Load();
    panel->SetScrollOffset(0, 0);
    // The raw pointer stays valid when ownership moves to the scene on the next line, since the
    // object itself does not move.
    tabs_[tab].panel = panel;
    AddChild(std::move(made), false);
    // HandlePopupCommand sets the word before selecting a tab. It is used for one build and then
    // cleared; left set, it would override the saved scroll at each later rebuild.
    if (!pathWord.empty()) {
        FocusOnPathWord(tab, ordered);
        pathWord.clear();
    } else {
        panel->SetScrollOffset(savedScroll[tab], panel->GetScrollOffset().y);
    }
}

// Judged by server time, like the sale dates, so the device's clock does not decide whether a row
// is sold out.
bool SceneShopCatalog::IsLimitReached(int32_t shopId) const {
    return limits.IsLimitReached(shopId, GetServerTimeSeconds());
}

// Records a purchase of a limited row and brings the list up to date when that row becomes sold
// out or available again.
void SceneShopCatalog::RefreshLimitedItem(int32_t shopId) {
    // A purchase always counts (a first entry when none lies within the day); only a change of the
    // row's sold-out state rebuilds.
    if (!limits.CountPurchase(shopId, GetServerTimeSeconds())) return;
    // While the shop is on screen the current tab is rebuilt at once, which drops a row now at its
    // limit; otherwise the flag records that a rebuild is due.
    if (IsShown()) {
        BuildCatalogTab(startTab);
    } else {
        rebuildFlag = true;
    }
}
