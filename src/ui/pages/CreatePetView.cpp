/*
 * Builds the create-pet page's widgets and keeps them in step with a CreatePetState owned by the
 * view. Each user action (a drop, Upload, Paste, a name edit, a pixel size pick, Ctrl+Return) is
 * handed to the state. The state's changed signal calls refresh, which reads every value back and
 * sets the zone's page, the name field, the picker, the thumbnail, the status line and the Create
 * button. The small painted widgets (symbol, dashed panel, hairline, thumbnail, drop zone, picker)
 * keep only what they draw and repaint when it changes. The state is built in the initialiser
 * list, before any widget, so the lambdas and connections that reach it are in place for the
 * view's whole life.
 */
#include "ui/pages/CreatePetView.h"

#include "ui/look/Chip.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyCard.h"
#include "ui/look/ChunkyField.h"
#include "ui/look/Look.h"
#include "ui/look/OpenPanel.h"
#include "ui/look/PageHeader.h"
#include "ui/look/SectionLabel.h"
#include "ui/look/Shape.h"
#include "ui/look/Spinner.h"
#include "ui/look/SpriteView.h"
#include "ui/look/Symbols.h"
#include "ui/look/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace zumbly {

namespace {

// The card's shadow depth: it comes off the outer column's right margin and is added to the card's
// own right and bottom margins.
constexpr int kCardShadow = 4;
constexpr qreal kZoneRadius = 12;
constexpr qreal kPickerRadius = 8;
// The thumbnail's side in logical pixels; its bitmap is made at this side times the device pixel
// ratio.
constexpr qreal kThumbSide = 54;

// ExtraBold with one unit of absolute letter spacing, used for the upper-case NAME and PIXEL SIZE
// labels.
QFont trackedFont(qreal points)
{
    QFont f = Look::font(points, QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return f;
}

// Takes the colour by value, so the caller's colour keeps its alpha; alpha runs from 0 to 1.
QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

QLabel* wrapping(QLabel* label)
{
    label->setWordWrap(true);
    return label;
}

// The symbol alone, at the size of text beside it.
class SymbolLabel final : public QWidget {
public:
    SymbolLabel(const QString& name, qreal textSize) : name_(name), textSize_(textSize)
    {
        // Rounded up so the symbol is not clipped; the widget is a square of that side.
        const int side = int(std::ceil(Symbols::width(textSize)));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Symbols::draw(p, rect(), name_, textSize_, Theme::ink());
    }

private:
    QString name_;
    qreal textSize_;
};

// A filled shape with a dashed ink border behind its layout's content.
class DashedPanel final : public QWidget {
public:
    DashedPanel(qreal radius, qreal fillOpacity, qreal border, qreal dashOn, qreal dashOff)
        : radius_(radius), opacity_(fillOpacity), border_(border), on_(dashOn), off_(dashOff)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The accent is looked up at each paint, at the given fill opacity, with the border dashed
        // dashOn on and dashOff off.
        Shape::paintFill(p, rect(), radius_, withAlpha(Accent::of(this), opacity_));
        Shape::paintBorder(p, rect(), radius_, Theme::ink(), border_, {on_, off_});
    }

private:
    qreal radius_, opacity_, border_, on_, off_;
};

// A 1.5-point hairline across the card.
class HairlineRule final : public QWidget {
public:
    // Two pixels high so the 1.5-point line painted at the top fits whole.
    HairlineRule() { setFixedHeight(2); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRectF(0, 0, width(), 1.5), Theme::hairline());
    }
};

} // namespace

// The photo as a small square, cut to fill it, rounded and outlined.
class PhotoThumb final : public QWidget {
public:
    PhotoThumb() { setFixedSize(int(kThumbSide), int(kThumbSide)); }

