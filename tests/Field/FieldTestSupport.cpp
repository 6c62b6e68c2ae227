#include "Field/FieldTestSupport.h"

#include <algorithm>
#include <filesystem>

#include "App/Clock.h"
#include "Network/NetworkUnit.h"
#include "Network/RequestBuilders.h"

RgbaImage PartlyOpaqueImage(int width, int height, int firstOpaqueColumn) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = std::max(firstOpaqueColumn, 0); x < width; ++x) {
            uint8_t* pixel = image.Row(y) + x * 4;
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
        }
    }
    return image;
}

void WriteBundlePng(const std::string& bundle, const std::string& name, const RgbaImage& image) {
    const std::filesystem::path path = std::filesystem::path(bundle) / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(SaveImagePng(image, path.string())) << path;
}

void FieldServerTest::SetUp() {
    UseSampleBundleForLogin(store);
    if (HasFatalFailure()) return;
    SceneCalls::Get().replaceScene = [](const std::string&) {};
    TandrelManager::Get().memberNo = kAccount;
    TandrelManager::Get().nickname = "Sample";
    SetTimeSource([this] { return now; });
    ASSERT_TRUE(server.Running());
    server.ConfigureClient();
    ASSERT_EQ(RequestAuthLogin(kAccount, "", "Sample"), 1);
    ASSERT_TRUE(PumpNetworkUntil([] { return GameStateManager::Get().GetMyTown() != nullptr; }));
    ASSERT_TRUE(PumpNetworkIdle());
    server.Clear();
    SceneMainField& field = Field();
    field.fieldMode = kFieldNormal;
    field.selectedObjectId = kNoObjectId;
    field.selectedDragonNo = -1;
    field.lastTouchTimeMs = -1;
    field.batchSenders = {};
}

void FieldServerTest::TearDown() {
    Field().batchSenders = {};
    ResetPlayerState();
    SetDataManager(nullptr);
    SetTimeSource({});
    SetServerTimeMs(GetTimeMs());
}

TownObject& FieldServerTest::OwnTown() { return *GameStateManager::Get().GetMyTown(); }

TownObject& FieldServerTest::VisitFriend(int32_t accountNo) {
    GameStateManager& state = GameStateManager::Get();
    auto& slot = state.towns[accountNo];
    slot = std::make_unique<TownObject>();
    slot->accountNo = accountNo;
    state.visitedAccountNo = accountNo;
    state.visiting = true;
    return *slot;
}

void FieldServerTest::Step() {
    now += kStepMs;
    Field().OnUpdate();
    NoteQueued();
}

void FieldServerTest::StepFor(int64_t ms) {
    const int64_t until = now + ms;
    while (now < until) Step();
}

void FieldServerTest::NoteQueued() {
    const auto& waiting = NetworkUnit::Get().Queued();
    for (size_t i = seen_; i < waiting.size(); ++i) queued.push_back({now, waiting[i].messageId});
    seen_ = waiting.size();
}

std::vector<ServerLogEntry> FieldServerTest::SendQueued() {
    NoteQueued();
    EXPECT_TRUE(PumpNetworkIdle());
    seen_ = 0;
    return server.Log();
}
