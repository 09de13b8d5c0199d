#pragma once
// The look's stepper: a minus button, a value text and a plus button in one
// ink outline. The owner decides what a step does and what the text says.
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace zumbly {

class ChunkyStepper final : public QWidget {
    Q_OBJECT
public:
    explicit ChunkyStepper(QWidget* parent = nullptr);

    static constexpr int kButtonWidth = 30;
    static constexpr int kHeight = 28;
    static constexpr int kTextWidth = 52;
    static constexpr qreal kRadius = 8;
    static constexpr qreal kBorder = 2;

    QString text() const;
    void setText(const QString& text);
    QAbstractButton* minusButton() const { return minus_; }
    QAbstractButton* plusButton() const { return plus_; }

signals:
    // -1 for minus, +1 for plus; also from the arrow keys while focused.
    void stepped(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAbstractButton* minus_;
    QLabel* text_;
    QAbstractButton* plus_;
};

} // namespace zumbly
