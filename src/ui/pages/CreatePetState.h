#pragma once
// What the create-pet page knows and does, apart from drawing it: a photo
// coming in (a picked file, the clipboard, a drop), the name it may suggest,
// the sprite made from it in the background, the status line, and creating
// the pet. Lives and is used on the main thread; reading a photo and making
// the sprite run on the thread pool, and their outcomes come back queued,
// each with its ticket: only the latest request's outcome is applied.
#include "sprites/PixelDetail.h"
#include "sprites/PixelImage.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;

namespace zumbly {

class AppModel;

class CreatePetState final : public QObject {
    Q_OBJECT
public:
    // The work done off the main thread; tests replace it.
    struct Work {
        // Runs a task away from the main thread.
        std::function<void(std::function<void()>)> run;
        // The sprite of a photo; throws PhotoPetError. Called from `run`'s tasks.
        std::function<PixelImage(const QImage& photo, int maxSide)> make;

        // The thread pool and the built-in converter.
        static Work standard();
    };

    explicit CreatePetState(AppModel& model, Work work = Work::standard(), QObject* parent = nullptr);
    ~CreatePetState() override;

    // The suggestion turned into a name, or nothing when it does not qualify:
    // at most 16 characters, an ASCII letter followed by ASCII letters and
    // spaces; each run of letters capitalised.
    static std::optional<QString> nameFromSuggestion(const QString& suggestion);
    // The name of a photo file: its file name without the last extension.
    static QString suggestionFromPath(const QString& path);

    const QImage& photo() const { return photo_; }
    const std::optional<PixelImage>& sprite() const { return sprite_; }
    // The sprite's bitmap, one pixel per sprite pixel; null with no sprite.
    const QImage& spriteImage() const { return spriteImage_; }
    const QString& name() const { return name_; }
    void setName(const QString& name);
    PixelDetail detail() const { return detail_; }
    // A different detail makes the sprite again.
    void setDetail(PixelDetail detail);
    // A photo is being read or a sprite made.
    bool working() const { return converting_ || reading_; }
    // A photo is being read: the one in hand may be replaced.
    bool reading() const { return reading_; }
    const std::optional<QString>& error() const { return error_; }
    int job() const { return job_; }

    // "Create pet" may be used: a sprite, a name that is not blank, no work running.
    bool ready() const;
    // The status line's text.
    QString status() const;

    // Reads the photo at `path` and takes it; an unreadable file sets the error.
    void takePhotoFile(const QString& path);
    // The Paste button: an image file on the clipboard, else image data, else
    // an error saying there is no image.
    void pasteFromClipboard(const QMimeData* clipboard);
    // The paste command and drops: the first file, else image data; anything
    // else is ignored.
    void load(const QMimeData* data);
    // Whether a drag carrying `data` may be dropped here.
    static bool canLoad(const QMimeData* data);

    void setPhoto(const QImage& image, const std::optional<QString>& suggestedName);
    // Makes the sprite of the photo at the current detail in the background.
    void rebuild();
    // Stores the pet, puts it out, clears the page and shows the pet list.
    void create();

signals:
    // Any of the values above changed.
    void changed();

private:
    // Reads a photo in the background. A null image from `read` means no
    // image: `noImage` is then shown, if given; a PhotoPetError's text is
    // shown always.
    void intake(std::function<QImage()> read, std::optional<QString> suggestedName, std::optional<QString> noImage);
    void takeImageData(const QMimeData* data, std::optional<QString> noImage);
    void applyPhoto(int ticket, const QImage& image, const std::optional<QString>& suggestedName,
                    const std::optional<QString>& failure);
    void applySprite(int ticket, const std::optional<PixelImage>& sprite, const QString& failure);

    AppModel& model_;
    Work work_;

    QImage photo_;
    std::optional<PixelImage> sprite_;
    QImage spriteImage_;
    QString name_;
    PixelDetail detail_ = PixelDetail::classic;
    bool converting_ = false;
    std::optional<QString> error_;
    int job_ = 0;

    // Photos being read: their own ticket, like job_ for conversions.
    bool reading_ = false;
    int reads_ = 0;
};

} // namespace zumbly
