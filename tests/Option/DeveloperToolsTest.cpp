// The developer tools over the town field: the console, the dragon maker and the monster viewer
// exist only with the developer switch on; the console sends its line whole as dev/cheat, the maker
// sends the values it was given, the viewer wraps through its kinds. Drawn frames of the three
// screens are committed goldens.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "App/AppConfig.h"
#include "App/DeveloperSwitch.h"
#include "App/GameRandom.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "App/TextInputBridge.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/SystemFontText.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Scene/GameScene/Field/AllFieldViews.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Option/DeveloperScenes.h"
#include "Scene/GameScene/Option/SceneConsoleCommand.h"
#include "Scene/GameScene/Option/SceneDragonDemo.h"
#include "Scene/GameScene/Option/SceneMonsterDemo.h"
#include "Scene/GameScene/Option/ServerMessageHandlerDev.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/Sprite.h"
#include "support/AllFieldViewsForTests.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/TempFolders.h"

namespace developer_tools_test {

constexpr const char* kDevScenes[] = {SceneConsoleCommand::kName, SceneDragonDemo::kName,
                                      SceneMonsterDemo::kName};

class DeveloperTools : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        if (HasFatalFailure()) return;
        // The dragon maker loads the costumes it shows: none an earlier screen's test left cached.
        GlTestContext::ResetGraphics();
        StartWithSwitch(true);
        AddOwnTown();
        NetworkUnit::Get().Clear();
    }
    void TearDown() override {
        TextInputBridge::Get().InitTextFields();
        NetworkUnit::Get().Clear();
        DeveloperSwitch::SetLaunchOption(false);
        RegisterDeveloperScenes();
        RegisterDevReplyHandlers(TestAllFieldViews());
        FieldSceneTest::TearDown();
    }

    // A start-up of the scenes and reply handlers with the switch as given.
    static void StartWithSwitch(bool on) {
        SceneManager::Get().Shutdown();
        DeveloperSwitch::SetLaunchOption(on);
        RegisterDeveloperScenes();
        RegisterDevReplyHandlers(TestAllFieldViews());
        SceneManager::Get().Init();
    }
    static bool Show(const char* scene) {
        SceneManager::Get().OpenScene(scene);
        SceneManager::Get().ProcessCommands();
        return SceneManager::Get().IsSceneShown(scene);
    }
    static bool Shown(const char* scene) { return SceneManager::Get().IsSceneShown(scene); }
    static int32_t Click(Scene& scene, const std::string& name) {
        const int32_t result = scene.MsgProc(name, kEventClick, nullptr);
        SceneManager::Get().ProcessCommands();
        return result;
    }
    static std::string Text(const Scene& scene, const char* widget) {
        const UIElement* found = SceneManager::FindChildByName(&scene, widget, true);
        return found ? found->GetText() : "<missing>";
    }
    static const std::deque<QueuedPacket>& Queue() { return NetworkUnit::Get().Queued(); }
    // The body of every queued dev/cheat, oldest first.
    static std::vector<std::string> CheatBodies() {
        std::vector<std::string> bodies;
        for (const QueuedPacket& packet : Queue()) {
            if (packet.messageId == ProtocolId::DevCheat && packet.category == "dev" &&
                packet.action == "cheat")
                bodies.push_back(packet.body);
        }
        return bodies;
    }
    // The request body of a line that needs no JSON escapes.
    static std::string CheatBody(const std::string& line) { return R"({"c":")" + line + R"("})"; }
    template <class T>
    static T& Get(const char* name) {
        return *SceneManager::Get().GetScene<T>(name);
    }
    static void Dispatch(int32_t id, const std::string& json) {
        PropertyTree tree;
        ASSERT_TRUE(tree.Parse(json));
        ServerMessageHandler::Get().DispatchResponse(id, tree, json);
        SceneManager::Get().ProcessCommands();
    }
};

