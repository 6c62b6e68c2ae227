// The quest screens drawn headless over the sample bundle: the quest list's page and the NPC
// dialogue's pages as committed golden frames (each frame also saved to build/test-shots/), the
// portrait kept on its bottom centre and mirrored by its flag, and the delayed start that shows
// the first page on the first frame 2000 ms after the opening.
#include <gtest/gtest.h>

#include <algorithm>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "Graphics/GraphicFont.h"
#include "Quest/QuestTestSupport.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"

namespace {

constexpr int kScreenWidth = 960, kScreenHeight = 640;

class QuestRenderTest : public QuestSceneTest {
protected:
    void SetUp() override {
        QuestSceneTest::SetUp();
        if (HasFatalFailure()) return;
        REQUIRE_GL_CONTEXT(kScreenWidth, kScreenHeight);
        SetTimeSource([this] { return now; });
        GlTestContext::PrepareScreen(kScreenWidth, kScreenHeight);
        ASSERT_EQ(LoadGameFonts(), 8);  // the price's font, built at start-up in the game
        State().questProgress = {{4001, {3, 0}}, {4002, {0, 1}}};
    }

    void TearDown() override {
        GlTestContext::ReleaseScreen();
        QuestSceneTest::TearDown();
    }

    // Lets the time pass in frame steps of 16 ms, the scenes updated at each.
    void Pass(int64_t ms) {
        for (int64_t left = ms; left > 0; left -= 16) {
            now += std::min<int64_t>(left, 16);
            SceneManager::Get().Update();
        }
    }

    static RgbaImage Shot(const std::string& name) {
        return GlTestContext::DrawSceneStack("QuestRenderTest." + name);
    }

    UIPanelImage* Portrait(const char* panel) const {
        return dynamic_cast<UIPanelImage*>(Widget(*talk, panel, "npc"));
    }

    int64_t now = kNowMs;
};

TEST_F(QuestRenderTest, TheQuestListPage) {
    list->shownQuestId = 4002;
    Open(SceneQuestList::kSceneName);
    Pass(500);
    EXPECT_TRUE(MatchesGoldenImage(Shot("QuestList"), "quest/quest_list.png"));
}

// The cash finish shows its price as the positive figure: digits alone, no cost mark before them.
TEST_F(QuestRenderTest, TheCashFinishPriceShowsItsDigitsWithoutACostMark) {
    list->shownQuestId = 4002;
    Open(SceneQuestList::kSceneName);
    Pass(500);
    const RgbaImage frame = Shot("QuestListCashPrice");
    const UIElement* cost = Widget(*list, "CashFinishPanel_QuestList", "unlock_cost");
    ASSERT_NE(cost, nullptr);
    ASSERT_TRUE(cost->IsRender());
    const UIPoint at = cost->GetAbsolutePosition();
    int ruby = 0;
    for (int y = at.y; y < at.y + cost->GetSize().height; ++y) {
        for (int x = at.x; x < at.x + cost->GetSize().width; ++x) {
            const uint32_t p = GlTestContext::PixelAt(frame, x, y);
            const int r = static_cast<int>(p & 0xFF), g = static_cast<int>(p >> 8 & 0xFF);
            const int b = static_cast<int>(p >> 16 & 0xFF);
            ruby += (r > 180 && g < 90 && b > 40 && b < 150) ? 1 : 0;
        }
    }
    EXPECT_EQ(cost->GetText(), "20");
    EXPECT_EQ(ruby, 0) << "a ruby mark before the price " << cost->GetText();
    // The currency is told by the ruby icon standing just left of the digits, as on the field's quest panel.
    const UIElement* icon = Widget(*list, "CashFinishPanel_QuestList", "icon_cash");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->IsRender());
    const UIPoint iconAt = icon->GetAbsolutePosition();
    const int gap = at.x - (iconAt.x + icon->GetSize().width);
    EXPECT_GE(gap, 0) << "the icon overlaps the figure";
    EXPECT_LE(gap, 6) << "the icon stands apart from its figure";
    EXPECT_EQ(iconAt.y, at.y) << "icon and figure share one line";
}

