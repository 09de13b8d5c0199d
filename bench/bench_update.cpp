// The updater's work after a download: signature check, unpacking into the
// staging folder, and checking the staged bundle's seal.
#include "kit/update/BundleSeal.h"
#include "kit/update/UpdateLogic.h"
#include "kit/update/Updater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <sodium.h>

namespace {

// Holds the zip bytes, plus the signature and public key as base64 text; release() builds it once.
struct Release {
    QByteArray zip;
    QString signature;
    QString publicKey;
};

// A bundle of eight 2.5 MB files of random bytes (so it does not compress),
// with its seal, zipped as Zumbly.app.
const Release& release()
{
    // A function-local static, so the random data, zipping and signing happen on the first call
    // only, before that benchmark's timed loop, and every later benchmark reuses the same bytes.
    static const Release r = [] {
        // libsodium must be initialised before randombytes_buf and crypto_sign; a negative result
        // means it cannot be, and no release can be built.
        if (sodium_init() < 0)
            std::abort();
        QJsonObject files;
        QList<std::pair<QString, QByteArray>> entries;
        for (int i = 0; i < 8; ++i) {
            // 2,621,440 bytes is 2.5 MiB, so eight parts give the 20 MiB the benchmark names refer
            // to.
            QByteArray data(2'621'440, '\0');
            randombytes_buf(data.data(), static_cast<size_t>(data.size()));
            const QString name = QStringLiteral("share/part%1.bin").arg(i);
            // The seal maps each bundle-relative path to the hex SHA-256 of its bytes.
            files.insert(name, QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
            entries.append({name, data});
        }
        const QByteArray info = R"({"CFBundleShortVersionString":"1.1"})";
        files.insert(QStringLiteral("Info.json"),
                     QString::fromLatin1(QCryptographicHash::hash(info, QCryptographicHash::Sha256).toHex()));
        entries.append({QStringLiteral("Info.json"), info});
        // Seal.json lists every other entry, including Info.json, but not itself, and it lists no
        // links.
        entries.append({QStringLiteral("Seal.json"),
                        QJsonDocument(QJsonObject{{QStringLiteral("files"), files}, {QStringLiteral("links"), QJsonObject{}}})
                            .toJson()});

        Release out;
        // The zip is written into this fixed 32 MiB buffer; 20 MiB of random data plus headers
        // fits, and `used` reports how much was filled.
        out.zip.resize(32 << 20);
        size_t used = 0;
        archive* writer = archive_write_new();
        archive_write_set_format_zip(writer);
        archive_write_open_memory(writer, out.zip.data(), static_cast<size_t>(out.zip.size()), &used);
        for (const auto& [name, data] : entries) {
            archive_entry* entry = archive_entry_new();
            // Every entry sits under Zumbly.app/, the bundle folder the archive unpacks to.
            archive_entry_set_pathname(entry, ("Zumbly.app/" + name).toUtf8().constData());
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, data.size());
            archive_write_header(writer, entry);
            archive_write_data(writer, data.constData(), static_cast<size_t>(data.size()));
            archive_entry_free(entry);
        }
        archive_write_close(writer);
        archive_write_free(writer);
        // Shrinks the buffer only after close, since closing writes the zip's final records into
        // it.
        out.zip.truncate(static_cast<qsizetype>(used));

        // A new key pair is made on each run, and the detached signature covers the exact final
        // zip bytes.
        unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(out.zip.constData()),
                             static_cast<unsigned long long>(out.zip.size()), sk);
        out.publicKey = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64());
        out.signature = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(sig), sizeof sig).toBase64());
        return out;
    }();
    return r;
}

void VerifySignature20MB(benchmark::State& state)
{
    const Release& r = release();
    for (auto _ : state)
        benchmark::DoNotOptimize(quorix::UpdateLogic::verify(r.zip, r.signature, r.publicKey));
    // Iterations times zip size lets the report show throughput as well as time per run.
    state.SetBytesProcessed(state.iterations() * r.zip.size());
}
BENCHMARK(VerifySignature20MB)->Unit(benchmark::kMillisecond);

void StageArchive20MB(benchmark::State& state)
{
    const Release& r = release();
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(quorix::Updater::stage(r.zip, QStringLiteral("1.1"), dir.path() + "/QuorixUpdate"));
    state.SetBytesProcessed(state.iterations() * r.zip.size());
}
BENCHMARK(StageArchive20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void VerifySeal20MB(benchmark::State& state)
{
    QTemporaryDir dir;
    // The bundle is staged once, outside the loop, so only the seal check is timed.
    const QString app = quorix::Updater::stage(release().zip, QStringLiteral("1.1"), dir.path() + "/QuorixUpdate");
    for (auto _ : state) {
        if (!quorix::BundleSeal::verify(app))
            state.SkipWithError("seal did not verify");
    }
}
BENCHMARK(VerifySeal20MB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists for the whole benchmark run, from initialisation through
    // shutdown.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
