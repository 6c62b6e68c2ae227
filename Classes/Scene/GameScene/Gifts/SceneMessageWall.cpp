/*
 * Runs one town's guest book: it asks for messages page by page, keeps the rows that arrive, and
 * lets the player write, delete or visit a writer. OnInit lays out the screen and asks page 1;
 * AppendPage stores a reply's rows, and BuildEntryUnits then turns them into units, raises
 * builtCount and clears isRequesting. OnUpdate polls the scroll offset, which asks for the next
 * page, and the text field, which sends what was typed. Taps come in through MsgProc, with the
 * account or message number carried in the button's name.
 */
#include "Scene/GameScene/Gifts/SceneMessageWall.h"

#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "App/TextInputBridge.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIScrollablePanel.h"

namespace message_wall_screen {
constexpr const char* kLoading = "Loading";
constexpr const char* kPanel = "ScrollPanel_MessageWall";
constexpr const char* kBackground = "Background_MessageWall";
constexpr const char* kToggle = "SecretMessageButton_MessageWall";
constexpr const char* kGreetingPanel = "ChangeGreetingsPanel_MessageWall";
constexpr const char* kTypedText = "txt_input";

TextInputBridge& WallInput() { return TextInputBridge::Get(); }

void CloseWallKeyboard() { WallInput().CloseKeyboard(TextField::MessageWall); }

// The number after a prefix: digits only, -1 otherwise.
int32_t NumberAfterPrefix(const std::string& name, size_t prefixLength) {
    int32_t value = -1;
    // The length is tested first because substr throws when its start lies past the end. With the
    // visit prefix, "VisitButton_MessageWall_1234" gives 1234, while the bare
    // "VisitButton_MessageWall" is shorter than the prefix and gives -1.
    if (name.size() <= prefixLength || !ParseDigitsOnly(std::string_view(name).substr(prefixLength), value))
        return -1;
    return value;
}

// Gives -1 without a town on show, as OwnAccount does without an own town, so TapVisit turns
// negative numbers away before it compares with either.
int32_t ShownTownAccount() {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    return shown != nullptr ? shown->accountNo : -1;
}

int32_t OwnAccount() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? own->accountNo : -1;
}
}  // namespace message_wall_screen

SceneMessageWall& SceneMessageWall::Get() { return KeptScene<SceneMessageWall>::Get(); }

void SceneMessageWall::Register(const MessageWallViews& field) {
    field_.Keep(field);
    KeptScene<SceneMessageWall>::Register(kName);
}

SceneMessageWall::SceneMessageWall() : Scene(kName) { KeptScene<SceneMessageWall>::Keep(this); }

SceneMessageWall::~SceneMessageWall() { KeptScene<SceneMessageWall>::Forget(this); }

bool SceneMessageWall::IsOwnWall() {
    const GameStateManager& state = GameStateManager::Get();
    // The null test matters: with no town loaded both pointers could be null, and their comparison
    // alone would call that the own wall.
    return !state.visiting && state.GetCurrentTown() != nullptr &&
           state.GetCurrentTown() == state.GetMyTown();
}

// Drops the rows and counters only; units already in the panel stay there. ReloadWall is the one
// that removes both.
void SceneMessageWall::ClearEntries() {
    entries.clear();
    totalCount = 0;
    builtCount = 0;
    isRequesting = false;
}

void SceneMessageWall::OnInit() {
    using namespace message_wall_screen;
    InitScreenMetrics();
    WallInput().InitTextFields();
    WallInput().SetPlaceHolderText(TextField::MessageWall, ::GetText("SceneMessageWall", 0));
    inputText.clear();
    listPanel = nullptr;
    builtCount = 0;
    secretMode = false;
    isRequesting = false;
    BuildUI();
    // Every opening starts from the first page, cached rows or not.
    if (!entries.empty()) {
        // Cached rows have to go first: AppendPage only adds at the end, so page 1 on top of them
        // would list the same messages twice.
        ReloadWall();
    } else {
        RequestPage(1);
    }
}

void SceneMessageWall::BuildUI() {
    using namespace message_wall_screen;
    listPanel = nullptr;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    // The template's own unit stays in the scene unseen, because UpdatePaging reads the row height
    // from it.
    ShowIfPresent(GetChild("Unit_MessageWall"), false);
    ShowIfPresent(GetChild(kGreetingPanel), false);
    ShowSecretToggle();
    auto* panel = dynamic_cast<UIScrollablePanel*>(GetChild(kPanel));
    // Without a scrollable panel listPanel stays null, and the methods that fill, page or unload
    // the list test for that.
    if (panel == nullptr) return;
    panel->SetContentBounds(0, 0, 0, 0);
    // The panel shows from the first built page on.
    panel->SetRender(false);
    listPanel = panel;
}

