#pragma once
// The use confirmation ("InventoryPopup"): one item box and a question; yes makes the inventory
// send the use request, no only closes.
#include <cstdint>
#include <memory>
#include <string>

#include "UI/Scene.h"

struct RewardItem;

class SceneInventoryPopup : public Scene {
public:
    static constexpr const char* kName = "InventoryPopup";

    SceneInventoryPopup();
    ~SceneInventoryPopup() override;

    void SetItem(int32_t kind, int32_t id, int32_t count);
    void SetMessage(const std::string& text) { message_ = text; }
    const std::string& GetMessage() const { return message_; }

    void OnInit() override;
    void OnHide() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

private:
    std::unique_ptr<RewardItem> item_;
    std::string message_;
    bool answered_ = false;
};
