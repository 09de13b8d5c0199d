#pragma once
// The settings page (route settings): one column of cards in which every
// preference is changed. Each control reads its key of the standard store
// when built and whenever the key changes (the tray menu, another row, the
// file changed on disk) and writes it the moment the user changes it;
// nothing is saved on leaving. Controls are named after their keys, the
// hide button "hidden" and the login switch "login".
#include <QList>
#include <QWidget>

#include <functional>
#include <map>

class QLabel;

namespace zumbly {

class AppModel;
class ChunkySwitch;
class KeyValueStore;
class Settings;

class SettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(AppModel& model, QWidget* parent = nullptr);

    // The line under the Sounds card: the hint, or the last import error.
    QLabel* soundLine() const { return soundLine_; }

private:
    QWidget* desktopCard();
    QWidget* messagesCard();
    QWidget* soundsCard();
    QWidget* lookCard();
    // Calls `show` now and whenever `key` changes in the store.
    void follow(const QString& key, std::function<void()> show);
    void followKey(const QString& key);
    // A switch bound to a yes/no preference: shows `on` of the stored
    // settings, writes the key when flipped; `governed` rows are dimmed and
    // take no input while it is off.
    ChunkySwitch* storedSwitch(const QString& key, const QString& title, bool (Settings::*on)() const,
                               const QList<QWidget*>& governed = {});
    void showSoundError(const QString& error);

    AppModel& model_;
    KeyValueStore& store_;
    std::multimap<QString, std::function<void()>> followers_;
    QLabel* soundLine_ = nullptr;
};

} // namespace zumbly
