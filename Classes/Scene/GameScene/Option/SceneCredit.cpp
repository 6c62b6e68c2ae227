/*
 * Builds the credits as one column of rows inside a scroll panel. OnInit runs BuildUI, which turns
 * the fixed rows into m_vEntries and then stacks a heading row and a names row for each entry,
 * moving y down by the height AddRow returns. The panel belongs to the scene's children;
 * m_pScrollPanel only points at it and is null until the list is built and again after OnHide. The
 * indicator follows that panel at each draw and is dropped when the screen hides.
 */
#include "Scene/GameScene/Option/SceneCredit.h"

#include "App/LocalizedTextTable.h"
#include "UI/SceneManager.h"
#include "UI/ScrollBarIndicator.h"
#include "UI/UIScrollablePanel.h"

namespace credit_screen {
constexpr const char* kTemplate = "Credit";
constexpr const char* kSplit = "SplitPanel_Credit";
constexpr const char* kJob = "JobPanel_Credit";
constexpr const char* kJobText = "JobText_Credit";
constexpr const char* kWho = "WhoPanel_Credit";
constexpr const char* kWhoText = "WhoText_Credit";
// A row is as tall as its rendered text and this much more.
constexpr int32_t kRowPadding = 5;

// Source of one CreditEntry. The text range includes both ends, so 7 and 8 give two names, and the
// literal, if there is one, comes after them.
struct CreditRow {
    const char* heading;
    int firstText;  // texts firstText .. lastText of SceneCredit; -1 for none
    int lastText;
    const char* literal;  // a line after the texts, or null
};

// The sound studio and the three closing names are the sample bundle's own, not real credits.
constexpr CreditRow kCreditRows[] = {
    {"<Vesk Studio>\n\n[Producer]", 0, 0, nullptr},
    {"[Technical Director]", 1, 1, nullptr},
    {"[Art Director]", 2, 2, nullptr},
    {"[Lead Game Designer]", 3, 3, nullptr},
    {"[Lead Server Programmer]", 4, 4, nullptr},
    {"[Story/Contents Designer]", 5, 5, nullptr},
    {"[System Designer]", 6, 6, nullptr},
    {"[Contents Programmer]", 7, 8, nullptr},
    {"[Android Programmer]", 9, 9, nullptr},
    {"[Server Programmer]", 10, 11, nullptr},
    {"[Artist]", 12, 15, nullptr},
    {"[QA Administrator]", 16, 16, nullptr},
    {"\n<Sound & BGM>", -1, -1, "青鸟音效工作室\nsound.studio.example\n"},
    {"\n\n<Tandrel>\n\n[Global Service Dev.]", 17, 28, nullptr},
    {"[UXD LAB]", 29, 34, nullptr},
    {"[Service Business Dept.]", 35, 40, nullptr},
    {"[Business Development Group]", 41, 42, nullptr},
    {"[CTO]", 43, 43, nullptr},
    {"<Special Thanks to...>", 44, 48, nullptr},
    {"<Thanks to...>", 49, 68, nullptr},
};
// These are appended to whatever entry is last in kCreditRows, so a row added at the end of that
// table would take them over.
constexpr const char* kClosingThanks[] = {"林小雨", "陈大海", "所有玩家"};
}  // namespace credit_screen

SceneCredit::SceneCredit() : Scene(kName) {}

SceneCredit::~SceneCredit() = default;

void SceneCredit::OnInit() { BuildUI(); }

void SceneCredit::BuildUI() {
    using namespace credit_screen;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kTemplate, this);
    // AddRow makes its rows from the template by name, so the copies that the template itself put
    // on the screen are hidden.
    for (const char* prototype : {kJob, kWho, kSplit}) {
        if (UIElement* shown = GetChild(prototype)) shown->SetRender(false);
    }
    // Cleared first because BuildCreditList can return early, and List() must not then give a
    // panel of an earlier opening.
    m_pScrollPanel = nullptr;
    BuildCreditTable();
    BuildCreditList();
}

void SceneCredit::BuildCreditTable() {
    using namespace credit_screen;
    m_vEntries.clear();
    for (const CreditRow& row : kCreditRows) {
        CreditEntry entry;
        entry.heading = row.heading;
        // A firstText of -1 fails the first test at once, so such a row gets no texts and shows
        // only its literal.
        for (int text = row.firstText; text >= 0 && text <= row.lastText; ++text)
            entry.names.push_back(::GetText("SceneCredit", text));
        if (row.literal != nullptr) entry.names.emplace_back(row.literal);
        m_vEntries.push_back(std::move(entry));
    }
    // back() needs at least one entry, which the non-empty kCreditRows guarantees.
    for (const char* name : kClosingThanks) m_vEntries.back().names.emplace_back(name);
}

