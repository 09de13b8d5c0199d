/*
 * Builds a page header: a title and a wrapping subtitle stacked in a column that takes all the
 * spare width, with an optional trailing widget pinned top right. Adding them to the layout makes
 * the header their parent, so it owns the labels and `trailing`.
 */
#include "ui/look/PageHeader.h"

#include "ui/look/Look.h"
#include "ui/look/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zumbly {

PageHeader::PageHeader(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent), trailing_(trailing)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = Look::label(title, 28, QFont::ExtraBold, Theme::ink());
    subtitle_ = Look::label(subtitle, 13, QFont::Normal, Theme::muted());
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    if (trailing_)
        row->addWidget(trailing_, 0, Qt::AlignTop);
}

} // namespace zumbly