// Off, nothing of the tools exists: the scenes are not registered (also after a start-up with the
// switch on earlier in the process), opening them is refused, the builders queue nothing and the
// five reply ids have no handler.
TEST_F(DeveloperTools, OffNothingCanBeOpenedOrSent) {
    for (const char* scene : kDevScenes) EXPECT_TRUE(SceneManager::IsSceneRegistered(scene)) << scene;
    StartWithSwitch(false);
    for (const char* scene : kDevScenes) {
        EXPECT_FALSE(SceneManager::IsSceneRegistered(scene)) << scene;
        EXPECT_FALSE(Show(scene)) << scene;
    }
    EXPECT_EQ(RequestDevCheat("gold 100"), 0);
    EXPECT_EQ(RequestDevQuestReset(), 0);
    EXPECT_EQ(RequestDevTownReset(), 0);
    EXPECT_TRUE(Queue().empty());
    using namespace ProtocolId;
    for (const int32_t id : {DevQuestReset, Dev40001, DevTownReset, Dev40003, DevCheat}) {
        const ReplyHandler* handler = ReplyDispatchTable::Get().Find(id);
        EXPECT_TRUE(handler == nullptr || !*handler) << id;
    }
}

// The console sends whatever was entered, an empty line too, once per entry; Done after a sent line
// sends the kept text again; a line that cannot be queued does not come back at every step.
TEST_F(DeveloperTools, TheConsoleSendsEachEnteredLineOnce) {
    TextInputBridge& input = TextInputBridge::Get();
    ASSERT_TRUE(Show(SceneConsoleCommand::kName));
    SceneConsoleCommand& console = Get<SceneConsoleCommand>(SceneConsoleCommand::kName);
    EXPECT_EQ(Text(console, "title"), GetText("SceneConsoleCommand", 0));
    EXPECT_EQ(input.Focus(), TextField::ConsoleCommand);

    input.PressReturn();
    console.OnUpdate();
    console.OnUpdate();
    EXPECT_EQ(CheatBodies(), std::vector<std::string>{R"({"c":""})"}) << "an empty line is sent, once";
    EXPECT_FALSE(input.IsKeyboardShown());
    EXPECT_FALSE(input.CheckInputText());

    // Typing goes to the console field; "&" and "+" are refused there as in every hidden field.
    input.OpenKeyboard(TextField::ConsoleCommand);
    EXPECT_TRUE(input.TypeText(" item 7001  5 "));
    EXPECT_FALSE(input.TypeText("&"));
    EXPECT_FALSE(input.TypeText("+"));
    console.OnUpdate();
    EXPECT_EQ(Text(console, "txt_input_DragonNewName"), " item 7001  5 ");
    EXPECT_EQ(Click(console, "DoneButton_DragonNewName"), 0);
    console.OnUpdate();
    EXPECT_EQ(console.Command(), " item 7001  5 ") << "neither trimmed nor split";
    // Done again with the keyboard gone sends the kept text again.
    Click(console, "DoneButton_DragonNewName");
    console.OnUpdate();
    const std::string line = CheatBody(" item 7001  5 ");
    EXPECT_EQ(CheatBodies(), (std::vector<std::string>{R"({"c":""})", line, line}));

    // A line that cannot be queued (the switch went off under the open console) clears the mark:
    // the next steps send nothing and the keyboard stays for another try.
    DeveloperSwitch::SetLaunchOption(false);
    input.OpenKeyboard(TextField::ConsoleCommand);
    input.PressReturn();
    console.OnUpdate();
    EXPECT_FALSE(input.CheckInputText());
    DeveloperSwitch::SetLaunchOption(true);
    console.OnUpdate();
    console.OnUpdate();
    EXPECT_EQ(CheatBodies().size(), 3u);

    // The server's failure leaves the console open; its success applies "T", closes it and says done.
    ScenePopup& popups = *SceneManager::Get().GetScenePopup();
    Dispatch(ProtocolId::DevCheat, R"({"S":-7,"D":{"T":[5,120,1,50,20,100,-1,1,0]}})");
    EXPECT_TRUE(Shown(SceneConsoleCommand::kName));
    EXPECT_NE(GameStateManager::Get().GetMyTown()->gold, 1);
    const size_t before = popups.PendingCount();
    Dispatch(ProtocolId::DevCheat, R"({"S":0})");
    EXPECT_TRUE(Shown(SceneConsoleCommand::kName)) << "no \"D\": nothing applied, nothing closed";
    EXPECT_EQ(popups.PendingCount(), before) << "and no popup";
    Dispatch(ProtocolId::DevCheat, R"({"S":0,"D":{"T":[5,120,4321,50,20,100,-1,1,0]}})");
    EXPECT_FALSE(Shown(SceneConsoleCommand::kName));
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->gold, 4321);
    ASSERT_EQ(popups.PendingCount(), before + 1);
    EXPECT_EQ(popups.Pending().back().message, GetText("ServerMessageHandlerDev.0002"));

    // Close leaves with the keyboard.
    ASSERT_TRUE(Show(SceneConsoleCommand::kName));
    EXPECT_TRUE(input.IsKeyboardShown());
    Click(Get<SceneConsoleCommand>(SceneConsoleCommand::kName), "CloseButton_DragonNewName");
    EXPECT_FALSE(Shown(SceneConsoleCommand::kName));
    EXPECT_FALSE(input.IsKeyboardShown());
}

