#include "modes/Snapshot.h"

#include "app/AppModel.h"
#include "platform/KeyValueStore.h"
#include "platform/SoundPlayer.h"
#include "sprites/KittenArt.h"
#include "store/PetLibrary.h"
#include "store/TestRun.h"
#include "ui/look/Look.h"
#include "ui/RootView.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <memory>

namespace zumbly::Snapshot {

namespace {

const QString kKitten = QStringLiteral("builtin.kitten");

// The run plays nothing, and the settings page would start the media
// backend ahead of a first sound (seconds on a fresh machine).
class Silence final : public SoundPlayer {
public:
    void play(const QString&, double) override {}
};

// What the page left for later (queued calls, layout requests) is done
// before the picture is taken; a few rounds, as one may post another.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

const std::vector<Demo>& demos()
{
    static const std::vector<Demo> list{
        {QStringLiteral("Pepper"), {{"O", 0x9AA0A6}, {"D", 0x6B7177}, {"W", 0xF4F4F4}}},
        {QStringLiteral("Luna"), {{"O", 0x3A3A44}, {"D", 0x24242B}, {"W", 0xD9D9E0}, {"K", 0x121216}}},
        {QStringLiteral("Biscuit"), {{"O", 0xF3D9B1}, {"D", 0xD9B27C}}},
    };
    return list;
}

const std::vector<Screen>& screens()
{
    static const std::vector<Screen> list{
        {QStringLiteral("1-my-pets"), Route::myPets, {1000, 700}},
        {QStringLiteral("2-create-pet"), Route::create, {1000, 700}},
        {QStringLiteral("3-settings"), Route::settings, {1000, 700}},
        // The settings page again, tall enough for its whole length.
        {QStringLiteral("4-settings-full"), Route::settings, {1000, 2900}},
    };
    return list;
}

void addDemos(AppModel& model)
{
    QString first;
    for (const Demo& demo : demos()) {
        try {
            const auto pet = model.library().add(KittenArt::recolored(demo.colours), demo.name);
            if (first.isEmpty())
                first = pet->id();
        } catch (const std::exception&) {
            // Shown without it.
        }
    }
    QSet<QString> active{kKitten};
    if (!first.isEmpty())
        active.insert(first);
    model.library().load();
    model.presentLibrary(active);
}

void render(QWidget& view, QSize size, const QString& file)
{
    // Never shown: grab() lays a hidden widget out before drawing it, and no
    // window exists on any screen.
    view.setPalette(Look::palette());
    view.setFixedSize(size);
    settle();
    const QImage image = view.grab().toImage();
    if (!image.isNull())
        image.save(file, "PNG");
}

void run(const QString& folder)
{
    Look::install();
    static Silence silence;
    SoundPlayer::setShared(&silence);
    const QDir dir(folder);
    QDir().mkpath(dir.absolutePath());

    AppModel& model = AppModel::shared();
    addDemos(model);
    for (const Screen& screen : screens()) {
        model.setRoute(screen.route);
        // The accent is the user's own: the root reads the standard store.
        const auto root = std::make_unique<RootView>(model, KeyValueStore::standard());
        render(*root, screen.size, dir.absoluteFilePath(screen.file + QStringLiteral(".png")));
    }

    TestRun::removeDataDir();
    const QByteArray line = QStringLiteral("Snapshots written to %1\n").arg(dir.absolutePath()).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
    QCoreApplication::quit();
}

} // namespace zumbly::Snapshot
