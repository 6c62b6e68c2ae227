/*
 * Keeps the created scenes by name and a stack of the open ones, and drives touches, updates and
 * drawing over them. Opens, closes and replacements are queued and carried out after each touch
 * event and in the frame's command step, so the stack keeps still under a running handler unless
 * it closes a scene at once. The name table owns the scenes; the stack and the touch records hold
 * plain pointers into it. Init must come first, because requests for scenes not yet created are
 * refused. Widgets come from templates and are found again by name.
 */
#include "UI/SceneManager.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <span>

#include "App/Clock.h"
#include "App/EngineHooks.h"
#include "App/Log.h"
#include "App/TouchInput.h"
#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/RCTexture.h"
#include "UI/PopupRequest.h"
#include "UI/Scene.h"
#include "UI/SceneBackScreen.h"
#include "UI/SceneCommonAlert.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneLoading.h"
#include "UI/ScenePopup.h"
#include "UI/SceneRegistry.h"
#include "UI/TutorialManager.h"
#include "UI/UITemplateStore.h"
#include "UI/WidgetFactory.h"

namespace {
// Holds factories, not scenes. Shutdown leaves them in place, so a second Init can create the
// registered scenes anew.
std::map<std::string, SceneManager::SceneFactory>& Registry() {
    static std::map<std::string, SceneManager::SceneFactory> registry;
    return registry;
}

template <class T>
SceneManager::SceneFactory FactoryOf() {
    return [] { return std::make_unique<T>(); };
}

// The manager's own screens, which every start-up has whatever the features register.
std::span<const std::pair<const char*, SceneManager::SceneFactory>> StockScenes() {
    static const std::pair<const char*, SceneManager::SceneFactory> stock[] = {
        {ScenePopup::kName, FactoryOf<ScenePopup>()},
        {SceneCommonAlert::kName, FactoryOf<SceneCommonAlert>()},
        {SceneCustomPopup::kName, FactoryOf<SceneCustomPopup>()},
        {SceneLoading::kName, FactoryOf<SceneLoading>()},
        {SceneBackScreen::kName, FactoryOf<SceneBackScreen>()},
    };
    return stock;
}

}  // namespace

// Only the outermost scope unloads. A scene closed by its own button handler thus keeps its
// widgets until that handler and the loop around it have returned. The list is emptied before the
// walk, so an Unload that enters another scope doesn't meet the same scenes again, and a scene
// back on the stack keeps its widgets.
SceneManager::BusyScope::~BusyScope() {
    if (--manager_.busyDepth_ > 0) return;
    std::vector<Scene*> unloads = std::move(manager_.pendingUnloads_);
    manager_.pendingUnloads_.clear();
    for (Scene* scene : unloads) {
        if (!manager_.IsOnStack(scene->GetName())) scene->Unload();
    }
}

SceneManager& SceneManager::Get() {
    static SceneManager manager;
    return manager;
}

void SceneManager::RegisterScene(const std::string& name, SceneFactory factory) {
    Registry()[name] = std::move(factory);
}

void SceneManager::UnregisterScene(const std::string& name) { Registry().erase(name); }

void SceneManager::ClearRegisteredScenes() { Registry().clear(); }

bool SceneManager::IsSceneRegistered(std::string_view name) { return Registry().contains(std::string(name)); }

bool SceneManager::IsStockScene(std::string_view name) {
    return std::ranges::any_of(StockScenes(), [name](const auto& scene) { return name == scene.first; });
}

std::vector<std::string> RegisteredSceneNames() {
    std::vector<std::string> names;
    names.reserve(Registry().size());
    for (const auto& entry : Registry()) names.push_back(entry.first);
    return names;
}

