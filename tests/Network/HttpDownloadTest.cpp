// Downloads into a file through the one HTTP worker: body, progress and size cap.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "Network/HttpClient.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/WaitingFifo.h"

namespace {
struct Outcome {
    bool done = false;
    bool ok = false;
    std::vector<int64_t> progress;
};

Outcome Download(const std::string& url, const std::string& path, int64_t maxBytes,
                 LowSpeedLimit lowSpeed = {1, 10}) {
    Outcome outcome;
    HttpClient::Get().Download(
        url, path, lowSpeed, maxBytes, [&outcome](int64_t received) { outcome.progress.push_back(received); },
        [&outcome](const HttpResult& result) {
            outcome.done = true;
            outcome.ok = result.ok;
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!outcome.done && std::chrono::steady_clock::now() < deadline) {
        HttpClient::Get().DeliverResults();
        HttpClient::Get().WaitForResults(1);
    }
    return outcome;
}

TEST(HttpDownload, BodyGoesToTheFileWithProgressAndACap) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    TempFolders folders;
    const std::string body(100 * 1024, 'x');
    server.QueueStaticFile("big.bin", body);
    const std::string path = folders.Caches() + "/big.bin";
    const Outcome whole = Download(server.HttpBase() + "big.bin", path, 1024 * 1024);
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(ReadWholeFile(path), body);
    ASSERT_FALSE(whole.progress.empty());
    EXPECT_EQ(whole.progress.back(), static_cast<int64_t>(body.size()));
    EXPECT_TRUE(std::is_sorted(whole.progress.begin(), whole.progress.end()));

    server.QueueStaticFile("big.bin", body);
    const Outcome capped = Download(server.HttpBase() + "big.bin", path, 10 * 1024);
    EXPECT_TRUE(capped.done);
    EXPECT_FALSE(capped.ok);
    EXPECT_FALSE(std::filesystem::exists(path));  // a failed download leaves no file

    const Outcome missing = Download(server.HttpBase() + "no-such-file", path, 1024);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(std::filesystem::exists(path));

    server.SetStaticFault("mode=redirect&path=big.bin");  // a redirect page is not the file
    const Outcome moved = Download(server.HttpBase() + "big.bin", path, 1024 * 1024);
    EXPECT_TRUE(moved.done);
    EXPECT_FALSE(moved.ok);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A FIFO at the download's name held the worker in its open, and the quit, which joins the
// worker, for ever: the download fails at once and the FIFO is left as it was.
TEST(HttpDownload, AFifoAtTheDownloadsNameFailsItAtOnce) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    TempFolders folders;
    const WaitingFifo fifo(folders.Root() + "/latest.cfg");
    ASSERT_TRUE(fifo.Made());
    server.QueueStaticFile("latest.cfg", "patch:2:csv:2\n");
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = Download(server.HttpBase() + "latest.cfg", fifo.Path(), 1024);
    EXPECT_TRUE(outcome.done);
    EXPECT_FALSE(outcome.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, WaitingFifo::kGrace / 2);
    EXPECT_EQ(std::filesystem::status(fifo.Path()).type(), std::filesystem::file_type::fifo);
}

// A download ends only when the link stays below the speed for the whole window: a pause shorter
// than the window is waited out, a longer one fails at the window's end, not at the pause's.
TEST(HttpDownload, ALinkBelowTheLowSpeedForTheWindowFails) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    TempFolders folders;
    const std::string path = folders.Caches() + "/slow.bin";
    struct Case {
        int pauseMs;
        int windowSeconds;
        bool ok;
    } cases[] = {{0, 1, true}, {500, 2, true}, {4000, 1, false}};
    for (const Case& c : cases) {
        server.QueueStaticFile("slow.bin", "bytes");
        if (c.pauseMs > 0) {
            server.SetStaticFault("mode=delay&delay_ms=" + std::to_string(c.pauseMs) + "&path=slow.bin");
        }
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = Download(server.HttpBase() + "slow.bin", path, 1024, {1024, c.windowSeconds});
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(outcome.done) << c.pauseMs;
        EXPECT_EQ(outcome.ok, c.ok) << c.pauseMs;
        if (!c.ok) {
            EXPECT_LT(took, std::chrono::milliseconds(3500)) << "ended by the window";
        }
        // A later request must not meet the stalled one's leftovers.
        server.Clear();
    }
}
}  // namespace
