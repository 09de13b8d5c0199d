#pragma once
// The create-pet page (route create): a drop zone that invites a photo,
// turns while the sprite is made and then shows it; the name, the pixel
// size and a look at the photo beside it; the privacy note; the status line
// and "Create pet". What the page knows and does is CreatePetState; this
// draws it and hands it the user's actions.
#include "sprites/PixelDetail.h"
#include "ui/pages/CreatePetState.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace zumbly {

class AppModel;
class ChunkyButton;
class ChunkyField;
class Spinner;
class SpriteView;
class PhotoThumb;

// The dashed square that takes drops and holds the spinner, the preview or
// the invitation.
class DropZone final : public QWidget {
    Q_OBJECT
public:
    explicit DropZone(QWidget* parent = nullptr);

    static constexpr int kSide = 240;

    // A drag that can be dropped is over the zone.
    bool dropTargeted() const { return targeted_; }
    // Called with each drop's data while the event lasts.
    std::function<void(const QMimeData*)> onDrop;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setTargeted(bool targeted);
    bool targeted_ = false;
};

// The three pixel sizes side by side; the current one on the accent. In the
// Tab chain (the focus ring on the current size); the arrow keys pick the
// size before or after.
class DetailPicker final : public QWidget {
    Q_OBJECT
public:
    explicit DetailPicker(QWidget* parent = nullptr);

    PixelDetail current() const { return current_; }
    void setCurrent(PixelDetail detail);
    // Where each size's segment is, in picker coordinates.
    QRect segmentRect(PixelDetail detail) const;
    std::function<void(PixelDetail)> onPick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(PixelDetail detail);

    PixelDetail current_ = PixelDetail::classic;
};

class CreatePetView final : public QWidget {
    Q_OBJECT
public:
    explicit CreatePetView(AppModel& model, QWidget* parent = nullptr);
    // With its background work replaced (tests).
    CreatePetView(AppModel& model, CreatePetState::Work work, QWidget* parent = nullptr);

    CreatePetState& state() { return state_; }

    // Lets the user choose a photo file (the "Upload" and "Change photo" buttons).
    void pickPhoto();
    // The "Paste" button: the clipboard's image file or image.
    void pasteFromClipboard();
    // The paste command (Ctrl+V, Edit > Paste): takes the clipboard's photo
    // (a file or image data); false, taking nothing, when it holds none.
    bool pastePhoto();

    enum class ZoneContent { spinner, preview, invitation };
    ZoneContent zoneContent() const;
    DropZone* dropZone() const { return zone_; }
    DetailPicker* picker() const { return picker_; }
    ChunkyField* nameField() const { return nameField_; }
    ChunkyButton* uploadButton() const { return upload_; }
    ChunkyButton* pasteButton() const { return paste_; }
    ChunkyButton* changePhotoButton() const { return changePhoto_; }
    ChunkyButton* createButton() const { return create_; }
    QLabel* statusLabel() const { return status_; }
    QWidget* photoCheck() const { return photoCheck_; }
    // The open panel while it is up.
    QFileDialog* fileDialog() const { return dialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeInvitation();
    QWidget* makePreview();
    QWidget* makeRightColumn();
    QWidget* makePrivacyNote();
    QWidget* makeActionRow();
    void refresh();

    CreatePetState state_;
    DropZone* zone_;
    QStackedLayout* zoneContent_;
    Spinner* spinner_;
    QWidget* preview_;
    QWidget* invitation_;
    SpriteView* sprite_;
    ChunkyButton* upload_;
    ChunkyButton* paste_;
    ChunkyButton* changePhoto_;
    ChunkyField* nameField_;
    QLabel* hint_;
    DetailPicker* picker_;
    QWidget* photoCheck_;
    PhotoThumb* thumbnail_;
    QLabel* status_;
    ChunkyButton* create_;
    QPointer<QFileDialog> dialog_;
};

} // namespace zumbly
