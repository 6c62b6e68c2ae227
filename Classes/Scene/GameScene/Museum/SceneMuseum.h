#pragma once
// The dragon museum ("Museum"): one tab per chapter (ordinary chapters first, then event chapters,
// each in ascending chapter id), the shown chapter's entries in a horizontal list with their
// states and rewards, and the chapter-reward panel. The reward buttons send museum/reward_museum
// and museum/reward_chapter; their replies replace the progress and call Refresh.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

// The views of the field the museum uses.
using MuseumViews = FieldViews<FieldLink::Held, FieldLink::Hud>;

class UIScrollablePanel;
struct MuseumChapterMasterRecord;

class SceneMuseum : public Scene {
public:
    static constexpr const char* kName = "Museum";
    static constexpr int32_t kTabStep = 95;

    SceneMuseum();
    ~SceneMuseum() override;

    // Registers the museum's scenes (the museum, its entry detail, its two reward popups and the
    // parts-grade popup) with the scene manager.
    // The screen is made with the town field's views.
    static void Register(const MuseumViews& field);

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override { HandlePopupCommand(command); }
    // 1 for "exit_museum" (the town field replaces every scene), 0 for anything else.
    int32_t HandlePopupCommand(const std::string& command);

    void BuildUI();
    void RefreshChapterTabs(int32_t chapterId);
    // Rebuilds the tabs and the list of the shown chapter from the current progress. A museum that
    // is not open has no widgets to refresh: its next opening rebuilds everything anyway.
    void Refresh();
    void BuildEntryList(int32_t chapterId);
    void BuildChapterRewardPanel(int32_t chapterId);

    // Whether the chapter's entries may show now: it exists, the own town has reached its level,
    // and an event chapter has both dates with the server second inside them (both included).
    static bool IsChapterOpen(int32_t chapterId);
    // The museum id of the list unit at that index; -1 outside the list.
    int32_t MuseumIdAt(int32_t index) const;

    int32_t m_iSelectedTab = 0;
    int32_t m_iChapterId = 0;
    UIScrollablePanel* m_pScrollPanel = nullptr;
    UIPoint m_ptScrollOffset{0, 0};
    std::array<UIPoint, 2> m_ptRewardItemPos{};
    std::vector<int32_t> m_vMuseumIds;
    std::vector<std::string> m_vTabLayerNames;

private:
    static inline HandedFieldViews<MuseumViews> field_{"SceneMuseum"};
    void BuildTabs();
    void AddTab(int32_t chapterId, bool event, int32_t ordinal, std::array<UIPoint, 3>& positions);
    void OnEntryButton(std::string_view name);
    void TakeEntryReward(int32_t index);
    void CheckEntry(int32_t index);
    void TakeChapterReward();
    void SaveScrollOffset();
    // Shows the warning popup of an event chapter that cannot be shown; false when it may show.
    bool WarnClosedEvent(const MuseumChapterMasterRecord& chapter) const;
    void AddUnit(UIPanel& list, int32_t index, int32_t museumId, int32_t& width, int32_t& lastX);
    void FillChapterRewardBoxes(UIElement& button, int32_t chapterId, int32_t clearCount, int32_t& filled);
    void PlaceRewardBoxes(bool single);
};
