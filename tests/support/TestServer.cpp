/*
 * Starts a test server process and drives it over loopback HTTP. The constructor gathers
 * command-line options, gets a process either forked through ForkingTestServer or spawned
 * directly, then polls a file in a private temporary folder until the server has written its port
 * there. After that the process is steered by signals and its behaviour by requests below
 * _control/, which the clock, fault, queue and log methods wrap. forkConnection_ decides how the
 * process is signalled and awaited: over the connection when it is set, otherwise with kill and
 * waitpid. The functions at the end step the client's network code until a condition holds.
 */
#include "support/TestServer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "App/AppConfig.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Network/HttpClient.h"
#include "Network/NetworkStartup.h"
#include "Network/NetworkUnit.h"
#include "support/ForkingTestServer.h"
#include "support/TempFolders.h"

// POSIX leaves this declaration to the program. Spawn passes it on, so the server inherits the
// test's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The longest wait for a started server's port. It comes within milliseconds on a quiet machine; a
// sanitizer build's server opening its store on a machine busy with other suites took over ten seconds.
constexpr int kPortWaitMs = 30000;

// A freshly forked server writes its port within a millisecond or so: a longer pause between
// looks would be most of the wait for every server a test starts.
// `ended` tells whether the server has ended (refusing to start), so nobody waits for its port.
int ReadPort(const std::string& file, int timeoutMs, const std::function<bool()>& ended = {}) {
    // The steady clock keeps a change of the system time from stretching or cutting the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Reopened for each look: while the file is missing or still empty the extraction fails
        // and the loop goes on.
        std::ifstream in(file);
        int port = 0;
        if (in >> port && port > 0) return port;
        // Checked after the look at the file, so a port already written wins over a passed
        // deadline or an ended server. 0 stands for no port.
        if (std::chrono::steady_clock::now() > deadline || (ended && ended())) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The libcurl write callback, which may run several times for one body. The data has no
// terminating zero, hence the explicit length, and returning anything but the full byte count
// would make libcurl abort the transfer.
size_t AppendText(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// A self-signed certificate for 127.0.0.1. The key is an EC P-256 one: a 2048-bit RSA key took a
// tenth of a second or more to make, and longer now and then, for each server with TLS.
bool MakeCertificate(const std::string& cert, const std::string& key) {
    // -nodes leaves the key without a passphrase, so nobody has to type one. The address is also
    // given as a subjectAltName, which is where TLS clients look for an IP address.
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    // The command's output is discarded, so its exit status is the one sign of a failure, such as
    // a machine without openssl.
    return std::system(command.c_str()) == 0;
}

// What a wait status says went wrong; "" for an exit with status 0.
std::string DescribeEnd(int status) {
    // The signal is tested first because WEXITSTATUS has a meaning only for a process that exited
    // by itself.
    if (WIFSIGNALED(status))
        return "the local test server ended by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) {
        return "the local test server exited with status " + std::to_string(WEXITSTATUS(status)) +
               " (its standard error says why)";
    }
    return {};
}

// The server's error output goes to `errors`, for the test to read.
pid_t Spawn(std::vector<std::string> args, const std::string& errors) {
    // posix_spawn wants mutable char pointers closed by a null one. They point into args, this
    // function's own copy, so it must stay unchanged until the call returns.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions are carried out in the child, so the test's own standard error stays where it
    // was.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, ForkingTestServer::Binary().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number, and after a failure the value in pid is not to be
    // relied on.
    return spawned == 0 ? pid : -1;
}
}  // namespace

// A reply with an HTTP error status still returns its body, because CURLOPT_FAILONERROR is not
// set. A transport failure or the ten-second limit gives "", even when part of the body had
// arrived.
std::string HttpGetText(const std::string& url) {
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // The L matters: curl_easy_setopt is variadic and reads a long for this option.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return code == CURLE_OK ? body : std::string();
}

