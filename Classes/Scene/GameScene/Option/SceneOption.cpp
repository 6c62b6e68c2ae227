/*
 * Draws four on/off options from the user's settings and writes each change straight back, so the
 * settings store, not the screen, holds the state. Opening the scene runs OnInit, then BuildUI,
 * which fills in defaults and passes each key through SetToggle; a later click reaches SetToggle
 * through MsgProc. The field's views are kept in a static member, so Register must have run before
 * a screen is built.
 */
#include "Scene/GameScene/Option/SceneOption.h"

#include <memory>

#include "App/DeviceInfo.h"
#include "App/Sound/SoundManager.h"
#include "App/UserSettingsStore.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/FieldMenus.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Option/SceneCredit.h"
#include "Scene/GameScene/Option/SceneReview.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "UI/SceneManager.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace option_screen {
constexpr const char* kBackground = "Background_Option";
constexpr const char* kOnMark = "Option_On";
constexpr const char* kMusicKey = "MusicPanel_Option";
}  // namespace option_screen

SceneOption::SceneOption() : Scene(kName) {}

SceneOption::~SceneOption() = default;

// The views go into the static holder because the scene factories take no arguments; a screen made
// later finds the field there.
void SceneOption::Register(const OptionViews& field) {
    field_.Keep(field);
    SceneManager::RegisterScene(kName, [] { return std::make_unique<SceneOption>(); });
    SceneManager::RegisterScene(SceneCredit::kName, [] { return std::make_unique<SceneCredit>(); });
}

// Compares the text, not the pointers, and needs an exact match: "MusicPanel_Option" passes,
// "MusicPanel" does not.
bool SceneOption::IsOptionKey(std::string_view key) {
    for (const char* known : kOptionKeys) {
        if (key == known) return true;
    }
    return false;
}

// The low 32 bits hold the CSV version and the high 32 bits the patch version: (3 << 32) | 12
// prints as "(12-3)". Both halves are read as signed, so a half of 0xFFFFFFFF prints as -1.
std::string SceneOption::VersionText(const std::string& appVersion, uint64_t versions) {
    const auto csv = static_cast<int32_t>(static_cast<uint32_t>(versions & 0xFFFFFFFFu));
    const auto patch = static_cast<int32_t>(static_cast<uint32_t>(versions >> 32));
    return "Ver. " + appVersion + " (" + std::to_string(csv) + "-" + std::to_string(patch) + ") - Live";
}

void SceneOption::OnInit() {
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

void SceneOption::BuildUI() {
    using namespace option_screen;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    // An option never stored counts as on. The defaults must be written before the next loop,
    // which takes anything but "y" as off and would store "n" for an empty value.
    for (const char* key : kOptionKeys) {
        if (GetUserSetting(key).empty()) SetUserSetting(key, "y");
    }
    // Goes through SetToggle to draw the marks, which also stops the music if it is stored as off.
    // It cannot restart a track here, since a key that reads "y" was not off before.
    for (const char* key : kOptionKeys) SetToggle(key, GetUserSetting(key) == "y");
    if (UIElement* version = SceneManager::FindChildByName(GetChild(kBackground), "VersionText_Option", true))
        version->SetText(VersionText(GetAppVersion(), GetCurrentVersions()));
    FollowFieldOptionPanel();
}

// Needs the template already built, since it looks up this scene's own panel by name; with the
// inventory feature enabled the panel stays where the template put it.
void SceneOption::FollowFieldOptionPanel() {
    using namespace option_screen;
    if (FeatureManager::IsEnable(FeatureManager::kPresentInventory)) return;
    UIElement* panel = GetChild("OptionPanel_Option");
    if (panel == nullptr) return;
    // Before the field built its HUD (opened from the title) the panel keeps its own place.
    const UIElement* fieldPanel = field_->menus().FindWidget("OptionPanel_MainField");
    if (fieldPanel == nullptr) return;
    const UIPoint at = fieldPanel->GetAbsolutePosition();
    panel->SetPosition(at.x, at.y);
}

void SceneOption::SetToggle(const std::string& key, bool on) {
    using namespace option_screen;
    // Read before the new value is stored below; afterwards the old state would be gone and
    // switching music on could not be told from leaving it on.
    const bool wasOff = GetUserSetting(key) == "n";
    const UIElement* background = GetChild(kBackground);
    const UIElement* toggle =
        background ? SceneManager::FindChildByName(background, "Toggle" + key, true) : nullptr;
    // A missing background, toggle or mark only skips the drawing; the setting is still stored and
    // the music still follows it.
    if (UIElement* mark = toggle ? SceneManager::FindChildByName(toggle, kOnMark, true) : nullptr)
        mark->SetRender(on);
    SetUserSetting(key, on ? "y" : "n");
    if (key != kMusicKey) return;
    if (!on) {
        vesk::SoundManager::Get().StopMusic();
    } else if (wasOff) {
        vesk::SoundManager::Get().ReplayMusic();
    }
}

int32_t SceneOption::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    SceneManager& manager = SceneManager::Get();
    if (name == "CloseButton_Option" || name == "ConfirmPanel_Option") {
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
        manager.CloseScene(kName);
        return 1;
    }
    // The leaderboard button is shown but has no action.
    if (name == "GameCenterButton_Option") return 1;
    if (name == "CreditButton_Option") {
        manager.CloseScene(kName);
        manager.OpenScene(SceneCredit::kName);
        return 1;
    }
    if (name == "NoticeButton_Option") {
        TandrelManager::Get().ShowNotice();
        return 1;
    }
    if (name == "AccountButton_Option") {
        TandrelManager::Get().ShowOption();
        return 1;
    }
    // The name must be longer than the prefix so that a key remains: "ToggleMusicPanel_Option"
    // gives "MusicPanel_Option", while a bare "Toggle" falls through to the final 0.
    if (name.size() > kTogglePrefix.size() && name.compare(0, kTogglePrefix.size(), kTogglePrefix) == 0) {
        const std::string key = name.substr(kTogglePrefix.size());
        // Only the four options: a widget named otherwise must not write a setting of its choice.
        if (!IsOptionKey(key)) return 0;
        // Flips the stored value: "n" turns the option on, anything else turns it off.
        SetToggle(key, GetUserSetting(key) == "n");
        return 1;
    }
    return 0;
}

// Compares with "n" rather than "y", so a user who has never opened the options screen, and has no
// value stored, still gets vibration.
bool IsVibrateEnabled() { return GetUserSetting("VibratePanel_Option") != "n"; }
