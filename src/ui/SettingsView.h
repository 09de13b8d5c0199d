#pragma once
// The settings page (route settings).
#include <QWidget>

namespace zumbly {

class AppModel;

class SettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace zumbly
