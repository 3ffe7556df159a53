// The per-user settings store: named signed 32-bit integers in sections
// ("Settings", "Locale", "Tips"), kept in an INI file.
//
// The file is read once, when the store is built; afterwards the store answers
// from memory and every write replaces the whole file atomically (a temporary
// file in the same folder, flushed to disk, then renamed over the old one), so
// a crash in the middle of a save never leaves a half-written file; temporary
// files that such a crash left behind are removed when the next store starts.
// Only the lines of the values written change: every other entry, comment
// and blank line is written back byte for byte.
//
// A damaged or unreadable file never stops the program and is never lost:
// whatever can be read is used, the rest falls back to the caller's defaults.
// Before the first save a damaged file is copied beside it under a new name,
// and a file that could not be read at all is moved aside (which needs no
// read access); when that cannot be done, nothing is saved. Problems() lists
// a clear message for each of these events.
//
// Used on the UI thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "tuner/IniDocument.h"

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

    // Settings files larger than this are not read (and are kept aside).
    static constexpr qint64 kMaxFileBytes = 1 << 20;
    // Messages for the user, oldest first: damaged or unreadable file, values
    // that are not integers, failed saves.
    const QStringList& Problems() const { return problems_; }

  private:
    // What became of a file that could not be read in full.
    enum class Original { Fine, Damaged, Unreadable, NotAFile, Kept };

    void Load();
    void RemoveStaleFiles() const;
    QString TargetPath() const;
    bool Save();
    bool KeepOriginal(const QString& file);
    void Report(const QString& message) const;

    QString path_;
    IniDocument document_;
    QByteArray original_;  // the bytes of a damaged file, until kept
    Original originalState_ = Original::Fine;
    bool loadFailed_ = false;
    bool keepFailedReported_ = false;
    int updateDepth_ = 0;
    bool dirty_ = false;
    mutable QStringList problems_;
    mutable QStringList reportedKeys_;
};

}  // namespace svt