void SceneMessageWall::ReloadWall() {
    if (listPanel != nullptr) {
        listPanel->Unload();
        listPanel->SetContentBounds(0, 0, 0, 0);
        // An offset kept from a long list could already lie past the threshold of the first page,
        // and page 2 would be asked as soon as page 1 was built.
        listPanel->SetScrollOffset(0, 0);
    }
    entries.clear();
    // At 0 this also holds UpdatePaging back, so the old totalCount is not used before the new
    // page replaces it.
    builtCount = 0;
    isRequesting = false;
    RequestPage(1);
}

void SceneMessageWall::RequestPage(int32_t page) {
    // A result of 0 means nothing was sent: the flag stays clear, so UpdatePaging can ask again on
    // a later update.
    if (RequestMsgWallList(message_wall_screen::ShownTownAccount(), page) == 0) return;
    isRequesting = true;
    SceneManager::Get().OpenScene(message_wall_screen::kLoading);
}

bool SceneMessageWall::AppendPage(const PropertyTree& data) {
    const int32_t rows = data.GetArraySize("LIST");
    // Both bounds are checked before any member changes, so a refused reply leaves the total,
    // greeting and rows as they were. With 4990 rows kept, a page of 20 would make 5010 and is
    // refused.
    if (rows > kMaxPageRows || static_cast<int32_t>(entries.size()) + rows > kMaxRows) return false;
    totalCount = data.GetInt("TOTAL");
    if (totalCount < 0) totalCount = 0;
    greeting = data.GetString("TODAY_MESSAGE");
    if (greeting.empty()) greeting = ::GetText("ServerMessageHandlerMessageWall", 0);
    for (int32_t i = 0; i < rows; ++i) {
        // A list element that is not an object is skipped, so fewer rows may be added than the
        // reply counted.
        if (const PropertyTree* row = data.GetObject("LIST", i))
            entries.push_back(MessageWallEntry::Read(*row));
    }
    return true;
}

void SceneMessageWall::OnShow() {
    if (!entries.empty()) BuildEntryUnits();
}

void SceneMessageWall::OnHide() {
    if (listPanel != nullptr) {
        listPanel->Unload();
        RemoveChild(listPanel->GetName());
        // The panel has just left the scene, so the borrowed pointer must not outlive it. The rows
        // stay in `entries`, but the next OnInit reloads them.
        listPanel = nullptr;
    }
    message_wall_screen::CloseWallKeyboard();
}

void SceneMessageWall::OnUpdate() {
    ShowTypedText();
    UpdatePaging();
    UpdateWriting();
}

void SceneMessageWall::UpdatePaging() {
    // Only a full last page can have a successor: 20 built of 45 asks on, 45 of 45 stops, and so
    // does a count such as 37 that ends in a short page. isRequesting keeps the same page from
    // being asked on every update while its reply is awaited.
    if (listPanel == nullptr || builtCount <= 0 || builtCount % kPageRows != 0 || builtCount >= totalCount ||
        isRequesting)
        return;
    const UIElement* sample = GetChild("Unit_MessageWall");
    if (sample == nullptr) return;
    // With units 100 high and a panel of 400, 20 built rows give 20 * 100 + 60 - 400 = 1660; from
    // that offset on NextPage(20) asks page 2.
    const int32_t offset = NextPageOffset(builtCount, sample->GetSize().height, listPanel->GetSize().height);
    if (listPanel->GetScrollOffset().y >= offset) RequestPage(NextPage(builtCount));
}

void SceneMessageWall::UpdateWriting() {
    using namespace message_wall_screen;
    if (!WallInput().CheckInputText()) return;
    const std::optional<std::string> typed = WallInput().GetInputText(TextField::MessageWall);
    if (!typed) return;
    inputText = *typed;
    // The size counts bytes, not characters: an empty text or a single ASCII letter is held back,
    // while one Hangul syllable takes three bytes in UTF-8 and passes.
    if (inputText.size() < kMinMessageBytes) {
        // Too short: Done took the keyboard, which comes back for the player to type on.
        WallInput().OpenKeyboard(TextField::MessageWall);
        return;
    }
    // The message goes to the town on show, which may be a friend's, and the secret flag is read
    // at this moment, not when typing began.
    if (RequestMsgWallSendMsg(ShownTownAccount(), inputText, secretMode ? 1 : 0) != 0)
        SceneManager::Get().OpenScene(kLoading);
    CloseWallKeyboard();
}

