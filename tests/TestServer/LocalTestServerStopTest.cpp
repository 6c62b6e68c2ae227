// The local test server ends through its own exit when a test is done with it, also while clients
// still hold connections open, so a sanitizer build reports what it found in the server's exit
// status instead of losing it to a kill.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/TestServer.h"

namespace {
int PortOf(const std::string& base) {
    const size_t colon = base.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(base.c_str() + colon + 1);
}

// A connected socket that sends nothing: the server's side waits in a read for it.
class IdleConnection {
public:
    explicit IdleConnection(int port) : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            socket_ >= 0 && connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~IdleConnection() {
        if (socket_ >= 0) close(socket_);
    }
    IdleConnection(const IdleConnection&) = delete;
    IdleConnection& operator=(const IdleConnection&) = delete;
    bool Connected() const { return connected_; }

private:
    int socket_;
    bool connected_ = false;
};
}  // namespace

TEST(LocalTestServer, StopsWithItsOwnExitStatusWhileClientsHoldConnections) {
    TestServer server(/*withTls=*/true);
    ASSERT_TRUE(server.Running());
    // One finished exchange, then a plain connection and a TLS one that never say anything.
    ASSERT_EQ(HttpGetText(server.HttpBase() + "_control/clear"), "{}");
    IdleConnection plain(PortOf(server.HttpBase()));
    IdleConnection tls(PortOf(server.HttpsBase()));
    ASSERT_TRUE(plain.Connected());
    ASSERT_TRUE(tls.Connected());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server.Stop(), "");
    // Far below the server's one-minute idle limit: the stop cut the idle connections off.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(server.Running());
}
