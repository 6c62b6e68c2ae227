#include "Scene/GameScene/Gifts/SceneRubyGiftList.h"

#include <algorithm>
#include <memory>

#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Gifts/GiftListScreen.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftMessage.h"
#include "State/MasterRows.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

namespace ruby_gift_list {
constexpr const char* kPanel = "ScrollPanel_RubyGiftList";
constexpr const char* kUnit = "Unit_RubyGiftList";

// A picture the texture manager holds under the name, with ".png" added.
RC_TEXTURE* KnownPicture(const std::string& name) { return TextureManager::GetTexture(name + ".png"); }

// Loads the picture's sprite set when the texture manager does not hold the picture yet.
void PreloadPicture(const std::string& name) {
    if (!name.empty() && KnownPicture(name) == nullptr) TextureManager::GetSpriteTexture(name + ".png");
}

void SetChildText(UIPanel& unit, const char* child, const std::string& text) {
    if (UIElement* widget = unit.GetChild(child)) widget->SetText(text);
}

// The pack's icon at its own size scaled down, on its frame; the template's picture and place stay
// when the icon is unknown.
void PlaceIcon(UIPanel& unit, const std::string& iconName) {
    auto* icon = dynamic_cast<UIPanelImage*>(unit.GetChild("unit_image"));
    const UIElement* frame = unit.GetChild("image_back");
    const RC_TEXTURE* picture = KnownPicture(iconName);
    if (icon == nullptr || frame == nullptr || picture == nullptr) return;
    icon->SetTexture(picture, false, false, true);
    const UISize scaled = SceneRubyGiftList::ScaledIconSize(icon->GetSize());
    icon->SetSize(scaled.width, scaled.height);
    const UIPoint at = SceneRubyGiftList::IconPlace(frame->GetSize(), scaled);
    icon->SetPosition(at.x, at.y);
}
}  // namespace ruby_gift_list

SceneRubyGiftList& SceneRubyGiftList::Get() { return KeptScene<SceneRubyGiftList>::Get(); }

void SceneRubyGiftList::Register() { KeptScene<SceneRubyGiftList>::Register(kName); }

SceneRubyGiftList::SceneRubyGiftList() : Scene(kName) { KeptScene<SceneRubyGiftList>::Keep(this); }

SceneRubyGiftList::~SceneRubyGiftList() { KeptScene<SceneRubyGiftList>::Forget(this); }

UISize SceneRubyGiftList::ScaledIconSize(UISize picture) {
    return {static_cast<int32_t>(static_cast<float>(picture.width) * kIconScale),
            static_cast<int32_t>(static_cast<float>(picture.height) * kIconScale)};
}

UIPoint SceneRubyGiftList::IconPlace(UISize frame, UISize icon) {
    return {frame.width / 2 - icon.width / 2 + kIconOffset.x,
            frame.height / 2 - icon.height / 2 + kIconOffset.y};
}

void SceneRubyGiftList::OnInit() { BuildUI(); }

void SceneRubyGiftList::BuildUI() {
    listPanel = nullptr;
    gift_list_screen::BuildFrame(*this, ruby_gift_list::kUnit);
    BuildPackList();
    FitFrameToPacks();
}

void SceneRubyGiftList::FitFrameToPacks() {
    UIElement* frame = GetChild(kFrame);
    UIElement* close = GetChild(kCloseButton);
    if (listPanel == nullptr || frame == nullptr || close == nullptr) return;
    const int32_t room = listPanel->GetSize().height;
    const int32_t packs = std::clamp(listPanel->GetContentBounds().height, 0, room);
    const int32_t spare = room - packs;
    // The frame keeps its middle where the template puts it: in the middle of the space between the
    // visited town's name bar and the field's buttons, which the longest list fills.
    const UIPoint frameAt = frame->GetPosition();
    frame->SetPosition(frameAt.x, frameAt.y + spare / 2);
    frame->SetHeight(frame->GetSize().height - spare);
    const UIPoint listAt = listPanel->GetPosition();
    listPanel->SetPosition(listAt.x, listAt.y + spare / 2);
    listPanel->SetHeight(packs);
    const UIPoint closeAt = close->GetPosition();
    close->SetPosition(closeAt.x, closeAt.y - (spare - spare / 2));
}

void SceneRubyGiftList::BuildPackList() {
    std::unique_ptr<UIElement> made =
        gift_list_screen::FreshListPanel(*this, ruby_gift_list::kPanel, listPanel);
    if (listPanel == nullptr) return;
    if (const DataManager* data = GetDataManager()) {
        int32_t row = 0;
        // The billing table is keyed by shop id, so the packs come in ascending order.
        for (const auto& [shopId, pack] : data->billingItems) {
            if (shopId > 0 && AddPackUnit(shopId, pack, row)) ++row;
        }
    }
    listPanel->Load();
    AddChild(std::move(made), false);
}

bool SceneRubyGiftList::AddPackUnit(int32_t shopId, const BillingItemMasterRecord& pack, int32_t row) {
    using namespace ruby_gift_list;
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kName, kUnit);
    auto* unit = dynamic_cast<UIPanel*>(made.get());
    if (unit == nullptr) return false;
    unit->SetRender(true);
    SetChildText(*unit, "name", pack.gift_name);
    if (UIElement* amount = unit->GetChild("amount")) amount->SetNumber(pack.currency_gift_amount);
    SetChildText(*unit, "price", pack.gift_price_name);
    // A pack without a shop row is listed all the same.
    if (const ShopMasterRecord* shopRow = FindMasterRow(&DataManager::shopItems, shopId))
        PreloadPicture(shopRow->image);
    // The gift icons have a sprite set of their own that nothing else loads.
    PreloadPicture(pack.gift_icon);
    PlaceIcon(*unit, pack.gift_icon);
    unit->SetPosition(
        0, static_cast<int32_t>(static_cast<float>(row) * static_cast<float>(unit->GetSize().height)));
    const std::string id = std::to_string(shopId);
    unit->SetName(kSlotPrefix + id);
    unit->SetTag(kUnit);
    if (UIElement* buy = unit->GetChild(kBuyPrefix)) {
        buy->SetName(std::string(kBuyPrefix) + "_" + id);
        buy->SetTag(kBuyPrefix);
    }
    listPanel->AddChild(std::move(made), true);
    return true;
}

int32_t SceneRubyGiftList::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    SceneManager& manager = SceneManager::Get();
    if (name == kCloseButton) {
        manager.CloseScene(kName);
        return 1;
    }
    const std::string buyPrefix = std::string(kBuyPrefix) + "_";
    int32_t shopId = -1;
    if (name.starts_with(buyPrefix) &&
        ParseDecimal(std::string_view(name).substr(buyPrefix.size()), shopId)) {
        SceneRubyGiftMessage::Get().shopId = shopId;
        manager.CloseScene(kName);
        manager.OpenScene(SceneRubyGiftMessage::kName);
    }
    return 1;
}
