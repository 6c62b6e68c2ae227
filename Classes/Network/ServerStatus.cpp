/*
 * Turns a failed reply's status code into what the player sees. ReactToServerStatus tests the
 * codes from top to bottom and ends in a popup leading to the title screen, a plain notice or the
 * common alert. The texts are numbered entries of one localized table, and the command string on a
 * popup's button names the follow-up action.
 */
#include "Network/ServerStatus.h"

#include <string>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Network/NetworkServices.h"
#include "Network/ScreenRoles.h"

namespace {
constexpr size_t kPopupTextLimit = 127;
constexpr size_t kAlertTextLimit = 1023;

std::string Text(int index) { return GetText(TextKey("ServerMessageHandler", index)); }

// Entries come in pairs, the button label right after its message: index 2 shows entry 2 above a
// button labelled with entry 3.
void TitlePopup(int messageIndex, const char* command) {
    Net::ShowBox(
        {.message = Text(messageIndex),
         .buttons = {
             {.text = Text(messageIndex + 1), .target = ScreenOf(ScreenRole::Title), .command = command}}});
}

// Entry 13 stands in when the reply has no D object; a D without MSG does not reach it.
std::string ServerMessageText(PropertyTree& reply) {
    if (const PropertyTree* data = reply.GetObject("D")) return data->GetString("MSG");
    return Text(13);
}
}  // namespace

void ReactToServerStatus(int32_t status, PropertyTree& reply) {
    using namespace ServerStatus;
    if (status == ForcedUpdate) {
        Net::ReplaceScene(ScreenOf(ScreenRole::Title));
        TitlePopup(2, "GotoUpdate");
    } else if (status == RelogForPatchA || status == RelogForPatchB) {
        TitlePopup(4, "ReloginForPatch");
    } else if (status == QuitShutdown) {
        TitlePopup(10, "QuitApplication");
    } else if (status == QuitMaintenance) {
        TitlePopup(8, "QuitApplication");
    } else if (status == LoginExpired) {
        // A question of the expired session must not stay in front of this notice, nor send.
        Net::DropQuestions();
        TitlePopup(6, "SessionExpireRelogin");
    } else if (status == PlatformLogoutA || status == PlatformLogoutB) {
        Net::PlatformLogout();
        Net::ShowBox(OkNotice(FormatTextLimited(kPopupTextLimit, Text(12), status)));
    } else if (status >= ServerMessageFirst && status <= ServerMessageLast) {
        // Both ends of the range count, so -7999 and -7000 show the server's text, while -8000 was
        // already matched above.
        Net::ShowCommonAlert(FormatTextLimited(kAlertTextLimit, Text(14), ServerMessageText(reply), status));
    } else {
        // Codes without a branch land here, DamagedReply (-999) among them; 0 would too, so
        // callers must pass failures only.
        Net::ShowCommonAlert(FormatTextLimited(kAlertTextLimit, Text(15), status));
    }
}
