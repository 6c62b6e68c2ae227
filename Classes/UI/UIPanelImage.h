#pragma once
// An image widget (a panel, so it can hold children over its picture). It keeps the name of its
// image, which its owner may set and read.
#include <string>
#include <string_view>

#include "UI/UIPanel.h"

class UIPanelImage : public UIPanel {
public:
    explicit UIPanelImage(std::string_view name = {});

    void SetImageName(std::string_view image) { imageName_ = image; }
    const std::string& GetImageName() const { return imageName_; }

private:
    std::string imageName_;
};
