#pragma once
// The running application's icon, square, with a soft shadow below.
#include <QLabel>

namespace quorix {

class AppIconView : public QLabel {
    Q_OBJECT
public:
    explicit AppIconView(int size, QWidget* parent = nullptr);
};

} // namespace quorix
