/*
 * Fills one item box so that it shows a single reward. The kind decides which widget carries the
 * picture: amounts and master pictures use the icon, field objects and NPCs the object box. It
 * also decides where the number goes, since an amount has its own text and other rewards a count
 * badge. Each call sets both the shown and the hidden widgets, so a box can be filled again for
 * another reward.
 */
#include "Scene/GameScene/Shop/RewardItemList.h"

#include <string>

#include "App/StringUtil.h"
#include "Graphics/TextureManager.h"
#include "State/MasterRows.h"
#include "UI/UIItemBox.h"
#include "UI/UIPanelImage.h"

namespace {

// Icons of the currencies by id (gold, cash, energy, heart).
constexpr const char* kCurrencyIcons[] = {"2_icon\\item_07.png", "2_icon\\item_06.png", "2_icon\\item_05.png",
                                          "2_icon\\item_03.png"};
constexpr const char* kTownXpIcon = "2_icon\\item_08.png";
constexpr const char* kDragonXpIcon = "2_icon\\item_02.png";

void ShowChildIf(UIPanel& box, const char* name, bool show) {
    if (UIElement* child = box.GetChild(name)) child->SetRender(show);
}

// The fixed icon of an amount kind; empty for the kinds that are not amounts.
std::string AmountIcon(int32_t kind, int32_t id) {
    if (kind == RewardItemList::kTownXp) return kTownXpIcon;
    if (kind == RewardItemList::kDragonXp) return kDragonXpIcon;
    // Only currencies look at the id: 0 to 3 pick an icon, while 4 or -1 falls through to empty
    // and is then not treated as an amount.
    if (kind == RewardItemList::kCurrency && id >= 0 && id < static_cast<int32_t>(std::size(kCurrencyIcons)))
        return kCurrencyIcons[id];
    return {};
}

// An unknown id, or a kind without a master picture, gives an empty name.
std::string MasterPicture(int32_t kind, int32_t id) {
    if (kind == RewardItemList::kDragonBall) {
        const DragonBallMasterRecord* row = FindMasterRow(&DataManager::dragonBalls, id);
        return row ? row->image : std::string();
    }
    if (kind == RewardItemList::kCollectionItem) {
        const CollectionItemMasterRecord* row = FindMasterRow(&DataManager::collectionItems, id);
        return row ? row->image : std::string();
    }
    return {};
}

}  // namespace

RewardItemList& RewardItemList::Get() {
    static RewardItemList instance;
    return instance;
}

void RewardItemList::SetItemBoxImage(UIPanel* box, int32_t kind, int32_t id, int32_t count, bool hideCount,
                                     bool /*unused*/, bool hideNewMark,
                                     const std::array<int32_t, 12>* /*parts*/, int32_t /*race*/,
                                     int32_t /*level*/, float scale) const {
    if (box == nullptr) return;
    ShowChildIf(*box, "img_shadow", false);
    ShowChildIf(*box, "img_gold", false);
    ShowChildIf(*box, "NewImage_item", !hideNewMark);

    const std::string amountIcon = AmountIcon(kind, id);
    // A fixed icon is what marks the reward as an amount, so the text and badge below follow from
    // it.
    const bool amount = !amountIcon.empty();
    auto* icon = dynamic_cast<UIPanelImage*>(box->GetChild("img_item"));
    auto* objectBox = dynamic_cast<UIItemBox*>(box->GetChild("ibox_item"));
    const bool fieldObject = kind == kFieldObject || kind == kNpc;
    // SetClassId runs only for field objects and NPCs, and the object box shows only if that call
    // succeeds.
    if (objectBox != nullptr) objectBox->SetRender(fieldObject && objectBox->SetClassId(id, scale));
    if (icon != nullptr) {
        const std::string picture = amount ? amountIcon : MasterPicture(kind, id);
        if (!picture.empty()) TextureManager::GetSpriteTexture(picture);
        icon->SetImageName(picture);
        // Other kinds keep the icon widget on even when no picture was found for them.
        icon->SetRender(!fieldObject);
    }
    if (UIElement* currency = box->GetChild("txt_currency")) {
        currency->SetText(amount ? FormatNumberWithCommas(count, -1) : std::string());
        currency->SetRender(amount);
    }
    // A count of 1 has no badge and 2 shows "2"; an amount never has one, because its number is
    // already in the currency text.
    const bool badge = !hideCount && !amount && count > 1;
    ShowChildIf(*box, "img_count_bg", badge);
    if (UIElement* text = box->GetChild("txt_count")) {
        text->SetText(badge ? std::to_string(count) : std::string());
        text->SetRender(badge);
    }
}
