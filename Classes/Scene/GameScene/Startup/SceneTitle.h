#pragma once
// "Title": the first screen and the road into the game. It shows the artwork and the data versions,
// runs the patch check under "PatchDownload", reloads everything a patch can change once the work
// has ended, starts the login by itself and, when the login reply is in, waits for a tap that leads
// to the prologue or the town. It is also the fixed target of the protocol's standard popups.
#include <atomic>
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneTitle : public Scene {
public:
    static constexpr const char* kName = "Title";
    static constexpr int64_t kMessageImageMs = 801;
    static constexpr int64_t kResourcesMs = 1001;
    static constexpr int64_t kBlinkPeriodMs = 800;

    SceneTitle();
    ~SceneTitle() override;

    // The one title of the run; made here when asked before start-up has made the registered
    // scenes, and then taken over by the scene manager with the flags it carries.
    static SceneTitle& Get();
    static void Register();

    void OnInit() override;
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;

    void BuildTitleUI();
    void SwitchUser();
    // Raised when the patch work has ended, whatever the flag says.
    void SetPatchFinished(bool flag);
    void SetAccountName(std::string name);
    const std::string& AccountName() const { return accountName; }

    // The login reply is in: the next tap on the title enters the game.
    bool waitingForTap = false;
    // The next opening that finds the patch work done presses the login button by itself.
    bool autoLogin = false;

    bool ResourcesStarted() const { return resourcesStarted; }
    bool PatchApplied() const { return patchApplied; }
    bool PatchFinished() const { return patchFinished.load(); }
    void Reset();

private:
    void AddCoverImage(const std::string& image);
    void AddBottomStrip();
    void AddLogo();
    void StartResources(int64_t elapsed);
    void RunPostPatchSequence();
    void UpdateTapMessage();
    void ApplyTestAccountButtons();
    void StartLogin();
    void RetryAfterNetworkFailure();

    bool resourcesStarted = false;
    int64_t initTime = 0;
    bool patchApplied = false;
    std::atomic<bool> patchFinished{false};
    std::string accountName;
    std::string backgroundImage;
    std::string logoImage;
    std::string bottomImage;
    std::string tapImage;
};
