#pragma once
// The look's button: a label (text, a symbol, or both) on a rounded face
// with an ink border and a hard shadow. Pressed, the face moves onto its
// shadow; disabled, the whole button is drawn at 0.45 opacity.
//
// The widget's rectangle holds the face and, to its right and below, the
// shadow's offset (2 small, 3 regular): the face is the size hint less that.
#include "ui/look/Theme.h"

#include <QAbstractButton>

namespace zumbly {

struct ChunkyButtonStyle {
    Fill fill;
    bool small = false;

    qreal fontSize() const { return small ? 12 : 14; }
    int paddingX() const { return small ? 10 : 16; }
    int paddingY() const { return small ? 5 : 9; }
    int shadow() const { return small ? 2 : 3; }
    static constexpr qreal kRadius = 9;
    static constexpr qreal kBorder = 2;
    static constexpr qreal kDisabledOpacity = 0.45;
};

class ChunkyButton : public QAbstractButton {
    Q_OBJECT
public:
    // `symbol` is a symbol name (see Symbols.h), drawn before the text;
    // either may be empty.
    ChunkyButton(const QString& text, const QString& symbol, ChunkyButtonStyle style, QWidget* parent = nullptr);

    const ChunkyButtonStyle& buttonStyle() const { return style_; }
    void setButtonStyle(ChunkyButtonStyle style);
    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);

    // The face at rest, in widget coordinates.
    QRect faceRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void paintButton(QPainter& p) const;
    QSize labelSize() const;

    ChunkyButtonStyle style_;
    QString symbol_;
    bool keyboardFocus_ = false;
};

} // namespace zumbly
