#include "ui/RootView.h"

#include "app/AppModel.h"
#include "platform/KeyValueStore.h"
#include "store/Settings.h"
#include "ui/pages/CreatePetView.h"
#include "ui/look/Look.h"
#include "ui/pages/MyPetsView.h"
#include "ui/pages/SettingsView.h"
#include "ui/Sidebar.h"
#include "ui/look/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace zumbly {

namespace {

constexpr int kRuleWidth = 2;

class Rule final : public QWidget {
public:
    Rule() { setFixedWidth(kRuleWidth); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::ink()); }
};

QWidget* makePage(Route route, AppModel& model)
{
    switch (route) {
    case Route::myPets:
        return new MyPetsView(model);
    case Route::create:
        return new CreatePetView(model);
    case Route::settings:
        return new SettingsView(model);
    }
    return nullptr;
}

} // namespace

RootView::RootView(AppModel& model, KeyValueStore& store, QWidget* parent)
    : QWidget(parent), model_(model), store_(store)
{
    setPalette(Look::palette());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new Sidebar(model_);
    row->addWidget(sidebar_);
    row->addWidget(new Rule);

    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own, which would show no mark: Tab goes through the
    // page's controls, and the keys they leave (Page Down) still scroll it.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Look::thinScrollBar(scroll_->verticalScrollBar(), 10);
    Look::thinScrollBar(scroll_->horizontalScrollBar(), 10);
    QPalette pal = scroll_->palette();
    pal.setColor(QPalette::Window, Theme::bg());
    scroll_->setPalette(pal);
    scroll_->viewport()->setPalette(pal);
    scroll_->viewport()->setAutoFillBackground(true);
    scroll_->setAutoFillBackground(true);
    row->addWidget(scroll_, 1);

    connect(&model_, &AppModel::routeChanged, this, &RootView::showPage);
    connect(&store_, &KeyValueStore::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Settings::Key::accent))
            readAccent();
    });
    readAccent();
    showPage();
}

QWidget* RootView::page() const { return scroll_->widget(); }

QColor RootView::accent() const { return Accent::of(this); }

void RootView::readAccent() { Accent::set(this, Accent::fromValue(Settings(store_).accent())); }

bool RootView::focusNextPrevChild(bool next)
{
    // The scroll area brings a control into sight when Tab moves within the
    // page; Tab from the sidebar into the page (either end of it) comes here.
    const bool moved = QWidget::focusNextPrevChild(next);
    QWidget* focus = QApplication::focusWidget();
    if (moved && focus && page() && page()->isAncestorOf(focus))
        scroll_->ensureWidgetVisible(focus);
    return moved;
}

void RootView::showPage()
{
    if (page() && pageRoute_ == model_.route())
        return;
    pageRoute_ = model_.route();
    // A new page each time: its own state (a typed search, say) starts over.
    QWidget* page = makePage(pageRoute_, model_);
    page->setAutoFillBackground(false);
    // The old page may be what asked for the switch (a button's click is
    // still running): it goes once control returns to the event loop.
    if (QWidget* old = scroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    scroll_->setWidget(page);
    scroll_->verticalScrollBar()->setValue(0);
}

} // namespace zumbly
