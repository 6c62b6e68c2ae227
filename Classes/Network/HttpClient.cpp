#include "Network/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "App/FileUtil.h"

namespace {
struct CurlFree {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (body->size() + bytes > HttpClient::kMaxBodySize) return 0;  // makes curl fail the transfer
    body->append(data, bytes);
    return bytes;
}

// What a running transfer checks to end early.
struct TransferWatch {
    const std::atomic<bool>* stopping;
    const std::atomic<uint64_t>* generation;
    uint64_t own;  // the generation of the transfer's request
};

// Lets a transfer end early when the client shuts down or forgets it, instead of running to its
// timeout.
int AbortWhenStopping(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* watch = static_cast<const TransferWatch*>(data);
    return watch->stopping->load() || watch->generation->load() != watch->own ? 1 : 0;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
}  // namespace

std::string StripQuery(const std::string& url) { return url.substr(0, url.find('?')); }

HttpClient& HttpClient::Get() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    static CurlGlobal global;
    worker_ = std::thread([this] { WorkerLoop(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        abortTransfers_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void HttpClient::SetCaFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    caFile_ = path;
}

void HttpClient::Get(const std::string& url, int timeoutSeconds, Callback callback) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({generation_, url, timeoutSeconds, std::move(callback), {}, 0, {}, {}});
    }
    wake_.notify_all();
}

void HttpClient::Download(const std::string& url, const std::string& path, LowSpeedLimit lowSpeed,
                          int64_t maxBytes, ProgressCallback progress, Callback callback) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(
            {generation_, url, 0, std::move(callback), path, maxBytes, std::move(progress), lowSpeed});
    }
    wake_.notify_all();
}

namespace {
// A download file that could not be made or written: a full disk is no fault of the server and is
// named as such; any other cause (a permission, a missing folder) is a failed download like the rest.
void NameWriteFailure(HttpResult& result, const char* what, int cause) {
    result.errorCode = CURLE_WRITE_ERROR;
    result.errorText = std::string(what) + " (" + std::strerror(cause) + ")";
    result.diskFull = cause == ENOSPC || cause == EDQUOT;
}
}  // namespace

struct HttpClient::FileSink {
    HttpClient* client;
    std::FILE* file;
    const Job* job;
    int64_t written = 0;
    int64_t reported = 0;
    bool notWritten = false;
    int cause = 0;  // errno of the write that failed
};

size_t HttpClient::WriteToFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    const size_t bytes = size * count;
    if (sink->written + static_cast<int64_t>(bytes) > sink->job->maxBytes) return 0;
    if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
        sink->notWritten = true;
        sink->cause = errno;
        return 0;
    }
    sink->written += static_cast<int64_t>(bytes);
    // A note per 16 KiB keeps the main thread's queue short on large archives.
    if (sink->job->progress && sink->written - sink->reported >= 16 * 1024) {
        sink->reported = sink->written;
        sink->client->QueueProgress(*sink->job, sink->written);
    }
    return bytes;
}

void HttpClient::QueueProgress(const Job& job, int64_t received) {
    std::lock_guard lock(mutex_);
    done_.push_back({job.generation, {}, {}, [progress = job.progress, received] { progress(received); }});
}

int HttpClient::DeliverResults() {
    std::vector<Done> finished;
    {
        std::lock_guard lock(mutex_);
        finished.swap(done_);
    }
    int ran = 0;
    for (Done& done : finished) {
        // Made before the last ForgetTransfers: dropped, its callback let go on this thread.
        if (done.generation != generation_) continue;
        ++ran;
        if (done.progress)
            done.progress();
        else if (done.callback)
            done.callback(done.result);
    }
    return ran;
}

void HttpClient::ForgetTransfers() {
    std::deque<Job> queued;
    std::vector<Done> finished;
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        queued.swap(jobs_);
        finished.swap(done_);
    }
    // Their callbacks go here, on the main thread, outside the lock.
}

bool HttpClient::Busy() const {
    std::lock_guard lock(mutex_);
    return !jobs_.empty() || running_ > 0 || !done_.empty();
}

bool HttpClient::WaitForResults(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !done_.empty(); });
}

void HttpClient::WorkerLoop() {
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        HttpResult result = Perform(curl.get(), job);
        lock.lock();
        --running_;
        done_.push_back({job.generation, std::move(result), std::move(job.callback), {}});
        wake_.notify_all();
    }
}

HttpResult HttpClient::Perform(void* handle, const Job& job) {
    HttpResult result;
    result.failingAddress = StripQuery(job.url);
    CURL* c = static_cast<CURL*>(handle);
    if (!c) {
        result.errorCode = CURLE_FAILED_INIT;
        result.errorText = "cannot create an HTTP request";
        return result;
    }
    std::string caFile;
    {
        std::lock_guard lock(mutex_);
        caFile = caFile_;
    }
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (job.path.empty()) {
        curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(job.timeoutSeconds));
    } else {
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.lowSpeed.seconds));
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(job.lowSpeed.bytesPerSecond));
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.lowSpeed.seconds));
    }
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    WritableFile file(nullptr, std::fclose);
    FileSink sink{this, nullptr, &job};
    if (job.path.empty()) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
    } else {
        // A FIFO at the download's name would hold this worker in the open, and the quit that
        // joins it for ever: only a regular file is written.
        file = OpenFileForWriting(job.path, false);
        if (!file) {
            NameWriteFailure(result, "cannot create the download file", errno);
            return result;
        }
        sink.file = file.get();
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    }
    if (!caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    TransferWatch watch{&abortTransfers_, &generation_, job.generation};
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK) {
        result.errorCode = code;
        result.errorText = curl_easy_strerror(code);
        if (sink.notWritten) NameWriteFailure(result, "cannot write the download file", sink.cause);
    } else if (status >= 400 || (!job.path.empty() && (status < 200 || status > 299))) {
        // A download keeps only a 2xx body: a redirect page is not the file.
        result.errorCode = status;
        result.errorText = "HTTP status " + std::to_string(status);
    } else if (file && std::fflush(file.get()) != 0) {
        NameWriteFailure(result, "cannot write the download file", errno);
    } else {
        if (file && job.progress && sink.written != sink.reported) {
            QueueProgress(job, sink.written);
        }
        result.ok = true;
        return result;
    }
    result.body.clear();
    if (file) {
        file.reset();
        RemoveFile(job.path);
    }
    return result;
}
