// The balloons an on-tile object shows for its town record: harvest, transfer and visitor-help
// marks in the own town, help offers and occupied marks in a friend's town, and the pass that
// hides the object's widgets while the field is edited or photographed.
#include <algorithm>
#include <string>

#include "Data/ArbeitMasterRecord.h"
#include "Data/HarvestMasterRecord.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/FieldWidgetNames.h"
#include "Scene/GameScene/Field/FieldWorldHost.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanelImage.h"

namespace {

// A balloon's name is both its element in this group and its child name on the object, so
// HasChildElement with the same constant tells whether it is already up.
constexpr const char* kBalloonGroup = "UtilityUI";
constexpr const char* kHarvest = "Harvest";
constexpr const char* kTransfer = "TransferBalloon";
constexpr const char* kArbeitHarvest = "ArbeitHarvest";
constexpr const char* kArbeitBalloon = "ArbeitBalloon";
constexpr const char* kArbeitOccupied = "ArbeitOccupied";
constexpr const char* kArbeitMenu = "ArbeitMenu";
constexpr const char* kArbeitMenuExtended = "ArbeitMenuExtended";
constexpr const char* kObjectBalloon = "ObjectBalloon";
constexpr int32_t kProfileImageSize = 73;
constexpr int32_t kNamePlatePadding = 10;

// One of two icons shown, the other hidden.
void ShowOneIcon(const UIElement* widget, std::string_view shown, std::string_view hidden) {
    ShowChildIfPresent(widget, shown, true);
    ShowChildIfPresent(widget, hidden, false);
}

// The nickname shown for an account: the player's own, or the one the town headers filed.
std::string AccountName(int32_t account) {
    const GameStateManager& state = GameStateManager::Get();
    if (account == state.ownAccountNo) {
        const TownObject* own = state.GetMyTown();
        return own ? own->nickname : std::string();
    }
    const auto found = state.profiles.find(account);
    return found == state.profiles.end() ? std::string() : found->second.nickname;
}

// Puts the worker's picture (and, when asked, name) into a help balloon or menu.
void FillWorker(const UIElement* widget, const FieldObjectData& record, bool withName) {
    RanchOnTileObjectInstance::ShowProfile(widget, record.arbeitAccount, record.workerPicture, withName);
}

// A balloon of the utility group added as a child under its element name; null when the
// template lacks it or the name is taken.
UIElement* AddBalloon(RanchOnTileObjectInstance& object, std::string_view element) {
    std::unique_ptr<UIElement> widget = SceneManager::Get().CreateUIElement(kBalloonGroup, element);
    if (!widget) return nullptr;
    widget->SetName(element);
    // Read before the widget is handed over, and returned only when the object accepted it.
    UIElement* added = widget.get();
    return object.AddChildElement(widget) ? added : nullptr;
}

}  // namespace

// Name and picture are filled independently: a widget without one of the two children still gets
// the other. A null widget is accepted, so callers can pass on a balloon that could not be
// created.
void RanchOnTileObjectInstance::ShowProfile(const UIElement* widget, int32_t account,
                                            const std::string& picture, bool withName) {
    if (widget == nullptr) return;
    if (withName) {
        if (UIElement* name = widget->GetChild("friend_name")) name->SetText(AccountName(account));
    }
    auto* frame = dynamic_cast<UIPanelImage*>(widget->GetChild("profile_image"));
    if (frame == nullptr) return;
    const TownObject* town = GameStateManager::Get().GetTown(account);
    const std::string stock =
        town && town->nickname == "VORO" ? "2_friend\\voro_sample.png" : "2_friend\\picture.png";
    const std::string image = picture.empty() ? stock : picture;
    // Only the stock pictures fall back to the sprite sets; a named worker picture that is not
    // found leaves the frame with a null texture.
    RC_TEXTURE* texture = TextureManager::GetTexture(image);
    // The stand-in pictures come with the game: their set is loaded on first use.
    if (texture == nullptr && picture.empty()) texture = TextureManager::GetSpriteTexture(image);
    frame->SetImageName(image);
    frame->SetTexture(texture, false, false, true);
    frame->SetSize(kProfileImageSize, kProfileImageSize);
}

// Widens the plate to the name and shifts it left by half the growth, so its centre stays put. A
// plate 80 wide at x 10 with a text of 94 becomes max(94 + 10, 80) = 104 wide at x 10 - 24 / 2 =
// -2. It never narrows: a later call starts from the widened plate, so a shorter name keeps that
// width.
void RanchOnTileObjectInstance::LayOutNamePlate(const UIElement* widget) {
    UIElement* plate = widget ? widget->GetChild("name_back") : nullptr;
    UIElement* name = widget ? widget->GetChild("friend_name") : nullptr;
    if (plate == nullptr || name == nullptr) return;
    const int32_t plateWidth = plate->GetSize().width;
    name->Draw({0, 0});  // lays the text out, so that its width is known
    const int32_t width = std::max(name->GetTextWidth() + kNamePlatePadding, plateWidth);
    plate->SetX(static_cast<float>(plate->GetPosition().x - (width - plateWidth) / 2));
    plate->SetWidth(width);
}

// Visibility runs after the balloons are settled, so one added in this call is already hidden in
// the same call when the field is being edited.
void RanchOnTileObjectInstance::UpdateRecordBalloons() {
    if (record == nullptr || record->isTileGroupObject) return;
    if (GameStateManager::Get().visiting) {
        UpdateFriendTownBalloons();
    } else {
        UpdateOwnTownBalloons();
    }
    UpdateChildVisibility();
}

