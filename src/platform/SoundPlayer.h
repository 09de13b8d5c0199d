#pragma once
// Plays short sounds without waiting. One shared player; tests replace it
// to see what would be played.
#include <QObject>
#include <QString>

namespace zumbly {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // `source` is a local file path or a resource path (":/..."); volume is
    // 0...1. Never reports anything: a sound that cannot play stays silent.
    virtual void play(const QString& source, double volume) = 0;

    static SoundPlayer& shared();
    static void setShared(SoundPlayer* player); // nullptr restores Qt playback
};

// Qt Multimedia playback: a new effect or player per play, so a sound can
// overlap itself; each is owned by one long-lived object and deleted when
// it stops.
class QtSoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    using QObject::QObject;
    void play(const QString& source, double volume) override;
};

} // namespace zumbly
