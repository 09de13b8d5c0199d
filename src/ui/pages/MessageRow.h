#pragma once
// One line of the settings page's Messages card: what pets say for one
// event. Every accepted edit is stored at once under the event's message
// key in the standard store; text typed past the limit is cut off, never
// stored. A text stored elsewhere is shown as it is, whatever its length.
#include "store/PetEvent.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace zumbly {

class ChunkyField;
class KeyValueStore;

class MessageRow final : public QWidget {
    Q_OBJECT
public:
    // `text` is what the field starts with; nothing is stored until it
    // changes. `limit` counts user-perceived characters.
    MessageRow(PetEvent event, const QString& text, int limit, QWidget* parent = nullptr);

    PetEvent petEvent() const { return event_; }
    QString text() const;
    ChunkyField* field() const { return field_; }
    QLabel* counter() const { return counter_; }
    QAbstractButton* resetButton() const { return reset_; }

    // The row's tooltip: the battery rows explain "{pct}", the others have none.
    static QString tooltip(PetEvent event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed(const QString& text);
    void showCount(const QString& text, qsizetype length);
    void reset();
    void followStore(const QString& key);

    PetEvent event_;
    int limit_;
    KeyValueStore& store_;
    ChunkyField* field_;
    QLabel* counter_;
    QAbstractButton* reset_;
    bool showingStored_ = false;
};

} // namespace zumbly
