#pragma once
// The monster viewer ("MonsterDemo"), a developer screen: one monster sprite at a time, stepped
// through the monster kinds, their motions, five costumes and three effects, with a text listing
// the part values in use. It talks to no server and changes no game state.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Graphics/SpriteLayers.h"
#include "UI/Scene.h"

class Sprite;

class SceneMonsterDemo : public Scene {
public:
    static constexpr const char* kName = "MonsterDemo";
    static constexpr int kCostumePart = 0;
    static constexpr int kEffectPart = 11;

    SceneMonsterDemo();
    ~SceneMonsterDemo() override;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();
    void RefreshInfo();

    const std::string& MonsterName() const { return m_vMonsterNames[m_iMonsterIndex]; }
    const std::string& MotionName() const { return m_vMotionNames[m_iMotionIndex]; }
    const std::vector<std::string>& MonsterNames() const { return m_vMonsterNames; }
    const std::vector<std::string>& MotionNames() const { return m_vMotionNames; }
    const std::array<int, SpriteLayers::kCostumeLayers>& Parts() const { return m_aParts; }
    Sprite* MonsterSprite() const { return SpriteIn("ani_monster"); }
    Sprite* EffectSprite() const { return SpriteIn("ani_effect"); }

private:
    void ShowMonster(Sprite* sprite, const std::string& kind, const std::string& motion);
    void ShowMonsterParts(Sprite* sprite, const std::string& kind);
    void ShowEffect();
    void SetChildText(const char* panel, const char* child, const std::string& text);
    Sprite* SpriteIn(const char* box) const;
    // The next or previous index over the count, wrapping at both ends.
    static int32_t Step(int32_t index, int32_t count, bool up);
    static std::string CountText(int32_t index, int32_t count);

    std::vector<std::string> m_vMotionNames;
    int32_t m_iMotionCount = 0;
    int32_t m_iMotionIndex = 0;
    std::vector<std::string> m_vMonsterNames;
    int32_t m_iMonsterCount = 0;
    int32_t m_iMonsterIndex = 0;
    std::array<int, SpriteLayers::kCostumeLayers> m_aParts{};
    int32_t m_iEffectCount = 3;
    int32_t m_iEffectIndex = 0;
    int32_t m_iCostumeCount = 5;
    int32_t m_iCostumeIndex = 0;
};
