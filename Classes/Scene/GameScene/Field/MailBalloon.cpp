/*
 * Decides from the town on show, the newest wall message number and the stored "last_msg" mark
 * which balloon the mailbox carries. It only reads the mark, so repeated calls give the same
 * result until the mark, the number or the mode changes.
 */
#include "Scene/GameScene/Field/MailBalloon.h"

#include <memory>
#include <string>

#include "App/StringUtil.h"
#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/FieldCore/FieldMode.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"

namespace {

// The last message number the player has seen; an unreadable mark counts as 0.
int64_t LastSeenMessage(const std::string& mark) { return ParseDecimalOr(mark, int64_t{0}); }

}  // namespace

void RefreshMailBalloon(RanchOnTileObjectInstance& mailbox, bool friendTown, int32_t fieldMode) {
    SceneManager& scenes = SceneManager::Get();
    if (friendTown) {
        if (mailbox.HasChildElement("MailBalloon")) return;
        std::unique_ptr<UIElement> balloon = scenes.CreateUIElement("UtilityUI", "MailBalloon");
        mailbox.AddChildElement(balloon);
        return;
    }
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const std::string seen = GetUserSetting("last_msg");
    // Without an own town, -1 stays below a mark of 0, so nothing counts as unread.
    const int32_t newest = own ? own->messageWallLastNo : -1;
    // With a mark of "7", message 8 is fresh and 7 is not.
    const bool fresh = (seen.empty() && newest > 0) || newest > LastSeenMessage(seen);
    const bool carries = mailbox.HasChildElement("MailBalloon") || mailbox.HasChildElement("MailBalloon_New");
    if (fresh && fieldMode != kFieldMoveOne && fieldMode != kFieldEditTown) {
        if (carries) return;
        std::unique_ptr<UIElement> balloon = scenes.CreateUIElement("UtilityUI", "MailBalloon_New");
        // Taken before the hand-over, as AddChildElement may empty the unique_ptr.
        UIElement* added = balloon.get();
        // Filed as the new-message balloon, it reports the plain balloon's name when tapped.
        if (mailbox.AddChildElement(balloon)) added->SetName("MailBalloon");
    } else if (carries) {
        // Also reached with a message still unread in the two excluded modes; a later call outside
        // them hangs the balloon again.
        mailbox.RemoveChildElement("MailBalloon");
        mailbox.RemoveChildElement("MailBalloon_New");
    }
}
