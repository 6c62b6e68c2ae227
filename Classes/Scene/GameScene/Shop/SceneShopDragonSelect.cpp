/*
 * Runs a chooser that pages through the town's dragons and spends a shop row or a held item on the
 * one shown. OnInit depends on the opener name and ids being set first, because they decide which
 * row is read, which buttons remain and which dragons qualify. The candidates are kept as dragon
 * numbers with an index into them, and every page draw, purchase and preview looks the dragon up
 * again through that pair. Taps arrive in MsgProc and lead to paging, confirming or the preview.
 * The preview runs in two motions, with OnAnimationEnd carrying it from one to the next.
 */
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"

#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/Shop/ShopCatalogWidgets.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

namespace dragon_select {
constexpr const char* kPanel = "Background_ShopDragonSelect";
constexpr const char* kBuyButton = "BuyButton_ShopDragonSelect";
constexpr const char* kBuyHatchlingButton = "BuyForceHatchling_ShopDragonSelect";
constexpr const char* kUseButton = "UseButton_ShopDragonSelect";
constexpr const char* kThumbnail = "Thumbnail_ShopDragonSelect";
constexpr const char* kForceHatchling = "force_hatchling";
constexpr const char* kRename = "change_dragon_name";

std::string SelectText(int index) { return GetText("SceneShopDragonSelect", index); }

// Accepts a null widget, so the result of a child lookup can be passed straight in and a layout
// without that child simply shows no text.
void SelectShowText(UIElement* widget, const std::string& text) {
    if (widget != nullptr) widget->SetText(text);
}
}  // namespace dragon_select

SceneShopDragonSelect& SceneShopDragonSelect::Get() { return KeptScene<SceneShopDragonSelect>::Get(); }

void SceneShopDragonSelect::Register() { KeptScene<SceneShopDragonSelect>::Register(kName); }

SceneShopDragonSelect::SceneShopDragonSelect() : Scene(kName) {
    KeptScene<SceneShopDragonSelect>::Keep(this);
}

SceneShopDragonSelect::~SceneShopDragonSelect() { KeptScene<SceneShopDragonSelect>::Forget(this); }

// Call this before the scene initialises: OnInit reads the opener to decide which of the two ids
// it keeps.
void SceneShopDragonSelect::SetOpener(const std::string& opener, int32_t shop, int32_t usableItem) {
    openerName = opener;
    shopId = shop;
    usableItemId = usableItem;
}

const ShopMasterRecord* SceneShopDragonSelect::ShopRow() const {
    return FindMasterRow(&DataManager::shopItems, shopId);
}

// An item without a row gives an empty string, which equals neither effect name, so it counts as
// neither a hatchling item nor a rename item.
std::string SceneShopDragonSelect::ItemEffect() const {
    const UsableItemMasterRecord* row = FindMasterRow(&DataManager::usableItems, usableItemId);
    return row != nullptr ? row->effect_type_string : std::string();
}

bool SceneShopDragonSelect::ShopRowTagged(const char* tag) const {
    const ShopMasterRecord* row = ShopRow();
    return row != nullptr && shop_catalog::HasTag(row->string_id, tag);
}

// The same property is stored in two ways: a shop row carries it as a slash-delimited tag in
// string_id, a held item as the bare word in its effect string.
bool SceneShopDragonSelect::KeepsHatchlings() const {
    return FromShop() ? ShopRowTagged("/force_hatchling/") : ItemEffect() == dragon_select::kForceHatchling;
}

// Resolves the number on each call instead of holding a pointer between calls, so callers must
// handle null even after a page has been drawn.
DragonData* SceneShopDragonSelect::ShownDragon() const {
    const TownObject* town = GameStateManager::Get().GetMyTown();
    if (town == nullptr || index_ < 0 || static_cast<size_t>(index_) >= candidates_.size()) return nullptr;
    return town->GetDragonData(candidates_[static_cast<size_t>(index_)]);
}

