// The runner of the table: how a row is reached, tapped and checked.
#include "e2e/OnceMeansOnceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/TestServer.h"

namespace once_means_once {

TownObject& Own() { return *GameStateManager::Get().GetMyTown(); }
int64_t Gold() { return Own().gold; }
int64_t Cash() { return Own().cash; }

bool IsFriend(int32_t account) {
    const TownObject* town = GameStateManager::Get().GetTown(account);
    return town != nullptr && town->isFriend;
}

// The digits of a shown price ("1,000", "-5" for a cost, "r 50").
int64_t ShownNumber(const std::string& text) {
    int64_t number = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
    }
    return number;
}

bool YesTwiceToOneQuestion(ScenarioDriver& game, DoubleTap form) {
    if (!game.WaitForScene("Popup", 60)) return false;
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
    return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
}

namespace {
// The number the newest request of the action carried under the key; null when none came or it
// carried no such number.
std::optional<int64_t> SentNumber(const std::vector<ServerLogEntry>& log, const char* action,
                                  const char* key) {
    const ServerLogEntry* request = LastRequest(log, action);
    PropertyTree body;
    if (request == nullptr || !body.Parse(request->Field("j")) || !body.HasKey(key)) return std::nullopt;
    return body.GetInt64(key);
}
}  // namespace

bool SentThePriceShown(ScenarioDriver& game, const char* action, const char* key, int64_t shown) {
    std::optional<int64_t> sent;
    if (!game.WaitUntil([&] { return (sent = SentNumber(game.Server()->Log(), action, key)).has_value(); },
                        300))
        return false;
    EXPECT_EQ(*sent, shown) << "the price shown is the price sent";
    return true;
}

bool ScrollFieldPointTo(ScenarioDriver& game, UIPoint from, UIPoint to) {
    Camera& camera = GetFieldCamera();
    // The camera's zoom scales a screen shift: the shift is taken in the field's own points.
    const IntPoint a = camera.ScreenToWorld({from.x, from.y});
    const IntPoint b = camera.ScreenToWorld({to.x, to.y});
    const IntPoint centre = camera.GetPosition();
    return camera.SetPosition({centre.x + a.x - b.x, centre.y + a.y - b.y}, true) && game.StepFrames(2);
}

bool PartUnderTheYes(ScenarioDriver& game, const char* name, UIPoint& at) {
    const UIElement* widget = game.FindWidget(name);
    if (widget == nullptr) return false;
    const UIPoint corner = widget->GetAbsolutePosition();
    const int32_t left = std::max(corner.x, kQuestionYes.x);
    const int32_t top = std::max(corner.y, kQuestionYes.y);
    const int32_t right = std::min(corner.x + widget->GetSize().width, kQuestionYes.x + kQuestionYes.width);
    const int32_t bottom =
        std::min(corner.y + widget->GetSize().height, kQuestionYes.y + kQuestionYes.height);
    EXPECT_TRUE(left < right && top < bottom) << name << " lies partly under the question's yes";
    at = {(left + right) / 2, (top + bottom) / 2};
    return left < right && top < bottom;
}

bool FieldPicksAt(uint32_t objectId, UIPoint at) {
    const IntPoint world = GetFieldCamera().ScreenToWorld({at.x, at.y});
    return GetSceneMainField()->Objects().PickObjectAt({world.x, world.y}) == objectId;
}

bool PointPickingObject(const UIRect& rect, uint32_t objectId, UIPoint& at) {
    const UIPoint middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
    if (FieldPicksAt(objectId, middle)) {
        at = middle;
        return true;
    }
    for (int32_t y = rect.y + 4; y < rect.y + rect.height - 4; y += 8) {
        for (int32_t x = rect.x + 4; x < rect.x + rect.width - 4; x += 8) {
            if (FieldPicksAt(objectId, {x, y})) {
                at = {x, y};
                return true;
            }
        }
    }
    return false;
}

