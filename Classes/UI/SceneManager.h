#pragma once
// Owner of every scene: the registry that constructs each scene once at start-up and files it by
// name, the scene stack, the open/close/replace commands queued to the next frame, touch dispatch
// to the top scene, the UI-template builder and the popup helpers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "App/TouchState.h"
#include "UI/PopupRequest.h"
#include "UI/UIGeometry.h"

class Scene;
class UIElement;
class UIPanel;
class ScenePopup;
class SceneCommonAlert;
class SceneCustomPopup;
class SceneLoading;
class SceneBackScreen;

// One touch of the frame: where it is now, where it was before its last move, and how far it has
// travelled since it went down.
struct SceneTouch {
    UIPoint position;
    int32_t travel = 0;
    UIPoint previous;
    // True once the travel makes the touch a drag rather than a tap.
    bool IsMoved() const { return travel > TouchState::kMoveThreshold; }
};

class SceneManager {
public:
    using SceneFactory = std::function<std::unique_ptr<Scene>()>;

    static SceneManager& Get();

    // Registration point for the screens of the features; called before Init. A later
    // registration of the same name replaces the earlier one.
    static void RegisterScene(const std::string& name, SceneFactory factory);
    // Takes a name out of the registry (a screen a later start-up must not construct).
    static void UnregisterScene(const std::string& name);
    static void ClearRegisteredScenes();
    static bool IsSceneRegistered(std::string_view name);
    // Whether the name is one of the manager's own screens ("Loading", the popups), which need no
    // registration.
    static bool IsStockScene(std::string_view name);

    // Constructs the generic screens and every registered scene, once, and wires the frame hooks.
    void Init();
    // Drops every scene and command (tests, and shutting down).
    void Shutdown();
    bool IsInitialised() const { return initialised_; }

    Scene* FindScene(std::string_view name) const;
    // True when the scene exists and is shown now.
    bool IsSceneShown(std::string_view name) const;
    template <class T>
    T* GetScene(std::string_view name) const {
        return dynamic_cast<T*>(FindScene(name));
    }
    ScenePopup* GetScenePopup() const;
    SceneCommonAlert* GetSceneCommonAlert() const;
    SceneCustomPopup* GetSceneCustomPopup() const;
    SceneLoading* GetSceneLoading() const;
    SceneBackScreen* GetSceneBackScreen() const;

    // Commands, carried out in the order queued at the next frame's command step. A name that is
    // not registered is refused with a log line. `atOnce` closes now.
    void OpenScene(std::string_view name);
    void CloseScene(std::string_view name, bool atOnce = false);
    void ReplaceScene(std::string_view name);
    // Runs the commands queued before this call; those they queue wait for the next frame.
    void ProcessCommands();
    bool HasPendingCommands() const;

    // Stack queries. 0 is the top; an index past the bottom gives the bottom; "" when empty.
    std::string GetSceneNameFromTop(int32_t n) const;
    Scene* GetTopScene() const;
    bool IsOnStack(std::string_view name) const;
    size_t StackSize() const { return stack_.size(); }

    // The frame's touches, the one touch path: takes the shell's queue (TouchInput::Main()) and
    // gives the top scene each event in order (a press and release within one frame still make a
    // click), then a move for every touch still held that did not move this frame. A cancelled
    // touch ends without a click. The opens and closes an event queued are carried out before the
    // next event goes to the (new) top scene; those they queue in turn wait for the frame's command
    // step. The frame input hook runs it before the commands.
    void ProcessTouchInput();
    // Forgets every held touch, so none goes on into a scene that is being left.
    void EndAllTouches();
    // Whether the held touch went down on a scene that had been on top for one double-tap
    // interval: a scene acting on a release of its own (not of a widget) taps only then, as widgets
    // click only then. False for a touch the manager did not see go down.
    bool IsPressAfterReady(int32_t touchId) const;
    // The held touches of this frame and of the frame before, by touch id in ascending order (the
    // field's pan follows a finger from one frame to the next; its pinch orders the two fingers).
    const std::map<int32_t, SceneTouch>& Touches() const { return touches_; }
    const std::map<int32_t, SceneTouch>& PreviousTouches() const { return previousTouches_; }
    // Converts a screen point to the UI space through the UI camera.
    static UIPoint ScreenToUI(UIPoint screen);

