#pragma once
// The snapshot run: demo pets in the run's own library, each page of the
// main window drawn off screen and written as a PNG, then a normal quit.
// Started by the launch in an automatic run, where settings, pets and
// sounds already live apart from the user's; needs no display.
#include "app/Route.h"

#include <QHash>
#include <QSize>
#include <QString>

#include <vector>

class QWidget;

namespace zumbly {
class AppModel;
}

namespace zumbly::Snapshot {

// A demo pet: the kitten with some of its art characters recoloured.
struct Demo {
    QString name;
    QHash<QString, quint32> colours; // art character -> 0xRRGGBB
};
const std::vector<Demo>& demos();

// One image: "<file>.png" showing `route` in a frame of `size` points.
struct Screen {
    QString file;
    Route route;
    QSize size;
};
const std::vector<Screen>& screens();

// Stores the demo pets in the model's library (a pet that cannot be stored
// is left out), reloads it and marks the kitten and the first stored demo as
// on the desktop, without putting any pet out.
void addDemos(AppModel& model);

// Draws `view` off screen at `size`, always light, and writes it as a PNG.
// Failures are silent.
void render(QWidget& view, QSize size, const QString& file);

// The whole run into `folder` (made with its parents): the shared model
// filled with the demos, one image per screen with the user's accent, the
// run's data folder removed, "Snapshots written to <folder>" printed, and
// the application asked to quit.
void run(const QString& folder);

} // namespace zumbly::Snapshot
