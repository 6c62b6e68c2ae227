#include "Scene/GameScene/Battle/BattleDropItemEffect.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "App/Clock.h"
#include "App/GameRandom.h"
#include "App/Log.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "Data/OBJECT_KIND.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Battle/BattlePixels.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"
#include "UI/UIStatic.h"

namespace {

constexpr const char* kDropArrowName = TutorialManager::kArrowName;

struct DropCollectedLook {
    const char* glyph;
    const char* font;
};
// Currency ids 0 gold, 1 cash, 2 energy, 3 heart: the glyphs the graphic fonts draw as icons.
constexpr DropCollectedLook kDropCurrencyLooks[] = {{"!", "NEWFONT_ORANGE_36"},
                                                    {"@", "NEWFONT_PURPLE_36"},
                                                    {"#", "NEWFONT_BLUE_36"},
                                                    {"", "NEWFONT_PURPLE_36"}};
constexpr const char* kDropPictures[] = {"2_battle\\drop_item_coin.png", "2_battle\\drop_item_ruby.png",
                                         "2_battle\\drop_item_energy.png"};

}  // namespace

BattleDropItemEffect::BattleDropItemEffect(int32_t turnIndex, UIPanel& scene, UIPoint point,
                                           int32_t dragonAnchorY, int32_t kind, int32_t refId, int32_t count)
    : name_(kNamePrefix + std::to_string(turnIndex)), turnIndex_(turnIndex), scene_(scene) {
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kTemplate, kElement);
    auto* panel = dynamic_cast<UIPanel*>(made.get());
    if (panel == nullptr) {
        LogPrintf("error - %s - %d\n", "BattleDropItemEffect", turnIndex);
        return;
    }
    std::unique_ptr<UIPanel> owned(static_cast<UIPanel*>(made.release()));
    owned->SetName(name_);
    width_ = owned->GetSize().width;
    height_ = owned->GetSize().height;

    const int32_t a = dragonAnchorY - height_ + 20;
    const UIElement* skip = SceneManager::FindChildByName(&scene_, "btn_skip", true);
    const int32_t b = skip != nullptr ? skip->GetAbsolutePosition().y - height_ : a;
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    landingLine_ = static_cast<float>(hi == lo ? lo : lo + GameRand() % (hi - lo));

    x_ = static_cast<float>(point.x - width_ / 2);
    y_ = static_cast<float>(point.y - 200);
    owned->SetPosition(WholePixels(x_), WholePixels(y_));
    panel_ = owned.get();
    scene_.AddChild(std::move(owned));

    SetChangeImage(dynamic_cast<UIPanelImage*>(Child("img_item")), kind, refId);
    kind_ = kind;
    refId_ = refId;
    count_ = count;
    vesk::SoundManager::Get().PlaySound("Sound_battle_07", false);
    SetState(DropItemState::Falling);
}

BattleDropItemEffect::~BattleDropItemEffect() {
    // By name: the scene may already have released its widgets, and then there is nothing left.
    if (panel_ != nullptr) scene_.RemoveChild(name_);
}

UIElement* BattleDropItemEffect::Child(const char* name) const {
    return panel_ != nullptr ? panel_->GetChild(name) : nullptr;
}

void BattleDropItemEffect::SetChangeImage(UIPanelImage* image, int32_t kind, int32_t refId) {
    if (kind != OBJECT_KIND_CURRENCY || refId < 0 || refId > 2) {
        // Hearts, experience and items are shown by the template's bag, as every won fight drops
        // them; only a drop the game does not know is worth a line.
        const bool shownByTheBag = (kind == OBJECT_KIND_CURRENCY && refId == 3) ||
                                   kind == OBJECT_KIND_TOWN_XP || kind == OBJECT_KIND_DRAGON_XP ||
                                   kind == OBJECT_KIND_USABLE_ITEM || kind == OBJECT_KIND_COLLECTION_ITEM ||
                                   kind == OBJECT_KIND_DRAGON_BALL;
        if (!shownByTheBag) LogPrintf("error - %s - %d\n", "SetChangeImage", 376);
        return;
    }
    if (image == nullptr) return;
    const RC_TEXTURE* piece = TextureManager::GetSpriteTexture(kDropPictures[refId]);
    if (piece == nullptr) piece = TextureManager::GetTexture(kDropPictures[refId]);
    image->SetTexture(piece);
    image->SetImageName(kDropPictures[refId]);
}

std::string BattleDropItemEffect::CollectedText(int32_t kind, int32_t refId, int32_t count,
                                                std::string& font) {
    std::string text = "+" + std::to_string(count) + " ";
    if (kind == OBJECT_KIND_CURRENCY) {
        if (refId >= 0 && refId <= 3) {
            text += kDropCurrencyLooks[refId].glyph;
            font = kDropCurrencyLooks[refId].font;
        }
    } else if (kind == OBJECT_KIND_TOWN_XP) {
        text += "$";
        font = "NEWFONT_RED_36";
    } else {
        font = "NEWFONT_ORANGE_36";
    }
    return text;
}