namespace {
// The names of a group's shots, after each row's shot name or request: a name a row before took is
// numbered by how many took it ("shop_buynuse_2"), so no row's shot replaces another's.
std::vector<std::string> ShotNames(const std::vector<Row>& rows) {
    std::vector<std::string> names;
    std::map<std::string, int> taken;
    for (const Row& row : rows) {
        std::string shot = row.shotName != nullptr ? row.shotName : row.request;
        std::replace(shot.begin(), shot.end(), '/', '_');
        const int times = ++taken[shot];
        names.push_back(times == 1 ? shot : shot + "_" + std::to_string(times));
    }
    return names;
}
}  // namespace

void RunRow(ScenarioDriver& game, const Row& row, DoubleTap form, const std::string& shotName) {
    SCOPED_TRACE(std::string(row.button) + " on " + row.screen);
    const auto sent = [&] { return row.sent ? row.sent() : CountRequests(game, row.request); };
    const int before = sent();
    ASSERT_TRUE(row.reach(game));
    const int64_t balance = row.balance ? row.balance() : 0;
    int64_t charge = row.charge;
    if (row.shownPrice != nullptr) {
        const UIElement* price = game.FindWidget(row.shownPrice);
        ASSERT_NE(price, nullptr);
        charge = ShownNumber(price->GetText());
    }
    // Long enough for the few frames before the second double tap, which therefore comes while the
    // first request is out; the wait for the answer then waits the rest of it.
    if (row.againWhileOut)
        game.Server()->SetFault(std::string("mode=delay&delay_ms=500&path=") + row.request);
    ASSERT_TRUE(row.tapTwice(game, form));
    if (row.againWhileOut) {
        // Single frames: a run of frames would hold for the slowed reply and tap only after it.
        for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(game.StepFrames(1));
        // Whatever covers the button by now takes these taps; they must not send again.
        row.tapTwice(game, form);
    }
    ASSERT_TRUE(game.WaitUntil(row.answered, 900)) << ::testing::PrintToString(Actions(game.Server()->Log()));
    ASSERT_TRUE(game.StepFrames(20));
    // What the player reads once the answer has come: one shot per row and tap form.
    // The test's name carries its parameters after a "/", which is no part of a file's name.
    std::string shot = std::string("OnceMeansOnce.") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." + shotName;
    std::replace(shot.begin(), shot.end(), '/', '_');
    EXPECT_FALSE(game.SaveShot(shot).empty());
    EXPECT_EQ(sent() - before, row.sends)
        << (row.sends == 1 ? "two taps, one request" : "nothing unseen pressed");
    if (row.chargedKey != nullptr) {
        const std::optional<int64_t> paid = SentNumber(game.Server()->Log(), row.request, row.chargedKey);
        ASSERT_TRUE(paid.has_value());
        charge = *paid;
        EXPECT_GT(charge, 0) << "a price was paid";
    }
    if (row.balance && row.shownPrice == nullptr) {
        EXPECT_EQ(balance - row.balance(), charge) << "one charge";
    } else if (row.balance) {
        // The server charges by its own clock, at most the price shown.
        EXPECT_GT(balance - row.balance(), 0) << "charged";
        EXPECT_LE(balance - row.balance(), charge) << "one charge";
    }
    const ScenePopup* popup = SceneManager::Get().GetScenePopup();
    EXPECT_LE(popup->PendingCount(), 1u) << "one answer";
    ASSERT_TRUE(BackToField(game));
    // Nothing went out afterwards either (a second question answered late, a queued request).
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_EQ(sent() - before, row.sends) << "nothing more after the answer";
}

void RunGroup(const RowGroup& group, DoubleTap form) {
    SCOPED_TRACE(group.name);
    ScenarioDriver::Options options;
    ASSERT_TRUE(!group.prepare || group.prepare(options));
    ScenarioDriver game(options);
    ASSERT_TRUE(group.startUp(game));
    const std::vector<Row> rows = group.rows();
    const std::vector<std::string> shots = ShotNames(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        RunRow(game, rows[i], form, shots[i]);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace once_means_once
