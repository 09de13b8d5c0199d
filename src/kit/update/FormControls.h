#pragma once
// The kit's own form pieces, drawn from the host's palette and font so they
// sit in any application: a grouped box of rows with separators, a switch
// and a push button. None of them knows the application.
#include <QAbstractButton>
#include <QFont>
#include <QWidget>

class QPainter;
class QVBoxLayout;

namespace quorix {

// `base` at `factor` of its size, whether it was given in points or pixels.
QFont scaledFont(const QFont& base, double factor);
// Secondary text: the palette's text colour, lighter.
QColor secondaryColor(const QPalette& palette);

// A rounded box on the form's background holding rows one under another,
// a separator between each two. Rows are plain widgets with their own
// layouts; the box gives them its row insets.
class FormGroup final : public QWidget {
    Q_OBJECT
public:
    explicit FormGroup(QWidget* parent = nullptr);

    static constexpr int kRadius = 8;
    static constexpr int kPadX = 12;
    static constexpr int kPadY = 10;

    // Adds a row. Its layout's margins come from rowMargins().
    void addRow(QWidget* row);
    QList<QWidget*> rows() const { return rows_; }
    // A row's insets; `ring` is the room its controls keep around
    // themselves for a focus ring, taken back from the insets so the faces
    // line up with the text of the other rows.
    static QMargins rowMargins(int ring = 0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* stack_;
    QList<QWidget*> rows_;
};

// A clickable control of the form: it keeps room around its face for a
// focus ring, drawn only when the focus came from the keyboard.
class FormControl : public QAbstractButton {
    Q_OBJECT
public:
    // Room around the face for the focus ring.
    static constexpr int kRing = 3;

protected:
    explicit FormControl(QWidget* parent);
    void focusInEvent(QFocusEvent* event) override;
    // The face, the control's rectangle without the ring's room.
    QRectF face() const;
    // The ring around the face, while focused from the keyboard.
    void paintFocus(QPainter& p, qreal radius) const;

private:
    bool keyboardFocus_ = false;
};

// An on/off switch: a capsule with a white knob, filled with the brand's
// first colour while on.
class FormSwitch final : public FormControl {
    Q_OBJECT
public:
    explicit FormSwitch(QWidget* parent = nullptr);

    static constexpr int kWidth = 34;
    static constexpr int kHeight = 20;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A push button: its text on a light rounded face with a thin border.
class FormButton final : public FormControl {
    Q_OBJECT
public:
    explicit FormButton(const QString& text, QWidget* parent = nullptr);

    static constexpr int kHeight = 22;
    static constexpr int kPadX = 11;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorix
