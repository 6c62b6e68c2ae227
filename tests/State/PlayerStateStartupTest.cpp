/*
 * Checks what StartPlayerState connects: reply handlers, game constants, tutorial questions, the
 * resume request, the loading screen's wait and the rank stars. Each test first puts the master
 * rows it needs into the store, then calls StartPlayerState, then drives the scene, tutorial or
 * network singletons and looks at the result. These singletons live for the whole process, so the
 * fixture clears them after each test before the shared player state is reset.
 */
#include "App/Clock.h"
#include "App/UserSettingsStore.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "State/GameStateManager.h"
#include "State/PlayerStateStartup.h"
#include "State/SceneCalls.h"
#include "StateTestSupport.h"
#include "UI/Scene.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"

namespace {

class PlayerStateStartupTest : public StateTest {
protected:
    void TearDown() override {
        TutorialManager::Get().Clear();
        ReplyDispatchTable::Get().Clear();
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        SceneLoading::SetVisitWaitSource(nullptr);
        NetworkUnit::Get().Clear();
        StateTest::TearDown();
    }
};

TEST_F(PlayerStateStartupTest, RegistersHandlersAndAnswersTutorialQuestions) {
    // Set before StartPlayerState, which carries the store's constants over into the game state.
    Store().constants["MAX_LAIR_CNT_IN_TOWN"] = 12;
    // The index operator creates a default row, which is enough for quest 4001 to exist in the
    // table.
    Store().quests[4001];
    StartPlayerState();
    EXPECT_EQ(State().constants.MAX_LAIR_CNT_IN_TOWN, 12);
    for (int32_t id : {ProtocolId::AuthLoginAccount, ProtocolId::AuthLogin, ProtocolId::AuthRelogin,
                       ProtocolId::Auth1001, ProtocolId::AuthResume, ProtocolId::AuthWithdrawal}) {
        EXPECT_NE(ReplyDispatchTable::Get().Find(id), nullptr) << id;
    }
    ASSERT_TRUE(TutorialManager::Get().LoadFromText(
        R"({"4001":{"phases":[{"actions":[{"scene":"MainField","type":"FirstQuestNotComplete"}]}]}})"));
    TutorialManager::Get().SetTutorial(4001);
    AddOwnTown();
    EXPECT_FALSE(TutorialHasActionType("FirstQuestNotComplete", 1));  // not an open quest yet
    // The progress entry is what makes the quest open. The tutorial was already set for the failed
    // question above.
    State().questProgress[4001] = {0, 0};
    EXPECT_TRUE(TutorialHasActionType("FirstQuestNotComplete", 1));
    EXPECT_EQ(TutorialCurrentId(), 4001);
    SetUserSettingIndexed("quest", 4001, "n");
    EXPECT_FALSE(TutorialHasActionType("FirstQuestNotComplete", 0));  // a new quest's mark counts
}

TEST_F(PlayerStateStartupTest, ResumeAsksTheServerOnlyWithATownAndASession) {
    StartPlayerState();
    SceneManager::Get().Init();
    NetworkUnit& unit = NetworkUnit::Get();
    // Requests queued before this point would spoil the counts below.
    unit.Clear();
    unit.SetLoginKey("session");
    SceneManager::Get().Resume();
    EXPECT_TRUE(unit.Queued().empty()) << "no town yet: nothing to refresh";
    // Each of the first two resumes lacks one condition, first the town and then the session; the
    // third has both and must queue exactly one request.
    AddOwnTown();
    unit.SetLoginKey("");
    SceneManager::Get().Resume();
    EXPECT_TRUE(unit.Queued().empty()) << "logged out: no session to resume";
    unit.SetLoginKey("session");
    SceneManager::Get().Resume();
    ASSERT_EQ(unit.Queued().size(), 1u);
    EXPECT_EQ(unit.Queued()[0].messageId, ProtocolId::AuthResume);
    unit.SetLoginKey("");
}

TEST_F(PlayerStateStartupTest, ArmedLoadingWaitsTheFriendVisitTimeBeforeTheField) {
    int64_t now = kNowMs;
    SetTimeSource([&now] { return now; });
    Store().constants["FRIEND_VISIT_T_VALUE"] = 1500;
    SceneManager::RegisterScene("MainField", [] { return std::make_unique<Scene>("MainField"); });
    StartPlayerState();
    SceneManager& scenes = SceneManager::Get();
    scenes.Init();
    scenes.GetSceneLoading()->armed = true;
    scenes.OpenScene(SceneLoading::kName);
    scenes.ProcessCommands();
    // The steps add up to 0, 1000 and 1499 ms, all short of the 1500 ms wait. The single
    // millisecond after the loop reaches it and opens the field.
    for (int64_t step : {0, 1000, 499}) {
        now += step;
        scenes.Update();
        scenes.ProcessCommands();
        EXPECT_EQ(scenes.GetSceneNameFromTop(0), SceneLoading::kName) << "after " << now - kNowMs << " ms";
    }
    now += 1;
    scenes.Update();
    scenes.ProcessCommands();
    EXPECT_EQ(scenes.GetSceneNameFromTop(0), "MainField");
    // The field replaces the loading screen instead of lying on top of it.
    EXPECT_EQ(scenes.StackSize(), 1u);
}

TEST_F(PlayerStateStartupTest, RankStarsFollowTheDragonGradeTable) {
    // Parts grade 2 has rows of max_price 100, 200 and 300 (in any file order).
    for (int32_t maxPrice : {300, 100, 200})
        Store().dragonGrades.emplace(2, DragonGradeMasterRecord{1, maxPrice, 0, 0});
    StartPlayerState();
    UIPanel stars("RankedStarsPanel");
    // SetRankStars finds its stars by child name, so the panel needs all six kinds for each of the
    // five slots.
    for (int slot = 1; slot <= 5; ++slot) {
        for (std::string kind :
             {"Rank0_Star", "Rank1_Star", "Rank2_Star", "Rank3_Star", "BlackStarHalf", "BlackStar"})
            stars.AddChild(std::make_unique<UIPanel>(kind + std::to_string(slot)));
    }
    // Reads the visible stars as text, slot by slot. The character at index 4 of a "RankN_Star"
    // name is the rank digit. A half star adds 'h' before the 'b' of the black star beneath it, so
    // one slot can give two letters.
    auto row = [&stars] {
        std::string shown;
        for (int slot = 1; slot <= 5; ++slot) {
            const std::string s = std::to_string(slot);
            for (std::string kind : {"Rank0_Star", "Rank1_Star", "Rank2_Star", "Rank3_Star"})
                if (stars.GetChild(kind + s)->IsRender()) shown += kind.substr(4, 1);
            if (stars.GetChild("BlackStarHalf" + s)->IsRender()) shown += 'h';
            if (stars.GetChild("BlackStar" + s)->IsRender()) shown += 'b';
        }
        return shown;
    };
    const struct {
        int32_t price;
        const char* row;  // per slot: the rank of a full star, h(alf) over b(lack), or b(lack)
    } cases[] = {{50, "hbbbbb"}, {100, "hbbbbb"}, {101, "2bbbb"}, {250, "3hbbbb"}, {301, "bbbbb"}};
    // A price belongs to the first row whose max_price is not below it, and each row is worth half
    // a star more. So 100 gives a half, 101 one full star, 250 one and a half ("3", "hb", then
    // three "b"), and 301, past the last row, none.
    for (const auto& c : cases) {
        SceneManager::Get().SetRankStars(&stars, 2, c.price);
        EXPECT_EQ(row(), c.row) << "price " << c.price;
    }
    // The last case left only black stars, so a distinctive row is drawn first to show that the
    // next call leaves it alone.
    SceneManager::Get().SetRankStars(&stars, 2, 250);
    SceneManager::Get().SetRankStars(&stars, 1, 100);  // no rows of parts grade 1: nothing changes
    EXPECT_EQ(row(), "3hbbbb");
}

}  // namespace