    // The 16 ms step: updates every shown scene, in name order.
    void Update();
    // The shell's touches and the commands (unless skipped), then draws the stack bottom to top.
    void Render(bool skipInput = false);
    void DrawStack();

    // Suspend/resume hooks of the shown, rendered stacked scenes, top to bottom. Resume then runs
    // the resume-request hook, which the player-state side sets (it asks only when a town exists).
    void Suspend();
    void Resume();
    void SetResumeRequestHook(std::function<void()> hook);

    // Calls OnImageLoaded on every loaded stacked scene, top first; nothing before Init.
    void NotifyImageLoaded(int64_t account, const std::string& image, int32_t tag);

    // The first widget below the panel, depth first in draw order, whose name equals the name
    // (exact) or contains it; null when none.
    static UIElement* FindChildByName(const UIElement* panel, std::string_view name, bool exact);

    // Templates: flag 0 reads UITemplate.json, 1 UIToolTemplate.json.
    std::unique_ptr<UIElement> CreateUIElement(std::string_view group, std::string_view element,
                                               int32_t flag = 0);
    // Creates every element of the group in template order and adds each to the panel.
    int32_t BuildUITemplate(std::string_view group, UIPanel* panel, int32_t flag = 0);

    // A message box shown by the scene "Popup", built from the request's named fields. A button left
    // unnamed becomes "Button_Popup_OK" when it is the only one, else "Button_Popup_0", "Button_Popup_1".
    void ShowBox(PopupRequest request);

    // A dragon grade as a row of full, half and black stars under the panel. The grade source (set
    // by the player-state start-up from the dragon grade table) gives, for a parts grade and price,
    // the rank and the number of half stars to show; false when it knows no grade for them.
    struct RankStars {
        int32_t rank = 0;
        int32_t halfStars = 0;
    };
    using RankStarSource = std::function<bool(int32_t partsGrade, int32_t price, RankStars& out)>;
    void SetRankStarSource(RankStarSource source);
    void SetRankStars(UIPanel* panel, int32_t partsGrade, int32_t price) const;

private:
    enum class CommandKind { Open, Close, Replace };
    struct Command {
        CommandKind kind;
        std::string name;
    };
    // Keeps widget deletion out of the middle of a touch, update or draw pass: a scene closed at
    // once inside one is taken off the stack at once but unloaded when the pass ends.
    class BusyScope {
    public:
        explicit BusyScope(SceneManager& manager) : manager_(manager) { ++manager_.busyDepth_; }
        ~BusyScope();

    private:
        SceneManager& manager_;
    };

    bool IsRegistered(std::string_view name, const char* action) const;
    // Gives one touch phase to the top scene; false when the stack is empty.
    bool DispatchTouch(int32_t phase, int32_t id, const SceneTouch& touch);
    void RunOpen(const std::string& name);
    void RunClose(const std::string& name);
    void RunReplace(const std::string& name);
    void RunCommands(const std::vector<Command>& commands);
    // Carries out the commands one touch event queued (see ProcessTouchInput).
    void ApplyTouchCommands();
    // A scene that comes on top is shown anew: its widgets wait one double-tap interval for clicks.
    void NoteTopScene();

    bool initialised_ = false;
    std::map<std::string, std::unique_ptr<Scene>, std::less<>> scenes_;
    std::vector<Scene*> stack_;
    std::vector<Command> commands_;
    // Queued by the changes a touch brought forward; run at the frame's command step.
    std::vector<Command> heldCommands_;
    std::vector<Scene*> pendingUnloads_;
    int32_t busyDepth_ = 0;
    std::map<int32_t, SceneTouch> touches_;  // held touches by id
    std::map<int32_t, SceneTouch> previousTouches_;
    std::map<int32_t, Scene*> pressedScenes_;    // the scene each held touch began on
    std::map<int32_t, bool> pressesAfterReady_;  // whether that scene was ready for touches then
    const Scene* noticedTop_ = nullptr;          // the top scene as NoteTopScene last saw it
    std::function<void()> resumeRequest_;
    RankStarSource rankStarSource_;
};
