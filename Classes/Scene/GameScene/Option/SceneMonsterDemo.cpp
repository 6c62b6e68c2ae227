/*
 * Shows one monster and one effect sprite whose look follows from four indices: kind, motion,
 * costume and effect. Each pair of left and right buttons moves one index through Step, and
 * MsgProc then updates the sprite concerned, its label and the info text. The costume and effect
 * indices are also copied into m_aParts, which is what the monster sprite and the info text read.
 * OnInit must fill the name lists before BuildUI, because MonsterName and MotionName index them
 * unchecked.
 */
#include "Scene/GameScene/Option/SceneMonsterDemo.h"

#include "App/Log.h"
#include "Scene/GameScene/Common/CombatMotions.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

namespace monster_demo {
// Each entry is both the label shown and the sprite set name. The order here is the stepping
// order, and the count is taken from the list, so a new kind needs only a new entry.
constexpr const char* kMonsters[] = {"monster_slime",     "monster_golem",  "monster_kinggolem",
                                     "monster_kingslime", "monster_willow", "monster_dryad",
                                     "monster_minotauros"};
constexpr const char* kEffectSet = "effect_monster";
constexpr const char* kMainPanel = "pnl_main";
}  // namespace monster_demo

SceneMonsterDemo::SceneMonsterDemo() : Scene(kName) {}

SceneMonsterDemo::~SceneMonsterDemo() = default;

void SceneMonsterDemo::OnInit() {
    // The lists are built once per screen object and kept for later openings.
    if (m_vMotionNames.empty()) {
        m_vMotionNames = MotionsAroundCombat({"stand_00", "stand_01"}, {});
        m_iMotionCount = static_cast<int32_t>(m_vMotionNames.size());
        m_iMotionIndex = 0;
    }
    if (m_vMonsterNames.empty()) {
        m_vMonsterNames.assign(std::begin(monster_demo::kMonsters), std::end(monster_demo::kMonsters));
        m_iMonsterCount = static_cast<int32_t>(m_vMonsterNames.size());
        m_iMonsterIndex = 0;
    }
    // Every opening starts again at the first kind and motion, costume 0 and effect 0.
    m_iMotionIndex = 0;
    m_iMonsterIndex = 0;
    m_iEffectCount = 3;
    m_iEffectIndex = 0;
    m_iCostumeCount = 5;
    m_iCostumeIndex = 0;
    // Matches the costume and effect indices just set to 0; the array and the indices have to
    // agree.
    m_aParts.fill(0);
    BuildUI();
}

void SceneMonsterDemo::BuildUI() {
    SceneManager::Get().BuildUITemplate(kName, this);
    ShowMonster(MonsterSprite(), MonsterName(), MotionName());
    SetChildText("pnl_category", "txt_mon_category", MonsterName());
    SetChildText("pnl_motion", "txt_mon_motion", MotionName());
    SetChildText("pnl_effect", "txt_effect", CountText(m_iEffectIndex, m_iEffectCount));
    SetChildText("pnl_cos", "txt_mon_cos", CountText(m_iCostumeIndex, m_iCostumeCount));
    RefreshInfo();
}

// Null when the main panel or the named child is missing or the child is not a sprite box; the
// Show methods then do nothing.
Sprite* SceneMonsterDemo::SpriteIn(const char* box) const {
    UIElement* panel = GetChild(monster_demo::kMainPanel);
    auto* holder =
        dynamic_cast<UISpriteBox*>(panel ? SceneManager::FindChildByName(panel, box, true) : nullptr);
    return holder ? &holder->GetSprite() : nullptr;
}

void SceneMonsterDemo::SetChildText(const char* panel, const char* child, const std::string& text) {
    UIElement* holder = GetChild(panel);
    if (UIElement* widget = holder ? SceneManager::FindChildByName(holder, child, true) : nullptr)
        widget->SetText(text);
}

// The kind names the sprite set twice, once for the sprite itself and once for its parts, so both
// always change together.
void SceneMonsterDemo::ShowMonster(Sprite* sprite, const std::string& kind, const std::string& motion) {
    if (sprite == nullptr) return;
    sprite->SetSpriteSet(kind);
    sprite->SetParts(m_aParts, kind);
    sprite->SetMotion(motion);
}