// The desktop has no native text field over the wall: the field's text, or its prompt, is drawn here.
void SceneMessageWall::ShowTypedText() {
    using namespace message_wall_screen;
    UIElement* box = GetChild("InputBox_MessageWall");
    UIElement* text = box != nullptr ? box->GetChild(kTypedText) : nullptr;
    if (text == nullptr) return;
    const std::string& typed = WallInput().Text(TextField::MessageWall);
    text->SetText(typed.empty() ? WallInput().PlaceHolderText(TextField::MessageWall) : typed);
}

void SceneMessageWall::ShowSecretToggle() {
    using namespace message_wall_screen;
    UIElement* background = GetChild(kBackground);
    // The toggle is looked for inside the background when there is one, and directly in the scene
    // otherwise.
    UIElement* toggle = background != nullptr ? background->GetChild(kToggle) : GetChild(kToggle);
    if (toggle == nullptr) return;
    for (const char* on : {"secret_on", "secret_on_back"}) ShowIfPresent(toggle->GetChild(on), secretMode);
    for (const char* off : {"secret_off", "secret_off_back"})
        ShowIfPresent(toggle->GetChild(off), !secretMode);
}

int32_t SceneMessageWall::MsgProc(const std::string& name, int32_t event, UIElement*) {
    using namespace message_wall_screen;
    // Events other than clicks are answered with 1 and do nothing; 0 is returned only for a click
    // on a name this screen does not know.
    if (event != kEventClick) return 1;
    if (name == "CloseButton_MessageWall") {
        CloseWallKeyboard();
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
        SceneManager::Get().CloseScene(kName);
    } else if (name == "InputBox_MessageWall") {
        WallInput().OpenKeyboard(TextField::MessageWall);
    } else if (name == "DoneButton_MessageWall") {
        // Nothing is sent here: UpdateWriting picks the text up during an update and decides
        // whether it is long enough.
        WallInput().setInputText();
    } else if (name == kGreetingPanel) {
        CloseWallKeyboard();
        SceneDragonNewName::Get().SetGreetingMode();
        SceneManager::Get().OpenScene(SceneDragonNewName::kSceneName);
    } else if (name == kToggle) {
        secretMode = !secretMode;
        ShowSecretToggle();
    } else if (name.starts_with("VisitButton_MessageWall")) {
        TapVisit(NumberAfterPrefix(name, std::char_traits<char>::length(kVisitPrefix)));
    } else if (name.starts_with("DeleteButton_MessageWall")) {
        TapDelete(NumberAfterPrefix(name, std::char_traits<char>::length(kDeletePrefix)));
    } else {
        return 0;
    }
    return 1;
}

void SceneMessageWall::TapVisit(int32_t accountNo) {
    using namespace message_wall_screen;
    if (accountNo < 0) return;
    // Tested before the town on show, so a tap on the player's own message leads home from any
    // wall, the own one included, without a visit request.
    if (accountNo == OwnAccount()) {
        CloseWallKeyboard();
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
        SceneManager::Get().CloseScene(kName);
        field_->town().ReturnHome();
        return;
    }
    // The wall's owner wrote it: that town is already on show.
    if (accountNo == ShownTownAccount()) return;
    if (RequestFriendVisit(accountNo) != 0) SceneManager::Get().OpenScene(kLoading);
}

// Only asks the question. The message number travels inside the button's command, so message 57
// comes back to OnPopupResult as "DeleteMessage;57" and no member has to remember it.
void SceneMessageWall::TapDelete(int32_t messageNo) {
    if (messageNo < 0) return;
    SceneManager::Get().ShowBox({.message = ::GetText("SceneMessageWall", 1),
                                 .splitMessage = true,
                                 .buttons = {{.text = ::GetText("SceneMessageWall", 2),
                                              .target = kName,
                                              .command = kDeleteCommand + std::to_string(messageNo)},
                                             {.text = ::GetText("SceneManager.0001")}}});
}

void SceneMessageWall::OnPopupResult(const std::string& command) {
    // A question left over from a wall that has closed since deletes nothing.
    if (!IsShown() || !command.starts_with("DeleteMessage")) return;
    const int32_t messageNo =
        message_wall_screen::NumberAfterPrefix(command, std::char_traits<char>::length(kDeleteCommand));
    if (messageNo < 0) return;
    // The own account is named rather than the town on show, since only units of the own wall
    // carry a delete button with a number.
    if (RequestMsgWallDelete(message_wall_screen::OwnAccount(), messageNo) != 0)
        SceneManager::Get().OpenScene(message_wall_screen::kLoading);
}
