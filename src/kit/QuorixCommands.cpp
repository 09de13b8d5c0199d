/*
 * Builds a parent-owned menu action that triggers Quorix::checkForUpdates(), with a role letting
 * the platform place it in the application menu.
 */
#include "kit/QuorixCommands.h"

#include "kit/Quorix.h"

#include <QAction>

namespace quorix {

QAction* QuorixCommands::checkForUpdatesAction(QObject* parent)
{
    auto* action = new QAction(CheckForUpdatesTitle, parent);
    action->setMenuRole(QAction::ApplicationSpecificRole);
    QObject::connect(action, &QAction::triggered, action, [] { Quorix::checkForUpdates(); });
    return action;
}

} // namespace quorix
