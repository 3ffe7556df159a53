/*
 * Parses INI text into a vector of Line records that keep each line's raw bytes, then lets values
 * be read and set and the text rebuilt. Parse fills lines_, tagging each line with its kind and
 * the section it falls under, and discards any lines read before. Value and SetValue search lines_
 * by section and name. Text joins the raw text of every non-damaged line with line feeds, so lines
 * that were not changed come back as they were read.
 */
#include "tuner/IniDocument.h"

namespace svt {

namespace {

// A lone quote (size 1) is kept as it is; a value of just two quotes becomes empty.
QByteArray Unquoted(const QByteArray& value) {
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        return value.mid(1, value.size() - 2);
    return value;
}

}  // namespace

int IniDocument::Parse(const QByteArray& text) {
    lines_.clear();
    int damaged = 0;
    QByteArray section;
    bool brokenSection = false;  // entries under an unclosed "[..." belong nowhere
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        Line line;
        line.text = text.mid(start, end - start);
        // Skipping past the line feed means text that ends with a line feed yields no extra empty
        // line, so Text() gives such a file back unchanged.
        start = end + 1;
        const QByteArray body = line.text.trimmed();
        if (body.isEmpty() || body.startsWith(';') || body.startsWith('#')) {
            line.kind = Kind::Other;
        } else if (body.startsWith('[')) {
            // A bare "[]" has size 2 and is therefore damaged, not a section with an empty name.
            if (body.endsWith(']') && body.size() > 2) {
                line.kind = Kind::Section;
                section = body.mid(1, body.size() - 2);
                brokenSection = false;
            } else {
                line.kind = Kind::Damaged;
                brokenSection = true;
            }
        } else if (const qsizetype eq = body.indexOf('='); eq > 0 && !brokenSection) {
            line.kind = Kind::Entry;
            line.name = body.left(eq).trimmed();
            line.value = Unquoted(body.mid(eq + 1).trimmed());
        } else {
            line.kind = Kind::Damaged;
        }
        // Comments and damaged lines also take the last good header's section. After an unclosed
        // "[" this is still the previous section's name.
        line.section = section;
        if (line.kind == Kind::Damaged) ++damaged;
        lines_.push_back(std::move(line));
    }
    return damaged;
}

std::optional<QByteArray> IniDocument::Value(const QByteArray& section,
                                             const QByteArray& name) const {
    // Searching from the end lets the last of duplicate entries win.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->kind == Kind::Entry && it->section == section && it->name == name) return it->value;
    }
    return std::nullopt;
}

IniDocument::Line IniDocument::Entry(const QByteArray& section, const QByteArray& name,
                                     const QByteArray& value) {
    Line line;
    line.kind = Kind::Entry;
    line.text = name + '=' + value;
    line.section = section;
    line.name = name;
    line.value = value;
    return line;
}

void IniDocument::SetValue(const QByteArray& section, const QByteArray& name,
                           const QByteArray& value) {
    bool found = false;
    // Only Section and Entry lines move this mark, so a new entry goes after the section's last
    // entry and before any trailing comments or blank lines. For "[A]", "x=1", "", "[B]", the new
    // entry is inserted after "x=1".
    qsizetype lastOfSection = -1;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        if (line.kind == Kind::Damaged || line.section != section) continue;
        if (line.kind == Kind::Section || line.kind == Kind::Entry)
            lastOfSection = static_cast<qsizetype>(i);
        if (line.kind != Kind::Entry || line.name != name) continue;
        // Only the value changes: the name as written and a carriage return stay.
        const qsizetype eq = line.text.indexOf('=');
        const bool cr = line.text.endsWith('\r');
        // Everything after the first '=' is replaced, including any old quotes.
        line.text = line.text.left(eq + 1) + value + (cr ? "\r" : "");
        line.value = value;
        found = true;
    }
    if (found) return;
    if (lastOfSection >= 0) {
        lines_.insert(lines_.begin() + lastOfSection + 1, Entry(section, name, value));
        return;
    }
    // A blank separator line is added unless the text already ends in a blank line.
    if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty()) lines_.push_back(Line{});
    Line header;
    header.kind = Kind::Section;
    header.text = '[' + section + ']';
    header.section = section;
    lines_.push_back(header);
    lines_.push_back(Entry(section, name, value));
}

QByteArray IniDocument::Text() const {
    QByteArray text;
    for (const Line& line : lines_) {
        // Dropping damaged lines and their entries makes the written text parse with no damage.
        // Every kept line gets a line feed, including the last.
        if (line.kind == Kind::Damaged) continue;
        text += line.text;
        text += '\n';
    }
    return text;
}

}  // namespace svt
