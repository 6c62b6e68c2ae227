/*
 * Shows two logo panels one after the other, then replaces the scene with the title. OnInit adds
 * both panels and hides the second; ShowStudioLogo swaps them and restarts the clock. OnUpdate and
 * MsgProc both read the step to choose between that swap and leaving, so time and taps follow the
 * same path.
 */
#include "Scene/GameScene/Startup/SceneLogo.h"

#include "App/Clock.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Startup/StartupWidgets.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"

SceneLogo::SceneLogo() : Scene(kName) {}

void SceneLogo::OnInit() {
    // Taken before the images are loaded, so the loading time counts towards the first logo's 2500
    // ms.
    stepStartMs = GetSteadyTimeMs();
    publisherLogoName = "quintarro.png";
    AddLogo("Title1", publisherLogoName);
    studioLogoName = "vesk studio.png";
    AddLogo("Title2", studioLogoName);
    if (UIElement* second = GetChild("Title2")) second->SetRender(false);
    AnimationLibrary::ApplyNamedAnimation(GetChild("Title1"), "PrologueFadeIn");
    step = 1;
    // The account view that the platform shows over the first screen has no desktop counterpart.
}

void SceneLogo::AddLogo(const std::string& panelName, const std::string& image) {
    TextureManager::LoadImageTexture(image);
    auto picture = MakeImageWidget(image, image);
    CoverScreen(*picture);
    auto panel = std::make_unique<UIPanel>(panelName);
    panel->AddChild(std::move(picture));
    AddChild(std::move(panel));
}

void SceneLogo::ShowStudioLogo() {
    if (UIElement* first = GetChild("Title1")) first->SetRender(false);
    UIElement* second = GetChild("Title2");
    if (second) {
        second->SetRender(true);
        AnimationLibrary::ApplyNamedAnimation(second, "PrologueFadeIn");
    }
    // Restarting the clock gives the second logo its full time and tap guard, so the tap that
    // brought it up is not followed at once by another skip.
    stepStartMs = GetSteadyTimeMs();
    step = 2;
}

void SceneLogo::OnUpdate() {
    const int64_t elapsed = GetSteadyTimeMs() - stepStartMs;
    if (elapsed < kLogoMs) return;
    if (step == 1)
        ShowStudioLogo();
    else
        SceneManager::Get().ReplaceScene("Title");
}

int32_t SceneLogo::MsgProc(const std::string& /*name*/, int32_t event, UIElement* /*sender*/) {
    if (event != 2 || GetSteadyTimeMs() - stepStartMs < kTapGuardMs) return 1;
    if (step == 1)
        ShowStudioLogo();
    else
        SceneManager::Get().ReplaceScene("Title");
    return 1;
}
