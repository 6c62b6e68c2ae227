/*
 * Lets a developer put together a dragon and send it as a command line. MsgProc turns clicks into
 * changes of the race, the part values or the motion, and m_aParts is the single source for the
 * previews and for the line that is sent. m_aPartCount, read from the sprite cache, limits
 * stepping and random choice, where -1 marks a part without a costume. OnInit has to fill the
 * motion list and the cache before SetRace and the counts use them.
 */
#include "Scene/GameScene/Option/SceneDragonDemo.h"

#include "App/FileUtil.h"
#include "App/GameRandom.h"
#include "App/Log.h"
#include "Graphics/Camera.h"
#include "Graphics/SpriteResourceManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/CombatMotions.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

namespace dragon_demo {
constexpr const char* kAdultPanel = "DragonPanel_DragonDemo";
constexpr const char* kHatchlingPanel = "HatchlingPanel_DragonDemo";
constexpr const char* kMotionPanel = "MotionNamePanel_DragonDemo";
constexpr std::string_view kLeftPrefix = "LeftButtonPart";
constexpr std::string_view kRightPrefix = "RightButtonPart";
// The two random numbers of a "dragon_new" line lie in [0, 22).
constexpr int kDragonNewRandomRange = 22;

// Part 3 gives "Part3Panel_DragonDemo".
std::string PartPanelName(int32_t part) { return "Part" + std::to_string(part) + "Panel_DragonDemo"; }
}  // namespace dragon_demo

SceneDragonDemo::SceneDragonDemo() : Scene(kName) {}

SceneDragonDemo::~SceneDragonDemo() = default;

// The motion list and the preload are done once per screen object, while the motion index, race
// and parts start afresh at each opening. SetRace comes last because it reads the motion list and
// writes to the previews that BuildUI creates.
void SceneDragonDemo::OnInit() {
    if (m_vMotionNames.empty())
        m_vMotionNames =
            MotionsAroundCombat({"stand_00", "stand_01", "stand_02", "cloud_stand_00", "cloud_stand_01"},
                                {"adventure_jump", "adventure_down"});
    m_iMotionIndex = 0;
    if (!m_bPartsLoaded) PreloadParts();
    BuildUI();
    CountPartCostumes();
    SetRace(Race::Western);
}

// Every costume of every part from 0 up to the first missing one goes into the sprite cache once,
// so the counts below see them. The end of each run is found by looking for the file first: the
// cache would log the absent costume as a broken file, and it is only where the sample stops.
void SceneDragonDemo::PreloadParts() {
    SpriteResourceManager& cache = SpriteResourceManager::Get();
    for (int part = 0; part < kParts; ++part) {
        const std::string kind = SpriteResourceManager::KindOfSet("western_dragon", part);
        // The limit itself is still tried. A gap ends the run: with files for costumes 0, 1 and 3,
        // only 0 and 1 are loaded.
        for (int costume = 0; costume <= SpriteResourceManager::kMaxLoadableCostume; ++costume) {
            if (!LoadResourceFile(SpriteResourceManager::PartFileName(kind, part, costume, ".xml"))) break;
            if (!cache.GetPartSprite(part, costume, "western_dragon")) break;
            LogPrintf("Demo Loading : (%d, %d)\n", part, costume);
        }
    }
    // Set even when some part had no costume at all, so later openings of this object do not
    // search the files again.
    m_bPartsLoaded = true;
}

void SceneDragonDemo::BuildUI() {
    GetUICamera().SetPosition({Camera::ScreenWidth() / 2, Camera::ScreenHeight() / 2}, false);
    SceneManager::Get().BuildUITemplate(kName, this);
}

// The cache must already be filled here, as these counts decide where StepPart wraps and what
// RandomizeParts may draw.
void SceneDragonDemo::CountPartCostumes() {
    for (int part = 0; part < kParts; ++part)
        m_aPartCount[part] = SpriteResourceManager::Get().GetCostumeCount("dragon", part);
}

