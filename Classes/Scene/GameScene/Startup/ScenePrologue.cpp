/*
 * Plays the story as a small state machine held in step, page and endStage. Step 0 waits out the
 * opening second, steps 1 to 5 show one picture each, and step 6 runs the closing. OnDraw moves
 * the timed parts on, while touch releases turn the pages through Advance. Each change of page or
 * step restarts stepTime, from which Elapsed measures both the tap guard and the stages of the
 * ending.
 */
#include "Scene/GameScene/Startup/ScenePrologue.h"

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Startup/StartupWidgets.h"
#include "State/GameStateManager.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIPanelImage9Pieces.h"
#include "UI/UISpriteBox.h"
#include "UI/UIStaticSystemFont.h"

namespace {
constexpr int kPictures = 5;
constexpr const char* kPrologueMusic = "prologue_bgm";
// Text key indexes by entry; -1 marks the entries that are never shown.
constexpr int kStoryKeys[] = {0, -1, 1, -1, 2, 3, 4, 5, 6, -1};

constexpr const char* kSkipSet = "opening_skip";

std::string PictureSet(int32_t s) { return "opening_animation" + std::to_string(s); }

void LoadSpriteSet(const std::string& set) {
    SpriteResourceManager::Get().LoadSpriteXml(set + "_Export.xml", set);
}

int32_t HalfExtraWidth() { return GetExtraScreenWidth() / 2; }
int32_t HalfExtraHeight() { return GetExtraScreenHeight() / 2; }

// A null widget or one of another type is left alone, since dynamic_cast then gives null; callers
// can pass the result of a lookup directly.
void PlaceSpriteBox(UIElement* widget, int32_t x, int32_t y, int32_t w, int32_t h, UIPoint offset) {
    auto* box = dynamic_cast<UISpriteBox*>(widget);
    if (!box) return;
    box->SetPosition(x, y);
    box->SetSize(w, h);
    box->spriteOffset = offset;
}

void PlaceMainSprite(UIElement* widget) {
    PlaceSpriteBox(widget, HalfExtraWidth(), HalfExtraHeight(), 960, 640, {480, 540});
}

// 745 + 215 = 960, so the button's right edge meets that of the main sprite's box; both shift by
// the same half of the extra width.
void PlaceSkipButton(UIElement* widget) {
    PlaceSpriteBox(widget, 745 + HalfExtraWidth(), 580 + HalfExtraHeight(), 215, 65, {80, 50});
}

}  // namespace

ScenePrologue::ScenePrologue() : Scene(kName) {}

int32_t ScenePrologue::Elapsed() const { return static_cast<int32_t>(GetSteadyTimeMs() - stepTime); }

void ScenePrologue::OnInit() {
    stepTime = GetSteadyTimeMs();
    step = endStage = page = 0;
    storyTexts.clear();
    // Hidden entries are kept as empty strings so that each picture owns two places in the list:
    // picture 3 reads places 4 and 5, which hold keys 2 and 3.
    for (const int key : kStoryKeys) storyTexts.push_back(key < 0 ? "" : ::GetText("ScenePrologue", key));

    backgroundImageName = "opening_animation_bg.png";
    auto background = std::make_unique<UIPanelImage>("Opening_Background");
    background->SetImageName(backgroundImageName);
    background->SetTexture(TextureManager::LoadImageTexture(backgroundImageName));
    CoverScreen(*background);
    AddChild(std::move(background));
    FadeWidget("Opening_Background", true);

    auto text = std::make_unique<UIStaticSystemFont>("Main_Text");
    text->SetFontSize(30);
    text->SetAlign(1);
    text->SetColor(55, 30, 12, 255);
    // Centred on x = 480 of the design screen: the widget spans 920 pixels around it.
    text->SetPosition(480 - 460 + HalfExtraWidth(), 552 + HalfExtraHeight());
    text->SetSize(920, 200);
    AddChild(std::move(text));

    // Every picture's set now, so that the pictures do not wait for their files.
    for (int s = 1; s <= kPictures; ++s) LoadSpriteSet(PictureSet(s));
    LoadSpriteSet(kSkipSet);

    auto skip = std::make_unique<UISpriteBox>("SkipButton");
    skip->GetSprite().SetSpriteSet(kSkipSet);
    skip->GetSprite().SetMotion("skip_00");
    // Starts fully transparent; GotoStep(1) fades it in together with the first picture.
    skip->SetColor(0, 0, 0, 0);
    PlaceSkipButton(skip.get());
    AddChild(std::move(skip));

    vesk::SoundManager::Get().PlayMusic(kPrologueMusic);
    vesk::SoundManager::Get().SetMusicGain(kMusicGain);
}

void ScenePrologue::OnDraw(UIPoint /*offset*/) {
    const int32_t e = Elapsed();
    if (step == 0) {
        if (e >= kTapGuardMs) GotoStep(1);
        return;
    }
    if (step != 6) return;
    if (endStage == 0) {
        if (e >= 100) BeginEnding();
        return;
    }
    SetMusicGainForEnding(e);
    if (endStage == 1) {
        // stepTime is not restarted between the stages, so this limit and kEndingMs both count
        // from the entry into step 6: the background fades at 1000 ms and the scene is left at
        // 2500 ms.
        if (e >= 1000) {
            FadeWidget("Opening_Background", false);
            endStage = 2;
        }
        return;
    }
    if (e >= kEndingMs) {
        SceneManager::Get().ReplaceScene(GameStateManager::Get().ownAccountNo >= 1 ? "MainField" : "Title");
    }
}

