#pragma once
// The credits ("Credit"): a list scrolled by dragging, one role row and one names row per entry
// of a fixed table, a split row between two entries, and a scroll bar beside it. The names are
// texts of lang.csv looked up at each opening.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Scene.h"

class ScrollBarIndicator;
class UIScrollablePanel;

struct CreditEntry {
    std::string heading;             // shown unchanged, line breaks included
    std::vector<std::string> names;  // shown joined by ", "
};

class SceneCredit : public Scene {
public:
    static constexpr const char* kName = "Credit";
    static constexpr const char* kList = "NewScrollPanel_Credit";

    SceneCredit();
    ~SceneCredit() override;

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();
    void BuildCreditTable();
    void BuildCreditList();
    static std::string JoinNames(const std::vector<std::string>& names);

    const std::vector<CreditEntry>& Entries() const { return m_vEntries; }
    UIScrollablePanel* List() const { return m_pScrollPanel; }
    const ScrollBarIndicator* Indicator() const { return m_pIndicator.get(); }

private:
    // Adds a row made from the prototype at y; a text child gets the text and the row its height.
    int32_t AddRow(const char* prototype, const char* textChild, const std::string& name,
                   const std::string* text, int32_t y);

    std::unique_ptr<ScrollBarIndicator> m_pIndicator;
    UIScrollablePanel* m_pScrollPanel = nullptr;
    std::vector<CreditEntry> m_vEntries;
};
