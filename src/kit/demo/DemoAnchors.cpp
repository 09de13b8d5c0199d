/*
 * Implements anchor tagging by attaching one named AnchorReporter child to each tagged widget. The
 * reporter watches the widget's show, move, resize and reparent events and writes the widget's
 * frame, converted by Screens::rectFromQt, into the shared DemoAnchors table. demoAnchor() finds
 * an existing reporter by its object name, so re-tagging reuses it.
 */
#include "kit/demo/DemoAnchors.h"

#include "platform/Screens.h"

#include <QEvent>
#include <QWidget>

namespace quorix {

namespace {

const QString ReporterName = QStringLiteral("quorix-demo-anchor");

// Lives as a child of the tagged widget and watches its events.
class AnchorReporter final : public QObject {
public:
    AnchorReporter(QWidget* widget, const QString& id) : QObject(widget), widget_(widget), id_(id)
    {
        setObjectName(ReporterName);
        widget->installEventFilter(this);
    }

    void setId(const QString& id) { id_ = id; }

    void report() const
    {
        // A widget on no screen has no frame worth keeping.
        if (!widget_->isVisible())
            return;
        // Qt global coordinates of the widget's top-left corner and its size; rectFromQt converts
        // them to the table's space.
        const QRectF qt(widget_->mapToGlobal(QPointF(0, 0)), QSizeF(widget_->size()));
        DemoAnchors::shared().frames.insert(id_, zumbly::Screens::shared().rectFromQt(qt));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            report();
            break;
        default:
            break;
        }
        // False, so the widget still handles every event itself.
        return false;
    }

private:
    QWidget* widget_;
    QString id_;
};

} // namespace

DemoAnchors& DemoAnchors::shared()
{
    static DemoAnchors anchors;
    return anchors;
}

QWidget* demoAnchor(QWidget* widget, const QString& id)
{
    // Direct children only, so a reporter on a tagged child widget is not taken for this widget's.
    auto* reporter = static_cast<AnchorReporter*>(widget->findChild<QObject*>(ReporterName, Qt::FindDirectChildrenOnly));
    if (reporter)
        reporter->setId(id);
    else
        reporter = new AnchorReporter(widget, id);
    reporter->report();
    return widget;
}

} // namespace quorix
