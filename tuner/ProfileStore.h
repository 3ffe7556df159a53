// The per-user settings store: named signed 32-bit integers in sections
// ("Settings", "Locale", "Tips"), kept in an INI file read with QSettings.
//
// The file is read once, when the store is built; afterwards the store answers
// from memory and every write replaces the whole file atomically (a temporary
// file in the same folder, flushed to disk, then renamed over the old one), so
// a crash in the middle of a save never leaves a half-written file. Entries
// the store does not understand are kept and written back unchanged.
//
// A damaged or unreadable file never stops the program: whatever can be read
// is used, the rest falls back to the caller's defaults, and before the first
// save replaces such a file it is kept beside it under a new name. Problems()
// lists a clear message for each of these events.
//
// Used on the UI thread only.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace svt {

class ProfileStore {
public:
    // $XDG_CONFIG_HOME/Sonvale/Sonvale Tuner 2.2.ini (~/.config when unset).
    static QString DefaultPath();

    explicit ProfileStore(const QString& path = DefaultPath());

    // The stored value, or `defaultValue` when it is missing or is not a
    // signed 32-bit integer written in decimal.
    int32_t GetProfileInt(const QString& section, const QString& name, int32_t defaultValue) const;

    // Stores the value and writes the file at once (or when the outermost
    // BeginUpdate/EndUpdate pair ends). The value is kept in memory even when
    // the file cannot be written. Returns false when the write failed.
    bool WriteProfileInt(const QString& section, const QString& name, int32_t value);

    // Groups several writes into one file write. EndUpdate returns whether
    // that write succeeded (true when nothing was written).
    void BeginUpdate();
    bool EndUpdate();

    const QString& Path() const { return path_; }
    // True when the file existed but could not be read in full at load.
    bool LoadFailed() const { return loadFailed_; }
    // Messages for the user, oldest first: damaged or unreadable file, values
    // that are not integers, failed saves.
    const QStringList& Problems() const { return problems_; }

private:
    void Load();
    bool Save();
    void KeepDamagedFile();
    void Report(const QString& message) const;

    QString path_;
    QMap<QString, QVariant> values_;  // "Section/Name" -> value as QSettings read it
    bool loadFailed_ = false;
    bool damagedKept_ = false;
    int updateDepth_ = 0;
    bool dirty_ = false;
    mutable QStringList problems_;
    mutable QStringList reportedKeys_;
};

}  // namespace svt
