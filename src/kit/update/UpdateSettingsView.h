#pragma once
// The updates section of the settings page, a grouped form: under the
// header "Updates", a box of rows holding the running version, the
// automatic-download switch with its caption, and the updater's status with
// "Check Now". Drawn with the host's palette and font.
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

    // The status line for a phase, drawn at `now`.
    static QString statusLine(const Updater::Phase& phase, const std::optional<QDateTime>& lastChecked,
                              const QDateTime& now);
    // "now", "5 minutes ago", "yesterday", "last week", ... for `then` seen at `now`.
    static QString relativeTime(const QDateTime& then, const QDateTime& now);

    FormGroup* group() const { return group_; }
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
    void refresh();
    void applyFonts();

    Updater* updater_;
    FormGroup* group_;
    QLabel* header_;
    QLabel* version_;
    QLabel* caption_;
    FormSwitch* automatic_;
    FormButton* checkNow_;
    QLabel* status_;
};

} // namespace quorix
