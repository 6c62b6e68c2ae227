/*
 * Opens the screens due on arrival one per call, so the field calls OpenNextScreen again for the
 * next one. A flag is cleared only after its screen has opened.
 */
#include "Scene/GameScene/FieldCore/StartOfFieldFlags.h"

#include "App/Sound/SoundManager.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"

namespace {

// Opens the scene when it exists; one that is not there yet leaves its flag for a later step.
bool OpenStartScreen(const char* name) {
    if (!SceneManager::IsSceneRegistered(name)) return false;
    SceneManager::Get().OpenScene(name);
    return true;
}

void PlayOpeningSound() { vesk::SoundManager::Get().PlaySound("Sound_UI_020", false); }

}  // namespace

bool StartOfFieldFlags::OpenNextScreen() {
    // A queued notice opens the popup even with the flag unset. If the popup is not registered
    // yet, the daily calendar gets its turn.
    if (NoticeManager::Get().GetNextNotice().id >= 0 || noticePending_) {
        if (OpenStartScreen("NoticePopup")) {
            noticePending_ = false;
            PlayOpeningSound();
            return true;
        }
    }
    // A pending calendar that cannot open ends the step here, so the discount waits behind it.
    if (dailyEventPending_) {
        if (TutorialManager::Get().HasActionType("DelayPopup") || !OpenStartScreen("DailyEventPopup"))
            return false;
        dailyEventPending_ = false;
        PlayOpeningSound();
        return true;
    }
    if (spotDiscountPending_ && OpenStartScreen("SpotDiscount")) {
        spotDiscountPending_ = false;
        return true;
    }
    return false;
}

void StartOfFieldFlags::Forget() { *this = StartOfFieldFlags(); }
