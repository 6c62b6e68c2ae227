/*
 * Shows progress as a message picture, a percent text, a bar and four dots, one of which is
 * blanked in turn. OnInit has BuildProgressPanel create the widgets; until then SetProgress does
 * nothing. SetProgress updates the text and bar on each call but changes the message only when the
 * percent enters another phase. Dots and message are placed relative to the percent text, while
 * OnDraw drives the dots from the clock, independently of progress.
 */
#include "Scene/GameScene/Startup/ScenePatchDownload.h"

#include "App/Clock.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Startup/StartupWidgets.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"

namespace {
constexpr int kDots = 4;

std::string DotName(int index) { return "img_loading_dot_" + std::to_string(index); }

// The result indexes messageImages, and each upper bound belongs to the lower phase: 33 gives 1,
// 50 gives 2 and 67 gives 3.
int32_t PhaseOf(float percent) {
    if (percent <= 0.0f) return 0;
    if (percent <= 33.0f) return 1;
    if (percent <= 66.0f) return 2;
    return 3;
}
}  // namespace

ScenePatchDownload::ScenePatchDownload() : Scene(kName) {}

void ScenePatchDownload::OnInit() {
    // Filled before the panel is built, since BuildProgressPanel loads these images and shows
    // entry 0.
    messageImages = {"update.png", "downloading.png", "zip.png", "loading.png"};
    BuildProgressPanel();
}

UIElement* ScenePatchDownload::ProgressText() const {
    UIElement* background = GetChild("Background_PatchDownload");
    return background ? background->GetChild("progress_text") : nullptr;
}

// The bar beside the percent: its track shows with the text, its fill grows with the fraction.
void ScenePatchDownload::FillProgressBar(float fraction) const {
    UIElement* background = GetChild("Background_PatchDownload");
    UIElement* track = background ? background->GetChild("progress_track") : nullptr;
    UIElement* fill = track ? track->GetChild("progress_fill") : nullptr;
    const UIElement* text = ProgressText();
    if (fill == nullptr || text == nullptr) return;
    track->SetRender(text->IsRender());
    // The fill's x offset is taken as the margin on both sides: a 200 wide track with the fill at
    // x 2 leaves 196, so a fraction of 0.5 makes the fill 98 wide.
    const int32_t inner = track->GetSize().width - 2 * fill->GetPosition().x;
    fill->SetWidth(static_cast<int32_t>(static_cast<float>(inner) * fraction));
}

UIPanelImage* ScenePatchDownload::MessageImage() const {
    return dynamic_cast<UIPanelImage*>(GetChild("img_message"));
}

UIElement* ScenePatchDownload::Dot(int index) const { return GetChild(DotName(index)); }

void ScenePatchDownload::BuildProgressPanel() {
    SceneManager::Get().BuildUITemplate(kName, this);
    UIElement* text = ProgressText();
    if (text) text->SetRender(false);
    const UIPoint p = text ? text->GetAbsolutePosition() : UIPoint{0, 0};
    const int32_t textHeight = text ? text->GetSize().height : 0;
    dotImage = "loading_11.png";
    TextureManager::LoadImageTexture(dotImage);
    for (int i = 0; i < kDots; ++i) {
        auto dot = MakeImageWidget(DotName(i), dotImage);
        dot->SetTag(DotName(i));
        // The dots start 10 pixels apart from 120 right of the text's left edge, with their
        // bottoms 3 pixels above the text's bottom.
        dot->SetPosition(p.x + 120 + 10 * i, p.y + (textHeight - 3) - dot->GetSize().height);
        AddChild(std::move(dot));
    }
    phase = 0;
    for (const std::string& image : messageImages) TextureManager::LoadImageTexture(image);
    AddChild(MakeImageWidget("img_message", messageImages[0]));
    PlaceMessageBesideDots();
    dotClock = GetSteadyTimeMs();
    built = true;
}

