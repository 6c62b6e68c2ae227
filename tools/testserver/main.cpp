// The local test server: the game server, the account server and the static files (configuration,
// patch list, archives, notices) on 127.0.0.1, plain HTTP and optionally TLS. Usage:
//   dragontown_testserver --port 0 --port-file FILE --root DIR [--config FILE]
//                         [--tls-cert PEM --tls-key PEM --tls-port N --tls-port-file FILE]
// A port of 0 takes a free port, written to the port file once the server listens.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "AccountServer.h"
#include "FaultPlan.h"
#include "GameServer.h"
#include "ReplyQueue.h"
#include "RequestLog.h"
#include "ServerJson.h"

namespace {
struct Options {
    int port = 0;
    std::string portFile;
    std::string root = "tools/testserver/data";
    std::string config;
    std::string tlsCert, tlsKey;
    int tlsPort = 0;
    std::string tlsPortFile;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (name == "--port")
            options.port = std::atoi(value.c_str());
        else if (name == "--port-file")
            options.portFile = value;
        else if (name == "--root")
            options.root = value;
        else if (name == "--config")
            options.config = value;
        else if (name == "--tls-cert")
            options.tlsCert = value;
        else if (name == "--tls-key")
            options.tlsKey = value;
        else if (name == "--tls-port")
            options.tlsPort = std::atoi(value.c_str());
        else if (name == "--tls-port-file")
            options.tlsPortFile = value;
        else
            return false;
    }
    return true;
}

// Written once the listener is bound, through a rename so a reader never sees half a number.
void WritePortFile(const std::string& path, int port) {
    if (path.empty()) return;
    const std::string temporary = path + ".tmp";
    std::ofstream(temporary) << port << "\n";
    std::rename(temporary.c_str(), path.c_str());
}

// A file of the static folder; ".." and absolute names are refused.
bool IsSafeStaticPath(const std::string& path) {
    return !path.empty() && path.find("..") == std::string::npos && path.find('\0') == std::string::npos;
}

// What the test servers share besides the game and account servers: faults for the static files
// and the one-shot replies.
struct TestControls {
    server::FaultPlan staticFaults;
    server::ReplyQueue replies;
};

