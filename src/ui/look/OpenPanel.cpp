/*
 * Adjusts Qt's file dialogs. startIn picks the folder a dialog opens in. setMessage switches the
 * dialog to Qt's own widget form, moves every item of its grid layout down one row, and puts a
 * wrapping label across the freed top row. If the layout is not a QGridLayout, setMessage deletes
 * the label and leaves the dialog otherwise unchanged.
 */
#include "ui/look/OpenPanel.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <vector>

namespace zumbly::OpenPanel {

void startIn(QFileDialog& dialog, QStandardPaths::StandardLocation folder)
{
    const QString path = QStandardPaths::writableLocation(folder);
    // Falls back to the home folder when the location is unknown (an empty path) or does not exist
    // on disk.
    dialog.setDirectory(!path.isEmpty() && QDir(path).exists() ? path : QDir::homePath());
}

void setMessage(QFileDialog& dialog, const QString& message)
{
    // Set before the layout is read: only the non-native dialog has the widget grid that the rest
    // of this function rearranges.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(message);
    auto* label = new QLabel(message);
    label->setObjectName(QStringLiteral("message"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);

    // Qt's dialog is one grid: its rows move down one to free the top row.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) {
        delete label;
        return;
    }
    struct Placed {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    std::vector<Placed> placed;
    // Takes every item out along with its span first, so re-adding at row + 1 never collides with
    // an item still in place.
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
        p.item = grid->takeAt(0);
        placed.push_back(p);
    }
    // Works from the bottom up, so each row's stretch and minimum height are copied down before
    // the row above overwrites them.
    for (int row = grid->rowCount() - 1; row >= 0; --row) {
        grid->setRowStretch(row + 1, grid->rowStretch(row));
        grid->setRowMinimumHeight(row + 1, grid->rowMinimumHeight(row));
    }
    grid->setRowStretch(0, 0);
    grid->setRowMinimumHeight(0, 0);
    for (const Placed& p : placed)
        grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns, p.item->alignment());
    // The label spans every column, and at least one column even in an empty grid.
    grid->addWidget(label, 0, 0, 1, std::max(1, grid->columnCount()));
}

} // namespace zumbly::OpenPanel
