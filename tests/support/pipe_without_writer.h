#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace mervane::testing {

// A named pipe that nobody writes to: opening it to read waits for a writer.
// Should a read get stuck there, the pipe is opened for writing after a
// while and closed again (and so on, for each later read), so that the test
// fails instead of hanging.
class PipeWithoutWriter {
public:
    explicit PipeWithoutWriter(std::string path) : path_(std::move(path))
    {
        if (::mkfifo(path_.c_str(), 0600) != 0)
            std::abort();
        watch_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            auto wait = std::chrono::seconds(10);
            while (!done_.wait_for(lock, wait, [this] { return finished_; })) {
                // Lets go of every reader that waits now; later ones soon.
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    released_ = true;
                    ::close(fd);
                }
                wait = std::chrono::seconds(1);
            }
        });
    }
    ~PipeWithoutWriter()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        watch_.join();
        ::unlink(path_.c_str());
    }
    PipeWithoutWriter(const PipeWithoutWriter&) = delete;
    PipeWithoutWriter& operator=(const PipeWithoutWriter&) = delete;

    const std::string& path() const { return path_; }
    // Whether a reader had to be let go.
    bool Released() const { return released_; }

private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> released_{false};
    std::thread watch_;
};

}  // namespace mervane::testing
