/*
 * A sound row keeps its value_, the list of added files and the picker choices built from both,
 * and showValue rebuilds the picker whenever either changes. A value arrives by one of three
 * paths: a pick, an added file, or a change of the row's key in the store. The first two go
 * through setValue as the user's change, which stores and plays it; the store path only shows it.
 * The file chooser is one function shared by every row: a non-native open dialog unless it is
 * replaced.
 */
#include "ui/pages/SoundRow.h"

#include "platform/KeyValueStore.h"
#include "store/Settings.h"
#include "store/Sound.h"
#include "store/SoundError.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyPicker.h"
#include "ui/look/OpenPanel.h"
#include "ui/pages/SettingsRow.h"

#include <QFileDialog>
#include <QHBoxLayout>

#include <algorithm>

namespace zumbly {

namespace {

// Returns an empty string when the dialog is cancelled or nothing is selected, and addFile treats
// that as doing nothing.
QString chooseWithDialog(QWidget* parent, const QString& message)
{
    QFileDialog dialog(parent, message);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    OpenPanel::setMessage(dialog, message);
    OpenPanel::startIn(dialog, QStandardPaths::MusicLocation);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The formats an added sound may have; the import checks the contents.
    dialog.setNameFilter(QStringLiteral("Audio (*.mp3 *.wav *.m4a *.aiff *.aif *.aifc)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

SoundRow::FileChooser& fileChooser()
{
    // A function-local static, set to the dialog on first use and shared by every row.
    static SoundRow::FileChooser chooser = chooseWithDialog;
    return chooser;
}

} // namespace

void SoundRow::setFileChooser(FileChooser chooser)
{
    // Passing an empty chooser puts the dialog back.
    fileChooser() = chooser ? std::move(chooser) : FileChooser(chooseWithDialog);
}

SoundRow::SoundRow(PetEvent event, const QString& value, QWidget* parent)
    : QWidget(parent), event_(event), value_(value), files_(Sound::customFiles()),
      store_(KeyValueStore::standard())
{
    setObjectName(Settings::soundKey(event));
    auto* row = SettingsRow::eventRow(this, event);
    picker_ = new ChunkyPicker(0, this);
    picker_->setAccessibleName(event.title());
    const ChunkyButtonStyle small{Qt::white, true};
    play_ = new ChunkyButton(QString(), QStringLiteral("play.fill"), small, this);
    play_->setAccessibleName(QStringLiteral("Play"));
    add_ = new ChunkyButton(QStringLiteral("Add file"), QString(), small, this);
    SettingsRow::addControl(row, picker_, 1);
    SettingsRow::addControl(row, play_);
    SettingsRow::addControl(row, add_);
    // The picker shows the starting value before any signal is connected, so building the row
    // stores and plays nothing.
    showValue();

    connect(picker_, &ChunkyPicker::activated, this, &SoundRow::pick);
    connect(play_, &QAbstractButton::clicked, this, [this] { Sound::play(value_, true); });
    connect(add_, &QAbstractButton::clicked, this, &SoundRow::addFile);
    connect(&store_, &KeyValueStore::changed, this, &SoundRow::followStore);
}

QString SoundRow::chooserMessage() const
{
    return QStringLiteral("Pick a sound for “") + event_.title() + QStringLiteral("”");
}

void SoundRow::showValue()
{
    choices_ = soundChoices(files_, value_);
    std::vector<ChunkyPicker::Entry> entries;
    int current = -1;
    for (const SoundChoice& c : choices_) {
        // current counts dividers too, so it matches the picker's entry index. soundChoices always
        // lists value_, either normally or as the missing entry, so current is always found.
        if (!c.divider && c.value == value_)
            current = int(entries.size());
        entries.push_back({c.title, c.divider});
    }
    picker_->setEntries(std::move(entries), current);
    // A missing file has nothing to play.
    play_->setEnabled(value_ != QLatin1String("none") && !choices_.back().missing);
}

void SoundRow::setValue(const QString& value, bool byUser)
{
    // An unchanged value does nothing. This also ends the store's echo of the row's own write,
    // since followStore then finds the same value.
    if (value == value_)
        return;
    value_ = value;
    showValue();
    if (!byUser)
        return;
    store_.setValue(Settings::soundKey(event_), value_);
    Sound::play(value_, true);
}

void SoundRow::pick(int index)
{
    // Indexes out of range and dividers are ignored.
    if (index >= 0 && size_t(index) < choices_.size() && !choices_[size_t(index)].divider)
        setValue(choices_[size_t(index)].value, true);
}

void SoundRow::addFile()
{
    const QString path = fileChooser()(window(), chooserMessage());
    if (path.isEmpty())
        return;
    QString value;
    try {
        // On failure the row, the store and the file list stay as they were, and only the error
        // message goes out.
        value = Sound::importFile(path);
    } catch (const SoundError& error) {
        emit importFailed(error.message());
        return;
    }
    // The file list is read again so the new file appears among the choices.
    files_ = Sound::customFiles();
    if (value == value_)
        showValue(); // the same file again: replaced on disk, nothing else
    else
        setValue(value, true);
    emit imported();
}

void SoundRow::followStore(const QString& key)
{
    if (key != Settings::soundKey(event_))
        return;
    const QString stored = Settings(store_).sound(event_);
    if (stored == value_)
        return;
    // It may name a file added since the row was made.
    files_ = Sound::customFiles();
    // Shown only: a value that came from the store is neither written back nor played.
    setValue(stored, false);
}

} // namespace zumbly