// Used for costume steps. Unlike ShowMonster it sets the motion before the parts and takes the
// motion from the current index.
void SceneMonsterDemo::ShowMonsterParts(Sprite* sprite, const std::string& kind) {
    if (sprite == nullptr) return;
    sprite->SetSpriteSet(kind);
    sprite->SetMotion(MotionName());
    sprite->SetParts(m_aParts, kind);
}

void SceneMonsterDemo::ShowEffect() {
    Sprite* effect = EffectSprite();
    if (effect == nullptr) return;
    // A separate array with only the effect part filled in, so the costume chosen for the monster
    // does not reach the effect sprite.
    std::array<int, SpriteLayers::kCostumeLayers> parts{};
    parts[kEffectPart] = m_iEffectIndex;
    effect->SetSpriteSet(monster_demo::kEffectSet);
    effect->SetParts(parts, monster_demo::kEffectSet);
}

void SceneMonsterDemo::RefreshInfo() {
    std::string info;
    // Lists parts 0 to 8 and then the effect part, leaving out 9 and 10. Costume 2 with effect 1
    // reads "2, 0, 0, 0, 0, 0, 0, 0, 0, 1".
    for (int part = 0; part <= 8; ++part) info += std::to_string(m_aParts[part]) + ", ";
    info += std::to_string(m_aParts[kEffectPart]);
    UIElement* panel = GetChild(monster_demo::kMainPanel);
    if (UIElement* text = panel ? SceneManager::FindChildByName(panel, "txt_info", true) : nullptr)
        text->SetText(info);
}

int32_t SceneMonsterDemo::Step(int32_t index, int32_t count, bool up) {
    if (count < 1) return 0;
    // Adding the count before subtracting keeps the left step from going negative: with a count of
    // 5, left from 0 gives 4 % 5 = 4 and right from 4 gives 5 % 5 = 0.
    return up ? (index + 1) % count : (index + count - 1) % count;
}

// Shows the last index and not the number of choices, so the first of five costumes reads "0 / 4".
std::string SceneMonsterDemo::CountText(int32_t index, int32_t count) {
    return std::to_string(index) + " / " + std::to_string(count - 1);
}

int32_t SceneMonsterDemo::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick) return 1;
    // Worked out once for all the button pairs; a "_left" name gives false and so steps down.
    const bool right = name.ends_with("_right");
    if (name == "btn_exit") {
        SceneManager::Get().ReplaceScene("MainField");
    } else if (name == "btn_mon_category_right" || name == "btn_mon_category_left") {
        m_iMonsterIndex = Step(m_iMonsterIndex, m_iMonsterCount, right);
        LogPrintf("%d -> %s\n", m_iMonsterIndex, MonsterName().c_str());
        // The parts are passed along too, so the chosen costume number carries over to the next
        // kind.
        ShowMonster(MonsterSprite(), MonsterName(), MotionName());
        SetChildText("pnl_category", "txt_mon_category", MonsterName());
    } else if (name == "btn_mon_motion_right" || name == "btn_mon_motion_left") {
        m_iMotionIndex = Step(m_iMotionIndex, m_iMotionCount, right);
        ShowMonster(MonsterSprite(), MonsterName(), MotionName());
        SetChildText("pnl_motion", "txt_mon_motion", MotionName());
    } else if (name == "btn_mon_cos_right" || name == "btn_mon_cos_left") {
        m_iCostumeIndex = Step(m_iCostumeIndex, m_iCostumeCount, right);
        // Stored before the call below, which reads the costume from m_aParts and not from the
        // index.
        m_aParts[kCostumePart] = m_iCostumeIndex;
        ShowMonsterParts(MonsterSprite(), MonsterName());
        SetChildText("pnl_cos", "txt_mon_cos", CountText(m_iCostumeIndex, m_iCostumeCount));
    } else if (name == "btn_effect_right" || name == "btn_effect_left") {
        m_iEffectIndex = Step(m_iEffectIndex, m_iEffectCount, right);
        // The monster shows the new effect part at its next refresh; the info lists it now.
        m_aParts[kEffectPart] = m_iEffectIndex;
        ShowEffect();
        SetChildText("pnl_effect", "txt_effect", CountText(m_iEffectIndex, m_iEffectCount));
    }
    RefreshInfo();
    return 1;
}
