#include "e2e/FieldScenarioSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/Sound/SoundManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Graphics/RgbaImage.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"
#include "UI/UIScrollablePanel.h"
#include "support/GlTestContext.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/TownNumbers.h"
#include "support/WidgetBoxes.h"

bool EnterField(ScenarioDriver& game) {
    const auto titleWaits = [] {
        return SceneManager::Get().GetSceneNameFromTop(0) == SceneTitle::kName &&
               SceneTitle::Get().waitingForTap;
    };
    // A returning player (an identity in Documents) is not asked for a nickname.
    if (!game.Started() ||
        !game.WaitUntil([&] { return SceneManager::Get().IsSceneShown("LoginPopup") || titleWaits(); }, 1200))
        return false;
    if (!titleWaits() &&
        (!game.WaitForScene("LoginPopup", 1) || !game.TypeText("Ava") || !game.Tap("LoginButton_LoginPopup")))
        return false;
    const bool tapPrompt = game.WaitUntil(titleWaits, 1200);
    return tapPrompt && game.TapAt(480, 320) && game.WaitForScene(SceneMainField::kSceneName);
}

int AnswerGreetingOnTop(ScenarioDriver& game);

bool ReachField(ScenarioDriver& game) {
    if (!EnterField(game)) return false;
    // A parts grade new to the player is the first of the field's events, after the calendar and the
    // offer: it is answered when it comes. Any other screen on top, or a field with nothing left to
    // show, means the login brought none.
    const SceneManager& scenes = SceneManager::Get();
    for (int frame = 0; frame < 120 && !ArrivalGreetingsDone(); ++frame) {
        const std::string top = scenes.GetSceneNameFromTop(0);
        if (top == "DragonPartsGradeInfoPopup") return AnswerPartsGradePopupIfShown(game);
        if (top == "DailyEventPopup" || top == "SpotDiscount") {
            if (AnswerGreetingOnTop(game) < 0) return false;
        } else if (top != SceneMainField::kSceneName) {
            return true;
        } else if (!game.StepFrames(1)) {
            return false;
        }
    }
    return true;
}

// Each greeting closes by the way a player leaves it: the calendar postponed (its date stamped, so
// it does not return), the offer cancelled and the question confirmed, a reward text confirmed.
// Only the screen on top is answered, and the answer is done once that screen has gone.
// 1: answered; 0: the top is no such greeting; -1: the answer failed.
int AnswerGreetingOnTop(ScenarioDriver& game) {
    const SceneManager& scenes = SceneManager::Get();
    const std::string top = scenes.GetSceneNameFromTop(0);
    bool answered = false;
    if (top == "DailyEventPopup") {
        answered = game.Tap("btn_postpone");
    } else if (top == "SpotDiscount") {
        answered = game.Tap("CancelButton_SpotDiscountPopup") && game.WaitForScene("CustomPopup", 60) &&
                   game.Tap("OKButton_Popup");
    } else if (top == "EventRewardNoIcon") {
        answered = game.Tap("confirm_btn");
    } else {
        return 0;
    }
    return answered && game.WaitUntil([&] { return !scenes.IsSceneShown(top); }, 60) ? 1 : -1;
}

bool CloseArrivalScreensUntil(ScenarioDriver& game, std::string_view until, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (SceneManager::Get().GetSceneNameFromTop(0) == until) return true;
        const int answer = AnswerGreetingOnTop(game);
        if (answer < 0 || (answer == 0 && !game.StepFrames(1))) return false;
    }
    return game.WaitForScene(until, 1);
}

std::vector<std::string> AnswerArrivalGreetings(ScenarioDriver& game, std::vector<std::string>* screens) {
    std::vector<std::string> names;
    const SceneManager& scenes = SceneManager::Get();
    for (int frame = 0; frame < 2000 && !ArrivalGreetingsDone(); ++frame) {
        const std::string top = scenes.GetSceneNameFromTop(0);
        if (screens != nullptr && top != SceneMainField::kSceneName) screens->push_back(top);
        if (top == "EventRewardNoIcon") {
            const UIElement* name = game.FindWidget("event_name");
            names.push_back(name != nullptr ? name->GetText() : std::string());
        }
        bool going = true;
        if (const int answer = AnswerGreetingOnTop(game); answer != 0) {
            going = answer > 0;
        } else if (top == "DragonPartsGradeInfoPopup") {
            going = AnswerPartsGradePopupIfShown(game);
        } else if (top == SceneLevelUp::kName) {
            going = CloseArrivalLevelUp(game);
        } else if (top == "Popup") {
            going =
                game.Tap("Button_Popup_OK") && game.WaitUntil([&] { return !scenes.IsSceneShown(top); }, 120);
        } else {
            going = game.StepFrames(1);
        }
        if (!going) break;
    }
    return names;
}

