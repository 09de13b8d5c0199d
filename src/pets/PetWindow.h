#pragma once
// The pet's panel: floats above ordinary windows, never takes focus, starts
// hidden and ignoring the mouse.
#include "platform/PetPanel.h"

namespace zumbly {

class PetWindow final : public PetPanel {
    Q_OBJECT
public:
    PetWindow();
};

} // namespace zumbly