void BattleDropItemEffect::SetState(DropItemState state) {
    state_ = state;
    stateStartMs_ = GetSteadyTimeMs();
    switch (state) {
        case DropItemState::Falling: {
            if (UIElement* text = Child("txt_item")) text->Hide();
            durationMs_ = kFlightMs;
            const float magnitude = static_cast<float>(GameRand() % 7 + 8);
            initialSpeed_ = GameRand() % 10 < 5 ? magnitude : -magnitude;
            initialLift_ = static_cast<float>(GameRand() % 256 + 320) * 4.0f / 700.0f / 700.0f;
            speed_ = initialSpeed_;
            lift_ = initialLift_;
            break;
        }
        case DropItemState::Landed:
            durationMs_ = kLandedMs;
            break;
        case DropItemState::Collected: {
            vesk::SoundManager::Get().PlaySound("Sound_Battle_008", false);
            if (UIElement* image = Child("img_item")) image->Hide();
            if (auto* text = dynamic_cast<UIStatic*>(Child("txt_item"))) {
                text->Show();
                std::string font;
                text->SetText(CollectedText(kind_, refId_, count_, font));
                if (!font.empty()) text->SetFontName(font);
            }
            durationMs_ = kCollectedMs;
            AnimationLibrary::ApplyNamedAnimation(panel_, "UpFadeOutItem");
            break;
        }
        case DropItemState::Waiting:
            durationMs_ = kWaitingMs;
            blinkCounter_ = 0;
            break;
    }
}

bool BattleDropItemEffect::Update() {
    if (panel_ == nullptr) return false;
    const int64_t t = GetSteadyTimeMs() - stateStartMs_;
    switch (state_) {
        case DropItemState::Falling:
            return StepFalling(t);
        case DropItemState::Landed:
            StepLanded(t);
            return true;
        case DropItemState::Waiting:
            return StepWaiting(t);
        case DropItemState::Collected:
            if (panel_->GetChild(kDropArrowName) != nullptr) panel_->RemoveChild(kDropArrowName);
            return t < durationMs_;
    }
    return false;
}

bool BattleDropItemEffect::StepFalling(int64_t t) {
    const float screenWidth = static_cast<float>(ScreenWidth());
    float d;
    if (speed_ < 0 && x_ + speed_ <= 0) {
        d = static_cast<float>(WholePixels(-(x_ + speed_)));
        speed_ = -speed_;
    } else if (speed_ > 0 && x_ + speed_ + static_cast<float>(width_) >= screenWidth) {
        d = static_cast<float>(WholePixels(-(speed_ - (screenWidth - (x_ + static_cast<float>(width_))))));
        speed_ = -speed_;
    } else {
        d = static_cast<float>(WholePixels(speed_));
    }
    const float tf = static_cast<float>(t);
    const float duration = static_cast<float>(durationMs_);
    const float height = y_ - tf * (lift_ * duration * 0.5f) + tf * tf * lift_ * 0.5f;
    const int64_t steps = durationMs_ / 33;
    if (height >= landingLine_) {
        x_ += speed_ * static_cast<float>(steps);
        if (lift_ >= initialLift_ / 3.0f) {
            y_ = landingLine_ - 1.0f;
            speed_ *= 0.5f;
            lift_ *= 0.5f;
            stateStartMs_ = GetSteadyTimeMs();
            durationMs_ /= 2;
        } else {
            y_ = landingLine_;
            speed_ = 0.0f;
            lift_ = 0.0f;
            SetState(DropItemState::Landed);
        }
        panel_->SetPosition(WholePixels(x_), WholePixels(y_));
        return true;
    }
    const float progress = std::min(tf / duration, 1.0f);
    panel_->SetPosition(WholePixels(x_ + d * static_cast<float>(steps) * progress), WholePixels(height));
    return true;
}

void BattleDropItemEffect::StepLanded(int64_t t) {
    ShowTutorialArrows();
    if (t >= durationMs_) SetState(DropItemState::Waiting);
}

void BattleDropItemEffect::ShowTutorialArrows() {
    std::vector<TutorialAction> actions;
    TutorialManager::Get().GetActiveActions(actions);
    for (const TutorialAction& action : actions) {
        if (action.type != "DropItemArrow" || panel_->GetChild(kDropArrowName) != nullptr) continue;
        std::unique_ptr<UIElement> arrow = TutorialManager::CreateArrow(action);
        if (arrow == nullptr) continue;
        // Loaded as it joins the drop, so its pictures and its motion start like the drop's own.
        UIElement* placed = arrow.get();
        if (panel_->AddChild(std::move(arrow))) placed->Load();
    }
}

bool BattleDropItemEffect::StepWaiting(int64_t t) {
    if (t >= durationMs_) return false;
    if (UIElement* image = Child("img_item")) {
        if (blinkCounter_ >= 2) {
            image->Show();
        } else {
            image->Hide();
        }
    }
    blinkCounter_ = (blinkCounter_ + 1) % 4;
    return true;
}

bool BattleDropItemEffect::TryCollect() {
    if (state_ == DropItemState::Collected || panel_ == nullptr) return false;
    SetState(DropItemState::Collected);
    return true;
}

UIPoint BattleDropItemEffect::GetCenter() const {
    if (panel_ == nullptr) return {};
    const UIPoint at = panel_->GetAbsolutePosition();
    return {at.x + width_ / 2, at.y + height_ / 2};
}
