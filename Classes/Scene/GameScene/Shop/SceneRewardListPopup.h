#pragma once
// What the two reward list popups share: the whole shared reward list as a centred row of item
// boxes under a message, a popping opening, and OK to close. Closing empties the list, so a popup
// opened again without a new producer shows no boxes.
#include <cstdint>
#include <string>

#include "Scene/GameScene/Common/RewardBoxRow.h"
#include "UI/Scene.h"

class SceneRewardListPopup : public Scene {
public:
    void OnInit() override;
    void OnHide() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;

protected:
    SceneRewardListPopup(const char* name, const char* templateName, bool withBackdrop);
    // The text key of the message for what the list held.
    virtual std::string MessageKey(const RewardBoxRow::Kinds& kinds) const = 0;

private:
    const char* templateName_;
    bool withBackdrop_;
};
