#pragma once
// A stretchable image: the piece's corners keep their size, its edges and middle stretch over the
// widget's size. `border` is the corner size in points.
#include "UI/UIPanelImage.h"

class UIPanelImage9Pieces : public UIPanelImage {
public:
    explicit UIPanelImage9Pieces(std::string_view name = {});

    void SetBorder(int32_t border) { border_ = border; }
    int32_t GetBorder() const { return border_; }

protected:
    void DrawSelf(UIPoint at) override;

private:
    int32_t border_ = 8;
};
