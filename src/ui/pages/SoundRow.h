#pragma once
// One row of the settings page's Sounds card: the sound one event plays.
// A pick is stored at once under the event's sound key in the standard
// store and played; "Add file" copies a sound into the sounds folder and
// picks it.
#include "store/PetEvent.h"
#include "ui/pages/SoundChoices.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace zumbly {

class ChunkyPicker;
class KeyValueStore;

class SoundRow final : public QWidget {
    Q_OBJECT
public:
    // `value` is the sound the picker starts on; nothing is stored or
    // played until it changes.
    SoundRow(PetEvent event, const QString& value, QWidget* parent = nullptr);

    PetEvent petEvent() const { return event_; }
    QString value() const { return value_; }
    const std::vector<SoundChoice>& choices() const { return choices_; }
    ChunkyPicker* picker() const { return picker_; }
    QAbstractButton* playButton() const { return play_; }
    QAbstractButton* addButton() const { return add_; }

    // Asks the user for a sound file to add ("" when cancelled). The open
    // dialog by default; tests install their own.
    using FileChooser = std::function<QString(QWidget* parent, const QString& message)>;
    static void setFileChooser(FileChooser chooser);
    // The dialog's message for this row's event.
    QString chooserMessage() const;

signals:
    // A file could not be added; `message` is for the user.
    void importFailed(const QString& message);
    // A file was added and picked.
    void imported();

private:
    void pick(int index);
    void addFile();
    // A new value: shown, and when the user made it, stored and played.
    void setValue(const QString& value, bool byUser);
    void followStore(const QString& key);
    void showValue();

    PetEvent event_;
    QString value_;
    QStringList files_;
    std::vector<SoundChoice> choices_;
    KeyValueStore& store_;
    ChunkyPicker* picker_;
    QAbstractButton* play_;
    QAbstractButton* add_;
};

} // namespace zumbly
