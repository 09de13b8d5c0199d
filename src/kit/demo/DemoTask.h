#pragma once
// Demo scripts are C++20 coroutines on the main thread: each script step is
// awaited with co_await, and a pause hands control back to the event loop
// (which keeps drawing windows and capturing frames) until a timer resumes
// the script. Cancelling a script ends the pause under way at once and makes
// every later pause pass without waiting; nothing reports it as an error.
#include <QObject>
#include <QTimer>

#include <cmath>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace quorix {

class DemoTask {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Shared by a script and every operation it awaits.
    struct Cancellation {
        bool cancelled = false;
        std::function<void()> wake; // ends the pause under way
    };

    struct promise_type {
        std::shared_ptr<Cancellation> cancellation;
        std::coroutine_handle<> continuation; // the awaiting script, if any
        std::exception_ptr error;
        std::function<void()> done;

        DemoTask get_return_object() noexcept { return DemoTask(Handle::from_promise(*this)); }
        // Nothing runs before start() or co_await: an awaited operation must
        // first learn its script's cancellation.
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept
        {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle h) noexcept
                {
                    promise_type& p = h.promise();
                    if (p.continuation)
                        return p.continuation;
                    // Moved out first: `done` may destroy the task.
                    if (auto done = std::move(p.done))
                        done();
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    DemoTask(DemoTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    DemoTask& operator=(DemoTask&&) = delete;
    ~DemoTask()
    {
        if (handle_)
            handle_.destroy();
    }

    // Runs a script up to its first pause. `done` runs once when it has ended,
    // with or without an error; it may destroy the task.
    void start(std::function<void()> done = {})
    {
        handle_.promise().cancellation = std::make_shared<Cancellation>();
        handle_.promise().done = std::move(done);
        handle_.resume();
    }
    // The rest of the script runs without pauses.
    void cancel()
    {
        const auto& c = handle_.promise().cancellation;
        if (!c || c->cancelled)
            return;
        c->cancelled = true;
        if (c->wake)
            c->wake();
    }
    bool isDone() const { return handle_.done(); }
    // Rethrows what the script ended with, if it ended with an error.
    void result() const
    {
        if (handle_.promise().error)
            std::rethrow_exception(handle_.promise().error);
    }

    // Awaited by another script: runs inside it, sharing its cancellation.
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle script) noexcept
    {
        handle_.promise().continuation = script;
        handle_.promise().cancellation = script.promise().cancellation;
        return handle_;
    }
    void await_resume() const { result(); }

private:
    explicit DemoTask(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// How a script's pauses pass: on a timer while the event loop runs, or, for
// tests, at once.
class DemoPauses {
public:
    virtual ~DemoPauses() = default;
    // Whether a pause of `seconds` waits on a timer; false when it has
    // already passed.
    virtual bool waits(double seconds) = 0;
};

// One pause of a script, awaited with co_await.
class DemoPause {
public:
    DemoPause(double seconds, DemoPauses* pauses) : seconds_(seconds), pauses_(pauses) {}
    DemoPause(const DemoPause&) = delete;
    DemoPause& operator=(const DemoPause&) = delete;
    ~DemoPause() { release(); }

    bool await_ready() const noexcept { return seconds_ <= 0; }
    bool await_suspend(DemoTask::Handle script)
    {
        cancellation_ = script.promise().cancellation;
        if (cancellation_ && cancellation_->cancelled)
            return false;
        if (pauses_ && !pauses_->waits(seconds_))
            return false;
        script_ = script;
        arm(static_cast<int>(std::lround(seconds_ * 1000.0)));
        if (cancellation_)
            cancellation_->wake = [this] { arm(0); };
        return true;
    }
    void await_resume() noexcept { release(); }

private:
    // A fresh context object per timer: dropping it drops the pending
    // resumption, whether the pause is cut short or its script destroyed.
    void arm(int ms)
    {
        guard_ = std::make_unique<QObject>();
        QTimer::singleShot(ms, Qt::PreciseTimer, guard_.get(), [script = script_] { script.resume(); });
    }
    void release()
    {
        if (cancellation_ && script_)
            cancellation_->wake = nullptr;
        script_ = {};
    }

    double seconds_;
    DemoPauses* pauses_;
    std::shared_ptr<DemoTask::Cancellation> cancellation_;
    DemoTask::Handle script_;
    std::unique_ptr<QObject> guard_;
};

} // namespace quorix
