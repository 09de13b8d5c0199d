#pragma once
// The create-pet page (route create).
#include <QWidget>

namespace zumbly {

class AppModel;

class CreatePetView final : public QWidget {
    Q_OBJECT
public:
    explicit CreatePetView(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace zumbly