// Null when the panel or its "image_dragon" child is missing or the child is not a sprite box, so
// callers test the result. It is looked up at each call and not stored.
Sprite* SceneDragonDemo::PreviewIn(const char* panel) const {
    UIElement* holder = GetChild(panel);
    auto* box = dynamic_cast<UISpriteBox*>(
        holder ? SceneManager::FindChildByName(holder, "image_dragon", true) : nullptr);
    return box ? &box->GetSprite() : nullptr;
}

Sprite* SceneDragonDemo::AdultPreview() const { return PreviewIn(dragon_demo::kAdultPanel); }

Sprite* SceneDragonDemo::HatchlingPreview() const { return PreviewIn(dragon_demo::kHatchlingPanel); }

// Both previews get the same numbers, a -1 included, and differ only in the sprite set.
void SceneDragonDemo::ApplyParts() {
    const std::array<int, SpriteLayers::kCostumeLayers> values = m_aParts;
    if (Sprite* adult = AdultPreview()) adult->SetParts(values, m_strDragonSpriteSet);
    if (Sprite* hatchling = HatchlingPreview()) hatchling->SetParts(values, m_strHatchlingSpriteSet);
}

// Changing the race discards the chosen costumes: western starts with all parts at 0, eastern with
// part 0 at 3 and part 1 at 1. The motion index is kept, so the motion is set again on both
// previews after their sprite set has changed.
void SceneDragonDemo::SetRace(Race race) {
    const bool western = race == Race::Western;
    m_eRace = race;
    m_strDragonSpriteSet = western ? "western_dragon" : "eastern_dragon";
    m_strHatchlingSpriteSet = western ? "western_hatchling" : "eastern_hatchling";
    m_aParts.fill(0);
    m_aParts[0] = western ? 0 : 3;
    m_aParts[1] = western ? 0 : 1;
    const std::string& motion = m_vMotionNames[m_iMotionIndex];
    if (Sprite* adult = AdultPreview()) adult->SetSpriteSet(m_strDragonSpriteSet);
    if (Sprite* hatchling = HatchlingPreview()) hatchling->SetSpriteSet(m_strHatchlingSpriteSet);
    ApplyParts();
    for (Sprite* preview : {AdultPreview(), HatchlingPreview()})
        if (preview) preview->SetMotion(motion);
}

void SceneDragonDemo::ShowPartIndex(int32_t part, int32_t value) {
    if (UIElement* panel = GetChild(dragon_demo::PartPanelName(part))) {
        if (UIElement* index = SceneManager::FindChildByName(panel, "index", true)) index->SetNumber(value);
    }
}

// Only the part number is checked. The value is stored as given, so the caller keeps it below the
// part's count.
void SceneDragonDemo::SetPartValue(int32_t part, int32_t value) {
    if (part < 0 || part >= kParts) return;
    m_aParts[part] = value;
    ShowPartIndex(part, value);
    ApplyParts();
}

// Writes the values directly instead of through SetPartValue, so the previews are updated once at
// the end and not once per part.
void SceneDragonDemo::RandomizeParts() {
    for (int part = 0; part < kParts; ++part) {
        // The test also keeps the remainder from dividing by zero. A count of 5 gives a value from
        // 0 to 4.
        m_aParts[part] = m_aPartCount[part] < 1 ? -1 : GameRand() % m_aPartCount[part];
        ShowPartIndex(part, m_aParts[part]);
    }
    ApplyParts();
}

// A part without any cached costume, or one the random choice left empty, has nothing to step.
void SceneDragonDemo::StepPart(int32_t part, bool up) {
    // The part is used as an index without a check; MsgProc passes only the digits 0 to 9 that
    // SteppedPart returns.
    const int32_t count = m_aPartCount[part];
    const int32_t value = m_aParts[part];
    if (count < 1 || value < 0) return;
    if (up) {
        // With a count of 4, up from 3 goes to 0, and down from 0 goes to 3.
        SetPartValue(part, value < count - 1 ? value + 1 : 0);
    } else {
        SetPartValue(part, value > 0 ? value - 1 : count - 1);
    }
}