// Stock scenes are created first, so a registered scene of the same name takes the stock one's
// place. A factory that is empty or yields null costs only its own scene: the error is logged and
// start-up goes on.
void SceneManager::Init() {
    if (initialised_) return;
    for (const auto& [name, factory] : StockScenes()) scenes_[name] = factory();
    SceneCustomPopup::RegisterGenericKinds();
    for (const auto& [name, factory] : Registry()) {
        std::unique_ptr<Scene> scene = factory ? factory() : nullptr;
        if (!scene) {
            LogPrintf("Error : scene %s could not be created\n", name.c_str());
            continue;
        }
        // Stack lookups and closes compare GetName with the requested name, so it must equal the
        // key in the table, whatever name the constructor chose.
        scene->SetName(name);
        scenes_[name] = std::move(scene);
    }
    initialised_ = true;

    EngineHooks& hooks = EngineHooks::Get();
    hooks.updateScenes = [this] { Update(); };
    hooks.handleFrameInput = [this] {
        ProcessTouchInput();
        ProcessCommands();
    };
    hooks.drawScenes = [this] { DrawStack(); };
    hooks.onSuspend.push_back([this] { Suspend(); });
    hooks.onResume.push_back([this] { Resume(); });
}

// Scenes unload from the top down. The stack, the pending unloads, the pressed scenes and
// noticedTop_ hold plain pointers, so they are emptied before scenes_ destroys what they point to.
// The resume hook and the rank star source are dropped too and must be set again after a restart.
void SceneManager::Shutdown() {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) (*it)->Unload();
    stack_.clear();
    commands_.clear();
    heldCommands_.clear();
    pendingUnloads_.clear();
    touches_.clear();
    pressedScenes_.clear();
    pressesAfterReady_.clear();
    UIElement::ForgetAllPresses();
    noticedTop_ = nullptr;
    scenes_.clear();
    resumeRequest_ = nullptr;
    rankStarSource_ = nullptr;
    initialised_ = false;
}

Scene* SceneManager::FindScene(std::string_view name) const {
    auto found = scenes_.find(name);
    return found == scenes_.end() ? nullptr : found->second.get();
}

bool SceneManager::IsSceneShown(std::string_view name) const {
    const Scene* scene = FindScene(name);
    return scene != nullptr && scene->IsShown();
}

ScenePopup* SceneManager::GetScenePopup() const { return GetScene<ScenePopup>(ScenePopup::kName); }
SceneCommonAlert* SceneManager::GetSceneCommonAlert() const {
    return GetScene<SceneCommonAlert>(SceneCommonAlert::kName);
}
SceneCustomPopup* SceneManager::GetSceneCustomPopup() const {
    return GetScene<SceneCustomPopup>(SceneCustomPopup::kName);
}
SceneLoading* SceneManager::GetSceneLoading() const { return GetScene<SceneLoading>(SceneLoading::kName); }
SceneBackScreen* SceneManager::GetSceneBackScreen() const {
    return GetScene<SceneBackScreen>(SceneBackScreen::kName);
}

// Asks the created scenes, not the registry: a name registered after Init is refused until a
// Shutdown and a new Init have created its scene.
bool SceneManager::IsRegistered(std::string_view name, const char* action) const {
    if (FindScene(name) != nullptr) return true;
    LogPrintf("Error : %s of unregistered scene %s refused\n", action, std::string(name).c_str());
    return false;
}

void SceneManager::OpenScene(std::string_view name) {
    if (IsRegistered(name, "open")) commands_.push_back({CommandKind::Open, std::string(name)});
}

void SceneManager::CloseScene(std::string_view name, bool atOnce) {
    if (!IsRegistered(name, "close")) return;
    // Takes the scene off the stack before returning and overtakes commands already queued. Its
    // widgets still outlive the call when a BusyScope is active.
    if (atOnce) {
        RunClose(std::string(name));
        NoteTopScene();
        return;
    }
    commands_.push_back({CommandKind::Close, std::string(name)});
}

void SceneManager::ReplaceScene(std::string_view name) {
    if (IsRegistered(name, "replace")) commands_.push_back({CommandKind::Replace, std::string(name)});
}

