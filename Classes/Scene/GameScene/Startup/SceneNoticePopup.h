#pragma once
// "NoticePopup": one due start-up notice over the town field, in one of two layouts (the picture
// stretched into its frame, or at its own size on the frame's bottom centre), with its period, its
// message and a "not again today" toggle. Closing it opens it again while another notice is due.
#include <cstdint>
#include <string>

#include "Scene/GameScene/Common/NoticeEntry.h"
#include "UI/Scene.h"

class SceneNoticePopup : public Scene {
public:
    static constexpr const char* kName = "NoticePopup";
    static constexpr int32_t kTypeStretched = 1;
    static constexpr int32_t kTypeBottomCentred = 2;
    // The banner the layouts show (preloaded at start-up) until the notice's own picture is read.
    static constexpr const char* kDefaultBanner = "notice_default.png";

    SceneNoticePopup();

    void OnInit() override;
    void OnHide() override {}
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildLayout();

    const NoticeEntry& Notice() const { return notice; }
    bool IsTodayCloseOn() const { return isTodayCloseOn; }

private:
    void AddBackdrop();
    void PlaceImage(UIElement* layout);
    void Close();

    NoticeEntry notice;
    bool isTodayCloseOn = false;
    std::string shownLayoutName;
    std::string hiddenLayoutName;
    UIElement* todayCloseMark = nullptr;
};
