/*
 * Lays out the create-pet page as one padded column: the page header with its title and a one-line
 * explanation, then a stretch that holds it at the top.
 */
#include "ui/CreatePetView.h"

#include "ui/PageHeader.h"

#include <QVBoxLayout>

namespace zumbly {

CreatePetView::CreatePetView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 38, 30, 30);
    column->setSpacing(16);
    column->addWidget(new PageHeader(QStringLiteral("Create Pet"),
                                     QStringLiteral("Turn a photo into a pixel pet. It takes a few seconds, right on your computer.")));
    column->addStretch(1);
}

} // namespace zumbly
