#pragma once
// The friend search screen ("FriendSearch"): recommended players, or the players a typed name
// finds, as a horizontal strip paged from the server; a tapped player is asked to be a friend.
// The list's replies and flags outlive the screen (a reopened screen shows the recommendations
// again without a request); the strip itself is built anew at every showing.
#include <cstdint>
#include <string>

#include "Scene/GameScene/Friends/FriendListPaging.h"
#include "UI/Scene.h"

class PropertyTree;
class UIScrollablePanel;

class SceneFriendSearch : public Scene {
public:
    static constexpr const char* kName = "FriendSearch";
    static constexpr const char* kUnitPrefix = "Slot_FriendSearch_";
    static constexpr const char* kUnitTag = "Unit_FriendSearch";
    // A typed name shorter than this many bytes is not searched for.
    static constexpr size_t kMinSearchBytes = 2;
    // Portraits are shown this many points wide and high.
    static constexpr int32_t kPictureSide = 64;

    SceneFriendSearch();
    ~SceneFriendSearch() override;

    // The registered screen, or a held instance before start-up.
    static SceneFriendSearch& Get();
    static void Register();

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnImageLoaded(int64_t account, const std::string& image, int32_t tag) override;

    // Merges a friend/recommend or friend/find page ("D") into the strip; an empty tree rebuilds
    // the strip from the cached first reply.
    void ApplyList(const PropertyTree& data);
    // A friend was added from this screen: the same search again from its first page, or fresh
    // recommendations. True when the request went out (it keeps "Loading" open).
    bool RestartList();
    // A search that found nobody: its text is forgotten, so nothing pages on from it.
    void ForgetSearch();
    // An account change: nothing of the previous player's search stays.
    void ClearSearchData();
    // What a friend-search field shows: the name as typed so far, or, before any, the hint to type one.
    static std::string SearchFieldText(const std::string& typed);

    UIScrollablePanel* listPanel = nullptr;
    // The text of the current search; sent again with every further page.
    std::string searchText;
    // Shown count, last page asked and last page, the loaded/appending/requesting flags and the
    // cached entries of the first reply after a reset.
    FriendListPaging paging;
    int32_t unitWidth = 0;

private:
    void BuildUI();
    void DropListPanel();
    void MakeListPanel();
    void AskNextPageWhenPulled();
    void SearchTypedText();
    void AskRecommendations();
    void AddFriend(const std::string& unitName);
    void ShowTypedText();
    void PlaceUnit(const FriendEntry& entry, int32_t index, bool rebuilt);
};