bool ArrivalGreetingsDone() {
    SceneMainField* field = GetSceneMainField();
    if (field == nullptr || SceneManager::Get().GetSceneNameFromTop(0) != SceneMainField::kSceneName)
        return false;
    const StartOfFieldFlags& flags = field->StartFlags();
    return field->EventQueue().Empty() && !flags.DailyEventPending() && !flags.SpotDiscountPending();
}

// The sample login's level-up greets the arrival; the field plays its other events (the server's
// message) once it is on top again. The popup takes touches once it has appeared, by the time its
// wings open. Its bonus coins only fly to the HUD (the amounts came with the login's status), so
// their flights are dropped here rather than watched for some 270 frames: the test that follows
// starts with no reward on the field, as it would once they had landed.
bool CloseArrivalLevelUp(ScenarioDriver& game) {
    auto shown = [] { return SceneManager::Get().IsSceneShown(SceneLevelUp::kName); };
    const bool closed = CloseArrivalScreensUntil(game, SceneLevelUp::kName, 300) &&
                        game.WaitUntil([] { return SceneLevelUp::Get().wingStarted; }, 60) &&
                        game.Tap("OKButton_LevelUp") && game.WaitUntil([&] { return !shown(); }, 120);
    if (closed) TownRewardManager::Get().ClearRewards();
    return closed;
}

bool CloseArrivalMessage(ScenarioDriver& game) {
    return game.StepFrames(40) && CloseArrivalScreensUntil(game, "Popup", 300) && game.Tap("Button_Popup_OK");
}

bool ReachFieldReadyForTouches(ScenarioDriver& game) {
    if (!ReachField(game)) return false;
    // Whatever the field holds for the arrival comes up and is answered first; then the field is
    // left past its half second without touches, and anything it played late is answered too.
    AnswerArrivalGreetings(game);
    if (!game.StepFrames(40)) return false;
    AnswerArrivalGreetings(game);
    return ArrivalGreetingsDone();
}

int64_t FirstRunAccount(const ScenarioDriver::Options& options) {
    ScenarioDriver first(options);
    EXPECT_TRUE(ReachFieldReadyForTouches(first));
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? own->accountNo : 0;
}

bool AnswerPartsGradePopupIfShown(ScenarioDriver& game) {
    if (SceneManager::Get().GetSceneNameFromTop(0) != "DragonPartsGradeInfoPopup") return true;
    return game.Tap("btn_ok") && game.WaitForScene(SceneMainField::kSceneName);
}

bool ReachTownEdit(ScenarioDriver& game) {
    if (!ReachFieldReadyForTouches(game) || !game.Tap("EditPanel_MainField")) return false;
    const SceneMainField* field = GetSceneMainField();
    return game.WaitUntil([&] { return field->Selection().Mode() == kFieldEditTown; }, 300) &&
           game.WaitForScene(SceneMainField::kSceneName);
}

bool WidgetOnAnObjectShownAt(UIPoint screen) { return !ObjectsWithAWidgetShownAt(screen).empty(); }

std::set<uint32_t> ObjectsWithAWidgetShownAt(UIPoint screen) {
    std::set<uint32_t> owners;
    const SceneMainField* field = GetSceneMainField();
    if (field == nullptr) return owners;
    const UIPoint hud = SceneManager::ScreenToUI(screen);
    for (const auto& [id, object] : field->Objects().Objects()) {
        if (!object || object->Children().empty()) continue;
        const UIPoint anchor = object->GetBalloonAnchor();
        for (const auto& [name, child] : object->Children()) {
            if (RanchOnTileObjectInstance::IsRisingFigure(*child)) continue;
            const UIPoint at = object->ChildAnchor(*child, anchor);
            if (child->ShowsAt({hud.x - at.x, hud.y - at.y})) owners.insert(id);
        }
    }
    return owners;
}

