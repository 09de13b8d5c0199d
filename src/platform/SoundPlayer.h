#pragma once
// Plays short sounds without waiting. One shared player; tests replace it
// to see what would be played.
#include <QObject>
#include <QString>

class QThread;

namespace zumbly {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // `source` is a local file path or a resource path (":/..."); volume is
    // 0...1. Never reports anything: a sound that cannot play stays silent.
    virtual void play(const QString& source, double volume) = 0;
    // Gets ready to play added files without delay (where a first play would
    // otherwise wait for the media backend to start). Returns at once.
    virtual void prepare() {}

    static SoundPlayer& shared();
    static void setShared(SoundPlayer* player); // nullptr restores Qt playback
};

// Qt Multimedia playback: a new effect or player per play, so a sound can
// overlap itself; each is deleted when it stops. Our own short sounds play
// as effects owned by this object. Added files go through media players on
// a thread of their own: setting up a player's pipeline takes milliseconds,
// and the first one starts the media backend, which takes half a second;
// neither may hold up the page or the pets. Without an audio output to play
// to, nothing is made and nothing is said.
class QtSoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    ~QtSoundPlayer() override;
    void play(const QString& source, double volume) override;
    // Starts the media thread and the backend on it.
    void prepare() override;

private:
    // Null once the media thread has stopped (the application is quitting).
    QObject* mediaOwner();
    void stopMedia();

    QThread* mediaThread_ = nullptr;
    QObject* mediaOwner_ = nullptr; // lives on mediaThread_
    bool mediaStopped_ = false;
};

} // namespace zumbly
