#pragma once
// The updates section of the settings page: the running version, the
// automatic-download switch, the updater's status and "Check Now".
#include "kit/Updater.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;

namespace quorix {

class UpdateSettingsView : public QWidget {
    Q_OBJECT
public:
    // Bound to Quorix::updater().
    explicit UpdateSettingsView(QWidget* parent = nullptr);
    UpdateSettingsView(Updater* updater, QWidget* parent);

    // The status line for a phase, drawn at `now`.
    static QString statusLine(const Updater::Phase& phase, const std::optional<QDateTime>& lastChecked,
                              const QDateTime& now);
    // "now", "5 minutes ago", "yesterday", "last week", ... for `then` seen at `now`.
    static QString relativeTime(const QDateTime& then, const QDateTime& now);

private:
    void refresh();

    Updater* updater_;
    QCheckBox* automatic_;
    QLabel* status_;
};

} // namespace quorix