// The separator goes before each name but the first: "A" and "B" give "A, B", a single name stays
// as it is and an empty list gives an empty string.
std::string SceneCredit::JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += ", ";
        joined += names[i];
    }
    return joined;
}

// Needs m_pScrollPanel to be set. The result is the height the row takes up, so with a text 40
// high the row is 45 high and the next one starts at y + 45. A row that cannot be made returns 0
// and leaves no gap.
int32_t SceneCredit::AddRow(const char* prototype, const char* textChild, const std::string& name,
                            const std::string* text, int32_t y) {
    std::unique_ptr<UIElement> row = SceneManager::Get().CreateUIElement(credit_screen::kTemplate, prototype);
    if (!row) return 0;
    row->SetName(name);
    row->SetPosition(0, y);
    UIElement* label = textChild ? SceneManager::FindChildByName(row.get(), textChild, true) : nullptr;
    if (label != nullptr && text != nullptr) {
        label->SetText(*text);
        // Drawn once so that the text is laid out and its height known.
        label->Draw({0, 0});
        label->SetHeight(label->GetTextHeight());
        row->SetHeight(label->GetTextHeight() + credit_screen::kRowPadding);
    }
    // Read before the move below, which hands the row to the panel and leaves this pointer null.
    const int32_t height = row->GetSize().height;
    m_pScrollPanel->AddChild(std::move(row), false);
    return height;
}

void SceneCredit::BuildCreditList() {
    using namespace credit_screen;
    // The template's own list element serves only as a marker: it is taken out of the scene, lends
    // its position and size to the new panel and is destroyed when this function ends.
    std::unique_ptr<UIElement> marker = RemoveChild(kList);
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kTemplate, kList);
    auto* list = dynamic_cast<UIScrollablePanel*>(made.get());
    if (marker == nullptr || list == nullptr) return;
    const UIPoint at = marker->GetAbsolutePosition();
    const UISize size = marker->GetSize();
    list->SetPosition(at.x, at.y);
    list->SetSize(size.width, size.height);
    m_pScrollPanel = list;
    int32_t y = 0;
    for (size_t i = 0; i < m_vEntries.size(); ++i) {
        const CreditEntry& entry = m_vEntries[i];
        // Splits stand between entries and never before the first, so 20 entries get 19 of them.
        if (i > 0) y += AddRow(kSplit, nullptr, "Split_" + entry.heading, nullptr, y);
        y += AddRow(kJob, kJobText, "Job_" + entry.heading, &entry.heading, y);
        const std::string names = JoinNames(entry.names);
        y += AddRow(kWho, kWhoText, "Job_" + entry.heading, &names, y);
    }
    // After the loop y is the sum of all row heights, which is the bottom of the scrollable
    // content.
    list->SetContentBounds(0, 0, 0, y);
    list->Load();
    // Moving the pointer hands over ownership but leaves the panel where it is in memory, so list
    // and m_pScrollPanel stay valid.
    AddChild(std::move(made), false);
    // If the list is built again without a hide in between, the existing indicator is pointed at
    // the new panel.
    if (m_pIndicator) {
        m_pIndicator->SetScrollPanel(list);
    } else {
        m_pIndicator = std::make_unique<ScrollBarIndicator>(this, list);
    }
}

void SceneCredit::OnDraw(UIPoint) {
    if (m_pIndicator) m_pIndicator->Update();
}

// The indicator was made with pointers to this scene and the panel, so it goes first; the panel
// itself stays with its owner and only the pointer is reset.
void SceneCredit::OnHide() {
    if (m_pIndicator) m_pIndicator->Clear();
    m_pIndicator.reset();
    m_pScrollPanel = nullptr;
}

// Returns 1 for every event, known or not. No member is read after CloseScene; keep it so when
// adding a button.
int32_t SceneCredit::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name == "CloseButton_Credit") {
        SceneManager::Get().CloseScene(kName);
    } else if (name == "ConfirmPanel_Credit") {
        SceneManager::Get().CloseScene(kName);
        SceneManager::Get().OpenScene("Option");
    }
    return 1;
}
