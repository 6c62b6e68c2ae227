#pragma once
// The parts-grade popup's data: the grade to show (at least 1) and whether all parts are complete.
#include <algorithm>
#include <cstdint>

class SceneDragonPartsGradeInfoPopup {
public:
    static SceneDragonPartsGradeInfoPopup& Get() {
        static SceneDragonPartsGradeInfoPopup instance;
        return instance;
    }

    void SetGradeInfo(int32_t grade, bool complete) {
        grade_ = std::max(grade, 1);
        complete_ = complete;
    }
    int32_t Grade() const { return grade_; }
    bool Complete() const { return complete_; }

private:
    int32_t grade_ = 1;
    bool complete_ = false;
};
