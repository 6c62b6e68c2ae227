#pragma once
// The parts-grade popup ("DragonPartsGradeInfoPopup"): the town's dragon parts grade has risen, or
// the top grade has just been completed. The player state sets the mode before it queues the field
// event "parts_grade_up", which opens the popup; the texts are made when it opens.
#include <cstdint>
#include <string>
#include <vector>

#include "UI/KeptScene.h"
#include "UI/Scene.h"

class SceneDragonPartsGradeInfoPopup : public Scene {
public:
    static constexpr const char* kName = "DragonPartsGradeInfoPopup";

    SceneDragonPartsGradeInfoPopup();
    ~SceneDragonPartsGradeInfoPopup() override;
    static SceneDragonPartsGradeInfoPopup& Get() { return KeptScene<SceneDragonPartsGradeInfoPopup>::Get(); }

    // The grade (1 when below 1) and the mode of the next opening; nothing else.
    void SetGradeInfo(int32_t grade, bool complete);
    int32_t Grade() const { return m_iGrade; }
    bool Complete() const { return m_bComplete; }
    // The name of the grade; empty for a grade without one (only grades 1 and 2 are named).
    std::string GradeName(int32_t grade) const;
    std::string Title() const;
    std::string Message() const;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;

    int32_t m_iGrade = 1;
    bool m_bComplete = false;
    std::vector<std::string> m_vGradeNames;

private:
    // The grade the complete mode names: the own town's grade now.
    static int32_t TownGrade();
};
