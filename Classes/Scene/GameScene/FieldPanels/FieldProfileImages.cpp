/*
 * Asks for the profile pictures the field needs and, when one is announced, sets it on the widgets
 * that show its account. Requests go out by account with a tag, which is a field object's number
 * or -1. An announced picture is matched to the widgets by account, and to a field object by the
 * tag. Widgets are looked up at the moment of arrival, so a picture whose widget is absent is
 * simply not shown there.
 */
#include "Scene/GameScene/FieldPanels/FieldProfileImages.h"

#include <string>

#include "App/Log.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "Scene/GameScene/FieldPanels/FriendListUnits.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

namespace {

constexpr int32_t kNoTag = -1;
constexpr int32_t kHudPictureSize = 84;
constexpr int32_t kTownNamePictureSize = 86;
constexpr int32_t kUnitPictureSize = 64;

// Asks for the account's picture under the key the profile table holds; none without one.
void RequestPicture(int32_t account, int32_t tag) {
    const auto& profiles = GameStateManager::Get().profiles;
    const auto found = profiles.find(account);
    // An account without a profile or with an empty key is skipped silently, so callers may pass
    // accounts they have not checked.
    if (found == profiles.end() || found->second.profileImageKey.empty()) return;
    ProfileImageManager::Get().RequestProfileImage(account, found->second.profileImageKey, tag);
}

void SetPicture(UIElement* widget, const std::string& image, int32_t size) {
    auto* picture = dynamic_cast<UIPanelImage*>(widget);
    // Covers both a missing widget and one of another type, so callers can hand on a lookup's
    // result as it is.
    if (picture == nullptr) return;
    picture->SetTexture(TextureManager::GetTexture(image), false, false, true);
    // The picture is forced into a square of the slot's size, whatever its own proportions.
    picture->SetSize(size, size);
}

// The unit of that account in a list panel gets the picture.
void SetUnitPicture(const UIScrollablePanel* panel, int64_t account, const std::string& image) {
    if (panel == nullptr) return;
    // Units are found by name, prefix plus account, the same form the friend list's edit mode
    // reads the account back from.
    const auto* unit =
        dynamic_cast<const UIPanel*>(panel->GetChild(kFriendUnitPrefix + std::to_string(account)));
    if (unit != nullptr) SetPicture(unit->GetChild("profile_image"), image, kUnitPictureSize);
}

}  // namespace

void FieldProfileImages::LoadFriendProfileImages() const {
    const GameStateManager& state = GameStateManager::Get();
    if (state.visiting) {
        const TownObject* shown = state.GetCurrentTown();
        RequestPicture(state.visitedAccountNo, kNoTag);
        if (shown != nullptr) {
            for (const auto& [number, record] : shown->fieldObjects) {
                // Account numbers start at 1 here; 0 and below mean the object has no helper. The
                // object's number goes along as the tag.
                if (record->arbeitAccount >= 1) RequestPicture(record->arbeitAccount, number);
            }
        }
    } else if (const TownObject* own = state.GetMyTown()) {
        for (const auto& [number, record] : own->fieldObjects) {
            const DragonData* dragon = own->GetDragonData(record->dragonNo);
            // An object keeps one picture, so a helper at work goes before a mating partner. A
            // helper account without a worker falls through to the partner, and an object without
            // a dragon has none.
            if (record->arbeitAccount >= 1 && record->HasArbeitWorker()) {
                RequestPicture(record->arbeitAccount, number);
            } else if (dragon != nullptr && dragon->matingPartnerAccount >= 1) {
                RequestPicture(dragon->matingPartnerAccount, number);
            }
        }
    }
    // From here on the requests are for lists and the HUD, so they carry no object number. A
    // friend who also helps on an object is asked for twice, once with each tag.
    RequestPicture(state.ownAccountNo, kNoTag);
    for (const auto& [account, town] : state.towns) RequestPicture(account, kNoTag);
    for (const auto& visitor : state.visitorTowns) RequestPicture(visitor->accountNo, kNoTag);
}

void FieldProfileImages::OnImageLoaded(int64_t account, const std::string& image, int32_t tag) const {
    // The picture's name stays out of the log: it carries the player's platform id.
    LogPrintf("MainField:Profile Image Loaded : %lld. %d\n", static_cast<long long>(account), tag);
    const GameStateManager& state = GameStateManager::Get();
    if (slots_.GetSubPanel(EUGFriendList) != nullptr && account == state.ownAccountNo) {
        const UIElement* background = friends_.FindFriendListWidget("Background_FriendList");
        // The own picture goes to the HUD's level panel; the one on the list's background is
        // hidden.
        if (UIElement* own = SceneManager::FindChildByName(background, "profile_image", true))
            own->SetRender(false);
        const UIElement* level = slots_.FindHudWidget("LevelPanel_MainField");
        SetPicture(SceneManager::FindChildByName(level, "profile_image", true), image, kHudPictureSize);
    }
    if (state.visiting && account == state.visitedAccountNo && slots_.GetSubPanel(EUGFriend) != nullptr) {
        const UIElement* plate =
            SceneManager::FindChildByName(slots_.GetSubPanel(EUGFriend), "TownName_FriendField", true);
        SetPicture(SceneManager::FindChildByName(plate, "profile_image", true), image, kTownNamePictureSize);
    }
    // The same account can stand in both lists, so both panels are tried; a panel without a unit
    // for it is left alone.
    SetUnitPicture(friends_.Panel(), account, image);
    SetUnitPicture(visitors_.Panel(), account, image);
    if (tag == kNoTag) return;
    const TownObject* shown = state.GetCurrentTown();
    // The number is looked up in the town now on show; if there is no such object, the picture is
    // not kept.
    if (FieldObjectData* record = shown ? shown->GetFieldObjectData(tag) : nullptr) {
        record->workerPicture = image;
        // Set together with the name, so that whoever draws the object can tell its portrait needs
        // renewing.
        record->workerPictureChanged = true;
    }
}
