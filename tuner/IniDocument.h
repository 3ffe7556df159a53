// The settings file's text, line by line: sections ("[Settings]"), entries
// ("Name=value"), comments and blank lines. Changing a value rewrites only
// its own line; every other line is written back byte for byte, whatever it
// holds (other programs' entries, comments, text that is not UTF-8).
//
// Lines that are none of these (no '=', an unclosed section, an entry
// without a name, or any entry under such a section) are damaged: they are
// counted and left out when the text is written again, so that a damaged
// file is replaced by a valid one. The caller keeps the original bytes.
#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

namespace svt {

class IniDocument {
  public:
    // Reads `text`; returns the number of damaged lines.
    int Parse(const QByteArray& text);

    // The value of `name` in `section` (the last one when it appears twice),
    // without surrounding blanks or double quotes; none when missing.
    std::optional<QByteArray> Value(const QByteArray& section, const QByteArray& name) const;

    // Sets every entry of `name` in `section` to `value`, or adds one at the
    // end of the section (a new section goes at the end of the text).
    // `value` must not hold a line break.
    void SetValue(const QByteArray& section, const QByteArray& name, const QByteArray& value);

    // The text to write: the lines read, less the damaged ones, with the
    // values set since.
    QByteArray Text() const;

  private:
    enum class Kind { Other, Section, Entry, Damaged };
    struct Line {
        QByteArray text;  // as read, without the line feed
        Kind kind = Kind::Other;
        QByteArray section;  // the section it belongs to (a Section's own name)
        QByteArray name;     // Entry: its name
        QByteArray value;    // Entry: its value, unquoted
    };

    static Line Entry(const QByteArray& section, const QByteArray& name, const QByteArray& value);

    std::vector<Line> lines_;
};

}  // namespace svt
