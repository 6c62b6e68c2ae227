/*
 * Fills one popup from the notice that NoticeManager hands out next. OnInit fetches the notice,
 * marks it shown and has BuildLayout create both layouts, hide the one the type does not use and
 * fill the other. MsgProc handles the toggle and the exit buttons; on exit it passes the toggle's
 * state on and opens the scene again if another notice is waiting.
 */
#include "Scene/GameScene/Startup/SceneNoticePopup.h"

#include "App/DateUtil.h"
#include "App/Sound/SoundManager.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"

namespace {
constexpr const char* kTypeA = "TypeA_NoticePopup";
constexpr const char* kTypeB = "TypeB_NoticePopup";
}  // namespace

SceneNoticePopup::SceneNoticePopup() : Scene(kName) {}

void SceneNoticePopup::OnInit() {
    // Cleared first, because BuildLayout can return before it looks the mark up, and MsgProc tests
    // this pointer on a toggle.
    todayCloseMark = nullptr;
    notice = NoticeManager::Get().GetNextNotice();
    // A negative id means that no notice is due, so the scene closes itself before anything is
    // built.
    if (notice.id < 0) {
        SceneManager::Get().CloseScene(kName);
        return;
    }
    NoticeManager::Get().MarkShown(notice.id);
    BuildLayout();
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

void SceneNoticePopup::AddBackdrop() {
    if (auto backdrop = SceneManager::Get().CreateUIElement("BackScreen", "Background_BackScreen")) {
        AddChild(std::move(backdrop));
    } else {
        SceneManager::Get().BuildUITemplate("BackScreen", this);  // the generic backdrop group
    }
}

void SceneNoticePopup::BuildLayout() {
    AddBackdrop();
    SceneManager::Get().BuildUITemplate(kName, this);
    if (notice.type == kTypeStretched) {
        shownLayoutName = kTypeA;
        hiddenLayoutName = kTypeB;
    } else if (notice.type == kTypeBottomCentred) {
        shownLayoutName = kTypeB;
        hiddenLayoutName = kTypeA;
    } else {
        Close();
        return;
    }
    if (UIElement* hidden = GetChild(hiddenLayoutName)) hidden->SetRender(false);
    UIElement* layout = GetChild(shownLayoutName);
    if (!layout) return;
    PlaceImage(layout);
    if (UIElement* period = layout->GetChild("PeriodText_NoticePopup")) {
        period->SetText(notice.isDisplayDate ? "时限: " + FormatMonthDayTime(notice.startDate) + " ~ " +
                                                   FormatMonthDayTime(notice.endDate)
                                             : "");
    }
    if (UIElement* message = layout->GetChild("Message_NoticePopup")) message->SetText(notice.text);
    isTodayCloseOn = false;
    UIElement* toggle = layout->GetChild("ToggleTodayClose_NoticePopup");
    todayCloseMark = toggle ? toggle->GetChild("Notice_On") : nullptr;
    if (todayCloseMark) todayCloseMark->SetRender(false);
}

void SceneNoticePopup::PlaceImage(UIElement* layout) {
    auto* image = dynamic_cast<UIPanelImage*>(layout->GetChild("NoticeImage_NoticePopup"));
    const std::string name = notice.ImageName();
    // The name is looked up among the textures first, then among the sprites. When neither has it,
    // the layout keeps the picture it was built with.
    const RC_TEXTURE* texture = TextureManager::GetTexture(name);
    if (!texture) texture = TextureManager::GetSpriteTexture(name);
    if (!image || !texture) return;
    // Read before SetTexture, because the size read back after that call is taken as the picture's
    // own.
    const UIPoint frameAt = image->GetPosition();
    const UISize frame = image->GetSize();
    image->SetTexture(texture, false, false, true);
    if (notice.type == kTypeStretched) {
        image->SetSize(frame.width, frame.height);
        return;
    }
    const UISize own = image->GetSize();
    // Example: a 600x400 frame at (20, 100) and a 500x300 picture give x = 20 + 50 = 70 and y =
    // 100 + 100 = 200, so both end at y 500.
    image->SetPosition(frameAt.x - (own.width - frame.width) / 2, frameAt.y + (frame.height - own.height));
}

void SceneNoticePopup::Close() { SceneManager::Get().CloseScene(kName); }

int32_t SceneNoticePopup::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != 2) return 1;
    if (name == "btn_exit" || name == "btn_exit2") {
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
        Close();
        // The choice for today is recorded before the next notice is asked for, so that the query
        // already runs with it in place.
        if (isTodayCloseOn) NoticeManager::Get().CloseForToday(notice.id);
        if (NoticeManager::Get().GetNextNotice().id >= 0) SceneManager::Get().OpenScene(kName);
        return 1;
    }
    if (name == "ToggleTodayClose_NoticePopup") {
        isTodayCloseOn = !isTodayCloseOn;
        if (todayCloseMark) todayCloseMark->SetRender(isTodayCloseOn);
        return 1;
    }
    return 0;
}
