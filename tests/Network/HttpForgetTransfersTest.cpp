// A launch that ends forgets its transfers: the next launch in the process meets none of their
// replies or failures.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "Network/HttpClient.h"
#include "support/TestServer.h"

namespace {
// Delivers outcomes until the condition holds or ten seconds have passed.
bool DeliverUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        HttpClient::Get().DeliverResults();
        HttpClient::Get().WaitForResults(5);
    }
    return done();
}
}  // namespace

TEST(HttpForgetTransfers, ForgottenRequestsNeverAnswerAndTheNextOnesDo) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    server.QueueStaticFile("old.txt", "old launch");
    server.SetStaticFault("mode=delay&delay_ms=4000&path=old.txt");
    int oldAnswers = 0;
    HttpClient& client = HttpClient::Get();
    // One slow request that is running or about to, and one queued behind it.
    client.Get(server.HttpBase() + "old.txt", 10, [&](const HttpResult&) { ++oldAnswers; });
    client.Get(server.HttpBase() + "old.txt", 10, [&](const HttpResult&) { ++oldAnswers; });
    const auto forgotten = std::chrono::steady_clock::now();
    client.ForgetTransfers();

    server.QueueStaticFile("new.txt", "next launch");
    std::string body;
    bool answered = false;
    client.Get(server.HttpBase() + "new.txt", 10, [&](const HttpResult& result) {
        answered = true;
        body = result.body;
    });
    ASSERT_TRUE(DeliverUntil([&] { return answered; }));
    EXPECT_EQ(body, "next launch");
    // Every forgotten transfer has ended by now, and none of them answered.
    ASSERT_TRUE(DeliverUntil([&] { return !client.Busy(); }));
    EXPECT_EQ(oldAnswers, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - forgotten, std::chrono::milliseconds(3000))
        << "the running transfer is cut short, not waited out";
}
