#pragma once
// The open panels' message ("Pick a clear photo of your pet (or you!)"). A
// dialog's title alone is lost where windows have no title bars, so the
// message is also shown in the dialog, above the files.
#include <QStandardPaths>

class QFileDialog;
class QString;

namespace zumbly::OpenPanel {

// Makes `dialog` Qt's own file dialog (the desktop's cannot show the label)
// with `message` as its title and as a label over its whole width at the top.
void setMessage(QFileDialog& dialog, const QString& message);
// Opens `dialog` in the user's folder of that kind (Pictures, Music) where
// there is one, else in the home folder; never in the app's working folder.
void startIn(QFileDialog& dialog, QStandardPaths::StandardLocation folder);

} // namespace zumbly::OpenPanel
