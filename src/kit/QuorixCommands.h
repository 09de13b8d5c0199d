#pragma once
// The kit's menu command, ready for the application's menu.
#include <QString>

class QAction;
class QObject;

namespace quorix {

class QuorixCommands {
public:
    static inline const QString CheckForUpdatesTitle = QStringLiteral("Check for Updates…");
    // A "Check for Updates…" action that starts a user-initiated check.
    static QAction* checkForUpdatesAction(QObject* parent);
};

} // namespace quorix
