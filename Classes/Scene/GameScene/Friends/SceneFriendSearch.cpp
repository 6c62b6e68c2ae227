/*
 * Runs the friend search screen: it asks the server for recommended players or for those a typed
 * name finds, and shows them in one scrolling strip. OnUpdate polls the strip's pull and the typed
 * text and sends the searches; ApplyList merges a reply into `paging` and places its units. OnHide
 * drops the strip, while `paging` and `searchText` stay for the next showing. A request counts as
 * sent only when its call returns 1, and "Loading" opens only then.
 */
#include "Scene/GameScene/Friends/SceneFriendSearch.h"

#include <charconv>
#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "App/TextInputBridge.h"
#include "Graphics/TextureManager.h"
#include "Network/RequestBuilders.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

namespace friend_search {
constexpr const char* kPanel = "ScrollPanel_FriendSearch";
constexpr const char* kUnit = "Unit_FriendSearch";
constexpr const char* kInputPanel = "InputPanel_FriendSearch";
constexpr const char* kLoading = "Loading";

TextInputBridge& Input() { return TextInputBridge::Get(); }
void CloseSearchKeyboard() { Input().CloseKeyboard(TextField::FriendSearch); }
void OpenLoading() { SceneManager::Get().OpenScene(kLoading); }
}  // namespace friend_search

SceneFriendSearch::SceneFriendSearch() : Scene(kName) { KeptScene<SceneFriendSearch>::Keep(this); }

SceneFriendSearch::~SceneFriendSearch() { KeptScene<SceneFriendSearch>::Forget(this); }

SceneFriendSearch& SceneFriendSearch::Get() { return KeptScene<SceneFriendSearch>::Get(); }

void SceneFriendSearch::Register() { KeptScene<SceneFriendSearch>::Register(kName); }

// Replacing `paging` whole also clears `loaded`, so the next OnShow asks for recommendations
// instead of rebuilding from the old cache.
void SceneFriendSearch::ClearSearchData() {
    searchText.clear();
    paging = FriendListPaging();
    friend_search::Input().SetInputText(TextField::FriendSearch, "");
}

// With `lastPage` at 0 CanAskNextPage turns false, and with the text empty RestartList falls back
// to recommendations.
void SceneFriendSearch::ForgetSearch() {
    searchText.clear();
    paging.EndSearch();
}

void SceneFriendSearch::OnInit() {
    listPanel = nullptr;
    // A wait left over from an earlier showing would keep CanAskNextPage false, so it ends here;
    // `loaded` and the cache are left for OnShow.
    paging.requesting = false;
    paging.lastPageAsked = 1;
    InitScreenMetrics();
    friend_search::Input().InitTextFields();
    BuildUI();
}

void SceneFriendSearch::BuildUI() {
    using namespace friend_search;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    // The list panels are fresh copies of the template's, and units are built from its unit.
    RemoveChild(kPanel);
    if (UIElement* unit = GetChild(kUnit)) unit->SetRender(false);
    MakeListPanel();
}

void SceneFriendSearch::MakeListPanel() {
    using namespace friend_search;
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kName, kPanel);
    auto* panel = dynamic_cast<UIScrollablePanel*>(made.get());
    if (panel == nullptr) return;
    panel->SetScrollOffset(0, 0);
    panel->SetContentBounds(0, 0, 0, 0);
    // The strip shows once a page has placed its units in it.
    panel->SetRender(false);
    listPanel = panel;
    AddChild(std::move(made), false);
}

void SceneFriendSearch::DropListPanel() {
    if (listPanel == nullptr) return;
    // The name is copied first, because the panel is destroyed when the result of RemoveChild is
    // discarded.
    const std::string name = listPanel->GetName();
    listPanel->Unload();
    RemoveChild(name);
    listPanel = nullptr;
}

void SceneFriendSearch::OnShow() {
    if (paging.loaded) {
        // An empty tree has neither PAGE nor LIST: MergePage takes it as a first page and, while
        // `appending` is unset, hands back the cached entries.
        ApplyList(PropertyTree());
        return;
    }
    // With no units counted, no next page can be asked before the first reply, and that reply
    // fills the cache from empty.
    paging.shownCount = 0;
    paging.cachedEntries.clear();
    if (RequestFriendRecommend() == 1) friend_search::OpenLoading();
}

void SceneFriendSearch::OnHide() {
    DropListPanel();
    friend_search::CloseSearchKeyboard();
}

void SceneFriendSearch::OnUpdate() {
    AskNextPageWhenPulled();
    SearchTypedText();
    ShowTypedText();
}

