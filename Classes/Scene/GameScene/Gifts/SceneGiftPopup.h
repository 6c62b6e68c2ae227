#pragma once
// The OK/cancel confirmation before a present is taken ("GiftPopup"): the global reward list as
// item boxes in a centred row and a message naming the sender. OK hands the opener's command back
// to the opener; closing empties the reward list.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneGiftPopup : public Scene {
public:
    static constexpr const char* kName = "GiftPopup";
    // The space between two item boxes of the row.
    static constexpr int32_t kBoxGap = 2;
    // The row sits this far below the top of the popup's frame.
    static constexpr int32_t kRowTop = 224;

    SceneGiftPopup();
    ~SceneGiftPopup() override;

    // The registered popup, or a held instance before start-up: the opener writes it first.
    static SceneGiftPopup& Get();
    static void Register();
    // The x of the first of `count` boxes `width` wide, centred on a screen `screenWidth` wide.
    static int32_t FirstBoxX(int32_t screenWidth, int32_t count, int32_t width);

    void OnInit() override;
    void OnHide() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();

    std::string callerScene;
    std::string command;
    std::string senderText;
};
