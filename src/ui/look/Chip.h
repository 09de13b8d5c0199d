#pragma once
#include <QColor>
#include <QFont>
#include <QWidget>

namespace zumbly {

// Text on a capsule with a thin ink border: what Chip and the pages' badges
// share.
class Pill : public QWidget {
    Q_OBJECT
public:
    struct Style {
        QColor fill;
        qreal points;
        QFont::Weight weight;
        int paddingX;
        int paddingY;
    };
    Pill(const QString& text, const Style& style, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Style style_;
};

// The pill label: bold text on white.
class Chip final : public Pill {
    Q_OBJECT
public:
    explicit Chip(const QString& text, QWidget* parent = nullptr);
};

} // namespace zumbly
