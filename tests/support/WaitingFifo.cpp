#include "support/WaitingFifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WaitingFifo::WaitingFifo(std::string path) : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (!made_) return;
    thread_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        if (ended_.wait_for(lock, kGrace, [this] { return ending_; })) return;
        // Held open until the end: a writer that got in must not die of a closed pipe.
        reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    });
}

WaitingFifo::~WaitingFifo() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    ended_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (reader_ >= 0) ::close(reader_);
    if (made_) ::unlink(path_.c_str());
}