void SceneShopDragonSelect::OnInit() {
    candidates_.clear();
    // Clears the id that does not belong to this opener, so a value left in it cannot match a row.
    // With shopId at -1, the shop tag tests below come out false for a held item.
    if (FromShop()) {
        usableItemId = -1;
    } else {
        shopId = -1;
    }
    showCurrentForm_ = true;
    previewRunning_ = false;
    BuildUI();
}

// With no town the list stays empty, and BuildUI then shows the no-dragon box. Dragons already
// forced to stay hatchlings are left out only when this item would do the same to them.
void SceneShopDragonSelect::BuildCandidates() {
    candidates_.clear();
    const TownObject* town = GameStateManager::Get().GetMyTown();
    if (town == nullptr) return;
    const bool keepsHatchlings = KeepsHatchlings();
    // The town's dragon table is ordered by dragon number.
    for (const auto& [number, dragon] : town->dragons) {
        if (dragon == nullptr || (keepsHatchlings && dragon->forcedHatchling)) continue;
        candidates_.push_back(number);
    }
}

void SceneShopDragonSelect::BuildUI() {
    using namespace dragon_select;
    using dragon_screens::ChildNamed;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate("ShopDragonSelect", this);
    UIElement* buy = ChildNamed(this, kBuyButton);
    UIElement* buyHatchling = ChildNamed(this, kBuyHatchlingButton);
    UIElement* use = ChildNamed(this, kUseButton);
    if (FromShop()) {
        if (const ShopMasterRecord* row = ShopRow()) {
            const std::string price = std::to_string(row->currency_amount);
            // Both buy buttons get the name and price here, because which of them stays visible is
            // settled further down.
            for (UIElement* button : {buy, buyHatchling}) {
                SelectShowText(ChildNamed(button, "item_name"), row->script);
                SelectShowText(ChildNamed(button, "price"), price);
            }
            ShowOrHideIfPresent(ChildNamed(buy, "icon_cash"), row->currency_type == CURRENCY_CASH);
            ShowOrHideIfPresent(ChildNamed(buy, "icon_gold"), row->currency_type == CURRENCY_GOLD);
        }
        ShowOrHideIfPresent(use, false);
    } else {
        const UsableItemMasterRecord* item = FindMasterRow(&DataManager::usableItems, usableItemId);
        SelectShowText(ChildNamed(use, "item_name"), item != nullptr ? item->name : std::string());
        ShowOrHideIfPresent(buy, false);
    }
    index_ = 0;
    BuildCandidates();
    // Remembers the layout position before the first page is drawn. ShowDragonPage adds its
    // offsets to this base; adding them to the current position would make the sprite drift with
    // every page.
    if (UIElement* sprite = ChildNamed(this, "dragon_sprite")) {
        spriteBaseX_ = sprite->GetPosition().x;
        spriteBaseY_ = sprite->GetPosition().y;
    }
    // The box's button sends kNoDragonCommand back to this scene, where OnPopupResult closes it.
    // Until then Page and Confirm do nothing, since there is no candidate.
    if (candidates_.empty()) {
        manager.ShowBox({.message = SelectText(0),
                         .buttons = {{.text = SelectText(1), .target = kName, .command = kNoDragonCommand}}});
    } else {
        ShowDragonPage();
    }
    if (ShopRowTagged("/force_hatchling/")) {
        // This comes after ShowDragonPage, so text 2 replaces the thumbnail text set there and
        // stays until the next page draw.
        SelectShowText(ChildNamed(ChildNamed(this, kThumbnail), "thumbnail"), SelectText(2));
        ShowOrHideIfPresent(buy, false);
        ShowOrHideIfPresent(buyHatchling, true);
    } else {
        ShowOrHideIfPresent(buy, true);
        ShowOrHideIfPresent(buyHatchling, false);
        ShowOrHideIfPresent(ChildNamed(this, kThumbnail), false);
        // The buy button was just shown whatever the opener, so for a held item it has to be
        // hidden again here, leaving the use button. From the shop it is the use button that goes.
        ShowOrHideIfPresent(FromShop() ? use : buy, false);
    }
    SelectShowText(ChildNamed(this, "showing_hatchling"), SelectText(3));
    ShowOrHideIfPresent(ChildNamed(this, "shine_effect"), false);
}