    void setPhoto(const QImage& photo)
    {
        // The same image, by cache key, keeps the thumbnail already made, so refresh may call this
        // on every change at no cost.
        if (photo.cacheKey() == key_)
            return;
        key_ = photo.cacheKey();
        thumb_ = QPixmap();
        if (!photo.isNull()) {
            // Made once per photo, and cheaply: a quick cut down to a few
            // times the size, then a smooth one (a smooth scale of the whole
            // photo costs the main thread several milliseconds).
            const qreal dpr = devicePixelRatioF();
            const QSize side = QSize(int(kThumbSide * dpr), int(kThumbSide * dpr));
            // For example, at a ratio of 2 the side is 108; a 4000 by 3000 photo is cut fast to
            // 576 by 432, then smoothed to 144 by 108, and the centre rect starts at x 18, y 0.
            const QImage filled = photo.scaled(side * 4, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation)
                                      .scaled(side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRect centre((filled.width() - side.width()) / 2, (filled.height() - side.height()) / 2, side.width(),
                               side.height());
            thumb_ = QPixmap::fromImage(filled.copy(centre));
            // So the pixmap, drawn at 0,0, covers 54 logical pixels rather than 108.
            thumb_.setDevicePixelRatio(dpr);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.save();
        // The clip rounds the square pixmap's corners; save and restore keep the border from being
        // cut by it.
        p.setClipPath(Shape::continuous(rect(), kPickerRadius));
        p.drawPixmap(0, 0, thumb_);
        p.restore();
        Shape::paintBorder(p, rect(), kPickerRadius, Theme::ink(), 2);
    }

private:
    QPixmap thumb_;
    qint64 key_ = 0;
};

// ---- DropZone

DropZone::DropZone(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSide, kSide);
    setAcceptDrops(true);
}

void DropZone::setTargeted(bool targeted)
{
    // Repeated calls with the same value cause no repaint.
    if (targeted_ == targeted)
        return;
    targeted_ = targeted;
    update();
}

void DropZone::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The fill is stronger (0.35 against 0.16) while an acceptable drag is over the zone.
    Shape::paintFill(p, rect(), kZoneRadius, withAlpha(Accent::of(this), targeted_ ? 0.35 : 0.16));
    Shape::paintBorder(p, rect(), kZoneRadius, Theme::ink(), 2, {6, 4});
}

void DropZone::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags canLoad refuses are ignored, so they are never highlighted and no drop follows.
    if (!CreatePetState::canLoad(event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
    setTargeted(true);
}

void DropZone::dragLeaveEvent(QDragLeaveEvent* event)
{
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void DropZone::dropEvent(QDropEvent* event)
{
    setTargeted(false);
    // The drop is accepted even with no onDrop set; then nothing is taken.
    event->acceptProposedAction();
    if (onDrop)
        onDrop(event->mimeData());
}

// ---- DetailPicker

namespace {
// Segment padding and the width of the ink rule between segments.
constexpr int kSegmentPadX = 14;
constexpr int kSegmentPadY = 7;
constexpr int kRule = 2;

QFont segmentFont() { return Look::font(12, QFont::Bold); }
} // namespace

DetailPicker::DetailPicker(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void DetailPicker::setCurrent(PixelDetail detail)
{
    if (current_ == detail)
        return;
    current_ = detail;
    update();
}

QRect DetailPicker::segmentRect(PixelDetail detail) const
{
    // Walks the sizes in allCases order, adding each earlier segment's width plus a rule. Labels
    // 40 and 50 wide give segments at x 0, width 68 and at x 70, width 78; the height is the font
    // height plus 14. A size not found gives an empty rect.
    const QFontMetrics fm(segmentFont());
    const int h = fm.height() + 2 * kSegmentPadY;
    int x = 0;
    for (const PixelDetail d : PixelDetail::allCases()) {
        const int w = fm.horizontalAdvance(d.label()) + 2 * kSegmentPadX;
        if (d == detail)
            return QRect(x, 0, w, h);
        x += w + kRule;
    }
    return {};
}

QSize DetailPicker::sizeHint() const
{
    // The detailed segment is taken as the rightmost one: the width ends at its right edge.
    const QRect last = segmentRect(PixelDetail::detailed);
    return {last.right() + 1, last.height()};
}

void DetailPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Painting stays inside the size hint, not rect(), so any extra room the widget is given stays
    // unpainted.
    const QRectF whole(QPointF(0, 0), QSizeF(sizeHint()));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(Shape::continuous(whole, kPickerRadius));
    p.setFont(segmentFont());
    for (const PixelDetail d : PixelDetail::allCases()) {
        const QRect r = segmentRect(d);
        p.fillRect(r, d == current_ ? Accent::of(this) : QColor(Qt::white));
        p.setPen(Theme::ink());
        p.drawText(r, Qt::AlignCenter, d.label());
        // The rule fills the kRule gap segmentRect leaves after each segment but the detailed one.
        if (d != PixelDetail::detailed)
            p.fillRect(QRect(r.right() + 1, 0, kRule, r.height()), Theme::ink());
    }
    // Restored before the border so the clip path does not cut it.
    p.restore();
    Shape::paintBorder(p, whole, kPickerRadius, Theme::ink(), 2);
    // The ring marks the size the arrow keys move from.
    if (hasFocus())
        Look::paintFocusRing(p, segmentRect(current_), kPickerRadius);
}

// Does not change current_: the picker shows a new size only when setCurrent is called, which the
// view's refresh does after the state changes.
void DetailPicker::pick(PixelDetail detail)
{
    if (onPick)
        onPick(detail);
}

void DetailPicker::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release; a click outside every segment picks nothing.
    if (event->button() != Qt::LeftButton)
        return;
    for (const PixelDetail d : PixelDetail::allCases()) {
        if (segmentRect(d).contains(event->position().toPoint()))
            return pick(d);
    }
}

void DetailPicker::keyPressEvent(QKeyEvent* event)
{
    constexpr auto all = PixelDetail::allCases();
    // The index of the current size; the clamps below make Left on the first size and Right on the
    // last pick the same size again.
    const auto at = std::find(all.begin(), all.end(), current_) - all.begin();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        return pick(all[std::max<std::ptrdiff_t>(at - 1, 0)]);
    case Qt::Key_Right:
    case Qt::Key_Down:
        return pick(all[std::min<std::ptrdiff_t>(at + 1, all.size() - 1)]);
    default:
        // Other keys, Tab among them, keep QWidget's handling.
        QWidget::keyPressEvent(event);
    }
}