// A planned static-file fault; true when it has answered the request.
bool ApplyStaticFault(server::FaultPlan& faults, const std::string& name, httplib::Response& response) {
    const std::optional<server::Fault> fault = faults.TakeFor(name);
    if (!fault) return false;
    if (fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    if (fault->mode == "http500") {
        response.status = 500;
        return true;
    }
    if (fault->mode == "close") {
        response.set_content_provider(1024, "application/octet-stream",
                                      [](size_t, size_t, httplib::DataSink&) { return false; });
        return true;
    }
    if (fault->mode == "redirect") {
        response.set_redirect("/" + name + ".moved");
        return true;
    }
    return false;  // "delay": the file follows
}

void ServeStatic(const server::GameServer& game, const std::string& root, TestControls& controls,
                 const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.path.substr(1);
    if (ApplyStaticFault(controls.staticFaults, name, response)) return;
    if (std::optional<std::string> queued = controls.replies.Take(server::ReplyQueue::StaticKey(name))) {
        return response.set_content(*queued, "application/octet-stream");
    }
    std::string content = IsSafeStaticPath(name) ? server::ReadFile(root + "/static/" + name) : "";
    if (content.empty()) {
        response.status = 404;
        return;
    }
    const bool json = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    if (json) {
        for (const auto& [marker, value] :
             {std::pair<std::string, std::string>{"{{HTTP_BASE}}", game.HttpBase()},
              {"{{HTTPS_BASE}}", game.HttpsBase()}}) {
            for (size_t at = content.find(marker); at != std::string::npos;
                 at = content.find(marker, at + value.size()))
                content.replace(at, marker.size(), value);
        }
    }
    response.set_content(content, json ? "application/json" : "application/octet-stream");
}

void SetFault(server::FaultPlan& faults, const httplib::Request& request) {
    server::Fault fault;
    fault.path = request.get_param_value("path");
    fault.mode = request.get_param_value("mode");
    if (request.has_param("count")) fault.count = std::atoi(request.get_param_value("count").c_str());
    if (request.has_param("delay_ms")) fault.delayMs = std::atoi(request.get_param_value("delay_ms").c_str());
    if (request.has_param("status")) fault.status = std::atoi(request.get_param_value("status").c_str());
    fault.message = request.get_param_value("msg");
    faults.Set(fault);
}

// POST /_control/queue?m=CATEGORY&f=ACTION or ?path=STATIC_PATH: the body is the next reply.
void QueueReply(server::ReplyQueue& replies, const httplib::Request& request) {
    const std::string key =
        request.has_param("path")
            ? server::ReplyQueue::StaticKey(request.get_param_value("path"))
            : server::ReplyQueue::GameKey(request.get_param_value("m"), request.get_param_value("f"));
    replies.Push(key, request.body);
}

void InstallRoutes(httplib::Server& http, const std::string& channel, server::GameServer& game,
                   server::AccountServer& accounts, server::RequestLog& log, server::FaultPlan& faults,
                   TestControls& controls, const std::string& root) {
    // Replies go out as header and body writes: without this, delayed acknowledgements hold each
    // reply back for tens of milliseconds on a kept-alive connection.
    http.set_tcp_nodelay(true);
    http.Get("/", [&game, channel](const httplib::Request& q, httplib::Response& r) {
        game.Handle(q, r, channel);
    });
    http.Get("/_control/log", [&log](const httplib::Request&, httplib::Response& r) {
        r.set_content(log.ToJson(), "application/json");
    });
    http.Get("/_control/clear", [&log, &faults, &controls](const httplib::Request&, httplib::Response& r) {
        log.Clear();
        faults.Clear();
        controls.staticFaults.Clear();
        controls.replies.Clear();
        r.set_content("{}", "application/json");
    });
    http.Get("/_control/fault", [&faults, &controls](const httplib::Request& q, httplib::Response& r) {
        SetFault(q.get_param_value("target") == "static" ? controls.staticFaults : faults, q);
        r.set_content("{}", "application/json");
    });
    http.Post("/_control/queue", [&controls](const httplib::Request& q, httplib::Response& r) {
        QueueReply(controls.replies, q);
        r.set_content("{}", "application/json");
    });
    http.Get(R"(/(auth/(exist|login|create|bind)|user/findUserByUids))",
             [&accounts](const httplib::Request& q, httplib::Response& r) { accounts.Handle(q, r); });
    http.Get(R"(/.+)", [&game, &controls, root](const httplib::Request& q, httplib::Response& r) {
        ServeStatic(game, root, controls, q, r);
    });
}

bool LoadSettings(const Options& options, server::ServerSettings& settings) {
    const std::string path = options.config.empty() ? options.root + "/server_config.json" : options.config;
    server::Json config = server::ParseJson(server::ReadFile(path));
    settings.key = server::JsonText(config.get(), "server_aes_key");
    settings.salt = server::JsonText(config.get(), "signature_salt");
    settings.root = options.root;
    if (settings.key.size() != 16) {
        std::fprintf(stderr, "testserver: %s needs a 16-character server_aes_key\n", path.c_str());
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --port N --port-file FILE --root DIR [--config FILE] "
                     "[--tls-cert PEM --tls-key PEM --tls-port N --tls-port-file FILE]\n",
                     argv[0]);
        return 2;
    }
    server::ServerSettings settings;
    if (!LoadSettings(options, settings)) return 1;
    server::RequestLog log;
    server::FaultPlan faults;
    server::GameServer game(settings, log, faults);
    TestControls controls;
    game.SetReplyQueue(&controls.replies);
    server::AccountServer accounts(settings.key, options.root + "/accounts.json", log);

    httplib::Server http;
    InstallRoutes(http, "http", game, accounts, log, faults, controls, options.root);
    const int port = options.port == 0 ? http.bind_to_any_port("127.0.0.1") : options.port;
    if (port <= 0 || (options.port != 0 && !http.bind_to_port("127.0.0.1", port))) {
        std::fprintf(stderr, "testserver: cannot listen on 127.0.0.1:%d\n", options.port);
        return 1;
    }
    std::string httpsBase;
    std::unique_ptr<httplib::SSLServer> https;
    std::thread tlsThread;
    if (!options.tlsCert.empty()) {
        https = std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
        if (!https->is_valid()) {
            std::fprintf(stderr, "testserver: cannot use the TLS certificate %s\n", options.tlsCert.c_str());
            return 1;
        }
        InstallRoutes(*https, "https", game, accounts, log, faults, controls, options.root);
        const int tlsPort = options.tlsPort == 0
                                ? https->bind_to_any_port("127.0.0.1")
                                : (https->bind_to_port("127.0.0.1", options.tlsPort) ? options.tlsPort : -1);
        if (tlsPort <= 0) {
            std::fprintf(stderr, "testserver: cannot listen with TLS\n");
            return 1;
        }
        httpsBase = "https://127.0.0.1:" + std::to_string(tlsPort) + "/";
        tlsThread = std::thread([&https] { https->listen_after_bind(); });
        WritePortFile(options.tlsPortFile, tlsPort);
    }
    game.SetBaseAddresses("http://127.0.0.1:" + std::to_string(port) + "/", httpsBase);
    std::printf("testserver: listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);
    WritePortFile(options.portFile, port);
    http.listen_after_bind();
    if (https) {
        https->stop();
        tlsThread.join();
    }
    return 0;
}