namespace {
// A POST of raw bytes; false on a transport failure or an error status.
bool HttpPostBytes(const std::string& url, const std::string& bytes) {
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // This option makes the request a POST. libcurl keeps only the pointer, so the bytes must
    // outlive the transfer, and the explicit size lets zero bytes through.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bytes.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    // The reply's text is not used; without a callback libcurl would write it to standard output.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // Raw bytes: a form type would have the server read the body as parameters.
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // libcurl does not copy the header list, so it is freed only after the transfer is over.
    curl_slist_free_all(headers);
    return code == CURLE_OK && status == 200;
}

// Percent-encodes a value so that it cannot end its own parameter: "a&b" becomes "a%26b". The
// escaped text belongs to libcurl, so it is copied and then given back with curl_free.
std::string EscapeQueryValue(const std::string& value) {
    CURL* curl = curl_easy_init();
    char* escaped = curl_easy_escape(curl, value.c_str(), static_cast<int>(value.size()));
    std::string text = escaped ? escaped : "";
    curl_free(escaped);
    curl_easy_cleanup(curl);
    return text;
}
}  // namespace

TestServer::TestServer(bool withTls, const std::string& dataFolder, int64_t clockOffsetSeconds,
                       const std::string& rootFolder) {
    // mkdtemp overwrites the XXXXXX in place, so it needs a mutable string.
    std::string pattern = (fs::temp_directory_path() / "dt-server-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    const std::string portFile = folder_ + "/port", tlsPortFile = folder_ + "/tls-port";
    // The clock's milliseconds held where the sample login's "UT" stands: a login lands at the same
    // point of its second in every run, so a countdown a test pictures reads the same.
    std::vector<std::string> options = {
        "--port", "0", "--port-file", portFile, "--log", folder_ + "/server.log", "--clock-millisecond",
        "250"};
    if (clockOffsetSeconds != 0)
        options.insert(options.end(), {"--clock-offset", std::to_string(clockOffsetSeconds)});
    if (withTls) {
        certFile_ = folder_ + "/cert.pem";
        keyFile_ = folder_ + "/key.pem";
        // The files must exist before the server gets their paths. A failure leaves pid_ at -1,
        // which Running() reports as false.
        if (!MakeCertificate(certFile_, keyFile_)) return;
        options.insert(options.end(),
                       {"--tls-cert", certFile_, "--tls-key", keyFile_, "--tls-port-file", tlsPortFile});
    }
    if (dataFolder.empty()) {
        const ForkingTestServer::Child child = ForkingTestServer::Get().Fork(options);
        pid_ = child.pid;
        forkConnection_ = child.connection;
    } else {
        const std::string root = rootFolder.empty() ? ForkingTestServer::DataRoot() : rootFolder;
        // Goes in front because the first argument is by convention the program itself; the
        // options gathered above follow.
        options.insert(options.begin(), {ForkingTestServer::Binary(), "--root", root, "--data", dataFolder,
                                         "--test-controls"});
        pid_ = Spawn(std::move(options), folder_ + "/server.err");
    }
    if (pid_ <= 0) return;
    port_ = ReadPort(portFile, kPortWaitMs, [this] {
        // A spawned server that refused to start has ended: it is not running, and nothing is left to stop.
        int status = 0;
        // A successful waitpid also collects the child, after which its number may be given to
        // another process, so Release must follow at once. A server with a fork connection is not
        // asked here and is waited for until the deadline.
        if (forkConnection_ >= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return false;
        Release();
        return true;
    });
    if (withTls) tlsPort_ = ReadPort(tlsPortFile, kPortWaitMs);
}

TestServer::~TestServer() {
    // Stop, Kill and a refused start each go through Release, which sets pid_ to -1, so nothing is
    // stopped twice.
    if (pid_ > 0) {
        const std::string failure = Stop();
        // ADD_FAILURE marks the test as failed without leaving the function, so the cleanup below
        // still runs.
        if (!failure.empty()) ADD_FAILURE() << failure;
    }
    // What the server said stays in the test's output.
    if (const std::string errors = ErrorOutput(); !errors.empty()) std::fprintf(stderr, "%s", errors.c_str());
    // Comes after ErrorOutput, which reads a file in this folder. The error_code form reports a
    // filesystem failure without throwing, which in a destructor would end the process.
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

std::string TestServer::Stop() {
    if (pid_ <= 0) return "the local test server was not running";
    // SIGTERM asks the server to end through its own return, so the sanitizers of a sanitizer build
    // check it and say in its exit status what they found.
    Signal(SIGTERM);
    const std::optional<int> status = WaitForEnd(60000);
    // The server is killed and awaited again, but the answer is still a failure although the
    // process is gone.
    if (!status) {
        Signal(SIGKILL);
        WaitForEnd(60000);
        Release();
        return "the local test server did not stop within 60 s of SIGTERM";
    }
    Release();
    return DescribeEnd(*status);
}

// Gives no verdict, as the end by signal is what the caller wants. After Release the destructor
// skips Stop, so the test does not fail over it.
void TestServer::Kill() {
    if (pid_ <= 0) return;
    Signal(SIGKILL);
    WaitForEnd(60000);
    Release();
}

void TestServer::Signal(int signal) const {
    if (forkConnection_ >= 0)
        ForkingTestServer::Signal(forkConnection_, signal);
    else
        kill(pid_, signal);
}

std::optional<int> TestServer::WaitForEnd(int timeoutMs) const {
    if (forkConnection_ >= 0) return ForkingTestServer::WaitForEnd(forkConnection_, timeoutMs);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    // waitpid gives 0 while the child still runs. The status handed back is the raw one, which
    // DescribeEnd takes apart.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

void TestServer::Release() {
    pid_ = -1;
    // The member is set to -1 in the same step, so the descriptor cannot be closed a second time.
    if (forkConnection_ >= 0) close(std::exchange(forkConnection_, -1));
}

// Reads the file anew on each call; a missing file gives "".
std::string TestServer::ErrorOutput() const {
    std::ifstream in(folder_ + "/server.err");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Ends in a slash, so callers append paths without a leading one.
std::string TestServer::HttpBase() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string TestServer::HttpsBase() const { return "https://127.0.0.1:" + std::to_string(tlsPort_) + "/"; }

void TestServer::ConfigureClient(int timeoutSeconds) const {
    // Without a TLS listener both addresses are the plain one and the CA file is "".
    ConfigureClientFor(HttpBase(), tlsPort_ > 0 ? HttpsBase() : HttpBase(), certFile_, timeoutSeconds);
}

void TestServer::ConfigureClientFor(const std::string& httpBase, const std::string& httpsBase,
                                    const std::string& caFile, int timeoutSeconds) {
    std::ifstream in(ForkingTestServer::DataRoot() + "/server_config.json");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AppConfig& app = AppConfig::Get();
    // The order matters: the file's values first, this server's addresses over them, and only then
    // does NetworkUnit load its settings.
    app.LoadFromText(text);
    app.Set("server_http", httpBase);
    app.Set("server_https", httpsBase);
    app.Set("ca_file", caFile);
    NetworkUnit::Get().LoadSettings();
    NetworkUnit::Get().SetTimeoutSeconds(timeoutSeconds);
}

std::string TestServer::BillingState() const { return Control("billing"); }

void TestServer::PlanDraws(const std::string& rolls) const { Control("draws?next=" + rolls); }
std::string TestServer::AnswerSource(const std::string& category, const std::string& action) const {
    return Control("answers?m=" + category + "&f=" + action);
}

// A failed request comes back as "", which the methods without a return value drop.
std::string TestServer::Control(const std::string& pathAndQuery) const {
    return HttpGetText(HttpBase() + "_control/" + pathAndQuery);
}

int64_t TestServer::AdvanceClock(int64_t seconds) const {
    int64_t now = -1;
    return ParseDecimal(Control("clock?advance=" + std::to_string(seconds)), now) ? now : -1;
}

// Advancing by 0 reads the clock without moving it. With the clock at 97 and second 100 it then
// advances by 100 + 1 - 97 = 4 to 101; should the clock tick in between, it lands later and still
// passes.
bool TestServer::AdvanceClockPast(int64_t second) const {
    const int64_t now = AdvanceClock(0);
    if (now < 0) return false;
    return now > second || AdvanceClock(second + 1 - now) > second;
}

bool TestServer::HoldClockMillisecond(int32_t millisecond) const {
    int64_t now = -1;
    // advance=0 leaves the time as it is, and the number that comes back serves only as proof of
    // an answer.
    return ParseDecimal(Control("clock?advance=0&millisecond=" + std::to_string(millisecond)), now);
}

std::vector<ServerLogEntry> TestServer::Log() const {
    std::vector<ServerLogEntry> entries;
    PropertyTree root;
    // The answer is wrapped in an object so that the list can be reached by a key. An empty result
    // may mean no requests or an answer that did not parse.
    if (!root.Parse("{\"log\":" + Control("log") + "}")) return entries;
    for (int i = 0; i < root.GetArraySize("log"); ++i) {
        const PropertyTree* item = root.GetObject("log", i);
        if (!item) continue;
        // Filled by position, so this order must follow the members of ServerLogEntry.
        ServerLogEntry entry{item->GetString("channel"),
                             item->GetString("path"),
                             item->GetBool("decoded"),
                             item->GetBool("signature_ok"),
                             {}};
        if (const PropertyTree* fields = item->GetObject("fields")) {
            std::vector<std::string> keys;
            fields->GetKeys(keys);
            for (const std::string& key : keys) entry.fields[key] = fields->GetString(key);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

int64_t ServerClockMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Integer division drops the rest: 1999 ms reads as second 1.
int64_t ServerClockSeconds() { return ServerClockMilliseconds() / 1000; }

std::vector<std::string> Actions(const std::vector<ServerLogEntry>& log) {
    std::vector<std::string> out;
    for (const ServerLogEntry& entry : log) out.push_back(entry.Action());
    return out;
}

// A member sent empty and one not sent both read as "".
std::string ServerLogEntry::Field(const std::string& key) const {
    const auto found = fields.find(key);
    return found != fields.end() ? found->second : std::string();
}

void TestServer::Clear() const { Control("clear"); }

void TestServer::SetFault(const std::string& query) const { Control("fault?" + query); }

void TestServer::SetAccountFault(const std::string& query) const { Control("account_fault?" + query); }

void TestServer::SetStaticFault(const std::string& query) const { Control("fault?target=static&" + query); }

// Category and action travel in the query and are escaped; the JSON is the body and goes as it is.
void TestServer::QueueReply(const std::string& category, const std::string& action,
                            const std::string& json) const {
    HttpPostBytes(
        HttpBase() + "_control/queue?m=" + EscapeQueryValue(category) + "&f=" + EscapeQueryValue(action),
        json);
}

void TestServer::QueueStaticFile(const std::string& path, const std::string& bytes) const {
    HttpPostBytes(HttpBase() + "_control/queue?path=" + EscapeQueryValue(path), bytes);
}

// done() is asked before the first step, so a condition that already holds returns true without
// stepping. The deadline is looked at only between steps, so a slow one can overrun it.
bool PumpNetworkUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        StepNetwork();
        HttpClient::Get().WaitForResults(1);
    }
    return true;
}

bool PumpNetworkIdle(int timeoutMs) {
    const NetworkUnit& unit = NetworkUnit::Get();
    return PumpNetworkUntil(
        [&unit] { return unit.Queued().empty() && !unit.HasPending() && !HttpClient::Get().Busy(); },
        timeoutMs);
}