void SceneShopDragonSelect::ShowDragonPage() {
    using namespace dragon_select;
    using dragon_screens::ChildNamed;
    const UIElement* panel = GetChild(kPanel);
    if (const DragonData* dragon = ShownDragon()) {
        // The index counts from 0 and the title from 1: index 0 of 3 candidates reads "( 1 / 3 )"
        // after the name.
        SelectShowText(ChildNamed(panel, "title"), dragon->name + " ( " + std::to_string(index_ + 1) + " / " +
                                                       std::to_string(candidates_.size()) + " )");
        // A dragon that is a hatchling now is drawn as one in either mode; the flag only changes
        // the picture of a grown dragon.
        const bool hatchling = showCurrentForm_ ? dragon->IsHatchling() : true;
        UIElement* sprite = ChildNamed(panel, "dragon_sprite");
        if (dragon_screens::ShowDragonSprite(sprite, *dragon, dragon->costume, hatchling, "stand_00")) {
            int32_t dx = 0;
            int32_t dy = 0;
            // The offsets depend on the form first and the race second, so a hatchling of any race
            // moves by (15, -10). From a base of (100, 200) it lands at (115, 190), a grown
            // western dragon at (125, 200).
            if (hatchling) {
                dx = 15;
                dy = -10;
            } else if (dragon->race == kWesternRace) {
                dx = 25;
            } else if (dragon->race == kEasternRace) {
                dx = -25;
                dy = 10;
            }
            sprite->SetPosition(spriteBaseX_ + dx, spriteBaseY_ + dy);
        }
    }
    // Text 6 is for rows without the hatchling tag; with it, 4 goes with the current form and 5
    // with the previewed hatchling.
    const int thumbnailText = !ShopRowTagged("/force_hatchling/") ? 6 : showCurrentForm_ ? 4 : 5;
    SelectShowText(ChildNamed(ChildNamed(this, kThumbnail), "thumbnail"), SelectText(thumbnailText));
    ShowOrHideIfPresent(ChildNamed(panel, "showing_hatchling"), !showCurrentForm_);
}

// Wraps at both ends. With 3 candidates, stepping left from 0 gives 3 - 1 = 2, and stepping right
// from 2 gives 0. Each step also returns to the current form, so a preview does not carry over to
// the next dragon.
void SceneShopDragonSelect::Page(int32_t step) {
    const auto count = static_cast<int32_t>(candidates_.size());
    if (count == 0) return;
    if (step < 0) {
        index_ = (index_ == 0 ? count : index_) - 1;
    } else {
        index_ = index_ == count - 1 ? 0 : index_ + 1;
    }
    showCurrentForm_ = true;
    ShowDragonPage();
}

void SceneShopDragonSelect::Confirm() {
    using namespace dragon_select;
    const DragonData* dragon = ShownDragon();
    if (dragon == nullptr) return;
    // One request at a time: "Loading" covers the screen, and a second tap reaching the scene
    // directly must not buy or use twice.
    const NetworkUnit& network = NetworkUnit::Get();
    if (network.IsUnanswered(ProtocolId::ShopBuyNUse) || network.IsUnanswered(ProtocolId::InvenUse)) return;
    const std::string number = std::to_string(dragon->number);
    const bool fromShop = FromShop();
    // The hatchling effect is tested first and rules out the rename, so a row tagged with both is
    // sent as a hatchling request.
    const bool forceHatchling =
        fromShop ? ShopRowTagged("/force_hatchling/") : ItemEffect() == kForceHatchling;
    const bool rename =
        !forceHatchling && (fromShop ? ShopRowTagged("/change_dragon_name/") : ItemEffect() == kRename);
    // A rename sends no request from here. The dragon and the id are stored before the naming
    // scene opens, and this scene stays open beneath the call.
    if (rename) {
        FeatureScreenHandoffs::Get().dragons.renameWithItem(fromShop ? shopId : usableItemId, dragon->number);
        SceneManager::Get().OpenScene("DragonNewName");
        return;
    }
    // Only the hatchling effect passes the dragon's number; for other effects the argument goes
    // out empty.
    const std::string a1 = forceHatchling ? number : std::string();
    const int queued = fromShop ? RequestShopBuyNUse(shopId, a1, "") : RequestInvenUse(usableItemId, a1, "");
    if (queued == 1) SceneManager::Get().OpenScene("Loading");
}

