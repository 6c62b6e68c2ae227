#pragma once
// The dragon maker ("DragonDemo"), a developer screen: a race and a costume number per body part,
// previewed as an adult and as a hatchling in any dragon motion, sent to the server as a
// "dragon_new" developer command. The maker keeps the chosen values itself: a preview layer whose
// sprite is missing shows nothing but does not lose the choice.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics/SpriteLayers.h"
#include "UI/Scene.h"

class Sprite;

class SceneDragonDemo : public Scene {
public:
    static constexpr const char* kName = "DragonDemo";
    static constexpr int kParts = SpriteLayers::kCostumeLayers;
    // The parts the line carries (parts 10 and 11 are not sent).
    static constexpr int kSentParts = 10;
    using PartValues = std::array<int32_t, kParts>;
    enum class Race { Western, Eastern };

    SceneDragonDemo();
    ~SceneDragonDemo() override;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();
    void CountPartCostumes();
    void SetRace(Race race);
    void SetPartValue(int32_t part, int32_t value);
    void RandomizeParts();
    // Form 1 makes a hatchling, 0 an adult; returns the line sent.
    std::string SendDragonNew(int32_t form);
    // The line for the chosen race, form and parts and the two random numbers.
    static std::string DragonNewLine(Race race, int32_t form, const PartValues& parts, int32_t first,
                                     int32_t second);

    const PartValues& Parts() const { return m_aParts; }
    const PartValues& PartCounts() const { return m_aPartCount; }
    const std::vector<std::string>& MotionNames() const { return m_vMotionNames; }
    int32_t MotionIndex() const { return m_iMotionIndex; }
    Race CurrentRace() const { return m_eRace; }
    const std::string& DragonSpriteSet() const { return m_strDragonSpriteSet; }
    const std::string& HatchlingSpriteSet() const { return m_strHatchlingSpriteSet; }
    Sprite* AdultPreview() const;
    Sprite* HatchlingPreview() const;

    // The part a "LeftButtonPart"/"RightButtonPart" name steps: the one digit after the prefix;
    // -1 when the name is anything else.
    static int32_t SteppedPart(std::string_view name, std::string_view prefix);

private:
    void PreloadParts();
    // Both previews take the chosen values, each with its own set.
    void ApplyParts();
    void ShowPartIndex(int32_t part, int32_t value);
    void StepPart(int32_t part, bool up);
    Sprite* PreviewIn(const char* panel) const;

    bool m_bPartsLoaded = false;
    PartValues m_aPartCount{};
    std::vector<std::string> m_vMotionNames;
    int32_t m_iMotionIndex = 0;
    std::string m_strDragonSpriteSet;
    std::string m_strHatchlingSpriteSet;
    Race m_eRace = Race::Western;
    PartValues m_aParts{};
};