namespace {
// The shown children of the field's objects, the marks or the menus a tap opened, as drawn.
std::vector<ShownBalloon> ShownChildren(bool menus) {
    std::vector<ShownBalloon> shown;
    const SceneMainField* field = GetSceneMainField();
    if (field == nullptr) return shown;
    for (const auto& [id, object] : field->Objects().Objects()) {
        if (!object || object->Children().empty()) continue;
        const UIPoint anchor = object->GetBalloonAnchor();
        for (const auto& [name, child] : object->Children()) {
            if (!child->IsRender() || (menus && child->IsMarkedForRemoval()) ||
                RanchOnTileObjectInstance::IsRisingFigure(*child) ||
                RanchOnTileObjectInstance::IsCard(name) ||
                RanchOnTileObjectInstance::IsTapMenu(name) != menus)
                continue;
            const UIPoint at = object->ChildAnchor(*child, anchor);
            // A menu's buttons lie around its anchor; a mark is its own box.
            const UIRect box = menus ? child->ShownBounds()
                                     : UIRect{child->GetPosition().x, child->GetPosition().y,
                                              child->GetSize().width, child->GetSize().height};
            shown.push_back({object->record != nullptr ? object->record->number : -1, name,
                             UIRect{at.x + box.x, at.y + box.y, box.width, box.height}});
        }
    }
    return shown;
}

// Each of the boxes, as "record:name", that a shown control of the town's HUD covers in part.
std::vector<std::string> UnderTheHud(const std::vector<ShownBalloon>& shown) {
    std::vector<std::string> covered;
    const SceneMainField* field = GetSceneMainField();
    if (field == nullptr) return covered;
    const auto hudShowsAt = [field](UIPoint point) {
        for (int32_t group = 0; group < kFieldSubPanelCount; ++group) {
            const UIPanel* panel = field->Hud().GetSubPanel(group);
            if (panel != nullptr && field->Hud().IsSubPanelShown(group) && panel->ShowsAt(point)) return true;
        }
        return false;
    };
    constexpr int32_t kStep = 4;
    for (const ShownBalloon& balloon : shown) {
        bool under = false;
        for (int32_t y = balloon.box.y; y < balloon.box.y + balloon.box.height && !under; y += kStep)
            for (int32_t x = balloon.box.x; x < balloon.box.x + balloon.box.width && !under; x += kStep)
                under = hudShowsAt({x, y});
        if (under) covered.push_back(std::to_string(balloon.recordNo) + ":" + balloon.name);
    }
    return covered;
}
}  // namespace

std::vector<ShownBalloon> ShownBalloons() { return ShownChildren(false); }

std::vector<ShownBalloon> ShownMenus() { return ShownChildren(true); }

std::vector<std::string> OverlappingBalloons() {
    const std::vector<ShownBalloon> shown = ShownBalloons();
    const auto label = [](const ShownBalloon& balloon) {
        return std::to_string(balloon.recordNo) + ":" + balloon.name;
    };
    std::vector<std::string> pairs;
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (BoxesMeet(shown[i].box, shown[j].box))
                pairs.push_back(label(shown[i]) + " / " + label(shown[j]));
        }
    }
    return pairs;
}

std::vector<std::string> BalloonsUnderTheHud() { return UnderTheHud(ShownBalloons()); }

std::vector<std::string> MenusUnderTheHud() { return UnderTheHud(ShownMenus()); }

namespace {
// Whether something hung on an object shows at the point or within `margin` pixels of it.
bool WidgetNear(UIPoint at, int32_t margin) {
    for (const UIPoint d :
         {UIPoint{0, 0}, UIPoint{-margin, 0}, UIPoint{margin, 0}, UIPoint{0, -margin}, UIPoint{0, margin}})
        if (WidgetOnAnObjectShownAt({at.x + d.x, at.y + d.y})) return true;
    return false;
}
}  // namespace