// ---- CreatePetView

CreatePetView::CreatePetView(AppModel& model, QWidget* parent)
    : CreatePetView(model, CreatePetState::Work::standard(), parent)
{
}

CreatePetView::CreatePetView(AppModel& model, CreatePetState::Work work, QWidget* parent)
    : QWidget(parent), state_(model, std::move(work))
{
    // The card's shadow takes 4 of the right margin (it is part of the panel).
    auto* column = new QVBoxLayout(this);
    // The right margin is 26, as the card's 4 of shadow sits in it.
    column->setContentsMargins(30, 38, 30 - kCardShadow, 30);
    column->setSpacing(16);
    column->addWidget(new PageHeader(QStringLiteral("Create Pet"),
                                     QStringLiteral("Turn a photo into a pixel pet. It takes a few seconds, right on your computer.")));
    column->addWidget(new SectionLabel(QStringLiteral("New pet")));

    // Painted behind its content, not as an effect: the spinner inside
    // would make the effect render the whole card at every turn.
    auto* card = new ChunkyPanel(Theme::card(), 14, kCardShadow);
    auto* cardColumn = new QVBoxLayout(card);
    // The shadow's 4 is added on the right and bottom, where the card's shadow falls.
    cardColumn->setContentsMargins(18, 18, 18 + kCardShadow, 18 + kCardShadow);
    cardColumn->setSpacing(16);

    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    zone_ = new DropZone;
    // Drops go to load, like the paste command: the first file, else image data.
    zone_->onDrop = [this](const QMimeData* data) { state_.load(data); };
    // The order matters: refresh shows the spinner by index 0, the others by widget.
    zoneContent_ = new QStackedLayout(zone_);
    spinner_ = new Spinner(32);
    auto* spinnerBox = new QWidget;
    auto* spinnerCentre = new QVBoxLayout(spinnerBox);
    spinnerCentre->addWidget(spinner_, 0, Qt::AlignCenter);
    zoneContent_->addWidget(spinnerBox);
    zoneContent_->addWidget(preview_ = makePreview());
    zoneContent_->addWidget(invitation_ = makeInvitation());
    row->addWidget(zone_, 0, Qt::AlignTop);
    row->addWidget(makeRightColumn(), 1, Qt::AlignTop);
    cardColumn->addLayout(row);
    cardColumn->addWidget(makePrivacyNote());
    cardColumn->addWidget(new HairlineRule);
    cardColumn->addWidget(makeActionRow());
    column->addWidget(card);
    column->addStretch(1);

    // Ctrl+V is the main menu's Paste, which the window hands to pastePhoto.
    auto* createKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    createKey->setContext(Qt::WindowShortcut);
    connect(createKey, &QShortcut::activated, this, [this] {
        // The button's enabled state is ready() as of the last refresh, so the shortcut keeps the
        // button's rule.
        if (create_->isEnabled())
            state_.create();
    });

    connect(&state_, &CreatePetState::changed, this, &CreatePetView::refresh);
    // Called once now so the widgets match the state before any change.
    refresh();
}