// Right edge on the first dot's left edge, bottom 1 pixel above the dots' bottom.
void ScenePatchDownload::PlaceMessageBesideDots() {
    UIElement* dot = Dot(0);
    UIPanelImage* message = MessageImage();
    if (!dot || !message) return;
    const UIPoint d = dot->GetPosition();
    const UISize m = message->GetSize();
    message->SetPosition(d.x - m.width, d.y - 1 - m.height + dot->GetSize().height);
}

void ScenePatchDownload::OnRelease() {
    Scene::OnRelease();
    // Matches the loads in BuildProgressPanel: the four message images, then the dot image.
    for (const std::string& image : messageImages) TextureManager::ReleaseTexture(image);
    TextureManager::ReleaseTexture(dotImage);
}

void ScenePatchDownload::OnDraw(UIPoint /*offset*/) {
    const auto elapsed = static_cast<int32_t>(GetSteadyTimeMs() - dotClock);
    // Each dot is blank for 200 ms of an 800 ms cycle: 450 ms blanks dot 2. Adding 800 keeps the
    // index in range if the narrowed time is negative: -50 becomes 750, which is dot 3.
    const int32_t gap = ((elapsed % 800) + 800) % 800 / 200;
    for (int i = 0; i < kDots; ++i) {
        if (UIElement* dot = Dot(i)) dot->SetRender(i != gap);
    }
}

int32_t ScenePatchDownload::MsgProc(const std::string& /*name*/, int32_t event, UIElement* /*sender*/) {
    if (event == 2) SetProgress(0.4f);
    return 1;
}

void ScenePatchDownload::SetProgress(float fraction) {
    if (!built) return;
    if (fraction > 1.0f) fraction = 1.0f;
    if (fraction < 0.0f) fraction = 0.0f;
    const float percent = fraction * 100.0f;
    UIElement* text = ProgressText();
    if (!text) return;  // closed
    // The cast cuts off the fraction, so 0.999 still reads 99%.
    text->SetText(std::to_string(static_cast<int32_t>(percent)) + "%");
    const UIPoint p = text->GetAbsolutePosition();
    const int32_t next = PhaseOf(percent);
    if (next != phase) {
        phase = next;
        SetMessageImage(messageImages[static_cast<size_t>(phase)]);
        // Entering phase 1 reveals the percent text and pulls the dots left, from 120 to 27 pixels
        // past the text's left edge. The message is placed again afterwards because its position
        // derives from the first dot.
        if (phase == 1) {
            text->SetRender(true);
            for (int i = 0; i < kDots; ++i) {
                if (UIElement* dot = Dot(i)) dot->SetPosition(p.x + 27 + 10 * i, dot->GetPosition().y);
            }
            PlaceMessageBesideDots();
        }
    }
    // Comes after the phase change, because the bar's track copies the text's visibility.
    FillProgressBar(fraction);
    UIElement* first = Dot(0);
    // The first dot's position doubles as a marker: once the dots have moved from 27 to 0, the
    // test fails and further reports of 100 leave them alone.
    if (percent >= 100.0f && first && first->GetPosition().x == p.x + 27) {
        for (int i = 0; i < kDots; ++i) {
            if (UIElement* dot = Dot(i)) dot->SetPosition(p.x + 10 * i, dot->GetPosition().y);
        }
        if (UIPanelImage* message = MessageImage()) {
            // The first dot has already moved here, so its new x is used; the message keeps its
            // height on screen.
            message->SetPosition(first->GetPosition().x - message->GetSize().width, message->GetPosition().y);
        }
    }
}

void ScenePatchDownload::SetMessageImage(const std::string& image) {
    if (UIPanelImage* message = MessageImage()) {
        message->SetImageName(image);
        // BuildProgressPanel has loaded all the message images beforehand, so a phase change only
        // needs this lookup.
        message->SetTexture(TextureManager::GetTexture(image), false, false, true);
    }
}

void ScenePatchDownload::HideProgress() {
    for (const char* name : {"Background_PatchDownload", "img_message"}) {
        if (UIElement* widget = GetChild(name)) widget->SetRender(false);
    }
    for (int i = 0; i < kDots; ++i) {
        if (UIElement* dot = Dot(i)) dot->SetRender(false);
    }
}