// Every handler returns a failure's status untouched, an absent "S" as -1.
TEST_F(DeveloperTools, DeveloperRepliesPassFailuresOn) {
    ServerMessageHandler& handler = ServerMessageHandler::Get();
    GameStateManager::Get().questProgress[5];
    struct Case {
        ReplyHandler handle;
        const char* reply;
        int expected;
    };
    for (const Case& c :
         {Case{WithField(TestAllFieldViews(), HandleDevQuestReset), R"({"S":-3})", -3},
          Case{WithField(TestAllFieldViews(), HandleDevQuestReset), "{}", -1},
          Case{HandleDev40001, R"({"S":9})", 9}, Case{HandleDevTownReset, R"({"S":-1500})", -1500},
          Case{HandleDev40003, R"({"S":2,"D":{"T":[5,1,1,1,1,1,-1,1,0]}})", 2},
          Case{HandleDevCheat, "{}", -1}}) {
        PropertyTree tree;
        ASSERT_TRUE(tree.Parse(c.reply));
        EXPECT_EQ(c.handle(handler, tree), c.expected) << c.reply;
    }
    EXPECT_EQ(GameStateManager::Get().questProgress.size(), 1u);
    EXPECT_NE(GameStateManager::Get().GetMyTown()->gold, 1);
    PropertyTree ok;
    ASSERT_TRUE(ok.Parse(R"({"S":0})"));
    EXPECT_EQ(HandleDevQuestReset(TestAllFieldViews(), handler, ok), 0);
    EXPECT_TRUE(GameStateManager::Get().questProgress.empty());
}