bool TapPointOn(ScenarioDriver& game, const RanchOnTileObjectInstance& object, UIPoint& at,
                int32_t balloonMargin) {
    const SceneMainField* field = GetSceneMainField();
    if (field == nullptr || !game.WaitUntilSettled()) return false;
    const UIPoint anchor = object.GetBalloonAnchor();
    // First 40 pixels below the anchor; where something stands in front there, nearer to it,
    // further down and to the sides over the picture.
    for (const int down : {40, 30, 20, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160}) {
        for (const int side : {0, -15, 15, -30, 30, -45, 45, -60, 60}) {
            at = {anchor.x + side, anchor.y + down};
            const IntPoint onField = GetFieldCamera().ScreenToWorld({at.x, at.y});
            const UIPoint world{onField.x, onField.y};
            if (field->LockedLand().LockedTileGroupAt(world) == -1 &&
                field->Objects().PickObjectAt(world) == object.id && !WidgetNear(at, balloonMargin))
                return true;
        }
    }
    return false;
}

bool TapObjectOnField(ScenarioDriver& game, const RanchOnTileObjectInstance& object, int32_t balloonMargin) {
    const SceneMainField* field = GetSceneMainField();
    UIPoint at;
    for (int tap = 0; tap < 3; ++tap) {
        if (field == nullptr || !TapPointOn(game, object, at, balloonMargin) || !game.TapAt(at.x, at.y))
            return false;
        // Taken by the object's picture or a widget of its own, or it opened something over the field:
        // the tap was the object's.
        const std::set<uint32_t> owners = ObjectsWithAWidgetShownAt(at);
        if (!field->TouchInput().ReleaseHitObjectWidget() || owners.empty() || owners.count(object.id) > 0 ||
            SceneManager::Get().GetSceneNameFromTop(0) != SceneMainField::kSceneName)
            return true;
        if (!game.StepFrames(10)) return false;
    }
    ADD_FAILURE() << "three taps on object " << object.id << ", the last at (" << at.x << ", " << at.y
                  << "), were all taken by another object's balloon";
    return false;
}

namespace {
// Five screen points, a grid point and the four 20 pixels from it, and where each is on the field.
struct PointsAround {
    UIPoint screen[5];
    UIPoint world[5];
};

// The first point of the area's grid (10 pixels apart, row by row) where `clear` holds for the
// points around it.
bool FirstPointInView(UIRect area, const std::function<bool(const PointsAround&)>& clear, UIPoint& at) {
    for (int32_t y = area.y; y <= area.y + area.height; y += 10) {
        for (int32_t x = area.x; x <= area.x + area.width; x += 10) {
            PointsAround points{{{x, y}, {x - 20, y}, {x + 20, y}, {x, y - 20}, {x, y + 20}}, {}};
            for (int i = 0; i < 5; ++i) {
                const IntPoint onField =
                    GetFieldCamera().ScreenToWorld({points.screen[i].x, points.screen[i].y});
                points.world[i] = {onField.x, onField.y};
            }
            if (!clear(points)) continue;
            at = {x, y};
            return true;
        }
    }
    return false;
}
}  // namespace

bool LockedLandPointInView(UIPoint& at) {
    const SceneMainField* field = GetSceneMainField();
    if (field == nullptr) return false;
    // Clear of the HUD's bars; every point within 20 pixels shows the same land and no object.
    const auto oneLand = [&](const PointsAround& points) {
        const int32_t land = field->LockedLand().LockedTileGroupAt(points.world[0]);
        return land != -1 &&
               std::all_of(std::begin(points.world), std::end(points.world), [&](UIPoint world) {
                   return field->LockedLand().LockedTileGroupAt(world) == land &&
                          field->Objects().PickObjectAt(world) == kNoObjectId;
               });
    };
    return FirstPointInView({160, 180, 640, 260}, oneLand, at);
}

bool OpenGroundPointInView(ScenarioDriver& game, UIPoint& at) {
    const SceneMainField* field = GetSceneMainField();
    if (field == nullptr || !game.WaitUntilSettled()) return false;
    const auto open = [&](const PointsAround& points) {
        for (int i = 0; i < 5; ++i) {
            if (field->LockedLand().LockedTileGroupAt(points.world[i]) != -1 ||
                field->Objects().PickObjectAt(points.world[i]) != kNoObjectId ||
                WidgetOnAnObjectShownAt(points.screen[i]))
                return false;
        }
        return true;
    };
    return FirstPointInView({220, 220, 600, 280}, open, at);
}

const ServerLogEntry* LastRequest(const std::vector<ServerLogEntry>& log, const std::string& action) {
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->Action() == action) return &*it;
    }
    return nullptr;
}

