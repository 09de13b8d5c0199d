#pragma once
// SIGTERM (the session ending at logout), SIGINT (Ctrl+C) and SIGHUP (the
// terminal gone) arrive on the event loop as a request to quit, so the
// application takes its normal quit path instead of dying mid-way. The
// handler only writes a byte to a pipe that the loop watches.
#include <QObject>

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace zumbly {

class QuitSignals final : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object at a time. A signal the process
    // ignores already (started by nohup, or by a parent that ignores it) is
    // left ignored.
    explicit QuitSignals(QObject* parent = nullptr);
    // Puts the earlier handlers back.
    ~QuitSignals() override;

signals:
    void received(int signal);

private:
    void drain();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[3] = {};
};

} // namespace zumbly
