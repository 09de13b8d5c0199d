// What is pasted (the Paste button, Ctrl+V) or dropped on the create page.
// Input: a byte of what the mime data holds (1 a file URL, 2 image bytes,
// 4 an image already decoded, 8 text; 16: the Paste button, else a drop or
// Ctrl+V), a byte for the URL (low 3 bits: a regular file holding the
// payload, a FIFO, a folder, a link to a device, a missing file, a remote
// address, a relative URL, a FIFO named as a folder; the rest picks the
// file's name), a byte picking the bytes' format, a byte of the decoded
// image's size, a chunk of text, then the payload. Taking it never blocks and writes nothing; the same data
// gives the same photo or the same error twice; a photo is in the form the
// converter expects, and image bytes read as the photo reader reads them.
#include "app/AppModel.h"
#include "platform/ImageFile.h"
#include "sprites/PhotoPetMaker.h"
#include "store/Settings.h"
#include "support/Fuzz.h"
#include "ui/pages/CreatePetState.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <sys/stat.h>

using namespace zumbly;
using namespace zumbly::fuzz;

namespace {

const char* const kFormats[] = {"image/png",  "image/jpeg", "image/webp", "image/heic", "image/heif",
                                "image/tiff", "image/bmp",  "image/gif",  "image/x-unknown"};
const char* const kNames[] = {"photo.png", "photo.jpg", "photo", "Photo Of Kitty.webp", "notes.txt"};

enum class Action { load, pasteButton };

struct Outcome {
    QImage photo;
    std::optional<QString> error;
    bool operator==(const Outcome&) const = default;
};

// Runs the page's state over the data until its work is done.
Outcome take(AppModel& model, const QMimeData& data, Action action)
{
    CreatePetState::Work work{
        [](std::function<void()> task) { task(); },
        // The converter has its own target; here only the photo matters.
        [](const QImage&, int) { return PixelImage(2, 2, RGBA{1, 2, 3, 255}); },
    };
    CreatePetState state(model, work);
    if (action == Action::load)
        state.load(&data);
    else
        state.pasteFromClipboard(&data);
    check(waitUntil([&] { return !state.working(); }, 5000), "taking pasted data never finished");
    return {state.photo(), state.error()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    start(argc, argv, App::widgets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryKeyValueStore memory;
    static Settings settings(memory);
    Settings::setShared(&settings);
    static AppModel* model = new AppModel(root() + QStringLiteral("/Pets"));

    Input input(data, size);
    const uint8_t holds = input.byte();
    const uint8_t fileKind = input.byte();
    const uint8_t format = input.byte();
    const uint8_t dims = input.byte();
    const QByteArray text = input.chunk();
    const QByteArray payload = input.rest();
    const Action action = holds & 16 ? Action::pasteButton : Action::load;

    const QString work = freshWorkFolder();
    QMimeData mime;
    if (holds & 1) {
        const QString path = work + u'/' + QString::fromLatin1(kNames[fileKind / 8 % std::size(kNames)]);
        const QByteArray encoded = QFile::encodeName(path);
        QUrl url = QUrl::fromLocalFile(path);
        switch (fileKind % 8) {
        case 0:
            writeFile(path, payload);
            break;
        case 1:
            ::mkfifo(encoded.constData(), 0600);
            break;
        case 2:
            QDir().mkpath(path);
            break;
        case 3:
            QFile::link(QStringLiteral("/dev/zero"), path);
            break;
        case 4: // missing
            break;
        case 5:
            url = QUrl(QStringLiteral("https://example.invalid/photo.png"));
            break;
        case 6:
            writeFile(path, payload);
            url = QUrl(QStringLiteral("file:") + QFileInfo(path).fileName()); // relative
            break;
        case 7:
            ::mkfifo(encoded.constData(), 0600);
            url = QUrl::fromLocalFile(path + QStringLiteral("/"));
            break;
        }
        mime.setUrls({url});
    }
    if (holds & 2)
        mime.setData(QString::fromLatin1(kFormats[format % std::size(kFormats)]), payload);
    if (holds & 4) {
        QImage image(1 + (dims & 15) * 97, 1 + (dims >> 4) * 131, QImage::Format_ARGB32);
        image.fill(QColor(format, 90, 200, 255 - format));
        mime.setImageData(image);
    }
    if (holds & 8)
        mime.setText(QString::fromUtf8(text));

    const auto before = snapshot(work);
    const Outcome first = take(*model, mime, action);
    const Outcome second = take(*model, mime, action);
    check(snapshot(work) == before, "taking pasted data changed files", difference(before, snapshot(work)));
    check(first == second, "the same pasted data gives two outcomes");
    check(CreatePetState::canLoad(&mime) || action == Action::pasteButton || (first.photo.isNull() && !first.error),
          "data that cannot be dropped was taken");
    if (first.photo.isNull())
        return 0;
    check(!first.error, "a photo came with an error");
    check(first.photo.format() == QImage::Format_RGBA8888
              && std::max(first.photo.width(), first.photo.height()) <= PhotoPetMaker::kPhotoMaxSide,
          "a pasted photo is not in the converter's form");
    // Image bytes alone go through the same reader as a photo file.
    if ((holds & 7) == 2 && format % std::size(kFormats) < std::size(kFormats) - 1)
        check(first.photo == ImageFile::readPhotoData(payload, PhotoPetMaker::kPhotoMaxSide),
              "pasted image bytes read differently from the same photo");
    return 0;
}