TEST_F(QuestRenderTest, TheDialoguesPagesAndTheChangeOfSpeaker) {
    SceneNPCTalk::OpenQuestTalk(4002, true);
    SceneManager::Get().ProcessCommands();
    Pass(1000);
    EXPECT_TRUE(MatchesGoldenImage(Shot("NPCTalkPage1"), "quest/npc_talk_page1.png"));
    // The second page's speaker comes in late while the first one leaves.
    talk->OnTouchRelease(0, {480, 200}, 0);
    Pass(100);
    EXPECT_TRUE(Widget(*talk, "PrevNPCPanel_NPCTalk")->IsRender());
    Shot("NPCTalkSpeakerChange");
    Pass(1000);
    EXPECT_FALSE(Widget(*talk, "PrevNPCPanel_NPCTalk")->IsRender()) << "the leaving speaker has gone";
    EXPECT_TRUE(MatchesGoldenImage(Shot("NPCTalkPage2"), "quest/npc_talk_page2.png"));
}

// The portrait comes in once per speaker: the first page fades it in, a page of the same speaker
// plays nothing, and a new speaker comes in late while the old one fades out.
TEST_F(QuestRenderTest, ThePortraitAnimatesOnlyWhenTheSpeakerChanges) {
    QuestMasterRecord& quest = AddQuest(7001, "", "1", "", 5);
    quest.start_npc_script = "A|B|C";
    quest.start_npc_script_flag = "5001:l|5001:f|5002:r";
    SceneNPCTalk::OpenQuestTalk(7001, true);
    SceneManager::Get().ProcessCommands();
    UIElement* current = Widget(*talk, "NPCPanel_NPCTalk");
    UIElement* previous = Widget(*talk, "PrevNPCPanel_NPCTalk");
    EXPECT_EQ(current->GetColor().a, 0) << "page 1 fades its speaker in";
    Pass(1000);
    EXPECT_EQ(current->GetColor().a, 255);
    talk->OnTouchRelease(0, {480, 200}, 0);
    Pass(16);
    EXPECT_EQ(current->GetColor().a, 255) << "the same speaker stays";
    EXPECT_FALSE(previous->IsRender());
    talk->OnTouchRelease(0, {480, 200}, 0);
    Pass(100);
    EXPECT_EQ(current->GetColor().a, 0) << "the new speaker waits";
    EXPECT_TRUE(previous->IsRender());
    EXPECT_LT(previous->GetColor().a, 255) << "the old speaker fades out";
    Pass(1000);
    EXPECT_EQ(current->GetColor().a, 255);
    EXPECT_FALSE(previous->IsRender());
}

TEST_F(QuestRenderTest, APortraitKeepsItsBottomCentreAndFollowsTheMirrorMark) {
    // 4001's finish: the chief, mirrored.
    SceneNPCTalk::OpenQuestTalk(4001, false);
    SceneManager::Get().ProcessCommands();
    UIPanelImage* portrait = Portrait("NPCPanel_NPCTalk");
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(portrait->GetTexture(), nullptr) << "the chief's portrait";
    EXPECT_TRUE(portrait->IsFlipX());
    // A smaller box: the 128 x 160 portrait grows from its bottom centre.
    portrait->SetPosition(10, 20);
    portrait->SetSize(64, 64);
    talk->ShowPage(0);
    EXPECT_EQ(portrait->GetPosition().x, 10 - (128 - 64) / 2);
    EXPECT_EQ(portrait->GetPosition().y, 20 + (64 - 160));
    EXPECT_EQ(portrait->GetSize().width, 128);
    EXPECT_EQ(portrait->GetSize().height, 160);
    Pass(1000);
    Shot("MirroredPortrait");
}

TEST_F(QuestRenderTest, ADelayedStartShowsTheFirstPageAfterTwoSeconds) {
    talk->firstEntry = true;
    SceneNPCTalk::OpenQuestTalk(4002, true);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(talk->widgetsBuilt);
    EXPECT_EQ(Widget(*talk, "TalkPanel_NPCTalk"), nullptr);
    talk->OnTouchRelease(0, {480, 200}, 0);
    now += SceneNPCTalk::kDelayedStartMs - 1;
    Shot("DelayedStartWaiting");
    EXPECT_FALSE(talk->widgetsBuilt) << "1999 ms after the opening";
    EXPECT_EQ(talk->pageIndex, 0) << "touches wait for the first page";
    now += 1;
    Shot("DelayedStartShown");
    ASSERT_TRUE(talk->widgetsBuilt);
    EXPECT_FALSE(talk->firstEntry);
    EXPECT_EQ(Widget(*talk, "TalkPanel_NPCTalk", "text")->GetText(), "樱花很美");
    // The next opening starts at once.
    SceneManager::Get().CloseScene(SceneNPCTalk::kSceneName);
    SceneManager::Get().ProcessCommands();
    SceneNPCTalk::OpenQuestTalk(4002, true);
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(talk->widgetsBuilt);
}

}  // namespace