void SceneManager::ProcessCommands() {
    // The batch is taken out before it runs. What its scenes queue meanwhile lands in commands_
    // behind the held commands and waits for a later pass, so scenes that keep opening one another
    // cannot trap this loop.
    std::vector<Command> commands = std::move(commands_);
    // Commands that a touch's changes queued in turn were held for this frame's step: they follow.
    commands_ = std::move(heldCommands_);
    heldCommands_.clear();
    RunCommands(commands);
}

bool SceneManager::HasPendingCommands() const { return !commands_.empty() || !heldCommands_.empty(); }

void SceneManager::ApplyTouchCommands() {
    if (commands_.empty()) return;
    // If a tap opens scene A and A's OnInit queues the opening of B, A is on the stack before the
    // next touch event, while B goes to heldCommands_.
    std::vector<Command> commands = std::move(commands_);
    commands_.clear();
    RunCommands(commands);
    // What these opens and closes queued in turn waits for the frame's command step, as it would
    // have without the touch; only the touch's own changes come forward.
    heldCommands_.insert(heldCommands_.end(), std::make_move_iterator(commands_.begin()),
                         std::make_move_iterator(commands_.end()));
    commands_.clear();
}

void SceneManager::RunCommands(const std::vector<Command>& commands) {
    for (const Command& command : commands) {
        switch (command.kind) {
            case CommandKind::Open:
                RunOpen(command.name);
                break;
            case CommandKind::Close:
                RunClose(command.name);
                break;
            case CommandKind::Replace:
                RunReplace(command.name);
                break;
        }
    }
    NoteTopScene();
}

// Called once after a whole batch, so with two opens in a row only the second scene is marked. The
// first is marked when closing the second uncovers it.
void SceneManager::NoteTopScene() {
    Scene* top = GetTopScene();
    if (top == noticedTop_) return;
    noticedTop_ = top;
    if (top != nullptr) top->MarkShownNow();
}

// No scene is told of a release. A finger still down has no pressed scene on record afterwards, so
// when it lifts over an open scene DispatchTouch ends it without a click.
void SceneManager::EndAllTouches() {
    touches_.clear();
    previousTouches_.clear();
    pressedScenes_.clear();
    pressesAfterReady_.clear();
    UIElement::ForgetAllPresses();
}

// The answer was fixed when the finger went down, by asking the scene then on top; a scene that
// becomes ready during the touch doesn't change it. An unknown touch counts as not ready.
bool SceneManager::IsPressAfterReady(int32_t touchId) const {
    const auto found = pressesAfterReady_.find(touchId);
    return found != pressesAfterReady_.end() && found->second;
}

void SceneManager::RunOpen(const std::string& name) {
    Scene* scene = FindScene(name);
    // A scene that is already open stays where it is in the stack; it is neither loaded twice nor
    // raised to the top.
    if (scene == nullptr || IsOnStack(name)) return;
    // A scene closed at once earlier in this pass still waits for its unload: finish it first so
    // OnInit builds on an empty scene.
    if (std::erase(pendingUnloads_, scene) > 0) scene->Unload();
    scene->Load();
    stack_.push_back(scene);
    scene->Show();
    TutorialManager::Get().ShowTutorial(name);
}

// Works at any depth, so scenes above and below the closed one stay open. It leaves the stack
// before Hide and Unload run, so a stack lookup made from either no longer finds it.
void SceneManager::RunClose(const std::string& name) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](Scene* s) { return s->GetName() == name; });
    if (it == stack_.end()) return;
    Scene* scene = *it;
    stack_.erase(it);
    // A touch that began on the closed scene ends with it: should the scene open again in the same
    // frame (the next message box), its release must not click what it never pressed.
    for (auto& [id, pressed] : pressedScenes_) {
        if (pressed == scene) pressed = nullptr;
    }
    scene->Hide();
    // Within a scope a widget of this scene may still be running its callback, and unloading now
    // would delete it under that call.
    if (busyDepth_ > 0) {
        pendingUnloads_.push_back(scene);
    } else {
        scene->Unload();
    }
}

