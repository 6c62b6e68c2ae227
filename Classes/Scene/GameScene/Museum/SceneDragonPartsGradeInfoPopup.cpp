#include "Scene/GameScene/Museum/SceneDragonPartsGradeInfoPopup.h"

#include <algorithm>
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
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

// Grade reached: the grade passed, then how many of its top dragons that took; complete: the
// town's grade and its count. Texts 0002 to 0005 are the pieces between.
std::string SceneDragonPartsGradeInfoPopup::Title() const {
    using namespace parts_grade_popup;
    const int32_t grade = m_bComplete ? TownGrade() : m_iGrade;
    return GradeName(grade) + PopupText(m_bComplete ? 2 : 4) + std::to_string(MaxGradeCount(grade)) +
           PopupText(m_bComplete ? 3 : 5);
}

// Grade reached: the level the top dragons need, the grade passed and the grade it opens next;
// complete: the town's grade and its count between texts 0006 and 0007.
std::string SceneDragonPartsGradeInfoPopup::Message() const {
    using namespace parts_grade_popup;
    if (m_bComplete) {
        const int32_t grade = TownGrade();
        return "20Lv " + GradeName(grade) + PopupText(6) + std::to_string(MaxGradeCount(grade)) +
               PopupText(7);
    }
    return "20Lv " + GradeName(m_iGrade) + " 使用5星龙 " + GradeName(m_iGrade + 1) + "星\n可获得龙.";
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