// The maker sends its line with the values as chosen, also where the preview has no sprite for a
// value, and with two numbers from the seeded generator; only one digit after the arrows' prefix
// names a part.
TEST_F(DeveloperTools, TheDragonMakerSendsTheChosenValues) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Show(SceneDragonDemo::kName));
    const std::string firstOpening = testing::internal::GetCapturedStdout();
    SceneDragonDemo& maker = Get<SceneDragonDemo>(SceneDragonDemo::kName);
    const int32_t bodies = maker.PartCounts()[0];
    ASSERT_GE(bodies, 2) << "the sample bundle has two body costumes";
    EXPECT_NE(firstOpening.find("Demo Loading : (0, 1)\n"), std::string::npos);
    EXPECT_EQ(firstOpening.find("Demo Loading : (0, " + std::to_string(bodies) + ")"), std::string::npos);
    ASSERT_NE(maker.AdultPreview(), nullptr);
    ASSERT_NE(maker.HatchlingPreview(), nullptr);
    EXPECT_EQ(maker.AdultPreview()->GetLayers().GetSetName(), "western_dragon");
    EXPECT_EQ(maker.HatchlingPreview()->GetLayers().GetSetName(), "western_hatchling");

    // A fixed seed gives the same two numbers each time.
    SeedGameRandom(41);
    const int32_t first = GameRand() % 22, second = GameRand() % 22;
    SeedGameRandom(41);
    EXPECT_EQ(Click(maker, "CreateHatchlingPanel_DragonDemo"), 1);
    const std::string hatchling =
        "dragon_new 0 1 0,0,0,0,0,0,0,0,0,0 " + std::to_string(first) + " " + std::to_string(second);
    EXPECT_EQ(CheatBodies(), std::vector<std::string>{CheatBody(hatchling)});
    EXPECT_TRUE(Shown(SceneDragonDemo::kName)) << "the maker stays open";

    // Arrows wrap within the cached costumes; a name with more or other than one digit is no arrow.
    Click(maker, "LeftButtonPart0");
    EXPECT_EQ(maker.Parts()[0], bodies - 1);
    EXPECT_EQ(Text(maker, "index"), std::to_string(bodies - 1)) << "the first \"index\" is part 0's";
    EXPECT_EQ(maker.AdultPreview()->GetLayers().GetLayerCostume(0), bodies - 1);
    EXPECT_EQ(maker.HatchlingPreview()->GetLayers().GetSetName(), "western_hatchling");
    Click(maker, "RightButtonPart0");
    EXPECT_EQ(maker.Parts()[0], 0);
    for (const char* refused : {"LeftButtonPart01", "LeftButtonPartX", "RightButtonPart", "RightButtonPart-1",
                                "LeftButtonPart 1", "Left"}) {
        EXPECT_EQ(Click(maker, refused), 0) << refused;
        EXPECT_EQ(maker.Parts()[0], 0) << refused;
    }
    EXPECT_EQ(SceneDragonDemo::SteppedPart("RightButtonPart9", "RightButtonPart"), 9);

    // Eastern starts at 3 and 1, and the sample bundle draws body 3.
    Click(maker, "EasternDragonButton_DragonDemo");
    EXPECT_EQ(maker.DragonSpriteSet(), "eastern_dragon");
    EXPECT_EQ(maker.AdultPreview()->GetLayers().GetLayerCostume(0), 3);
    EXPECT_EQ(maker.HatchlingPreview()->GetLayers().GetLayerCostume(0), 3);
    Click(maker, "CreateDragonPanel_DragonDemo");
    ASSERT_EQ(CheatBodies().size(), 2u);
    EXPECT_EQ(CheatBodies().back().rfind(R"({"c":"dragon_new 1 0 3,1,0,0,0,0,0,0,0,0 )", 0), 0u)
        << CheatBodies().back();

    // Random values lie within each part's costumes (-1 and 0 on the line for a part without any).
    Click(maker, "RandomButton_DragonDemo");
    for (int part = 0; part < SceneDragonDemo::kParts; ++part) {
        const int32_t count = maker.PartCounts()[part];
        const int32_t value = maker.Parts()[part];
        if (count < 1) {
            EXPECT_EQ(value, -1) << part;
        } else {
            EXPECT_TRUE(value >= 0 && value < count) << part << ": " << value;
        }
    }

    // The motion panel steps through the 24 names and starts again.
    const std::vector<std::string>& motions = maker.MotionNames();
    ASSERT_EQ(motions.size(), 24u);
    for (size_t i = 1; i <= motions.size(); ++i) Click(maker, "MotionNamePanel_DragonDemo");
    EXPECT_EQ(maker.MotionIndex(), 0);
    EXPECT_EQ(Text(maker, "motion_name"), "stand_00");

    // A second opening preloads nothing and starts western at the first motion.
    Click(maker, "MotionNamePanel_DragonDemo");
    Click(maker, "CloseButton_DragonDemo");
    EXPECT_FALSE(Shown(SceneDragonDemo::kName));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Show(SceneDragonDemo::kName));
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Demo Loading"), std::string::npos);
    EXPECT_EQ(maker.MotionIndex(), 0);
    EXPECT_EQ(maker.CurrentRace(), SceneDragonDemo::Race::Western);
}