// If the target itself is open it is closed with the rest and loaded afresh, so its widgets are
// rebuilt.
void SceneManager::RunReplace(const std::string& name) {
    while (!stack_.empty()) RunClose(stack_.back()->GetName());
    RunOpen(name);
}

std::string SceneManager::GetSceneNameFromTop(int32_t n) const {
    if (stack_.empty()) return {};
    // Out-of-range depths are clamped. With three scenes open, 0 or a negative n gives the top, 1
    // the one below it, and 2 or more the bottom one.
    const size_t depth = std::min(static_cast<size_t>(std::max(0, n)), stack_.size() - 1);
    return stack_[stack_.size() - 1 - depth]->GetName();
}

Scene* SceneManager::GetTopScene() const { return stack_.empty() ? nullptr : stack_.back(); }

bool SceneManager::IsOnStack(std::string_view name) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](Scene* s) { return s->GetName() == name; });
}

// A press records the scene on top, and a release must find the same scene there to count as a
// click. Moves go to whatever is on top now. The result says whether a scene was open to take the
// touch, not whether a widget used it.
bool SceneManager::DispatchTouch(int32_t phase, int32_t id, const SceneTouch& touch) {
    Scene* top = GetTopScene();
    if (phase == kTouchPress) {
        pressedScenes_[id] = top;
        pressesAfterReady_[id] = top != nullptr && top->IsReadyForTouch(GetSteadyTimeMs());
        UIElement::ForgetPresses(id);
    } else if (phase == kTouchRelease) {
        const auto found = pressedScenes_.find(id);
        Scene* pressed = found != pressedScenes_.end() ? found->second : nullptr;
        // Erased before the release is delivered, so the finger's next touch starts without an old
        // scene on record.
        if (found != pressedScenes_.end()) pressedScenes_.erase(found);
        if (pressed != top) {
            // The touch began on a scene that another has covered or replaced since: it ends there
            // without a click (a scroll panel would otherwise hold on to it and swallow the next
            // touch's release), and the scene on top, which never saw it begin, is not clicked.
            if (pressed != nullptr && std::find(stack_.begin(), stack_.end(), pressed) != stack_.end()) {
                pressed->OnTouchRelease(id, touch.position, kClickTravelLimit + 1);
            }
            return top != nullptr;
        }
    }
    if (top == nullptr) return false;
    switch (phase) {
        case kTouchPress:
            top->OnTouchPress(id, touch.position, touch.travel);
            break;
        case kTouchMove:
            top->OnTouchMove(id, touch.position, touch.travel);
            break;
        default:
            top->OnTouchRelease(id, touch.position, touch.travel);
            break;
    }
    return true;
}

void SceneManager::ProcessTouchInput() {
    BusyScope busy(*this);
    // Read once a frame, the steady clock takes out a step back of the wall clock in the frame it
    // happens, rather than netting it against the time that passes until the next touch.
    GetSteadyTimeMs();
    previousTouches_ = touches_;
    std::map<int32_t, bool> movedThisFrame;
    for (const TouchEvent& event : TouchInput::Main().TakeEvents()) {
        const int32_t id = static_cast<int32_t>(event.finger);
        SceneTouch touch{{event.touch.X(), event.touch.Y()},
                         event.touch.Travel(),
                         {event.touch.PrevX(), event.touch.PrevY()}};
        switch (event.phase) {
            case TouchPhase::Began:
                touches_[id] = touch;
                movedThisFrame[id] = true;
                DispatchTouch(kTouchPress, id, touch);
                break;
            case TouchPhase::Moved:
                touches_[id] = touch;
                movedThisFrame[id] = true;
                DispatchTouch(kTouchMove, id, touch);
                break;
            case TouchPhase::Wheel:
                // Outside every touch: the scene on top zooms or ignores it.
                if (Scene* top = GetTopScene()) top->OnWheel(touch.position, event.wheel);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Cancelled:
                // The finger leaves touches_ before its release is delivered, so the closing loop
                // sends it no further move.
                touches_.erase(id);
                // A travel beyond the click limit lets widgets end the touch without taking it for
                // a click.
                if (event.phase == TouchPhase::Cancelled) touch.travel = kClickTravelLimit + 1;
                DispatchTouch(kTouchRelease, id, touch);
                // Kept until the release has been delivered, because a click handler may still ask
                // IsPressAfterReady about this touch.
                pressesAfterReady_.erase(id);
                UIElement::ForgetPresses(id);
                break;
        }
        // Whatever this touch put on top (a popup, "Loading", the next screen) is in place before
        // the next touch of the frame arrives, so a second tap read in the same frame meets it.
        ApplyTouchCommands();
    }
    // A finger resting without a new event still gets one move a frame, with its last known
    // position and travel. Fingers that began or moved this frame have had theirs.
    for (const auto& [id, touch] : touches_) {
        if (!movedThisFrame.contains(id)) DispatchTouch(kTouchMove, id, touch);
    }
}

