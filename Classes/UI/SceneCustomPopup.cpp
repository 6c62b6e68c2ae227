/*
 * Shows popups whose look and behaviour come from a shared table of kinds. OnInit builds the
 * layout for the current kind and then lets its handler fill the widgets; MsgProc offers each
 * event to that handler first. A kind without an entry still works when a template group bears its
 * name: it gets the plain layout and the standard close button.
 */
#include "UI/SceneCustomPopup.h"

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "UI/SceneManager.h"

namespace {
std::map<std::string, CustomPopupKind>& Kinds() {
    static std::map<std::string, CustomPopupKind> kinds;
    return kinds;
}
}  // namespace

SceneCustomPopup::SceneCustomPopup() : Scene(kName) {}

void SceneCustomPopup::RegisterKind(const std::string& kind, CustomPopupKind handler) {
    // A second registration under the same kind replaces the first handler.
    Kinds()[kind] = std::move(handler);
}

void SceneCustomPopup::ClearKinds() { Kinds().clear(); }

void SceneCustomPopup::RegisterGenericKinds() {
    // Over the mating screen the help names the parts transfer in its own words.
    RegisterKind("TransferHelp", {[](SceneCustomPopup& popup) {
                                      // RunOpen calls Load before it puts the popup on the stack,
                                      // so index 0 is still the screen underneath here.
                                      if (SceneManager::Get().GetSceneNameFromTop(0) != "MatingRequest")
                                          return;
                                      popup.SetWidgetText("msg", ::GetText("SceneCustomPopup", 0));
                                      popup.SetWidgetText("NewText_TransferHelp",
                                                          ::GetText("SceneCustomPopup", 1));
                                  },
                                  nullptr, ""});
    RegisterKind("SpotDiscountConfirmPopup",
                 {[](SceneCustomPopup& popup) {
                      popup.SetWidgetText("title", ::GetText("SceneCustomPopup", 3));
                      popup.SetWidgetText("text", ::GetText("SceneCustomPopup", 4));
                  },
                  [](SceneCustomPopup& popup, const std::string& name, int32_t event) {
                      // False hands the event back to MsgProc, which keeps "CloseButton_Popup"
                      // working.
                      if (event != kEventClick || name != "OKButton_Popup") return false;
                      popup.Close();
                      SceneManager::Get().CloseScene("SpotDiscount");
                      return true;
                  },
                  ""});
}

void SceneCustomPopup::OnInit() {
    auto found = Kinds().find(kind);
    const bool ownLayout = found != Kinds().end() && !found->second.layout.empty();
    if (SceneManager::Get().BuildUITemplate(ownLayout ? found->second.layout : kind, this) == 0) {
        // An empty popup could not be closed by the player, so it is not shown at all.
        LogPrintf("Error : CustomPopup kind %s has no layout\n", kind.c_str());
        // This close is queued, so it runs in a later pass, once RunOpen has put the popup on the
        // stack; one made at once would find nothing to close.
        Close();
        return;
    }
    if (found != Kinds().end() && found->second.onInit) found->second.onInit(*this);
}

int32_t SceneCustomPopup::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    auto found = Kinds().find(kind);
    if (found != Kinds().end() && found->second.onMessage && found->second.onMessage(*this, name, event))
        return 1;
    if (event == kEventClick && name == "CloseButton_Popup") Close();
    return 1;
}

bool SceneCustomPopup::SetWidgetText(const std::string& widget, const std::string& text) {
    UIElement* found = SceneManager::FindChildByName(this, widget, true);
    if (found != nullptr) found->SetText(text);
    return found != nullptr;
}

void SceneCustomPopup::Close() { SceneManager::Get().CloseScene(kName); }
