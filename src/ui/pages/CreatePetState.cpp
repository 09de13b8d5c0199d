/*
 * Runs the create-a-pet page. It takes a photo from a file, the clipboard or a drop and reads it
 * on a worker, then converts it into a pixel sprite on a worker; create adds the pet to the model.
 * Reads and conversions each take a ticket from their own counter (reads_, job_). Results return
 * to the main thread through a queued call and are dropped unless their ticket is still the
 * latest, or if the QPointer shows the state is gone. Each change to what the page shows emits
 * changed().
 */
#include "ui/pages/CreatePetState.h"

#include "app/AppDelegate.h"
#include "app/AppModel.h"
#include "platform/ImageFile.h"
#include "sprites/PhotoPetMaker.h"
#include "store/PetName.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUrl>

#include <exception>

namespace zumbly {

namespace {

// A longer suggestion is rejected outright, not shortened.
constexpr int kMaxSuggestedName = 16;
const QString kNoClipboardImage = QStringLiteral("There's no image on the clipboard.");
// Unexpected failures (not the converter's own errors) while reading a
// photo or making its sprite; letting them escape would end the program.
const QString kUnreadable = QString::fromUtf8(PhotoPetError(PhotoPetError::Kind::unreadable).what());
const QString kConversionFailed = QString::fromUtf8(PhotoPetError(PhotoPetError::Kind::empty).what());

// Image data formats read from the clipboard or a drop, best first. Their
// bytes are decoded away from the main thread.
const char* const kImageFormats[] = {"image/png", "image/jpeg", "image/webp", "image/heic",
                                     "image/heif", "image/tiff", "image/bmp", "image/gif"};

// Runs `f` on the main thread once control returns to the event loop.
template <class F>
void onMainThread(F f)
{
    // Queued on the application object, so the functor runs in that object's thread's event loop
    // even when called from a pool thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

std::optional<QString> firstFile(const QMimeData* data)
{
    const QList<QUrl> urls = data->urls();
    // Only the first URL counts, and only when it is a local file; a web link yields nothing.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return std::nullopt;
    return urls.first().toLocalFile();
}

// A file whose type (by name, then content) is an image.
bool isImageFile(const QString& path)
{
    return QMimeDatabase().mimeTypeForFile(path).name().startsWith(QLatin1String("image/"));
}

std::optional<QByteArray> imageFormat(const QMimeData* data)
{
    const QStringList formats = data->formats();
    // Scans in kImageFormats order, so PNG wins when a source offers both PNG and JPEG.
    for (const char* format : kImageFormats)
        if (formats.contains(QLatin1String(format)))
            return QByteArray(format);
    return std::nullopt;
}

// hasImage covers an image offered only as decoded data, without any of the listed formats.
bool hasImageData(const QMimeData* data) { return imageFormat(data) || data->hasImage(); }

} // namespace

CreatePetState::Work CreatePetState::Work::standard()
{
    // The standard work runs each task on the global thread pool and makes sprites with
    // PhotoPetMaker.
    return {
        [](std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); },
        [](const QImage& photo, int maxSide) { return PhotoPetMaker::make(photo, maxSide); },
    };
}

CreatePetState::CreatePetState(AppModel& model, Work work, QObject* parent)
    : QObject(parent), model_(model), work_(std::move(work))
{
}

CreatePetState::~CreatePetState() = default;

std::optional<QString> CreatePetState::nameFromSuggestion(const QString& suggestion)
{
    // Letters and spaces only, starting with a letter: "my dog" passes, while "IMG_0042" is
    // rejected for its underscore and digits.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z ]*$"));
    if (suggestion.size() > kMaxSuggestedName || !pattern.match(suggestion).hasMatch())
        return std::nullopt;
    QString name = suggestion;
    bool wordStart = true;
    // A letter at the start or after a space is upper-cased and every other letter lower-cased:
    // "rEX  jr" gives "Rex  Jr". Runs of spaces are kept.
    for (QChar& c : name) {
        const bool letter = c != u' ';
        if (letter)
            c = wordStart ? c.toUpper() : c.toLower();
        wordStart = !letter;
    }
    return name;
}

// completeBaseName drops only the last suffix: "dog.photo.jpg" gives "dog.photo", which
// nameFromSuggestion then rejects because of the dot.
QString CreatePetState::suggestionFromPath(const QString& path) { return QFileInfo(path).completeBaseName(); }

void CreatePetState::setName(const QString& name)
{
    if (name == name_)
        return;
    name_ = name;
    emit changed();
}

void CreatePetState::setDetail(PixelDetail detail)
{
    if (detail == detail_)
        return;
    detail_ = detail;
    emit changed();
    // A new detail level redoes the conversion from the kept photo; rebuild does nothing before a
    // photo is set.
    rebuild();
}

// False while working(), and for a name made only of spaces.
bool CreatePetState::ready() const { return sprite_ && !PetName::trimmed(name_).isEmpty() && !working(); }

QString CreatePetState::status() const
{
    // The order matters: an error outranks the busy message, which outranks the prompts.
    if (error_)
        return *error_;
    if (working())
        return QString::fromUtf8("Making your pet\u2026");
    if (!sprite_)
        return QStringLiteral("Add a photo and a name to get started.");
    if (!PetName::trimmed(name_).isEmpty())
        return QStringLiteral("Looking good! Create it to put it on your desktop.");
    return QStringLiteral("Now give your pet a name.");
}

void CreatePetState::takePhotoFile(const QString& path)
{
    intake([path] { return PhotoPetMaker::loadPhoto(path); }, suggestionFromPath(path), std::nullopt);
}

void CreatePetState::pasteFromClipboard(const QMimeData* clipboard)
{
    // A local image file on the clipboard wins over image data, so a copied file still suggests a
    // name.
    if (clipboard) {
        for (const QUrl& url : clipboard->urls()) {
            if (url.isLocalFile() && isImageFile(url.toLocalFile())) {
                takePhotoFile(url.toLocalFile());
                return;
            }
        }
        if (hasImageData(clipboard)) {
            takeImageData(clipboard, kNoClipboardImage);
            return;
        }
    }
    // Reached with no clipboard or nothing usable on it; the message shows without starting a
    // read.
    error_ = kNoClipboardImage;
    emit changed();
}

void CreatePetState::load(const QMimeData* data)
{
    if (!data)
        return;
    // The first local file is taken without checking its type, unlike a paste; reading it decides
    // whether it works.
    if (const std::optional<QString> file = firstFile(data))
        takePhotoFile(*file);
    else if (hasImageData(data))
        takeImageData(data, std::nullopt);
}

// Mirrors load's two cases, so the page can refuse a drag that load would ignore.
bool CreatePetState::canLoad(const QMimeData* data) { return data && (firstFile(data) || hasImageData(data)); }

void CreatePetState::takeImageData(const QMimeData* data, std::optional<QString> noImage)
{
    // Image data names nothing, so it never suggests a name.
    if (const std::optional<QByteArray> format = imageFormat(data)) {
        // Only the raw bytes are copied here; decoding waits for the worker.
        const QByteArray bytes = data->data(QString::fromLatin1(*format));
        intake([bytes] { return ImageFile::readPhotoData(bytes, PhotoPetMaker::kPhotoMaxSide); }, std::nullopt, noImage);
    } else {
        // Already decoded (an image put on the clipboard by this process).
        const QImage image = qvariant_cast<QImage>(data->imageData());
        // A null clipboard image reads as no image, so the noImage message applies.
        intake([image] { return image.isNull() ? QImage() : ImageFile::fitPhoto(image, PhotoPetMaker::kPhotoMaxSide); },
               std::nullopt, noImage);
    }
}

void CreatePetState::intake(std::function<QImage()> read, std::optional<QString> suggestedName, std::optional<QString> noImage)
{
    // Each intake takes a new ticket, so of two quick pastes only the second's result is applied.
    const int ticket = ++reads_;
    reading_ = true;
    // As a conversion does: the earlier photo's message goes as the next starts.
    error_.reset();
    emit changed();
    work_.run([self = QPointer(this), ticket, read = std::move(read), suggestedName, noImage] {
        QImage image;
        // Starts as the no-image message, or none. A thrown error replaces it, and any non-null
        // image clears it, whatever came before.
        std::optional<QString> failure = noImage;
        try {
            image = read();
        } catch (const PhotoPetError& e) {
            failure = QString::fromUtf8(e.what());
        } catch (const std::exception&) {
            failure = kUnreadable;
        }
        if (!image.isNull())
            failure.reset();
        // The results are copied into the queued call. self is checked there, on the main thread,
        // so a state deleted in the meantime receives nothing.
        onMainThread([self, ticket, image, suggestedName, failure] {
            if (self)
                self->applyPhoto(ticket, image, suggestedName, failure);
        });
    });
}

void CreatePetState::applyPhoto(int ticket, const QImage& image, const std::optional<QString>& suggestedName,
                                const std::optional<QString>& failure)
{
    if (ticket != reads_)
        return; // a photo that came in later replaces this one
    reading_ = false;
    // A new photo replaces the current one and starts a conversion; reading_ is already cleared.
    if (!image.isNull()) {
        setPhoto(image, suggestedName);
        return;
    }
    // With neither an image nor a failure, no message shows, because intake already cleared the
    // old one.
    if (failure)
        error_ = failure;
    emit changed();
}

void CreatePetState::setPhoto(const QImage& image, const std::optional<QString>& suggestedName)
{
    photo_ = image;
    // A name already typed is never overwritten; a rejected suggestion leaves the name empty.
    if (name_.isEmpty() && suggestedName) {
        if (const std::optional<QString> name = nameFromSuggestion(*suggestedName))
            name_ = *name;
    }
    emit changed();
    rebuild();
}

void CreatePetState::rebuild()
{
    if (photo_.isNull())
        return;
    // Each conversion takes a new ticket, so changing the detail twice quickly keeps only the last
    // result.
    const int ticket = ++job_;
    const int maxSide = detail_.maxSide();
    converting_ = true;
    error_.reset();
    emit changed();
    // The photo and the make function are copied into the task, so a later setPhoto or create does
    // not touch a conversion already running.
    work_.run([self = QPointer(this), make = work_.make, photo = photo_, maxSide, ticket] {
        std::optional<PixelImage> sprite;
        QString failure;
        try {
            sprite = make(photo, maxSide);
        } catch (const PhotoPetError& e) {
            failure = QString::fromUtf8(e.what());
        } catch (const std::exception&) {
            failure = kConversionFailed;
        }
        onMainThread([self, ticket, sprite = std::move(sprite), failure] {
            if (self)
                self->applySprite(ticket, sprite, failure);
        });
    });
}

void CreatePetState::applySprite(int ticket, const std::optional<PixelImage>& sprite, const QString& failure)
{
    if (ticket != job_)
        return; // a later conversion owns the page
    converting_ = false;
    // A failed conversion also clears the previous sprite, so ready() turns false.
    sprite_ = sprite;
    if (sprite_) {
        spriteImage_ = sprite_->makeQImage();
    } else {
        spriteImage_ = QImage();
        error_ = failure;
    }
    emit changed();
}

void CreatePetState::create()
{
    // Does nothing unless ready: a sprite, a non-blank name and no work running.
    if (!sprite_ || !ready())
        return;
    try {
        // If this throws, the photo, sprite and name stay as they are, and the exception's text
        // becomes the status.
        model_.addPet(*sprite_, PetName::trimmed(name_));
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        emit changed();
        return;
    }
    // Clears the page for the next pet before going to the pets list; detail_ is kept.
    photo_ = QImage();
    sprite_.reset();
    spriteImage_ = QImage();
    name_.clear();
    emit changed();
    model_.setRoute(Route::myPets);
}

} // namespace zumbly