void SceneFriendSearch::AskNextPageWhenPulled() {
    if (listPanel == nullptr || !paging.CanAskNextPage()) return;
    // With a panel 480 wide and ten units of 100, the offset must reach 60 - 480 + 1000 = 580
    // before the next page is asked.
    if (!paging.IsPulledPastEnd(static_cast<float>(listPanel->GetScrollOffset().x), listPanel->GetWidth(),
                                static_cast<float>(unitWidth)))
        return;
    const int32_t page = paging.BeginNextPage();
    const bool queued = RequestFriendFind(searchText, page) == 1;
    // A queued page sets `requesting`, which holds back further pages on the following updates; a
    // refused page 3 puts `lastPageAsked` back to 2.
    paging.OnPageRequest(queued, page);
    if (queued) friend_search::OpenLoading();
}

void SceneFriendSearch::SearchTypedText() {
    TextInputBridge& input = friend_search::Input();
    if (!input.CheckInputText()) return;
    // The length is counted in bytes, so a single character encoded in three bytes is long enough
    // while one ASCII letter is not.
    const std::optional<std::string> typed = input.GetInputText(TextField::FriendSearch);
    // Too short a name keeps the mark, so the check repeats until the text is long enough or the
    // keyboard is closed.
    if (!typed || typed->size() < kMinSearchBytes) return;
    searchText = *typed;
    // Every search starts at its own first page, whatever an earlier search paged to.
    const int32_t page = paging.BeginSearch();
    const bool queued = RequestFriendFind(searchText, page) == 1;
    paging.OnPageRequest(queued, page);
    if (queued) friend_search::OpenLoading();
    // Closed whether or not the request was queued; left open, the same text could be searched
    // again on the next update.
    friend_search::CloseSearchKeyboard();
}

void SceneFriendSearch::ShowTypedText() {
    const UIElement* field = GetChild(friend_search::kInputPanel);
    UIElement* text = field != nullptr ? field->GetChild("txt_input") : nullptr;
    if (text == nullptr) return;
    const std::string shown = SearchFieldText(friend_search::Input().Text(TextField::FriendSearch));
    if (text->GetText() != shown) text->SetText(shown);
}

std::string SceneFriendSearch::SearchFieldText(const std::string& typed) {
    return typed.empty() ? ::GetText("SceneFriendSearch", 6) : typed;
}

void SceneFriendSearch::AskRecommendations() {
    // `loaded` must be cleared before the reply arrives: on a loaded list that is not appending,
    // MergePage would show the old cache instead of the new rows.
    paging.Reset();
    if (RequestFriendRecommend() != 1) return;
    friend_search::OpenLoading();
    friend_search::CloseSearchKeyboard();
}

bool SceneFriendSearch::RestartList() {
    if (!searchText.empty()) {
        // BeginSearch sets `appending`, which makes MergePage use the reply's rows even though the
        // list is already loaded.
        const int32_t page = paging.BeginSearch();
        const bool queued = RequestFriendFind(searchText, page) == 1;
        paging.OnPageRequest(queued, page);
        if (queued) friend_search::OpenLoading();
        return queued;
    }
    paging.Reset();
    if (RequestFriendRecommend() != 1) return false;
    friend_search::OpenLoading();
    return true;
}

void SceneFriendSearch::AddFriend(const std::string& unitName) {
    // The caller has checked the prefix; on a name shorter than it, substr would throw.
    const std::string_view digits = std::string_view(unitName).substr(std::string_view(kUnitPrefix).size());
    int32_t account = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), account);
    // The whole rest must be a number that fits: "Slot_FriendSearch_1234" gives 1234, while no
    // digits, "12a" or 3000000000 asks nothing.
    if (error != std::errc() || end != digits.data() + digits.size()) return;
    if (RequestFriendAdd(account) != 1) return;
    friend_search::CloseSearchKeyboard();
    friend_search::OpenLoading();
}

int32_t SceneFriendSearch::MsgProc(const std::string& name, int32_t event, UIElement*) {
    using namespace friend_search;
    if (event != kEventClick) return 0;
    if (name == "CloseButton_FriendSearch") {
        TutorialManager::Get().SetPhase(0, false);
        CloseSearchKeyboard();
        SceneManager::Get().CloseScene(kName);
    } else if (name == "SearchButton_FriendSearch") {
        Input().setInputText();
    } else if (name == "RecommendButton_FriendSearch") {
        AskRecommendations();
    } else if (name == kInputPanel) {
        Input().SetInputText(TextField::FriendSearch, "");
        Input().OpenKeyboard(TextField::FriendSearch);
    } else if (name.starts_with(kUnitPrefix)) {
        AddFriend(name);
    }
    return 0;
}

void SceneFriendSearch::OnImageLoaded(int64_t account, const std::string& image, int32_t) {
    UIElement* unit =
        listPanel != nullptr ? listPanel->GetChild(kUnitPrefix + std::to_string(account)) : nullptr;
    auto* picture = unit != nullptr ? dynamic_cast<UIPanelImage*>(unit->GetChild("profile_image")) : nullptr;
    if (picture == nullptr) return;
    if (const RC_TEXTURE* texture = TextureManager::GetTexture(image)) picture->SetTexture(texture);
    // Set after the texture, so the portrait is shown 64 by 64 whatever the image's own size.
    picture->SetSize(kPictureSide, kPictureSide);
}
