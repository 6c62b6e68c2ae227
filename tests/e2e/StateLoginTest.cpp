// Login, resume and withdrawal replies applied to the player state, against the local test server.
#include <gtest/gtest.h>

#include "App/ResourceFolders.h"
#include "Network/NetworkUnit.h"
#include "Network/RequestBuilders.h"
#include "Platform/FileKeychain.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/ServerMessageHandlerAuth.h"
#include "State/StateTestSupport.h"
#include "State/TownObject.h"
#include "support/EventsLogin.h"
#include "support/NetworkRecorder.h"
#include "support/PlatformTestBed.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace {

// Takes one account through login, a failed relogin, a resume, a withdrawal and a new login, and
// checks what each reply leaves in the player state, the master store, the event queue and the
// session key. The fixture supplies sample master data and notes each scene replacement by name in
// scenes instead of making it. The test sends a request, pumps the network until the reply is
// applied, then compares. The steps build on one another: relogin and resume act on the town of
// the first login, and the last login needs the withdrawal before it.
struct StateLoginE2E : ::testing::Test {
    TempFolders folders;
    NetworkRecorder recorder;
    DataManager store;
    std::vector<std::string> scenes;

    void SetUp() override {
        UseSampleBundleForLogin(store);
        // A fatal assertion inside the helper returns from the helper alone, so SetUp has to stop
        // here itself.
        if (HasFatalFailure()) return;
        SceneCalls::Get().replaceScene = [this](const std::string& scene) { scenes.push_back(scene); };
        TandrelManager::Get().memberNo = 10001;
        TandrelManager::Get().nickname = "Sample";
    }

    void TearDown() override {
        ResetPlayerState();
        // The fixture's store is destroyed after TearDown, so the global data manager is unset
        // before it could point to a dead object.
        SetDataManager(nullptr);
    }
};

TEST_F(StateLoginE2E, LoginResumeAndWithdrawal) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    server.ConfigureClient();
    GameStateManager& state = GameStateManager::Get();

    // The login of an account the events have reached: its notification block ends the queue.
    server.QueueReply("auth", "login", LoginWithEventsReply());
    ASSERT_EQ(RequestAuthLogin(10001, "", "Sample"), 1);
    ASSERT_TRUE(PumpNetworkUntil([&] { return state.GetMyTown() != nullptr; }));
    ASSERT_TRUE(PumpNetworkIdle());
    // The reference is held through the relogin and the resume, so both must keep this same town
    // object; it is not used after the withdrawal.
    const TownObject& own = *state.GetMyTown();
    EXPECT_EQ(state.ownAccountNo, 10001);
    EXPECT_EQ(own.nickname, "Sample");
    EXPECT_EQ(own.gold, 5000);
    EXPECT_EQ(own.dragons.size(), 4u);
    EXPECT_EQ(own.inventoryDragons.size(), 1u);
    EXPECT_TRUE(own.GetDragonData(13)->IsHatchling());
    EXPECT_EQ(own.GetDragonData(12)->researchId, 2);
    EXPECT_GE(own.fieldObjects.size(), 12u);
    EXPECT_TRUE(own.GetFieldObjectData(4)->IsHarvestReady());
    EXPECT_FALSE(own.GetFieldObjectData(5)->IsHarvestReady());
    EXPECT_EQ(own.GetFieldObjectData(8)->moneyTreeAccount, 20002);
    EXPECT_FALSE(NetworkUnit::Get().LoginKey().empty());
    EXPECT_EQ(state.questProgress.count(4002), 1u);
    // The reply's event museum chapter reaches the master store, its quoted costume text read.
    ASSERT_TRUE(store.museums.contains(901));
    EXPECT_EQ(store.museums.at(901).costume_requirements.at(0), (std::vector<int32_t>{12, 13}));
    EXPECT_EQ(store.museumChapters.at(9).is_event, 1);
    // An ASSERT, because front() and back() below need a queue that holds something.
    ASSERT_FALSE(SceneMainField::Get().EventQueue().Empty());
    EXPECT_EQ(SceneMainField::Get().EventQueue().Events().front().Text(), "questcomplete;4001");
    EXPECT_EQ(SceneMainField::Get().EventQueue().Events().back().Text(), "popupmsg;欢迎回来，祝你玩得开心");
    EXPECT_TRUE(scenes.empty());

    // A failed relogin changes nothing.
    server.SetFault("mode=status&status=-9993");
    // The 1 tells that the request went out, not that it succeeded: the fault arrives with the
    // reply, during the pump.
    ASSERT_EQ(RequestAuthRelogin(10001, "Sample"), 1);
    ASSERT_TRUE(PumpNetworkIdle());
    EXPECT_EQ(state.GetMyTown(), &own);
    EXPECT_EQ(own.gold, 5000);
    EXPECT_TRUE(scenes.empty());

    // The sample resume reply, whose status, dragon and helped building differ from the login's.
    server.Clear();
    server.QueueReply("auth", "resume",
                      ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_resume.json")));
    ASSERT_EQ(RequestAuthResume(), 1);
    ASSERT_TRUE(PumpNetworkIdle());
    // One call leads to two requests, since the resume is followed by a visitor list request;
    // pumping to idle lets both reach the log.
    EXPECT_EQ(Actions(server.Log()), (std::vector<std::string>{"auth/resume", "friend/visitlist"}));
    EXPECT_EQ(own.gold, 5200);
    EXPECT_EQ(own.GetDragonData(13)->name, "嫩芽");
    EXPECT_EQ(own.GetFieldObjectData(4)->arbeitAccount, 20002);

    ASSERT_EQ(RequestAuthWithdrawal(), 1);
    ASSERT_TRUE(PumpNetworkIdle());
    EXPECT_EQ(TandrelManager::Get().memberNo, -1);
    EXPECT_TRUE(SceneTitle::Get().autoLogin);
    EXPECT_TRUE(SceneMainField::Get().EventQueue().Empty());
    // The first scene change of the test. Only its name is recorded, so the title does not run
    // here and the test calls ProcessLogin itself below.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Title"}));
    EXPECT_TRUE(NetworkUnit::Get().LoginKey().empty());

    // The title's automatic login after the withdrawal: the platform login of the stored identity
    // reaches the game server again, which gives a new session.
    PlatformTestBed platform(&server);
    ASSERT_TRUE(
        FileKeychain(platform.KeychainPath(), PlatformTestBed::kBundleId).Store("LoginId", "sample-device"));
    TandrelManager::Get().FetchConfiguration();
    server.Clear();
    TandrelManager::Get().ProcessLogin();
    // Were the old town still held, this wait would end at once, before the new login's reply.
    ASSERT_TRUE(PumpNetworkUntil([&] { return state.GetMyTown() != nullptr; }));
    const std::vector<ServerLogEntry> log = server.Log();
    const auto login = std::find_if(log.begin(), log.end(), [](const ServerLogEntry& entry) {
        return entry.Field("m") == "auth" && entry.Field("f") == "login";
    });
    ASSERT_NE(login, log.end());
    PropertyTree body;
    ASSERT_TRUE(body.Parse(login->Field("j")));
    // The withdrawal set memberNo to -1, so the 10001 sent here cannot be left over from the
    // fixture.
    EXPECT_EQ(body.GetInt("m"), 10001);
    EXPECT_EQ(TandrelManager::Get().memberNo, 10001);
    EXPECT_FALSE(NetworkUnit::Get().LoginKey().empty());
}

}  // namespace
