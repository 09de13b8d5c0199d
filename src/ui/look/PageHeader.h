#pragma once
// A page's title block: title and subtitle on the left, the page's own
// controls (or nothing) on the right, top-aligned.
#include <QWidget>

class QLabel;

namespace zumbly {

class PageHeader final : public QWidget {
    Q_OBJECT
public:
    // The header takes `trailing` (may be null).
    PageHeader(const QString& title, const QString& subtitle, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QLabel* subtitle() const { return subtitle_; }
    QWidget* trailing() const { return trailing_; }

private:
    QLabel* title_;
    QLabel* subtitle_;
    QWidget* trailing_;
};

} // namespace zumbly
