#pragma once
// The content of the software-update window: icon, headline, detail and
// buttons for the updater's current phase, redrawn whenever it changes.
#include "kit/update/UpdateFeed.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace quorix {

class Updater;

class UpdateView : public QWidget {
    Q_OBJECT
public:
    explicit UpdateView(Updater* updater, QWidget* parent = nullptr);

    // The download page of the feed when it is an http or https address.
    static std::optional<QUrl> downloadPage(const UpdateFeed& feed);

private:
    void rebuild();
    QString title() const;
    void addDetail();
    void addNotes(const UpdateFeed& feed);
    void addButtons();
    QPushButton* addButton(const QString& text, bool isDefault);

    Updater* updater_;
    QWidget* body_ = nullptr;
    QVBoxLayout* stack_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    QProgressBar* progress_ = nullptr; // while downloading
};

} // namespace quorix