int CountRequests(ScenarioDriver& game, const std::string& action) {
    int count = 0;
    for (const ServerLogEntry& entry : game.Server()->Log()) count += entry.Action() == action ? 1 : 0;
    return count;
}

bool TapEditPanelButton(ScenarioDriver& game, const RanchOnTileObjectInstance& object, const char* button,
                        int times) {
    return TapObjectPanelButton(game, object, SceneMainField::kEditPanelName, button, times);
}

bool TapPlacementConfirmTwice(ScenarioDriver& game, ScenarioDriver::DoubleTap form) {
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* preview =
        field.Objects().GetObjectById(field.Placement().Order().previewObjectId);
    int x = 0;
    int y = 0;
    return preview != nullptr &&
           ObjectPanelButtonPoint(*preview, SceneMainField::kEditPanelName, "ConfirmButton_EditScene", x,
                                  y) &&
           game.TapTwice(x, y, form);
}

bool TapWidgetTwice(ScenarioDriver& game, const char* name, ScenarioDriver::DoubleTap form) {
    const UIElement* widget = game.FindWidget(name);
    if (widget == nullptr) return false;
    const UIPoint at = widget->GetAbsolutePosition();
    const int x = at.x + widget->GetSize().width / 2;
    const int y = at.y + widget->GetSize().height / 2;
    return game.TapTwice(x, y, form);
}

std::vector<ScenarioDriver::DoubleTap> EveryDoubleTap() {
    using Form = ScenarioDriver::DoubleTap;
    // The sanitizer run looks for memory faults rather than for a second request, and the paid
    // double taps were a third of its end-to-end time: it keeps the double tap read in one frame,
    // where a screen the first tap closes or replaces meets the second, and leaves the others to the
    // normal run (the two-finger tap's own touch tracking runs under the sanitizers too, in the
    // ShellTouch tests, which tap with every form).
#ifdef DT_UNDER_SANITIZERS
    return {Form::OneFrame};
#else
    return {Form::OneFrame, Form::TwoFingers, Form::ThreeFramesApart, Form::EightFramesApart};
#endif
}

std::string DoubleTapCaseName(const ::testing::TestParamInfo<ScenarioDriver::DoubleTap>& info) {
    return ScenarioDriver::DoubleTapName(info.param);
}

void ExpectWhiteTextField(ScenarioDriver& game, const char* name) {
    const UIElement* field = game.FindWidget(name);
    ASSERT_NE(field, nullptr) << name;
    const RgbaImage frame = game.DrawnFrame();
    const UIRect box = ScreenBox(*field);
    // The box's right end, past any text: white; the text inside it: dark.
    const uint32_t blank = GlTestContext::PixelAt(frame, box.x + box.width - 6, box.y + box.height / 2);
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_GT((blank >> shift) & 0xFF, 230u) << name << " is not a white box";
    const UIElement* text = SceneManager::FindChildByName(field, "txt_input", true);
    ASSERT_NE(text, nullptr) << name;
    const UIColor colour = text->GetColor();
    EXPECT_LT(std::max({colour.r, colour.g, colour.b}), 100) << name << "'s text is not dark";
}

bool ObjectPanelButtonPoint(const RanchOnTileObjectInstance& object, std::string_view panelName,
                            const char* button, int& x, int& y) {
    const UIElement* panel = object.GetChildElement(panelName);
    const UIElement* target = panel ? SceneManager::FindChildByName(panel, button, true) : nullptr;
    if (target == nullptr || !target->IsRender()) return false;
    const UIPoint anchor = object.ChildAnchor(*panel, object.GetBalloonAnchor());  // where it is drawn
    const UIPoint at = target->GetAbsolutePosition();
    x = anchor.x + at.x + target->GetSize().width / 2;
    y = anchor.y + at.y + target->GetSize().height / 2;
    return true;
}

bool TapObjectPanelButton(ScenarioDriver& game, const RanchOnTileObjectInstance& object,
                          std::string_view panelName, const char* button, int times) {
    int x = 0;
    int y = 0;
    // The button is found where it shows once the screen has settled, as a player looks before
    // tapping.
    if (!game.WaitUntilSettled() || !ObjectPanelButtonPoint(object, panelName, button, x, y)) return false;
    for (int i = 0; i < times; ++i) {
        if (!game.TapAt(x, y)) return false;
    }
    return true;
}