QWidget* CreatePetView::makeInvitation()
{
    auto* box = new QWidget;
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(10);
    stack->addStretch(1);
    stack->addWidget(Look::label(QStringLiteral("Add a photo"), 17, QFont::ExtraBold, Theme::ink()), 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    upload_ = new ChunkyButton(QStringLiteral("Upload"), QStringLiteral("square.and.arrow.up"), {Qt::white, true});
    paste_ = new ChunkyButton(QStringLiteral("Paste"), QStringLiteral("doc.on.clipboard"), {Qt::white, true});
    connect(upload_, &QAbstractButton::clicked, this, &CreatePetView::pickPhoto);
    // Paste goes to the state's pasteFromClipboard, which sets an error when the clipboard holds
    // no image.
    connect(paste_, &QAbstractButton::clicked, this, &CreatePetView::pasteFromClipboard);
    buttons->addWidget(upload_);
    buttons->addWidget(paste_);
    buttons->addStretch(1);
    stack->addLayout(buttons);

    stack->addWidget(Look::label(QStringLiteral("or drop it here, or paste with Ctrl+V"), 11, QFont::Normal, Theme::muted()), 0,
                     Qt::AlignHCenter);

    auto* chips = new QVBoxLayout;
    chips->setContentsMargins(0, 4, 0, 0);
    chips->setSpacing(5);
    chips->addWidget(new Chip(QStringLiteral("One pet or person")), 0, Qt::AlignHCenter);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(5);
    pair->addStretch(1);
    pair->addWidget(new Chip(QStringLiteral("Full body")));
    pair->addWidget(new Chip(QStringLiteral("Good light")));
    pair->addStretch(1);
    chips->addLayout(pair);
    stack->addLayout(chips);
    stack->addStretch(1);
    return box;
}

QWidget* CreatePetView::makePreview()
{
    auto* box = new QWidget;
    auto* stack = new QVBoxLayout(box);
    stack->setSpacing(10);
    stack->addStretch(1);
    sprite_ = new SpriteView;
    sprite_->setFixedSize(150, 150);
    stack->addWidget(sprite_, 0, Qt::AlignHCenter);
    changePhoto_ = new ChunkyButton(QStringLiteral("Change photo"), {}, {Qt::white, true});
    // Opens the same dialog as Upload.
    connect(changePhoto_, &QAbstractButton::clicked, this, &CreatePetView::pickPhoto);
    stack->addWidget(changePhoto_, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    return box;
}

QWidget* CreatePetView::makeRightColumn()
{
    auto* box = new QWidget;
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto* nameLabel = Look::label(QStringLiteral("NAME"), 11, QFont::ExtraBold, Look::palette().color(QPalette::WindowText));
    nameLabel->setFont(trackedFont(11));
    stack->addWidget(nameLabel);
    nameField_ = new ChunkyField(QStringLiteral("Biscuit"));
    // Each edit sets the state's name; refresh writes the name back only when it differs, so
    // matching text and the cursor are left alone.
    connect(nameField_, &ChunkyField::textChanged, &state_, &CreatePetState::setName);
    // Lets eventFilter hand Ctrl+V to the menu when the clipboard holds a photo.
    nameField_->lineEdit()->installEventFilter(this);
    stack->addWidget(nameField_);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->setContentsMargins(0, 10, 0, 0);
    sizeRow->setSpacing(4);
    auto* sizeLabel = Look::label(QStringLiteral("PIXEL SIZE"), 11, QFont::ExtraBold, Look::palette().color(QPalette::WindowText));
    sizeLabel->setFont(trackedFont(11));
    sizeRow->addWidget(sizeLabel);
    hint_ = Look::label({}, 11, QFont::Normal, Theme::muted());
    sizeRow->addWidget(hint_);
    sizeRow->addStretch(1);
    stack->addLayout(sizeRow);

    picker_ = new DetailPicker;
    // The picker only reports; its highlighted size follows the state through refresh.
    picker_->onPick = [this](PixelDetail d) { state_.setDetail(d); };
    stack->addWidget(picker_);

    photoCheck_ = new QWidget;
    auto* check = new QHBoxLayout(photoCheck_);
    check->setContentsMargins(0, 12, 0, 0);
    check->setSpacing(10);
    thumbnail_ = new PhotoThumb;
    check->addWidget(thumbnail_);
    check->addWidget(wrapping(Look::label(
                         QStringLiteral("Not quite right? Try a photo with one subject, in good light, against a plain background."), 11,
                         QFont::Normal, Theme::muted())),
                     1);
    stack->addWidget(photoCheck_);
    return box;
}

QWidget* CreatePetView::makePrivacyNote()
{
    // Radius 9, accent fill at 0.15, a 1.5 border dashed 4 on and 3 off.
    auto* note = new DashedPanel(9, 0.15, 1.5, 4, 3);
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    row->addWidget(new SymbolLabel(QStringLiteral("lock.fill"), 12));
    row->addWidget(Look::label(QStringLiteral("Your photo never leaves your computer."), 12, QFont::ExtraBold, Theme::ink()));
    row->addWidget(wrapping(Look::label(QStringLiteral("Zumbly makes the pet on-device and doesn't keep the photo."), 12,
                                        QFont::Normal, Theme::ink())),
                   1);
    return note;
}

QWidget* CreatePetView::makeActionRow()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    status_ = wrapping(Look::label({}, 12, QFont::Normal, Theme::muted()));
    row->addWidget(status_, 1);
    row->addWidget(Look::label(QString::fromUtf8("Ctrl+\u21A9"), 12, QFont::Normal, Theme::muted()));
    create_ = new ChunkyButton(QStringLiteral("Create pet"), {}, {Fill::accent(), false});
    // Goes straight to the state; the button is enabled only while ready() holds.
    connect(create_, &QAbstractButton::clicked, &state_, &CreatePetState::create);
    row->addWidget(create_);
    return box;
}

bool CreatePetView::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+V in the name field pastes text, but a photo on the clipboard is
    // never a name: then the key goes on to the menu's Paste, and so to
    // pastePhoto.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)
        && CreatePetState::canLoad(QGuiApplication::clipboard()->mimeData())) {
        // Ignoring the override and returning true keeps the line edit from claiming Ctrl+V, so it
        // fires as the shortcut; with no loadable clipboard data the field pastes text as usual.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

CreatePetView::ZoneContent CreatePetView::zoneContent() const
{
    // Any page that is neither the preview nor the invitation counts as the spinner.
    const QWidget* shown = zoneContent_->currentWidget();
    if (shown == preview_)
        return ZoneContent::preview;
    if (shown == invitation_)
        return ZoneContent::invitation;
    return ZoneContent::spinner;
}

void CreatePetView::refresh()
{
    // Work comes first: while a photo is read or a sprite made, the spinner shows even if an older
    // sprite exists.
    if (state_.working())
        zoneContent_->setCurrentIndex(0);
    else if (!state_.spriteImage().isNull())
        zoneContent_->setCurrentWidget(preview_);
    else
        zoneContent_->setCurrentWidget(invitation_);
    // A null sprite image gives the sprite view a null pixmap.
    sprite_->setImage(QPixmap::fromImage(state_.spriteImage()));

    if (nameField_->text() != state_.name())
        nameField_->setText(state_.name());
    hint_->setText(QStringLiteral("\u00B7 ") + state_.detail().hint());
    picker_->setCurrent(state_.detail());
    // The photo in hand is not the one coming in: no thumbnail until it is.
    photoCheck_->setVisible(!state_.photo().isNull() && !state_.reading());
    // Set even while hidden; an unchanged photo makes no new thumbnail.
    thumbnail_->setPhoto(state_.photo());

    status_->setText(state_.status());
    QPalette pal = status_->palette();
    // The status turns to the danger colour while an error is set.
    pal.setColor(QPalette::WindowText, state_.error() ? Theme::danger() : Theme::muted());
    status_->setPalette(pal);
    create_->setEnabled(state_.ready());
}

void CreatePetView::pickPhoto()
{
    // A second click raises the open dialog instead of making another; the QPointer becomes null
    // once WA_DeleteOnClose deletes it.
    if (dialog_)
        return dialog_->raise();
    dialog_ = new QFileDialog(this);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    OpenPanel::setMessage(*dialog_, QStringLiteral("Pick a clear photo of your pet (or you!)"));
    // Window-modal and shown with open(), so nothing blocks; the choice arrives through
    // fileSelected.
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setFileMode(QFileDialog::ExistingFile);
    dialog_->setLabelText(QFileDialog::Accept, QStringLiteral("Use Photo"));
    // Both letter cases are listed so upper-case extensions also match.
    dialog_->setNameFilter(QStringLiteral("Images (*.jpg *.jpeg *.png *.heic *.heif *.webp *.tif *.tiff *.bmp *.gif "
                                          "*.JPG *.JPEG *.PNG *.HEIC *.HEIF *.WEBP *.TIF *.TIFF *.BMP *.GIF)"));
    OpenPanel::startIn(*dialog_, QStandardPaths::PicturesLocation);
    connect(dialog_, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // An empty path takes nothing.
        if (!path.isEmpty())
            state_.takePhotoFile(path);
    });
    dialog_->open();
}

bool CreatePetView::pastePhoto()
{
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // Returns false without touching the state, unlike the Paste button, which sets an error.
    if (!CreatePetState::canLoad(clipboard))
        return false;
    state_.load(clipboard);
    return true;
}

// The state decides what the clipboard holds and what to take from it.
void CreatePetView::pasteFromClipboard() { state_.pasteFromClipboard(QGuiApplication::clipboard()->mimeData()); }

} // namespace zumbly