int32_t SceneDragonDemo::SteppedPart(std::string_view name, std::string_view prefix) {
    // The exact length allows a single digit: "LeftButtonPart7" gives 7, but "LeftButtonPart10"
    // gives -1.
    if (name.size() != prefix.size() + 1 || !name.starts_with(prefix)) return -1;
    const char digit = name.back();
    return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

// Western, form 1, parts 2, -1 and then zeros, with the numbers 5 and 17, give "dragon_new 0 1
// 2,0,0,0,0,0,0,0,0,0 5 17".
std::string SceneDragonDemo::DragonNewLine(Race race, int32_t form, const PartValues& parts, int32_t first,
                                           int32_t second) {
    std::string line =
        "dragon_new " + std::to_string(race == Race::Western ? 0 : 1) + " " + std::to_string(form) + " ";
    for (int part = 0; part < kSentParts; ++part) {
        if (part > 0) line += ',';
        // A part left without a costume is sent as 0.
        line += std::to_string(parts[part] < 0 ? 0 : parts[part]);
    }
    return line + " " + std::to_string(first) + " " + std::to_string(second);
}

std::string SceneDragonDemo::SendDragonNew(int32_t form) {
    // Both numbers are drawn in statements of their own, which fixes their order; as arguments of
    // one call they could be evaluated either way round.
    const int32_t first = GameRand() % dragon_demo::kDragonNewRandomRange;
    const int32_t second = GameRand() % dragon_demo::kDragonNewRandomRange;
    const std::string line = DragonNewLine(m_eRace, form, m_aParts, first, second);
    LogPrintf("strCommand = %s", line.c_str());
    RequestDevCheat(line);
    return line;
}

// Returns 0 only for a click on a name it does not know; other events and handled clicks return 1.
int32_t SceneDragonDemo::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick) return 1;
    if (name == "CloseButton_DragonDemo") {
        SceneManager::Get().CloseScene(kName);
    } else if (name == "WesternDragonButton_DragonDemo" || name == "EasternDragonButton_DragonDemo") {
        SetRace(name == "WesternDragonButton_DragonDemo" ? Race::Western : Race::Eastern);
    } else if (name == "RandomButton_DragonDemo") {
        RandomizeParts();
    } else if (name == "CreateHatchlingPanel_DragonDemo" || name == "CreateDragonPanel_DragonDemo") {
        SendDragonNew(name == "CreateHatchlingPanel_DragonDemo" ? 1 : 0);
    } else if (name == dragon_demo::kMotionPanel) {
        // Steps forward only and returns to 0 after the last motion. The list must not be empty,
        // or this would divide by zero.
        m_iMotionIndex = (m_iMotionIndex + 1) % static_cast<int32_t>(m_vMotionNames.size());
        const std::string& motion = m_vMotionNames[m_iMotionIndex];
        if (UIElement* panel = GetChild(dragon_demo::kMotionPanel)) {
            if (UIElement* text = SceneManager::FindChildByName(panel, "motion_name", true))
                text->SetText(motion);
        }
        for (Sprite* preview : {AdultPreview(), HatchlingPreview()})
            if (preview) preview->SetMotion(motion);
    } else if (const int32_t left = SteppedPart(name, dragon_demo::kLeftPrefix); left >= 0) {
        // Part 0 is a valid result, which is why the condition tests for 0 or more and not just
        // for a non-zero value.
        StepPart(left, false);
    } else if (const int32_t right = SteppedPart(name, dragon_demo::kRightPrefix); right >= 0) {
        StepPart(right, true);
    } else {
        return 0;
    }
    return 1;
}
