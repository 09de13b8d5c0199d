#pragma once
// A small modal alert in the look: a title, an optional message, an optional
// text field, "Cancel" and one confirming button (accent-filled, or in the
// danger colour when it destroys something). Escape or "Cancel" rejects;
// Return or the confirming button accepts, except in a destructive alert:
// there "Cancel" is the default, which Return and the first focus take, and
// the confirming button needs a click or Tab and Space. Open it with open()
// (modal to its parent window) and act on QDialog::accepted / finished.
#include <QDialog>

class QLabel;
class QVBoxLayout;

namespace zumbly {

class ChunkyButton;
class ChunkyField;

class ChunkyAlert final : public QDialog {
    Q_OBJECT
public:
    enum class Role { standard, destructive };

    // `parent` decides the window it is modal to and where its accent comes from.
    ChunkyAlert(const QString& title, const QString& confirm, Role role, QWidget* parent);

    void setMessage(const QString& message);
    // Adds the text field (at most one), filled with `text`, and gives it the focus.
    ChunkyField* addTextField(const QString& placeholder, const QString& text = {});

    QString title() const { return title_; }
    QString message() const;
    ChunkyField* field() const { return field_; }
    ChunkyButton* cancelButton() const { return cancel_; }
    ChunkyButton* confirmButton() const { return confirm_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    Role role_;
    QLabel* message_;
    QVBoxLayout* body_;
    ChunkyField* field_ = nullptr;
    ChunkyButton* cancel_;
    ChunkyButton* confirm_;
};

} // namespace zumbly