void SceneManager::Update() {
    if (stack_.empty()) return;
    BusyScope busy(*this);
    // Walks the whole table rather than the stack, so the update order doesn't follow which scene
    // lies on top.
    for (auto& [name, scene] : scenes_) {
        if (scene->IsShown()) scene->Update();
    }
}

void SceneManager::Render(bool skipInput) {
    if (!skipInput) {
        ProcessTouchInput();
        ProcessCommands();
    }
    DrawStack();
}

UIPoint SceneManager::ScreenToUI(UIPoint screen) {
    const IntPoint world = GetUICamera().ScreenToWorld({screen.x, screen.y});
    return {world.x, world.y};
}

void SceneManager::DrawStack() {
    BusyScope busy(*this);
    BeginFrameDrawing();
    GetUICamera().ApplyProjection();
    // Drawing goes from the bottom up so that later scenes cover earlier ones. The copy keeps the
    // loop valid if a scene closes another at once while drawing, and the scope keeps the closed
    // scene's widgets until the end.
    const std::vector<Scene*> stack = stack_;
    for (Scene* scene : stack) scene->Draw({0, 0});
    // Everything queued reaches the framebuffer before the shell presents it.
    QuadBatch::Get().Flush();
}

void SceneManager::Suspend() {
    BusyScope busy(*this);
    const std::vector<Scene*> stack = stack_;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if ((*it)->IsShown() && (*it)->IsRender()) (*it)->OnSuspend();
    }
}

void SceneManager::Resume() {
    {
        // The inner block ends the scope before the resume hook runs, so scenes closed by OnResume
        // are already unloaded by then.
        BusyScope busy(*this);
        const std::vector<Scene*> stack = stack_;
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if ((*it)->IsShown() && (*it)->IsRender()) (*it)->OnResume();
        }
    }
    if (resumeRequest_) resumeRequest_();
}

void SceneManager::SetResumeRequestHook(std::function<void()> hook) { resumeRequest_ = std::move(hook); }

void SceneManager::NotifyImageLoaded(int64_t account, const std::string& image, int32_t tag) {
    if (!initialised_) return;
    const std::vector<Scene*> stack = stack_;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        // Covered or hidden scenes are told as well, as long as they are loaded; closed ones have
        // left the stack.
        if ((*it)->IsLoaded()) (*it)->OnImageLoaded(account, image, tag);
    }
}

// Searches depth first: a child is tested before its own children, and those before its next
// sibling. The panel itself is not tested. Without exact, a match anywhere in the name counts, so
// "Star1" would also find "BlackStar1"; the first hit wins.
UIElement* SceneManager::FindChildByName(const UIElement* panel, std::string_view name, bool exact) {
    if (panel == nullptr) return nullptr;
    for (const std::unique_ptr<UIElement>& child : panel->Children()) {
        const std::string& childName = child->GetName();
        if (exact ? childName == name : childName.find(name) != std::string::npos) return child.get();
        if (UIElement* found = FindChildByName(child.get(), name, exact)) return found;
    }
    return nullptr;
}

