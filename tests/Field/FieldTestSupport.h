#pragma once
// Town field tests against the local test server: the sample bundle's master data, the login
// fixture's town logged in through the real login reply, and the field stepped on a fixed clock
// (every step moves the clock by 16 ms, as the engine's update does). Requests the field queues are
// noted with the clock of their moment; SendQueued() lets them reach the server.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/TownObject.h"
#include "support/NetworkRecorder.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

class FieldServerTest : public ::testing::Test {
protected:
    static constexpr int32_t kAccount = 10001;  // the login fixture's account
    static constexpr int64_t kStepMs = 16;

    struct QueuedRequest {
        int64_t atMs;  // the fixed clock when it was queued
        int32_t messageId;
    };

    void SetUp() override;
    void TearDown() override;

    SceneMainField& Field() { return SceneMainField::Get(); }
    TownObject& OwnTown();
    // Files a friend's town and shows it, as a visit does.
    TownObject& VisitFriend(int32_t accountNo);

    // One field update: the clock moves by 16 ms, then the scene's step runs.
    void Step();
    // Steps until the clock has moved on by at least ms.
    void StepFor(int64_t ms);
    // Notes the requests queued since the last call (the steps call it themselves).
    void NoteQueued();
    // Sends every queued request and waits for the replies; the server's log of them.
    std::vector<ServerLogEntry> SendQueued();

    int64_t now = 1700000000000LL;
    std::vector<QueuedRequest> queued;

    TempFolders folders;
    NetworkRecorder recorder;
    TestServer server;
    DataManager store;

private:
    size_t seen_ = 0;
};