bool BundleHasSound(const std::string& name) {
    return std::filesystem::exists(SourceAssetsFolder() + "/" + name + ".caf");
}

size_t SoundRecordMark() { return vesk::SoundManager::Get().RecordedSoundCount(); }

bool SoundPlayedSince(size_t mark, const std::string& name) {
    const vesk::SoundManager& sound = vesk::SoundManager::Get();
    const std::vector<std::string> played = sound.PlayedSounds();
    const size_t count = sound.RecordedSoundCount();
    // The record holds the newest names: those after the mark are its last (count - mark).
    const size_t since = std::min(count >= mark ? count - mark : 0, played.size());
    return std::find(played.end() - static_cast<std::ptrdiff_t>(since), played.end(), name) != played.end();
}

std::unique_ptr<PropertyTree> StoredOwnTown(ScenarioDriver& game) {
    if (game.Server() == nullptr) return nullptr;
    // The game's own login is the run's first; a test's sessions log in after it.
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const auto login = std::find_if(
        log.begin(), log.end(), [](const ServerLogEntry& entry) { return entry.Action() == "auth/login"; });
    PropertyTree body;
    if (login == log.end() || !body.Parse(login->Field("j"))) return nullptr;
    StoreSession session{*game.Server()};
    return LogIn(session, body.HasKey("m") ? body.GetInt("m") : 0);
}

int32_t HeldItem(const TownObject& own, int32_t itemId) {
    const auto found = own.items.find(itemId);
    return found == own.items.end() || !found->second ? 0 : found->second->count;
}

void ExpectStoreHoldsWhatTheScreenShows(ScenarioDriver& game, const std::vector<int32_t>& items) {
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 2), own.gold);
    EXPECT_EQ(stored->GetInt("T", 3), own.cash);
    EXPECT_EQ(stored->GetInt("T", 5), own.hearts);
    for (const int32_t item : items) EXPECT_EQ(Held(*stored, 6, item), HeldItem(own, item)) << item;
}

bool ShopTabBuilt(int32_t tab) {
    const SceneShopCatalog& shop = SceneShopCatalog::Get();
    return shop.IsShown() && shop.startTab == tab && shop.GetTabPanel(tab) != nullptr;
}

bool MatchServerClock(ScenarioDriver& game) {
    constexpr int kFramesPerSecond = 1000 / 16;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int64_t server = game.Server() != nullptr ? game.Server()->AdvanceClock(0) : -1;
        if (server < 0) return false;
        const int64_t lead = GetServerTimeSeconds() - server;
        if (lead == 0) return true;
        if (lead > 0) {
            game.Server()->AdvanceClock(lead);
        } else if (!game.StepFrames(static_cast<int>(std::min<int64_t>(-lead, 60)) * kFramesPerSecond)) {
            return false;
        }
    }
    return false;
}

bool Idle() {
    const SceneManager& scenes = SceneManager::Get();
    return !scenes.IsOnStack("Loading") && !scenes.HasPendingCommands();
}

bool TopIs(std::string_view scene) { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == scene; }

bool OpenShopTab(ScenarioDriver& game, int32_t tab) {
    if (!game.Tap("ShopPanel_MainField") || !game.WaitForScene("ShopCatalog")) return false;
    if (!game.WaitUntil(
            [] { return SceneShopCatalog::Get().GetTabPanel(SceneShopCatalog::Get().startTab) != nullptr; },
            120))
        return false;
    // The shop opens again on the tab it was left on.
    if (ShopTabBuilt(tab)) return true;
    const std::string button = "Tab_Layer_ShopCatalog_" + std::to_string(tab);
    return game.Tap(button) && game.WaitUntil([tab] { return ShopTabBuilt(tab); }, 60);
}

bool DragShopItemOnScreen(ScenarioDriver& game, int32_t shopId) {
    if (!game.Drag(900, 300, 300, 300)) return false;
    const std::string name = "BuyButton_ShopCatalog_" + std::to_string(shopId);
    int32_t lastX = -1;
    return game.WaitUntil(
        [&] {
            const UIElement* buy = game.FindWidget(name);
            if (buy == nullptr) return false;
            const int32_t x = buy->GetAbsolutePosition().x;
            const bool settled = x == lastX && x + buy->GetSize().width < 950;
            lastX = x;
            return settled;
        },
        240);
}

