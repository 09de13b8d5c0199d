#pragma once
// A named pipe for tests of code that must never wait on one, and a rescue
// that ends such a wait: a reader stuck opening the pipe would hang the
// test for good, so after a few seconds the rescue opens the other end,
// the reader goes on (and the test fails on what it did instead).
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zumbly::testing {

inline bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

class FifoRescue {
public:
    explicit FifoRescue(const QString& path)
        : path_(QFile::encodeName(path)), thread_([this] {
              std::unique_lock lock(mutex_);
              if (cv_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; }))
                  return;
              fired_ = true;
              const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    ~FifoRescue()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    FifoRescue(const FifoRescue&) = delete;
    FifoRescue& operator=(const FifoRescue&) = delete;

    // Whether a reader had to be rescued.
    bool fired() const { return fired_; }

private:
    QByteArray path_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_; // last: it uses everything above
};

} // namespace zumbly::testing