std::unique_ptr<UIElement> SceneManager::CreateUIElement(std::string_view group, std::string_view element,
                                                         int32_t flag) {
    const PropertyTree* entry = UITemplateStore::Get().FindElement(flag, group, element);
    if (entry == nullptr) {
        LogPrintf("Error : template %s has no element %s\n", std::string(group).c_str(),
                  std::string(element).c_str());
        return nullptr;
    }
    return WidgetFactory::Build(*entry);
}

// Adds the widgets in template order and returns how many were built. SceneCustomPopup takes 0 as
// a missing layout. Existing children stay, so building twice on a loaded panel would double them.
int32_t SceneManager::BuildUITemplate(std::string_view group, UIPanel* panel, int32_t flag) {
    if (panel == nullptr) return 0;
    UITemplateStore& store = UITemplateStore::Get();
    const int32_t count = store.ElementCount(flag, group);
    if (count == 0) LogPrintf("Error : template %s is missing or empty\n", std::string(group).c_str());
    int32_t built = 0;
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* entry = store.ElementAt(flag, group, i);
        if (entry == nullptr) continue;
        panel->AddChild(WidgetFactory::Build(*entry));
        ++built;
    }
    return built;
}

void SceneManager::ShowBox(PopupRequest request) {
    ScenePopup* popup = GetScenePopup();
    if (popup == nullptr) {
        LogPrintf("Error : no Popup scene for message %s\n", request.message.c_str());
        return;
    }
    const bool alone = request.buttons.size() == 1;
    // The number is the button's place among them all, so if the first of two brings its own name,
    // the second is still "Button_Popup_1".
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        std::string& name = request.buttons[i].name;
        if (name.empty()) name = alone ? "Button_Popup_OK" : "Button_Popup_" + std::to_string(i);
    }
    popup->Enqueue(std::move(request));
}

void SceneManager::SetRankStarSource(RankStarSource source) { rankStarSource_ = std::move(source); }

void SceneManager::SetRankStars(UIPanel* panel, int32_t partsGrade, int32_t price) const {
    if (panel == nullptr) return;
    RankStars stars;
    // Without a source or a matching grade the stars keep their present state.
    if (!rankStarSource_ || !rankStarSource_(partsGrade, price, stars)) {
        LogPrintf("Error : no dragon grade for parts grade %d and price %d\n", partsGrade, price);
        return;
    }
    // Five star slots: a full star, or a black star with, for a half, the half star drawn over it.
    constexpr int32_t kSlots = 5;
    char full[32];
    char half[32];
    char black[32];
    for (int32_t slot = 1; slot <= kSlots; ++slot) {
        std::snprintf(full, sizeof full, "Rank%01d_Star%01d", stars.rank, slot);
        std::snprintf(half, sizeof half, "BlackStarHalf%01d", slot);
        std::snprintf(black, sizeof black, "BlackStar%01d", slot);
        // Each slot is worth two halves. With halfStars 5, slots 1 to 5 get 5, 3, 1, -1 and -3:
        // two full stars, then a half star over a black one, then two black stars.
        const int32_t halves = stars.halfStars - (slot - 1) * 2;
        // An earlier call may have left another rank's star showing in this slot, so ranks 0 to 9
        // are hidden first. Done after the next step, this would hide the right star too.
        for (int32_t rank = 0; rank <= 9; ++rank) {
            char other[32];
            std::snprintf(other, sizeof other, "Rank%01d_Star%01d", rank, slot);
            if (UIElement* w = FindChildByName(panel, other, true)) w->SetRender(false);
        }
        if (UIElement* w = FindChildByName(panel, full, true)) w->SetRender(halves >= 2);
        if (UIElement* w = FindChildByName(panel, half, true)) w->SetRender(halves == 1);
        if (UIElement* w = FindChildByName(panel, black, true)) w->SetRender(halves <= 1);
    }
}
