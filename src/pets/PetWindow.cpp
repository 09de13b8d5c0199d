/*
 * Constructs the pet panel, setting only its window title.
 */
#include "pets/PetWindow.h"

namespace zumbly {

PetWindow::PetWindow()
{
    setWindowTitle(QStringLiteral("Zumbly pet"));
}

} // namespace zumbly
