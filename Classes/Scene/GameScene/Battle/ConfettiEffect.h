#pragma once
// One confetti piece falling over a screen in a straight line from just above it, shrinking as it
// goes, and starting again from the top with new random values when its life is over. The battle
// result screen keeps up to kMaxPieces of them after a won battle.
#include <cstdint>
#include <memory>

class UIElement;
class UIPanel;
class UISpriteBox;

class ConfettiEffect {
public:
    static constexpr size_t kMaxPieces = 64;
    static constexpr int32_t kVariants = 5;
    static constexpr int64_t kStepMs = 66;

    // Without an owner: the piece keeps its panel to itself (made only to load its pictures).
    ConfettiEffect();
    // With an owner: the panel becomes the owner's last child, drawn over the other widgets, and
    // goes with the owner's widgets when the owner releases them.
    explicit ConfettiEffect(UIPanel& owner);
    ~ConfettiEffect();
    ConfettiEffect(const ConfettiEffect&) = delete;
    ConfettiEffect& operator=(const ConfettiEffect&) = delete;

    // New random values; the piece goes back above the screen.
    void Restart();
    // The piece's picture, 0 to 4.
    void SetVariant(int32_t variant);
    // Moves the piece for the present time; once per update step.
    void Update();

    UIElement* GetPanel() const { return panel_; }
    UISpriteBox* GetSpriteBox() const;
    float GetStartX() const { return startX_; }
    float GetStartY() const { return startY_; }
    float GetDrift() const { return drift_; }
    float GetFall() const { return fall_; }
    int64_t GetLife() const { return lifeMs_; }
    int64_t GetBorn() const { return bornMs_; }
    float GetScale() const { return scale_; }
    int32_t GetVariant() const { return variant_; }

private:
    static std::unique_ptr<UIElement> MakePanel();

    std::unique_ptr<UIElement> ownPanel_;  // only without an owner
    UIElement* panel_ = nullptr;
    float startX_ = 0.0f;
    float startY_ = 0.0f;
    float drift_ = 0.0f;
    float fall_ = 0.0f;
    int64_t lifeMs_ = 0;
    int64_t bornMs_ = 0;
    float scale_ = 1.0f;
    int32_t variant_ = 0;
};
