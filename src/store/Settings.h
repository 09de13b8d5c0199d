#pragma once
// Typed access to the user's preferences. Holds nothing but its store: every
// value is read at the moment it is asked for, so changes apply at once.
#include "platform/KeyValueStore.h"
#include "store/PetEvent.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace zumbly {

class Settings {
public:
    // The keys of the application's preferences.
    struct Key {
        static constexpr const char* activePets = "activePets";
        static constexpr const char* hidden = "hidden";
        static constexpr const char* roam = "roam";
        static constexpr const char* bubbles = "bubbles";
        static constexpr const char* sounds = "sounds";
        static constexpr const char* napAfter = "napAfter";
        static constexpr const char* sizePercent = "sizePercent";
        static constexpr const char* volume = "volume";
        static constexpr const char* phrasesText = "phrasesText";
        static constexpr const char* accent = "accent";
    };
    static constexpr double kDefaultNapAfterMinutes = 5.0;
    static constexpr double kDefaultSizePercent = 100.0;
    static constexpr double kDefaultVolume = 0.6;
    static constexpr qint64 kDefaultAccent = 0xFF9F43;
    // The range a stored size is held to where a pet is actually sized.
    static constexpr double kMinUsableSizePercent = 10.0;
    static constexpr double kMaxUsableSizePercent = 400.0;

    // A view over any store (the standard store, a suite, a test's memory).
    explicit Settings(KeyValueStore& store) : d_(&store) {}

    // Created on first use from the run mode of that moment: the standard
    // store normally, the ".testrun" suite in an automatic run.
    static Settings& shared();
    // Tests install their own; nullptr restores the one above.
    static void setShared(Settings* settings);
    // The file suite of the automatic runs.
    static QString testRunSuiteName();

    KeyValueStore& d() const { return *d_; }

    bool roam() const;
    bool bubbles() const;
    double napAfterMinutes() const;
    // As stored, not clamped.
    double sizePercent() const;
    // sizePercent() made safe for sizing: finite and within
    // [kMinUsableSizePercent, kMaxUsableSizePercent] (non-finite: default).
    double usableSizePercent() const;
    double volume() const;
    QStringList phrases() const;
    QString message(PetEvent event) const;
    QString sound(PetEvent event) const;
    // The "sounds" switch.
    bool soundsOn() const;
    // The store's loose conversion: true, non-zero numbers, "true"/"yes"/
    // non-zero integer strings.
    bool hidden() const;
    // Pet ids; ["builtin.kitten"] when absent or not an array of strings.
    QStringList activePets() const;
    // A colour 0xRRGGBB as stored (a whole number), else the default.
    qint64 accent() const;

    static QString messageKey(PetEvent event);
    static QString soundKey(PetEvent event);
    static const QStringList& defaultPhrases();

    // The read rules, for every reader of the store.
    // A Boolean (a number 0 or 1 counts), else the default.
    static bool readBool(const QJsonValue& v, bool def);
    // A number, else the default.
    static double readDouble(const QJsonValue& v, double def);
    // A string (an empty one counts), else the default.
    static QString readString(const QJsonValue& v, const QString& def);
    static bool readLooseBool(const QJsonValue& v);
    // Split at line feeds, trim horizontal blanks, drop empty lines.
    static QStringList splitPhrases(const QString& text);

private:
    QJsonValue get(const char* key) const { return d_->value(QLatin1String(key)); }

    KeyValueStore* d_;
};

} // namespace zumbly
