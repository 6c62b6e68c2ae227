#pragma once
// The options screen ("Option"): sound effects, music, reminders and vibration switched per user
// ("y" on, "n" off, in the user's settings), the version text, the way to the credits and the
// platform's notice and account buttons. The readers of the four keys consult them when they act,
// so a change takes effect at once.
#include <cstdint>
#include <string>
#include <string_view>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

// The views of the field the options screen uses.
using OptionViews = FieldViews<FieldLink::Menus>;

class SceneOption : public Scene {
public:
    static constexpr const char* kName = "Option";
    // The option keys, in the order the screen handles them.
    static constexpr const char* kOptionKeys[] = {"SoundPanel_Option", "MusicPanel_Option",
                                                  "PushPanel_Option", "VibratePanel_Option"};
    static constexpr std::string_view kTogglePrefix = "Toggle";

    SceneOption();
    ~SceneOption() override;
    // Registers the options, credits and review screens.
    // The screen is made with the town field's views.
    static void Register(const OptionViews& field);

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();
    // Shows and stores one option; switching music off stops the track, switching it on again
    // replays the last one asked for.
    void SetToggle(const std::string& key, bool on);
    // "Ver. 1.1.2 (12-3) - Live": the bundle's version, the CSV data version and the patch version.
    static std::string VersionText(const std::string& appVersion, uint64_t versions);
    static bool IsOptionKey(std::string_view key);

private:
    static inline HandedFieldViews<OptionViews> field_{"SceneOption"};
    void FollowFieldOptionPanel();
};

// False only when the current user switched vibration off ("n").
bool IsVibrateEnabled();
