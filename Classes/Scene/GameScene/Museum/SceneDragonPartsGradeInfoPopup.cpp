#include "Scene/GameScene/Museum/SceneDragonPartsGradeInfoPopup.h"

#include <algorithm>

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace parts_grade_popup {
std::string PopupText(int index) { return GetText(TextKey("SceneDragonPartsGradeInfoPopup", index)); }

int32_t MaxGradeCount(int32_t grade) {
    const DataManager* store = GetDataManager();
    return store != nullptr ? store->GetMaxGradeDragonCount(grade) : 0;
}
}  // namespace parts_grade_popup

SceneDragonPartsGradeInfoPopup::SceneDragonPartsGradeInfoPopup() : Scene(kName) {
    using namespace parts_grade_popup;
    m_vGradeNames = {PopupText(0), PopupText(1)};
    KeptScene<SceneDragonPartsGradeInfoPopup>::Keep(this);
}

SceneDragonPartsGradeInfoPopup::~SceneDragonPartsGradeInfoPopup() {
    KeptScene<SceneDragonPartsGradeInfoPopup>::Forget(this);
}

void SceneDragonPartsGradeInfoPopup::SetGradeInfo(int32_t grade, bool complete) {
    m_iGrade = std::max(grade, 1);
    m_bComplete = complete;
}

std::string SceneDragonPartsGradeInfoPopup::GradeName(int32_t grade) const {
    // Only the first grades have names: a grade past them shows no name rather than reading on.
    if (grade < 1 || grade > static_cast<int32_t>(m_vGradeNames.size())) return {};
    return m_vGradeNames[static_cast<size_t>(grade - 1)];
}

int32_t SceneDragonPartsGradeInfoPopup::TownGrade() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? own->partsGrade : 0;
}

std::string SceneDragonPartsGradeInfoPopup::Title() const {
    using namespace parts_grade_popup;
    if (m_bComplete) return FormatText(PopupText(2), GradeName(TownGrade()));
    return FormatText(PopupText(4), GradeName(m_iGrade));
}

// Not complete: the grade just passed, how many of its top dragons that took, and what it opens next
// (a grade past the named ones says "higher" rather than leaving a blank).
std::string SceneDragonPartsGradeInfoPopup::Message() const {
    using namespace parts_grade_popup;
    if (m_bComplete) {
        const int32_t grade = TownGrade();
        return FormatText(PopupText(3), MaxGradeCount(grade), GradeName(grade));
    }
    const std::string next = GradeName(m_iGrade + 1);
    const std::string opens = next.empty() ? PopupText(7) : FormatText(PopupText(6), next);
    return FormatText(PopupText(5), MaxGradeCount(m_iGrade), GradeName(m_iGrade)) + "\n" + opens;
}

void SceneDragonPartsGradeInfoPopup::OnInit() {
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    if (const UIElement* main = GetChild("pnl_main")) {
        if (UIElement* title = SceneManager::FindChildByName(main, "txt_title", true))
            title->SetText(Title());
        if (UIElement* message = SceneManager::FindChildByName(main, "txt_message", true))
            message->SetText(Message());
    }
    vesk::SoundManager::Get().PlaySound("Sound_UI_035", false);
}

int32_t SceneDragonPartsGradeInfoPopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name != "btn_ok") return 0;
    SceneManager::Get().CloseScene(kName);
    return 1;
}

bool SceneDragonPartsGradeInfoPopup::OnAnimationEnd(Drawable* animated) {
    museum_look::HidePopupEffect(GetChild("pnl_main"), animated);
    return false;
}
