#include "Scene/GameScene/Battle/ConfettiEffect.h"

#include <array>

#include "App/Clock.h"
#include "App/GameRandom.h"
#include "App/ScreenMetrics.h"
#include "Graphics/SpriteLayers.h"
#include "Scene/GameScene/Battle/BattlePixels.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr const char* kConfettiSpriteSet = "effect_general";

}  // namespace

std::unique_ptr<UIElement> ConfettiEffect::MakePanel() {
    return SceneManager::Get().CreateUIElement("UtilityUI3", "pnl_effect");
}

ConfettiEffect::ConfettiEffect() : ownPanel_(MakePanel()), panel_(ownPanel_.get()) { Restart(); }

ConfettiEffect::ConfettiEffect(UIPanel& owner) {
    std::unique_ptr<UIElement> panel = MakePanel();
    panel_ = panel.get();
    if (panel_ != nullptr) owner.AddChild(std::move(panel));
    Restart();
}

// An owned piece's panel stays with the owner, which releases it with its other widgets.
ConfettiEffect::~ConfettiEffect() = default;

UISpriteBox* ConfettiEffect::GetSpriteBox() const {
    return panel_ != nullptr ? dynamic_cast<UISpriteBox*>(panel_->GetChild("ani_effect")) : nullptr;
}

void ConfettiEffect::Restart() {
    lifeMs_ = GameRand() % 3000 + 5000;
    bornMs_ = GetSteadyTimeMs();
    const int32_t width = ScreenWidth();
    const int32_t a = (6 * width) / 5;
    const int32_t b = -(width / 10);
    startX_ = static_cast<float>(GameRand() % (a - b) + b);
    startY_ = static_cast<float>(GameRand() % 20 - 100);
    if (panel_ != nullptr) {
        panel_->SetPosition(WholePixels(startX_), WholePixels(startY_));
        panel_->Load();
    }
    drift_ = static_cast<float>(GameRand() % 4 - 2);
    fall_ = static_cast<float>(GameRand() % 5 + 5);
    SetVariant(GameRand() % kVariants);
    scale_ = static_cast<float>(GameRand() % 4 + 8) / 10.0f;
}

void ConfettiEffect::SetVariant(int32_t variant) {
    variant_ = variant;
    UISpriteBox* box = GetSpriteBox();
    // The motion is drawn either way, so the random number is taken even without a sprite box.
    const bool first = GameRand() % 100 < 50;
    if (box == nullptr) return;
    std::array<int, SpriteLayers::kCostumeLayers> parts{};
    parts[1] = variant;
    box->GetSprite().SetSpriteSet(kConfettiSpriteSet);
    box->GetSprite().SetParts(parts, kConfettiSpriteSet);
    box->GetSprite().SetMotion(first ? "confetti_01" : "confetti_02");
}

void ConfettiEffect::Update() {
    const int64_t elapsed = GetSteadyTimeMs() - bornMs_;
    if (elapsed > lifeMs_) {
        Restart();
        return;
    }
    const float e = static_cast<float>(elapsed);
    const float life = static_cast<float>(lifeMs_);
    const float steps = static_cast<float>(lifeMs_ / kStepMs);
    if (panel_ != nullptr) {
        panel_->SetPosition(WholePixels(startX_ + e * (steps * drift_) / life),
                            WholePixels(startY_ + e * (steps * fall_) / life));
    }
    if (UISpriteBox* box = GetSpriteBox()) box->spriteScale = scale_ * (life - e) / life;
}
