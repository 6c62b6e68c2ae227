// The message wall's units: one per message with its writer's level, name, picture and master
// dragon, the message (or, for another player's secret on a visited wall, a stand-in text), its age,
// a visit button and, on the own wall, a delete button. Profile images land on every unit of their
// writer when they arrive.
#include <memory>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Gifts/ElapsedAge.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"

namespace message_wall_units {
constexpr const char* kSamplePicture = "2_friend\\voro_sample.png";
constexpr const char* kPlainPicture = "2_friend\\picture.png";
constexpr int32_t kPictureSide = 74;
constexpr float kGrownDragonScale = 0.45f;
// The eastern race stands further left, and lower with the fifth costume part on.
constexpr size_t kEasternLowPart = 4;

void SetChildText(UIPanel& unit, const char* child, const std::string& text) {
    if (UIElement* widget = unit.GetChild(child)) widget->SetText(text);
}

const char* DefaultPictureOf(int32_t accountNo) {
    const TownObject* town = GameStateManager::Get().GetTown(accountNo);
    return town != nullptr && town->nickname == "VORO" ? kSamplePicture : kPlainPicture;
}

std::string AgeText(int64_t writeTimeMs) {
    // The unit texts follow one another in the order days, hours, minutes, seconds.
    const ElapsedAge age = ElapsedAge::FromSeconds(SecondsSince(writeTimeMs, GetServerTimeMs()));
    return FormatText("%d%s", static_cast<int32_t>(age.amount), ::GetText("SceneMessageWall", 4 + age.unit));
}

// The child takes a new name, filed under it so that it is found by that name (it moves to the top
// of its unit's draw order, where the buttons belong anyway).
void RenameChild(UIPanel& unit, const char* name, const std::string& newName) {
    std::unique_ptr<UIElement> child = unit.RemoveChild(name);
    if (!child) return;
    child->SetName(newName);
    unit.AddChild(std::move(child));
}

int32_t OwnAccountNo() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? own->accountNo : -1;
}
}  // namespace message_wall_units

void SceneMessageWall::BuildEntryUnits() {
    if (UIElement* background = GetChild("Background_MessageWall")) {
        if (UIElement* title = background->GetChild("title")) title->SetText(greeting);
    }
    if (listPanel == nullptr) return;
    const int32_t count = static_cast<int32_t>(entries.size());
    for (int32_t i = builtCount; i < count; ++i) {
        // The entry is copied: an arriving image may be announced while the unit is added.
        const MessageWallEntry entry = entries[static_cast<size_t>(i)];
        std::unique_ptr<UIPanel> unit = MakeUnit(entry, i);
        if (!unit) continue;
        listPanel->AddChild(std::move(unit), true);
        const auto& profiles = GameStateManager::Get().profiles;
        const auto known = profiles.find(entry.accountNo);
        if (known != profiles.end() && !known->second.profileImageKey.empty())
            ProfileImageManager::Get().RequestProfileImage(entry.accountNo, known->second.profileImageKey,
                                                           -1);
    }
    listPanel->Load();
    listPanel->SetRender(true);
    builtCount = count;
    isRequesting = false;
}

std::unique_ptr<UIPanel> SceneMessageWall::MakeUnit(const MessageWallEntry& entry, int32_t index) {
    using namespace message_wall_units;
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kName, "Unit_MessageWall");
    if (dynamic_cast<UIPanel*>(made.get()) == nullptr) return nullptr;
    std::unique_ptr<UIPanel> unit(static_cast<UIPanel*>(made.release()));
    unit->SetRender(true);
    const bool own = IsOwnWall();
    if (own) {
        RenameChild(*unit, "DeleteButton_MessageWall", kDeletePrefix + std::to_string(entry.no));
    } else {
        ShowChildIfPresent(unit.get(), "DeleteButton_MessageWall", false);
    }
    std::string text = entry.message;
    if (entry.isSecret) {
        ShowChildIfPresent(unit.get(), "back_normal", false);
        // A visitor reads only the secrets the visitor wrote.
        if (!own && entry.accountNo != OwnAccountNo()) text = ::GetText("SceneMessageWall", 3);
    } else {
        ShowChildIfPresent(unit.get(), "back_secret", false);
        ShowChildIfPresent(unit.get(), "icon_secret", false);
    }
    SetChildText(*unit, "text", text);
    SetChildText(*unit, "town_level", std::to_string(entry.townLevel));
    SetChildText(*unit, "town_name", entry.nickname);
    if (auto* picture = dynamic_cast<UIPanelImage*>(unit->GetChild("profile_image"))) {
        const char* file = DefaultPictureOf(entry.accountNo);
        // The plain picture is not on the start-up sheets: it loads on first use.
        if (const RC_TEXTURE* texture = TextureManager::GetTexture(file)) {
            picture->SetTexture(texture, false, false, true);
        } else {
            picture->SetImageName(file);
        }
    }
    PlaceMasterDragon(*unit, entry);
    SetChildText(*unit, "write_time", AgeText(entry.writeTime));
    if (UIElement* visit = unit->GetChild("VisitButton_MessageWall"))
        visit->SetTag("VisitButton_MessageWall");
    RenameChild(*unit, "VisitButton_MessageWall", kVisitPrefix + std::to_string(entry.accountNo));
    unit->SetPosition(kLeftMargin, index * unit->GetSize().height + kTopMargin);
    unit->SetName(kUnitPrefix + std::to_string(entry.no));
    return unit;
}

void SceneMessageWall::PlaceMasterDragon(UIPanel& unit, const MessageWallEntry& entry) {
    using namespace message_wall_units;
    UIElement* widget = unit.GetChild("dragon_sprite");
    if (!dragon_screens::ShowDragonLook(widget, entry.dragonRace, entry.dragonIsHatchling,
                                        entry.dragonCostume, "stand_00"))
        return;
    auto* box = static_cast<UISpriteBox*>(widget);
    const UIPoint at = box->GetPosition();
    if (entry.dragonIsHatchling) {
        box->SetPosition(at.x, at.y + 15);
        return;
    }
    box->spriteScale = kGrownDragonScale;
    if (entry.dragonRace == kEasternRace) {
        box->spriteOffset.x -= 5;
        if (entry.dragonCostume[kEasternLowPart] != 0) box->spriteOffset.y += 7;
        box->SetPosition(at.x - 17, at.y + 15);
    } else {
        box->SetPosition(at.x + 13, at.y + 15);
    }
}

void SceneMessageWall::OnImageLoaded(int64_t account, const std::string& image, int32_t) {
    if (listPanel == nullptr || entries.empty()) return;
    const RC_TEXTURE* texture = TextureManager::GetTexture(image);
    for (const MessageWallEntry& entry : entries) {
        if (entry.accountNo != account) continue;
        auto* unit = dynamic_cast<UIPanel*>(listPanel->GetChild(kUnitPrefix + std::to_string(entry.no)));
        auto* picture =
            unit != nullptr ? dynamic_cast<UIPanelImage*>(unit->GetChild("profile_image")) : nullptr;
        if (picture == nullptr) continue;
        if (texture != nullptr) picture->SetTexture(texture, false, false, true);
        picture->SetSize(message_wall_units::kPictureSide, message_wall_units::kPictureSide);
    }
}
