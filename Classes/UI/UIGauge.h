#pragma once
// A gauge: its children are the parts, part 0 the full-width track and the others fills whose
// width is a fraction of the track's.
#include "UI/UIPanel.h"

class UIGauge : public UIPanel {
public:
    explicit UIGauge(std::string_view name = {});

    // Sets fill part `part` to the fraction of part 0's width, capped at 1; NaN counts as full.
    // Part 0 and parts out of range are left alone.
    void SetAmount(int32_t part, float fraction);
};
