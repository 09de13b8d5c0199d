/*
 * Lays out the settings page as a page header at the top, held there by a trailing stretch that
 * takes the remaining height.
 */
#include "ui/SettingsView.h"

#include "ui/PageHeader.h"

#include <QVBoxLayout>

namespace zumbly {

SettingsView::SettingsView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 38, 30, 30);
    column->setSpacing(10);
    column->addWidget(new PageHeader(QStringLiteral("Settings"), QStringLiteral("Make Zumbly yours.")));
    column->addStretch(1);
}

} // namespace zumbly
