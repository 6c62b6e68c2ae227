#include "Scene/GameScene/Battle/BattleDamageText.h"

#include <memory>
#include <string>

#include "App/Clock.h"
#include "Scene/GameScene/Battle/BattlePixels.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UIStatic.h"

namespace {

constexpr float kDamageRise = 50.0f;
constexpr float kDamageFontGrowth = 30.0f;
constexpr float kDamageImageGrowth = 80.0f;

// A negative attack heals the struck fighter: its number shows a gain, never a doubled minus sign,
// and the most negative attack keeps its magnitude.
std::string DamageNumberText(int32_t damage) {
    if (damage >= 0) return "-" + std::to_string(damage);
    return "+" + std::to_string(-int64_t{damage});
}

// A heal (the potion's gain) is told apart from any blow, a breath's too: its own colour, no star.
const char* DamageTemplate(int32_t damage, bool critical) {
    if (damage < 0) return "pnl_damage_heal";
    return critical ? "pnl_damage_critical" : "pnl_damage_normal";
}

}  // namespace

BattleDamageText::BattleDamageText(int32_t serial, UIPanel& scene, UIPoint point, int32_t damage,
                                   bool critical)
    : name_(kNamePrefix + std::to_string(serial)), scene_(scene), critical_(critical && damage >= 0) {
    std::unique_ptr<UIElement> made =
        SceneManager::Get().CreateUIElement(kTemplate, DamageTemplate(damage, critical));
    auto* panel = dynamic_cast<UIPanel*>(made.get());
    if (panel == nullptr) return;
    std::unique_ptr<UIPanel> owned(static_cast<UIPanel*>(made.release()));
    owned->SetName(name_);
    x_ = static_cast<float>(point.x);
    y_ = static_cast<float>(point.y - 200);
    owned->SetPosition(WholePixels(x_), WholePixels(y_));
    panel_ = owned.get();
    scene_.AddChild(std::move(owned));

    text_ = dynamic_cast<UIStatic*>(panel_->GetChild("txt_damage"));
    if (text_ != nullptr) {
        text_->SetText(DamageNumberText(damage));
        baseFontSize_ = text_->GetFontSize();
    }
    if (critical_) {
        criticalImage_ = panel_->GetChild("img_critical");
        if (criticalImage_ != nullptr) {
            imageWidth_ = criticalImage_->GetWidth();
            imageHeight_ = criticalImage_->GetHeight();
            imageOffsetX_ = static_cast<float>(criticalImage_->GetPosition().x);
            imageOffsetY_ = static_cast<float>(criticalImage_->GetPosition().y);
        }
    }
    EnterState(0, kRiseMs, kDamageRise, 200.0f);
}

BattleDamageText::~BattleDamageText() {
    if (panel_ != nullptr) scene_.RemoveChild(name_);
}

void BattleDamageText::EnterState(int32_t state, int64_t durationMs, float rise, float alphaSpan) {
    state_ = state;
    stateStartMs_ = GetSteadyTimeMs();
    durationMs_ = durationMs;
    rise_ = rise;
    alphaSpan_ = alphaSpan;
}

bool BattleDamageText::Update() {
    if (panel_ == nullptr) return false;
    const int64_t t = GetSteadyTimeMs() - stateStartMs_;
    const float f = static_cast<float>(t) / static_cast<float>(durationMs_);
    const float top = y_ - kDamageRise;
    switch (state_) {
        case 0:
            if (t < durationMs_) {
                Apply(y_ - kDamageRise * f, kDamageFontGrowth * f, 55.0f + 200.0f * f,
                      kDamageImageGrowth * f);
                return true;
            }
            panel_->SetPosition(WholePixels(x_), WholePixels(top));
            EnterState(1, kHoldMs, kDamageRise, 200.0f);
            return true;
        case 1:
            if (t < durationMs_) {
                Apply(top, kDamageFontGrowth, 255.0f, kDamageImageGrowth);
                return true;
            }
            EnterState(2, kFadeMs, 0.0f, 255.0f);
            return true;
        default:
            if (t < durationMs_) {
                Apply(top, kDamageFontGrowth - kDamageFontGrowth * f, 255.0f - 255.0f * f,
                      kDamageImageGrowth - kDamageImageGrowth * f);
                return true;
            }
            return false;
    }
}

void BattleDamageText::Apply(float y, float fontGrowth, float colour, float imageGrowth) {
    const auto c = static_cast<uint8_t>(WholePixels(colour));
    panel_->SetPosition(WholePixels(x_), WholePixels(y));
    panel_->SetColor(c, c, c, c);
    if (text_ != nullptr) {
        text_->SetFontSize(WholePixels(static_cast<float>(baseFontSize_) + fontGrowth));
        text_->SetColor(c, c, c, c);
    }
    if (critical_ && criticalImage_ != nullptr) {
        criticalImage_->SetSize(WholePixels(imageWidth_ + imageGrowth),
                                WholePixels(imageHeight_ + imageGrowth));
        criticalImage_->SetPosition(WholePixels(imageOffsetX_ - imageGrowth / 2.0f),
                                    WholePixels(imageOffsetY_ - imageGrowth));
        criticalImage_->SetColor(c, c, c, c);
    }
}