// The viewer wraps through its kinds, motions, costumes and effects and lists the values in use.
TEST_F(DeveloperTools, TheMonsterViewerWrapsThroughItsLists) {
    ASSERT_TRUE(Show(SceneMonsterDemo::kName));
    SceneMonsterDemo& viewer = Get<SceneMonsterDemo>(SceneMonsterDemo::kName);
    EXPECT_EQ(Text(viewer, "txt_mon_category"), "monster_slime");
    EXPECT_EQ(Text(viewer, "txt_mon_motion"), "stand_00");
    EXPECT_EQ(Text(viewer, "txt_mon_cos"), "0 / 4");
    EXPECT_EQ(Text(viewer, "txt_effect"), "0 / 2");
    EXPECT_EQ(Text(viewer, "txt_info"), "0, 0, 0, 0, 0, 0, 0, 0, 0, 0");

    testing::internal::CaptureStdout();
    EXPECT_EQ(Click(viewer, "btn_mon_category_left"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("6 -> monster_minotauros\n", 0), 0u);
    EXPECT_EQ(Text(viewer, "txt_mon_category"), "monster_minotauros");
    EXPECT_EQ(viewer.MonsterSprite()->GetLayers().GetSetName(), "monster_minotauros");
    Click(viewer, "btn_mon_category_right");
    EXPECT_EQ(Text(viewer, "txt_mon_category"), "monster_slime");

    Click(viewer, "btn_mon_motion_left");
    EXPECT_EQ(Text(viewer, "txt_mon_motion"), "combat_emotion_death");
    Click(viewer, "btn_mon_motion_right");
    EXPECT_EQ(Text(viewer, "txt_mon_motion"), "stand_00");

    for (int i = 0; i < 5; ++i) Click(viewer, "btn_mon_cos_right");
    EXPECT_EQ(Text(viewer, "txt_mon_cos"), "0 / 4") << "right on 4 wraps";
    for (int i = 0; i < 3; ++i) Click(viewer, "btn_mon_cos_right");
    Click(viewer, "btn_effect_left");
    EXPECT_EQ(Text(viewer, "txt_effect"), "2 / 2");
    EXPECT_EQ(viewer.EffectSprite()->GetLayers().GetSetName(), "effect_monster");
    EXPECT_EQ(Text(viewer, "txt_info"), "3, 0, 0, 0, 0, 0, 0, 0, 0, 2");
    EXPECT_EQ(viewer.Parts()[SceneMonsterDemo::kEffectPart], 2);

    // Exit goes back to the field; the next opening starts from the beginning.
    EXPECT_EQ(Click(viewer, "btn_exit"), 1);
    EXPECT_FALSE(Shown(SceneMonsterDemo::kName));
    EXPECT_TRUE(Shown(SceneMainField::kSceneName));
    ASSERT_TRUE(Show(SceneMonsterDemo::kName));
    EXPECT_EQ(Text(viewer, "txt_mon_cos"), "0 / 4");
    EXPECT_EQ(Text(viewer, "txt_info"), "0, 0, 0, 0, 0, 0, 0, 0, 0, 0");
    EXPECT_EQ(viewer.MonsterNames().size(), 7u);
    EXPECT_EQ(viewer.MotionNames().size(), 19u);
}

constexpr int kDevScreenWidth = 960, kDevScreenHeight = 640;

class DeveloperToolsRender : public DeveloperTools {
protected:
    void SetUp() override {
        DeveloperTools::SetUp();
        if (HasFatalFailure()) return;
        REQUIRE_GL_CONTEXT(kDevScreenWidth, kDevScreenHeight);
        GlTestContext::ResetGraphics();
        ASSERT_TRUE(AppConfig::Get().LoadFromBundle());
        SetScreenSize(kDevScreenWidth, kDevScreenHeight);
        Camera::SetScreenSize(kDevScreenWidth, kDevScreenHeight);
        GetUICamera().SetPosition({kDevScreenWidth / 2, kDevScreenHeight / 2}, true);
        AnimationLibrary::Get().Load();
        PreloadStartupImages();
        LoadSpriteAnimations();
    }
    void TearDown() override {
        SceneManager::Get().Shutdown();
        AnimationLibrary::Get().Clear();
        GlTestContext::ResetGraphics();
        SystemFontText::Clear();
        DeveloperTools::TearDown();
    }
    // The scene alone on the stack.
    static void Alone(const char* scene) {
        SceneManager::Get().ReplaceScene(scene);
        SceneManager::Get().ProcessCommands();
    }
    // The stack drawn after a step, compared with its golden.
    static ::testing::AssertionResult Drawn(const char* shot, const char* golden) {
        SceneManager::Get().Update();
        return MatchesGoldenImage(GlTestContext::DrawSceneStack(shot), golden);
    }
};

// Whatever the maker can put together, adult or hatchling, western or eastern, with every part
// stepped through the costumes it counted or at the race's starting values, is drawn from files the
// sample bundle has; the preload's search for the end of each run reads no missing file either. The
// drawing context is needed: without it no part's texture loads and the maker counts none.
TEST_F(DeveloperToolsRender, EveryDragonTheMakerOffersHasItsPartFilesInTheSampleBundle) {
    testing::internal::CaptureStdout();
    Alone(SceneDragonDemo::kName);
    const std::string opening = testing::internal::GetCapturedStdout();
    EXPECT_EQ(opening.find("XML error"), std::string::npos) << opening;
    const SceneDragonDemo& maker = Get<SceneDragonDemo>(SceneDragonDemo::kName);
    const std::filesystem::path bundle = SourceAssetsFolder();
    std::vector<std::string> missing;
    for (const char* set : {"western_dragon", "eastern_dragon", "western_hatchling", "eastern_hatchling"}) {
        for (int part = 0; part < SceneDragonDemo::kParts; ++part) {
            // The race's starting value: an eastern dragon wears body 3 and head 1, all else 0.
            const bool eastern = std::string_view(set).starts_with("eastern");
            std::set<int32_t> values{eastern && part == 0 ? 3 : eastern && part == 1 ? 1 : 0};
            EXPECT_GE(maker.PartCounts()[part], 1) << part;
            for (int32_t value = 0; value < maker.PartCounts()[part]; ++value) values.insert(value);
            for (const int32_t value : values) {
                const std::string kind = SpriteResourceManager::KindOfSet(set, part);
                for (const char* extension : {".xml", ".png"}) {
                    const std::string file =
                        SpriteResourceManager::PartFileName(kind, part, value, extension);
                    if (!std::filesystem::is_regular_file(bundle / file)) missing.push_back(file);
                }
            }
        }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    EXPECT_GE(maker.PartCounts()[0], 4) << "the eastern body 3 is among the costumes the maker counts";
}

TEST_F(DeveloperToolsRender, Console) {
    Alone(SceneConsoleCommand::kName);
    TextInputBridge::Get().TypeText("gold 100");
    EXPECT_TRUE(Drawn("DeveloperToolsRender.Console", "developer/console.png"));
}

TEST_F(DeveloperToolsRender, DragonMaker) {
    Alone(SceneDragonDemo::kName);
    Click(Get<SceneDragonDemo>(SceneDragonDemo::kName), "RightButtonPart0");
    EXPECT_TRUE(Drawn("DeveloperToolsRender.DragonMaker", "developer/dragon_maker.png"));
}

TEST_F(DeveloperToolsRender, MonsterViewer) {
    Alone(SceneMonsterDemo::kName);
    SceneMonsterDemo& viewer = Get<SceneMonsterDemo>(SceneMonsterDemo::kName);
    Click(viewer, "btn_mon_cos_right");
    Click(viewer, "btn_mon_category_left");
    Click(viewer, "btn_mon_motion_left");
    ASSERT_NE(viewer.MonsterSprite(), nullptr);
    EXPECT_EQ(viewer.MonsterSprite()->GetCurrentMotion().name, "combat_emotion_death");
    Click(viewer, "btn_mon_motion_right");
    EXPECT_TRUE(Drawn("DeveloperToolsRender.MonsterViewer", "developer/monster_viewer.png"));
}

}  // namespace developer_tools_test
