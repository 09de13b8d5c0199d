#pragma once
// The updates section of the settings page, a grouped form: under the
// header "Updates", a box of rows holding the running version, the
// automatic-download switch with its caption, and the updater's status with
// "Check Now". Drawn with the host's palette and font. For a system install
// (Updater::updatedBySystem) the box holds the version and a line saying
// that updates come through the package manager, and nothing else.
#include "kit/update/Updater.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QLabel;

namespace quorix {

class FormButton;
class FormGroup;
class FormSwitch;

class UpdateSettingsView : public QWidget {
    Q_OBJECT
public:
    // Bound to Quorix::updater().
    explicit UpdateSettingsView(QWidget* parent = nullptr);
    UpdateSettingsView(Updater* updater, QWidget* parent);

    static inline const QString SystemUpdatesCaption =
        QStringLiteral("Updates come from your system’s package manager, with the rest of your software.");

    // The status line for a phase, drawn at `now`.
    static QString statusLine(const Updater::Phase& phase, const std::optional<QDateTime>& lastChecked,
                              const QDateTime& now);
    // "now", "5 minutes ago", "yesterday", "last week", ... for `then` seen at `now`.
    static QString relativeTime(const QDateTime& then, const QDateTime& now);

    FormGroup* group() const { return group_; }
    // The switch, button and status line are null for a system install.
    FormSwitch* automaticSwitch() const { return automatic_; }
    FormButton* checkNowButton() const { return checkNow_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* versionLabel() const { return version_; }

    static constexpr int kMinWidth = 420;
    static constexpr int kMinHeight = 260;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The switch, its caption and the status row with "Check Now".
    void addUpdaterRows();
    void refresh();
    void applyFonts();

    Updater* updater_;
    FormGroup* group_;
    QLabel* header_;
    QLabel* version_;
    QLabel* caption_;
    FormSwitch* automatic_ = nullptr;
    FormButton* checkNow_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace quorix
