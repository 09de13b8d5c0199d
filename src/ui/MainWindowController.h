#pragma once
// The main window's controller. The window is built on the first show and
// kept for the life of the process: closing it only hides it (the app stays
// in the tray with its pets), and the next show brings it back with the
// frame and page it had.
#include "app/MainWindowPresenter.h"

#include <QMainWindow>
#include <QPointer>

namespace zumbly {

class AppModel;
class KeyValueStore;
class RootView;

class MainWindowController final : public MainWindowPresenter {
public:
    // The shared model and the standard store unless given others.
    explicit MainWindowController(AppModel* model = nullptr, KeyValueStore* store = nullptr);
    ~MainWindowController() override;

    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 700;
    static constexpr int kMinWidth = 820;
    static constexpr int kMinHeight = 560;

    void show(std::optional<Route> route) override;
    void setMainMenu(QMenuBar* menu) override;
    // To the focused widget's slot of the command's name (a text field's
    // undo, paste, …); on the create page a photo on the clipboard is pasted
    // into the page wherever the focus is.
    void edit(MenuAction command) override;

    // Null until the first show.
    QMainWindow* window() const { return window_; }
    RootView* root() const;

private:
    void build();

    AppModel& model_;
    KeyValueStore& store_;
    QPointer<QMainWindow> window_;
    QMenuBar* menu_ = nullptr;
};

} // namespace zumbly
