#pragma once
// The friend screen's popup around the daily present to a platform friend ("KakaoGiftPopup"): the
// global reward list as up to two item boxes and as a text list. In send mode it confirms the
// present about to go out and its send button answers the friend screen with "send_kakao_gift";
// otherwise it shows the sender's own reward after a present went out. The opener writes both
// fields and fills the reward list before every opening; closing empties the list.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneKakaoGiftPopup : public Scene {
public:
    static constexpr const char* kName = "KakaoGiftPopup";
    // The screen whose send answer this popup carries, and the answer.
    static constexpr const char* kFriendScene = "KakaoFriend";
    static constexpr const char* kSendCommand = "send_kakao_gift";
    // The boxes stand this far above the placeholder that fixes their place.
    static constexpr int32_t kBoxLift = 18;
    // At most this many rewards get a box; the message names all of them.
    static constexpr int32_t kMaxBoxes = 2;

    SceneKakaoGiftPopup();
    ~SceneKakaoGiftPopup() override;

    // The registered popup, or a held instance before start-up: the opener writes it first.
    static SceneKakaoGiftPopup& Get();
    static void Register();
    // The x of box `index` of `count` boxes around a placeholder at `x`, `width` wide.
    static int32_t BoxX(int32_t x, int32_t width, int32_t count, int32_t index);
    // "name count个, name count个" over every entry of the global reward list.
    static std::string RewardListText();

    void OnInit() override;
    void OnHide() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();

    // Send mode (set) or reward mode (clear).
    bool sendMode = false;
    // The nickname of the friend the present goes to; empty in reward mode.
    std::string friendName;

private:
    void PlaceRewardBoxes();
};