// The first case that applies wins: a worker on the object, then a ready harvest, then a spread
// lab, and otherwise the harvest balloons are taken down. The worker's balloon is filled only when
// it is missing or the picture changed, so repeated calls cost little.
void RanchOnTileObjectInstance::UpdateOwnTownBalloons() {
    if (record->HasArbeitWorker()) {
        if (HasChildElement(kArbeitHarvest) && !record->workerPictureChanged) return;
        UIElement* balloon = GetChildElement(kArbeitHarvest);
        if (balloon == nullptr) balloon = AddBalloon(*this, kArbeitHarvest);
        FillWorker(balloon, *record, true);
        LayOutNamePlate(balloon);
        // Cleared even when no balloon could be made: the missing child alone makes the next call
        // try again.
        record->workerPictureChanged = false;
        return;
    }
    // An object balloon takes precedence over the harvest mark. While it is up, a ready object
    // that is no spread lab falls through to the removals at the end, which drop a harvest mark
    // already shown.
    if (record->IsHarvestReady() && !HasChildElement(kObjectBalloon)) {
        if (!HasChildElement(kHarvest)) {
            const UIElement* balloon = AddBalloon(*this, kHarvest);
            // The icon is chosen once, when the balloon is created. A missing harvest row counts
            // as gold, as does a max_cash of 0.
            const HarvestMasterRecord* harvest =
                FindMasterRow(&DataManager::harvests, record->masterObjectId);
            if (harvest != nullptr && harvest->max_cash >= 1) {
                ShowOneIcon(balloon, "icon_cash", "icon_gold");
            } else {
                ShowOneIcon(balloon, "icon_gold", "icon_cash");
            }
        }
        RemoveChildElement(kArbeitHarvest);
        return;
    }
    if (record->IsSpreadLab()) {
        if (record->IsSpreadLabReady() && !HasChildElement(kTransfer)) AddBalloon(*this, kTransfer);
        return;
    }
    RemoveChildElement(kHarvest);
    RemoveChildElement(kArbeitHarvest);
}

// Three states: the object can still take help (offer shown, occupied mark removed), it cannot and
// has no worker (account -1, neither shown), or a worker occupies it, which the rest of the
// function handles.
void RanchOnTileObjectInstance::UpdateFriendTownBalloons() {
    if (record->CanArbeit()) {
        RemoveChildElement(kArbeitOccupied);
        if (!HasChildElement(kArbeitBalloon)) {
            const UIElement* balloon = AddBalloon(*this, kArbeitBalloon);
            const ArbeitMasterRecord* arbeit = FindMasterRow(&DataManager::arbeits, record->masterObjectId);
            if (arbeit != nullptr && arbeit->reward_from_energy >= 1) {
                ShowOneIcon(balloon, "icon_energy", "icon_gold");
            } else {
                ShowOneIcon(balloon, "icon_gold", "icon_energy");
            }
        }
        return;
    }
    RemoveChildElement(kArbeitBalloon);
    if (record->arbeitAccount == -1) {
        RemoveChildElement(kArbeitOccupied);
        return;
    }
    // A help menu survives only while its object is the selected one. Dropping it before the
    // checks below lets the occupied mark return in the same call, since that mark is not added
    // while a menu is open.
    if (field == nullptr || !field->IsHeld() || field->Selection().ObjectId() != id) {
        for (const char* menu : {kArbeitMenu, kArbeitMenuExtended}) {
            if (UIElement* open = GetChildElement(menu)) open->SetRender(false);
            RemoveChildElement(menu);
        }
    }
    if (HasChildElement(kArbeitOccupied) && !record->workerPictureChanged) return;
    if (!HasChildElement(kArbeitOccupied) && !HasChildElement(kArbeitMenu) &&
        !HasChildElement(kArbeitMenuExtended)) {
        AddBalloon(*this, kArbeitOccupied);
    }
    UIElement* occupied = GetChildElement(kArbeitOccupied);
    if (occupied != nullptr) {
        // FillWorker without the name leaves this child alone, so any text it holds has to be
        // cleared here.
        if (UIElement* name = occupied->GetChild("friend_name")) name->SetText("");
    }
    // An open menu gets the worker's picture and name; the occupied mark is filled, with the
    // picture only, when neither menu is open.
    if (const UIElement* menu = GetChildElement(kArbeitMenu)) {
        FillWorker(menu, *record, true);
    } else if (const UIElement* extended = GetChildElement(kArbeitMenuExtended)) {
        FillWorker(extended, *record, true);
    } else {
        FillWorker(occupied, *record, false);
    }
    if (occupied != nullptr) record->workerPictureChanged = false;
}

// Sets the render flag both ways: outside editing, each widget it handles is switched on again, so
// hiding such a child elsewhere lasts only until the next pass. Without a held and shown field,
// the flags stay as they are.
void RanchOnTileObjectInstance::UpdateChildVisibility() {
    if (field == nullptr || !field->IsHeld() || !field->IsShown()) return;
    const FieldSelection& selection = field->Selection();
    const bool editing = selection.InEditMode() || selection.Mode() == kFieldScreenshot;
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        UIElement* widget = child->second.get();
        // Widgets with a life time of 1 or more are passed over and keep their own render state.
        if (widget == nullptr || widget->GetLifeTime() >= 1) continue;
        const bool keptWhileEditing =
            child->first == field_widgets::kEditPanelName || child->first == TutorialManager::kArrowName;
        // In edit mode the edit panel and the tutorial arrow stay while the rest is hidden; in
        // screenshot mode, which also counts as editing, those two are hidden as well.
        widget->SetRender(keptWhileEditing ? selection.Mode() != kFieldScreenshot : !editing);
    }
}