// Runs once, because it moves endStage on to 1. The white panel is added last, so the older
// widgets are then moved after it in the child order; the background keeps its full look until
// OnDraw fades it in the next stage.
void ScenePrologue::BeginEnding() {
    auto white = std::make_unique<UIPanelImage9Pieces>("White_Background");
    white->SetImageName("2_base\\p_06-2.png");
    white->SetPosition(-500, -500);
    white->SetSize(ScreenWidth() + 1000, ScreenHeight() + 1000);
    AddChild(std::move(white));
    for (const char* name : {"Opening_Background", "Main_Sprite", "Main_Text", "SkipButton"})
        MoveChildToEnd(name);
    for (const char* name : {"Main_Sprite", "Main_Text", "SkipButton"}) FadeWidget(name, false);
    endStage = 1;
}

// Falls in a straight line from kMusicGain to zero: at 1000 ms, 1500 of 2500 ms are left, giving
// 0.6 * 0.4 = 0.24. Past the end the share is held at zero, so a late frame cannot make the gain
// negative.
void ScenePrologue::SetMusicGainForEnding(int32_t elapsed) {
    const float left = elapsed >= kEndingMs ? 0.0f : static_cast<float>(kEndingMs - elapsed) / kEndingMs;
    vesk::SoundManager::Get().SetMusicGain(left * kMusicGain);
}

// Enters a picture (1 to 5) or the ending (6) and starts its clock; other numbers change nothing.
// The sprite box is made on the first picture and reused afterwards with another sprite set.
void ScenePrologue::GotoStep(int32_t s) {
    if (s == 6) {
        step = 6;
        endStage = page = 0;
        stepTime = GetSteadyTimeMs();
        return;
    }
    if (s < 1 || s > kPictures) return;
    UISpriteBox* box = dynamic_cast<UISpriteBox*>(GetChild("Main_Sprite"));
    std::unique_ptr<UISpriteBox> made;
    if (!box) {
        made = std::make_unique<UISpriteBox>("Main_Sprite");
        box = made.get();
        PlaceMainSprite(box);
    }
    box->GetSprite().SetSpriteSet(PictureSet(s));
    box->GetSprite().SetMotion("stand_00");
    box->GetSprite().SetFrame(0.0f);
    // The box must be a child before the fades below, because FadeWidget finds its widget by name.
    // The raw pointer was only needed until here.
    if (made) AddChild(std::move(made));
    step = s;
    endStage = page = 0;
    stepTime = GetSteadyTimeMs();
    FadeWidget("Main_Sprite", true);
    FadeWidget("Main_Text", true);
    if (s == 1) FadeWidget("SkipButton", true);
    SetStoryText(static_cast<size_t>(2 * s - 2));
}

void ScenePrologue::SetStoryText(size_t index) {
    if (UIElement* text = GetChild("Main_Text"))
        text->SetText(index < storyTexts.size() ? storyTexts[index] : "");
}

void ScenePrologue::Advance() {
    // Pictures 1, 2 and 5 have one page, 3 and 4 have two. From picture 3, page 0, a tap shows
    // place 2 * 3 - 1 = 5 of the texts; the next tap finds page 1 and goes to picture 4. After
    // picture 5 this leads to step 6, the ending.
    if ((page == 0 && (step == 1 || step == 2 || step == 5)) || page == 1) {
        GotoStep(step + 1);
        return;
    }
    // Restarting the clock gives the second page its own full tap guard.
    stepTime = GetSteadyTimeMs();
    page = 1;
    SetStoryText(static_cast<size_t>(2 * step - 1));
    FadeWidget("Main_Text", true);
}

// Only the four names used here have an animation; for another name, or a widget that does not
// exist yet, nothing happens.
void ScenePrologue::FadeWidget(const std::string& name, bool fadeIn) {
    UIElement* widget = GetChild(name);
    if (!widget) return;
    if (name == "Main_Text") {
        AnimationLibrary::ApplyNamedAnimation(widget, fadeIn ? "PrologueTextFadeIn" : "PrologueTextFadeOut");
        return;
    }
    if (name != "Main_Sprite" && name != "SkipButton" && name != "Opening_Background") return;
    AnimationLibrary::ApplyNamedAnimation(widget, fadeIn ? "PrologueFadeIn" : "PrologueFadeOut");
    // The animation entry may move or resize the box; its place is fixed.
    if (name == "Main_Sprite") PlaceMainSprite(widget);
    if (name == "SkipButton") PlaceSkipButton(widget);
}

void ScenePrologue::OnTouchRelease(int32_t /*touchId*/, UIPoint /*screen*/, int32_t /*travel*/) {
    // Taps count only while a picture is up and has stood for kTapGuardMs, so a quick double tap
    // cannot skip a page, and none can disturb the ending. The position is not looked at.
    if (step >= 1 && step <= kPictures && Elapsed() >= kTapGuardMs) Advance();
}

int32_t ScenePrologue::MsgProc(const std::string& /*name*/, int32_t /*event*/, UIElement* /*sender*/) {
    return 1;
}

bool ScenePrologue::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    // Pictures 1 and 4 have a follow-up motion: when the first one ends, the second takes over.
    // The name check keeps the end of stand_01 from starting it again.
    if ((step == 1 || step == 4) && sprite && sprite->GetCurrentMotion().name == "stand_00") {
        sprite->SetMotion("stand_01");
    }
    return true;
}

void ScenePrologue::OnHide() { vesk::SoundManager::Get().StopMusic(); }
void ScenePrologue::OnSuspend() { vesk::SoundManager::Get().StopMusic(); }
void ScenePrologue::OnResume() { vesk::SoundManager::Get().PlayMusic(kPrologueMusic); }

void ScenePrologue::OnRelease() {
    Scene::OnRelease();
    TextureManager::ReleaseTexture(backgroundImageName);
}
