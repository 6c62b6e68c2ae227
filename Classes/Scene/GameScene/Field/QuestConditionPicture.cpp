#include "Scene/GameScene/Field/QuestConditionPicture.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Data/QuestMasterRecord.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/FieldPanels/EnemyStand.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "UI/UIItemBox.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"

namespace quest_condition_picture {

constexpr const char* kConditionPictures[] = {"Cond1_Image_QuestList", "Cond2_Image_QuestList"};
constexpr const char* kIconKinds[] = {"Mission",  "MissionWinEnemy", "HaveItemInMap", "MissionResultWinCnt",
                                      "HaveItem", "Harvest"};
constexpr int32_t kPictureSide = 90;
constexpr UIPoint kPictureCentre{54, 58};
constexpr UIPoint kAnimatedPicturePlace{54, 98};

int32_t ReadCount(const std::string& text) { return ParseDecimalOr(text, 0); }

bool IsIconKind(const std::string& kind) {
    return std::find(std::begin(kIconKinds), std::end(kIconKinds), kind) != std::end(kIconKinds);
}

// The object class a condition's icon shows.
int32_t ConditionClassId(const std::string& kind, const std::string& image, const std::string& param2) {
    if (kind == "Harvest") return ReadCount(param2);
    const size_t equals = image.find('=');
    if ((kind == "HaveItem" || kind == "HaveItemInMap") && equals != std::string::npos)
        return ReadCount(image.substr(equals + 1));
    return ReadCount(image);
}

// The object's drawing, at most 90 on its larger side.
std::unique_ptr<UIElement> ConditionIcon(int32_t classId) {
    auto box = std::make_unique<UIItemBox>();
    if (!box->SetClassId(classId, 1.0f)) return nullptr;
    // Anything but an object drawing is an animation.
    const auto* icon = dynamic_cast<const FieldObjectIcon*>(box->GetIcon());
    const bool still = icon != nullptr;
    const UISize size = still ? icon->GetSize() : UISize{};
    const int32_t side = std::max(size.width, size.height);
    const float scale =
        side > kPictureSide ? static_cast<float>(kPictureSide) / static_cast<float>(side) : 1.0f;
    box->SetClassId(classId, scale);
    if (!still) {
        box->SetPosition(kAnimatedPicturePlace.x, kAnimatedPicturePlace.y);
    } else {
        const int32_t h = static_cast<int32_t>(static_cast<float>(size.height) * scale);
        // The object stands on the box's origin, centred across it: the origin goes to the
        // middle of the bottom edge of the centred drawing.
        box->SetPosition(kPictureCentre.x, kPictureCentre.y + h / 2);
    }
    return box;
}

// The enemy a "defeat" condition names (its second parameter), standing as on the enemy list;
// null when the bundle has no such enemy.
std::unique_ptr<UIElement> EnemyFigure(const std::string& enemyId) {
    const DataManager* data = GetDataManager();
    if (data == nullptr) return nullptr;
    const auto enemy = data->battleEnemies.find(ReadCount(enemyId));
    if (enemy == data->battleEnemies.end()) return nullptr;
    auto box = std::make_unique<UISpriteBox>();
    box->SetPosition(kAnimatedPicturePlace.x, kAnimatedPicturePlace.y);
    StandEnemy(*box, enemy->second);
    return box;
}

std::unique_ptr<UIElement> ConditionPicture(const std::string& image) {
    auto picture = std::make_unique<UIPanelImage>();
    const RC_TEXTURE* piece = TextureManager::GetTexture(image);
    if (piece == nullptr) piece = TextureManager::GetSpriteTexture(image);
    picture->SetImageName(image);
    picture->SetTexture(piece, false, false, true);
    const UISize fitted = FieldQuestInfo::FitPictureSize(picture->GetSize(), kPictureSide);
    picture->SetSize(fitted.width, fitted.height);
    picture->SetPosition(kPictureCentre.x - fitted.width / 2, kPictureCentre.y - fitted.height / 2);
    return picture;
}

}  // namespace quest_condition_picture

// Replaces the condition's picture: the enemy for a "defeat" condition, an object icon for the
// other icon kinds (unless the image names a png), a picture otherwise; an icon of an unknown
// class adds nothing.
void PutQuestConditionPicture(UIPanel& panel, int32_t index, const QuestMasterRecord& quest) {
    using namespace quest_condition_picture;
    const std::string& kind = quest.condition_type[index];
    const std::string& image = quest.condition_image[index];
    panel.RemoveChild(kConditionPictures[index]);
    const bool named = image.find("png") != std::string::npos;
    std::unique_ptr<UIElement> picture;
    // An enemy is no field object: its number is no object class, and the enemy list's figure is
    // what the player will meet.
    if (kind == "MissionWinEnemy" && !named) picture = EnemyFigure(quest.condition_param2[index]);
    if (!picture) {
        picture = IsIconKind(kind) && !named
                      ? ConditionIcon(ConditionClassId(kind, image, quest.condition_param2[index]))
                      : ConditionPicture(image);
    }
    if (!picture) return;
    picture->SetName(kConditionPictures[index]);
    panel.AddChild(std::move(picture));
}