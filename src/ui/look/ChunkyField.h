#pragma once
// The look's text field: an optional symbol and a borderless line edit in a
// white rounded box with an ink border (no shadow). The box takes the focus
// for its line edit.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPainter;

namespace zumbly {

class ChunkyField final : public QWidget {
    Q_OBJECT
public:
    // `icon` is a symbol name (see Symbols.h), or empty for none.
    ChunkyField(const QString& placeholder, const QString& icon = {}, QWidget* parent = nullptr);

    static constexpr qreal kRadius = 9;
    static constexpr qreal kBorder = 2;
    // The white box with its ink border, shared with the multi-line text box.
    static void paintBox(QPainter& p, const QRect& rect);

    QLineEdit* lineEdit() const { return edit_; }
    QLabel* icon() const { return icon_; }
    QString text() const;
    void setText(const QString& text);

signals:
    // Each edit, as typed.
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLineEdit* edit_;
    QLabel* icon_ = nullptr;
};

} // namespace zumbly
