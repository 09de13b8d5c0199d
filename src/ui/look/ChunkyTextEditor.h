#pragma once
// The look's multi-line text box: plain text in the field's white rounded
// box with its ink border, no shadow.
#include <QWidget>

class QPlainTextEdit;

namespace zumbly {

class ChunkyTextEditor final : public QWidget {
    Q_OBJECT
public:
    explicit ChunkyTextEditor(QWidget* parent = nullptr);

    static constexpr int kInset = 6;

    QPlainTextEdit* editor() const { return edit_; }
    QString text() const;
    // Replaces the text only when it differs, so the cursor stays put when
    // the same text comes back.
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPlainTextEdit* edit_;
};

} // namespace zumbly