bool BackToField(ScenarioDriver& game) {
    for (int step = 0; step < 30; ++step) {
        if (!game.WaitUntil(Idle, 600)) return false;
        const std::string top = SceneManager::Get().GetSceneNameFromTop(0);
        // The field ignores touches for half a second after it opens again.
        if (top == "MainField") return game.StepFrames(40);
        bool tapped = false;
        // A quest's finish dialogue goes on by a tap anywhere.
        if (top == SceneNPCTalk::kSceneName) tapped = game.TapAt(480, 200);
        // An offer still open (its purchase refused) is left as a player leaves it: cancelled.
        if (top == "SpotDiscount") tapped = AnswerGreetingOnTop(game) > 0;
        // A battle's result opens its boxes at a tap anywhere; its OK shows then.
        if (top == SceneMissionBattleResult::kSceneName && game.FindWidget("btn_ok") == nullptr)
            tapped = game.TapAt(480, 200);
        for (const char* button :
             {"Button_Popup_OK", "btn_ok", "OKButton_QuestReward", "ExitButton_ShopCatalog",
              "ExitButton_QuestList", "ExitButton_DragonList", "CloseButton_Popup", "OKButton_Popup",
              "CloseButton_MatingResult", "CloseButton_MatingRequest", "ExitButton_MoneyTreeList",
              "confirm_btn", "btn_exit",
              // A question's "later", the wall, the gift box, the friend screen, the museum.
              "Button_Popup_1", "CloseButton_MessageWall", "CloseButton_KakaoFriend", "ExitButton_MuseumList",
              "CloseButton_RubyGiftMessage", "CloseButton_RubyGiftList", "CancelButton_ShopDragonSelect",
              "CloseButton_MoneyTreeBoard"}) {
            if (tapped) break;
            if (game.FindWidget(button) != nullptr) {
                tapped = game.Tap(button);
                break;
            }
        }
        // A box takes its OK only a moment after it opens.
        if (!game.StepFrames(10)) return false;
    }
    ADD_FAILURE() << "left on " << SceneManager::Get().GetSceneNameFromTop(0);
    return false;
}

int32_t BuyShopDragon(ScenarioDriver& game, int32_t shopId) {
    if (!OpenShopTab(game, 0) || !game.Tap("BuyButton_ShopCatalog_" + std::to_string(shopId)) ||
        !game.WaitForScene(SceneDragonNewName::kSceneName) || !game.StepFrames(2) ||
        !game.Tap("DoneButton_DragonNewName") || !game.WaitForScene(SceneMainField::kSceneName))
        return -1;
    SceneMainField& field = *GetSceneMainField();
    // The field ignores touches for half a second after it opens again.
    if (!game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 30) ||
        !game.StepFrames(40))
        return -1;
    const std::set<int32_t> held = DragonNumbers();
    int32_t bought = -1;
    if (!TapPlacementConfirmTwice(game) ||
        !game.WaitUntil([&] { return (bought = NewNumber(held, DragonNumbers())) > 0; }))
        return -1;
    return game.WaitUntil(Idle) ? bought : -1;
}

int32_t ScrollToPresent(ScenarioDriver& game, const std::function<int32_t()>& numberOf) {
    for (int pull = 0; pull < 40; ++pull) {
        const UIScrollablePanel* panel = SceneGiftbox::Get().presentPanel;
        if (panel == nullptr) return -1;
        const UIPoint at = panel->GetAbsolutePosition();
        const int32_t top = at.y, bottom = at.y + panel->GetSize().height;
        const int32_t no = numberOf();
        const UIElement* take = no < 0 ? nullptr : game.FindWidget("AcceptGift_" + std::to_string(no));
        if (take != nullptr) {
            const int32_t y = take->GetAbsolutePosition().y;
            if (y >= top && y + take->GetSize().height <= bottom) return no;
        }
        // A third of the list at a time, so that no row is pulled past the top unseen.
        const int x = at.x + panel->GetSize().width / 2;
        if (!game.Drag(x, bottom - 10, x, bottom - 10 - (bottom - top) / 3) || !game.StepFrames(10) ||
            !game.WaitUntil(Idle))
            return -1;
    }
    return -1;
}
