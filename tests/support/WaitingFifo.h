#pragma once
// A FIFO made where the game writes a file, for tests that the game never waits on one. Opening a
// FIFO to write waits for a reader: so that a faulty open fails its test instead of hanging the
// whole run, a reader comes after the grace time and stays until the FIFO goes (the test then sees
// the time the open took).
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class WaitingFifo {
public:
    static constexpr std::chrono::milliseconds kGrace{2000};

    explicit WaitingFifo(std::string path);
    ~WaitingFifo();
    WaitingFifo(const WaitingFifo&) = delete;
    WaitingFifo& operator=(const WaitingFifo&) = delete;

    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool ending_ = false;
    int reader_ = -1;
    std::thread thread_;
};