// Records the motion name last, once the sprite has been set up, because OnAnimationEnd uses that
// record to tell which half of the preview has finished. Looping is off so that the motion comes
// to an end.
void SceneShopDragonSelect::PlayShine(const char* motion) {
    auto* shine = dynamic_cast<UISpriteBox*>(dragon_screens::ChildNamed(this, "shine_effect"));
    if (shine == nullptr) return;
    shine->Show();
    Sprite& sprite = shine->GetSprite();
    sprite.SetSpriteSet("effect_general");
    sprite.SetLoop(false);
    sprite.SetMotion(motion);
    shine->Load();
    shineMotion_ = motion;
}

// Going to the hatchling form only flips the flag and starts the shine; the picture changes when
// the first motion ends. Going back redraws at once without a shine. For a row without the
// hatchling tag, a tap on the thumbnail closes the screen instead.
void SceneShopDragonSelect::TogglePreview() {
    if (!ShopRowTagged("/force_hatchling/")) {
        SceneManager::Get().CloseScene(kName);
        return;
    }
    const DragonData* dragon = ShownDragon();
    if (dragon == nullptr || dragon->IsHatchling() || previewRunning_) return;
    showCurrentForm_ = !showCurrentForm_;
    if (showCurrentForm_) {
        ShowDragonPage();
        return;
    }
    PlayShine("dragon_levelup01");
    previewRunning_ = true;
}

// Returns 0 only for a click on a name it does not know; other events and handled clicks return 1.
int32_t SceneShopDragonSelect::MsgProc(const std::string& name, int32_t event, UIElement*) {
    using namespace dragon_select;
    if (event != kEventClick) return 1;
    if (name == "LeftButton_ShopDragonSelect") {
        Page(-1);
    } else if (name == "RightButton_ShopDragonSelect") {
        Page(1);
    } else if (name == kBuyButton || name == kBuyHatchlingButton || name == kUseButton) {
        Confirm();
    } else if (name == kThumbnail) {
        TogglePreview();
    } else if (name == "CancelButton_ShopDragonSelect") {
        SceneManager::Get().CloseScene(kName);
    } else {
        return 0;
    }
    return 1;
}

void SceneShopDragonSelect::OnPopupResult(const std::string& command) {
    if (command == kNoDragonCommand) SceneManager::Get().CloseScene(kName);
}

bool SceneShopDragonSelect::OnAnimationEnd(Drawable* animated) {
    auto* shine = dynamic_cast<UISpriteBox*>(dragon_screens::ChildNamed(this, "shine_effect"));
    // Ends of other animations are ignored, so they cannot advance the preview.
    if (shine == nullptr || animated != &shine->GetSprite()) return true;
    // The shine's motion is the one this screen started last: a motion the set refused ends as
    // the one asked for, so the preview never waits on a name it cannot read back.
    const std::string ended = shineMotion_;
    // The first motion's end is the moment the form is swapped, and the second motion then plays
    // over the new picture. Only the end of the second clears previewRunning_, so thumbnail taps
    // in between are ignored.
    if (ended == "dragon_levelup01") {
        ShowDragonPage();
        PlayShine("dragon_levelup02");
    } else if (ended == "dragon_levelup02") {
        shineMotion_.clear();
        previewRunning_ = false;
    }
    return true;
}
