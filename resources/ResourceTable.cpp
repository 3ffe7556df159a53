/*
 * Parses a module's six JSON data files into ResourceTable's hash tables and answers lookups from
 * them. Load first reads every file into a JSON object. It then walks the objects in a fixed order
 * (strings, menus, accelerators, dialogs, cursors, icons), handing each entry to a Reader method
 * that checks it and converts it to the plain structs of ResourceTypes.h. Reader keeps only the
 * first fault and the name of the file being walked, and every loop stops once a fault is set. The
 * tables are built in a local object and assigned to *this only when all files pass, so a failed
 * Load keeps the earlier contents.
 */
#include "resources/ResourceTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace svt {
namespace {

// Collects the first fault met while reading one data file.
struct Reader {
    // Name of the data file now being walked. Load prefixes it to the fault and stops changing it
    // once a fault is set, so the message names the file the fault came from.
    QString file;
    // First fault message; empty means nothing has failed yet. Every loop in Load checks it to
    // stop early.
    QString fault;

    // Stores `what` only when no fault is stored yet, so later follow-on faults never overwrite
    // the first. It returns false so callers can write `return Fail(...)`.
    bool Fail(const QString& what) {
        if (fault.isEmpty()) fault = what;
        return false;
    }

    // Parses an object key as a positive identifier: "128" gives 128, while "0", "-3" and "abc"
    // fail. No table therefore holds an id of 0 or below.
    bool Id(const QString& key, int* id) {
        bool ok = false;
        *id = key.toInt(&ok);
        return ok && *id > 0 ? true : Fail("bad identifier \"" + key + "\"");
    }

    // ORs the values of the named flags, e.g. ["checked", "grayed"] with the menu names gives 1 |
    // 2 = 3. A missing key means no flags and a non-list fails. Any name not in `names` also
    // fails, including a non-string entry, which reads as the empty name.
    bool Flags(const QJsonValue& value, const QHash<QString, quint32>& names, quint32* flags,
               const QString& where) {
        *flags = 0;
        if (value.isUndefined()) return true;
        if (!value.isArray()) return Fail(where + ": flags must be a list");
        for (const QJsonValue& v : value.toArray()) {
            auto it = names.find(v.toString());
            if (it == names.end()) return Fail(where + ": unknown flag \"" + v.toString() + "\"");
            *flags |= *it;
        }
        return true;
    }

    // Needs exactly four non-negative whole numbers; a missing or non-list value reads as an empty
    // array and fails the size check. A fraction such as 2.5 fails because QJsonValue::toInt
    // returns its default 0 for it, which differs from 2.5.
    bool Rect(const QJsonValue& value, QRect* rect, const QString& where) {
        const QJsonArray a = value.toArray();
        if (a.size() != 4) return Fail(where + ": rect must be [x, y, width, height]");
        for (const QJsonValue& v : a)
            if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() != v.toInt())
                return Fail(where + ": rect values must be whole numbers >= 0");
        *rect = QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
        return true;
    }

    bool MenuItems(const QJsonValue& value, QList<MenuItem>* items, const QString& where,
                   int depth) {
        // Depth is 0 at the menu's top level, so popups may nest eight levels below it. Emptiness
        // is checked first, so an empty popup reports that rather than the depth.
        if (!value.isArray() || value.toArray().isEmpty())
            return Fail(where + ": a menu needs a non-empty list of items");
        if (depth > 8) return Fail(where + ": popups nested too deeply");
        static const QHash<QString, quint32> kFlags = {{"checked", MenuItem::Checked},
                                                       {"grayed", MenuItem::Grayed}};
        for (const QJsonValue& v : value.toArray()) {
            const QJsonObject o = v.toObject();
            MenuItem item;
            // A separator needs nothing else; its text, id and flags are never read.
            if (o.value("separator").toBool()) {
                item.separator = true;
            } else {
                item.text = o.value("text").toString();
                // Also catches list entries that are not objects, since they read as empty
                // objects.
                if (item.text.isEmpty()) return Fail(where + ": menu item without text");
                // The label adds each item's text to its parent's, so a fault deep inside popups
                // names the whole chain of items leading to it.
                const QString here = where + " / " + item.text;
                // A popup carries children instead of a command, so its commandId stays 0.
                if (o.contains("popup")) {
                    if (!MenuItems(o.value("popup"), &item.children, here, depth + 1)) return false;
                } else {
                    item.commandId = o.value("id").toInt();
                    if (item.commandId <= 0) return Fail(here + ": command id missing");
                }
                // Flags are read for popups and commands alike, after their contents passed.
                if (!Flags(o.value("flags"), kFlags, &item.flags, here)) return false;
            }
            items->append(item);
        }
        return true;
    }

    bool Key(const QJsonObject& o, Accelerator* acc, const QString& where) {
        static const QHash<QString, int> kNamed = {
            {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},     {"Left", Qt::Key_Left},
            {"Right", Qt::Key_Right}, {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
        };
        static const QHash<QString, quint32> kModifiers = {
            {"ctrl", Qt::ControlModifier},
            {"shift", Qt::ShiftModifier},
            {"alt", Qt::AltModifier},
            {"keypad", Qt::KeypadModifier},
        };
        const QString name = o.value("key").toString();
        // A single printable ASCII character from '!' (0x21) to '~' (0x7e) becomes its upper-case
        // code, e.g. "a" gives 0x41, Qt::Key_A. A space fails every branch. "F" alone is taken
        // here as the letter, not as a function key.
        if (name.size() == 1 && name[0].unicode() > 0x20 && name[0].unicode() < 0x7f) {
            acc->key = name[0].toUpper().unicode();  // Qt's key codes are the ASCII codes
        } else if (kNamed.contains(name)) {
            acc->key = kNamed.value(name);
        } else if (name.size() >= 2 && name[0] == 'F' && name.mid(1).toInt() >= 1 &&
                   name.mid(1).toInt() <= 12) {
            // "F1" to "F12" map by offset: "F5" gives Qt::Key_F1 + 5 - 1, which is Key_F5. "F0"
            // and "F13" fail the range test above.
            acc->key = Qt::Key_F1 + name.mid(1).toInt() - 1;
        } else {
            return Fail(where + ": unknown key \"" + name + "\"");
        }
        quint32 mods = 0;
        if (!Flags(o.value("modifiers"), kModifiers, &mods, where)) return false;
        // Keypad is one of these modifier names, so an entry can ask for the keypad's key only;
        // MatchAccelerator honours that.
        acc->modifiers = Qt::KeyboardModifiers::fromInt(int(mods));
        // "char": true makes the entry match the typed character instead of the key, the case
        // MatchAccelerator checks first.
        acc->typedCharacter = o.value("char").toBool();
        acc->commandId = o.value("command").toInt();
        return acc->commandId > 0 ? true : Fail(where + ": command id missing");
    }

    bool Control(const QJsonObject& o, DialogControl* c, const QString& where) {
        using K = DialogControl::Kind;
        static const QHash<QString, K> kKinds = {
            {"groupbox", K::GroupBox}, {"static", K::Static},
            {"frame", K::Frame},       {"picture", K::Picture},
            {"edit", K::Edit},         {"spin", K::SpinButton},
            {"button", K::PushButton}, {"defbutton", K::DefaultButton},
            {"slider", K::Slider},     {"radio", K::RadioButton},
            {"checkbox", K::CheckBox}, {"dropdownlist", K::DropDownList},
        };
        static const QHash<QString, quint32> kStyles = {
            {"right", DialogControl::AlignRight},    {"center", DialogControl::AlignCenter},
            {"number", DialogControl::Number},       {"border", DialogControl::Border},
            {"arrowkeys", DialogControl::ArrowKeys}, {"autoticks", DialogControl::AutoTicks},
            {"group", DialogControl::Group},         {"sort", DialogControl::Sorted},
            {"vscroll", DialogControl::VScroll},     {"sunken", DialogControl::Sunken},
        };
        const QString kind = o.value("kind").toString();
        if (!kKinds.contains(kind)) return Fail(where + ": unknown control kind \"" + kind + "\"");
        c->kind = kKinds.value(kind);
        // A missing id reads as -1, the value for controls the program never addresses.
        c->id = o.value("id").toInt(-1);
        c->text = o.value("text").toString();
        c->bitmap = o.value("bitmap").toInt();
        // Only pictures need a bitmap; other kinds keep 0 when none is given.
        if (c->kind == K::Picture && c->bitmap <= 0)
            return Fail(where + ": picture without bitmap");
        // Non-string entries become empty strings; a missing list gives none.
        for (const QJsonValue& item : o.value("items").toArray()) c->items.append(item.toString());
        // Every control needs a rect. Because of &&, the style is read only after the rect passed.
        return Rect(o.value("rect"), &c->rect, where) &&
               Flags(o.value("style"), kStyles, &c->style, where);
    }

    bool Icon(const QJsonValue& value, QList<int>* bitmaps, const QString& where) {
        // Each value is read with toInt, so a non-number becomes 0 and fails below, as does an
        // empty or missing list.
        for (const QJsonValue& v : value.toArray()) bitmaps->append(v.toInt());
        if (bitmaps->isEmpty() || bitmaps->contains(0))
            return Fail(where + ": needs a list of bitmap ids, one per size");
        return true;
    }

    bool Cursor(const QJsonObject& o, CursorResource* c, const QString& where) {
        c->bitmap = o.value("bitmap").toInt();
        if (c->bitmap <= 0) return Fail(where + ": bitmap id missing");
        // The hot spot is optional; without one, the cursor's hot spot is worked out from its
        // picture when the cursor is built. When present it must be two non-negative whole
        // numbers, e.g. [4, 2]. toInt(-1) makes a non-number read as -1, so that fails too.
        if (o.contains("hotspot")) {
            const QJsonArray h = o.value("hotspot").toArray();
            if (h.size() != 2 || h[0].toInt(-1) < 0 || h[1].toInt(-1) < 0)
                return Fail(where + ": hotspot must be [x, y]");
            c->hotSpot = QPoint(h[0].toInt(), h[1].toInt());
        }
        return true;
    }

    bool Dialog(const QJsonObject& o, DialogTemplate* d, const QString& where) {
        static const QHash<QString, quint32> kStyles = {{"modalframe", DialogTemplate::ModalFrame},
                                                        {"caption", DialogTemplate::Caption},
                                                        {"sysmenu", DialogTemplate::SysMenu}};
        d->caption = o.value("caption").toString();
        const QJsonArray size = o.value("size").toArray();
        const QJsonArray font = o.value("font").toArray();
        // Both size values must be positive; the dialog's rect sits at the origin with that size,
        // in dialog units.
        if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0)
            return Fail(where + ": size must be [width, height]");
        if (font.size() != 2 || font[0].toString().isEmpty() || font[1].toInt() <= 0)
            return Fail(where + ": font must be [face, points]");
        d->rect = QRect(0, 0, size[0].toInt(), size[1].toInt());
        d->fontFace = font[0].toString();
        d->fontPointSize = font[1].toInt();
        if (!Flags(o.value("style"), kStyles, &d->style, where)) return false;
        // A dialog may have no controls. Each control's label carries its index, e.g. "dialog 135
        // control 3", so a fault says which control it is.
        const QJsonArray controls = o.value("controls").toArray();
        for (qsizetype i = 0; i < controls.size(); ++i) {
            DialogControl c;
            if (!Control(controls[i].toObject(), &c, where + " control " + QString::number(i)))
                return false;
            d->controls.append(c);
        }
        return true;
    }
};

// Reads one JSON object file; a missing file is an empty object.
bool ReadObject(const QString& path, QJsonObject* object, QString* error) {
    QFile file(path);
    // A module may leave a data file out; *object is then left as the caller made it, which is
    // empty in Load.
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + ": cannot be read";
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // Valid JSON that is an array or a scalar is refused as well.
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = path + ": not a JSON object (" + parse.errorString() + ")";
        return false;
    }
    *object = doc.object();
    return true;
}

// Returns a copy of the item stored under `id`, or nothing when the id is absent.
template <typename Map>
std::optional<typename Map::mapped_type> Find(const Map& map, int id) {
    auto it = map.find(id);
    if (it == map.end()) return std::nullopt;
    return *it;
}

}  // namespace

bool ResourceTable::Load(const QString& root, QString* error) {
    QJsonObject strings, menus, accelerators, dialogs, cursors, icons;
    // All six files are read before any is parsed, so an unreadable or malformed file returns here
    // with *this unchanged and parsing never starts.
    if (!ReadObject(root + "/strings.json", &strings, error) ||
        !ReadObject(root + "/menus.json", &menus, error) ||
        !ReadObject(root + "/accelerators.json", &accelerators, error) ||
        !ReadObject(root + "/dialogs.json", &dialogs, error) ||
        !ReadObject(root + "/cursors.json", &cursors, error) ||
        !ReadObject(root + "/icons.json", &icons, error))
        return false;

    // Built apart from *this so that a fault anywhere throws away everything parsed and keeps the
    // previous tables.
    ResourceTable t;
    Reader r;
    int id = 0;
    r.file = "strings.json";
    for (auto it = strings.begin(); it != strings.end() && r.fault.isEmpty(); ++it) {
        if (!r.Id(it.key(), &id)) break;
        // A non-text value is still inserted below, but the fault set here ends the loop and makes
        // Load discard t.
        if (!it.value().isString()) r.Fail("string " + it.key() + " is not text");
        t.strings_.insert(id, it.value().toString());
    }
    // The file name moves on only while there is no fault, so the error keeps the file where the
    // fault arose.
    if (r.fault.isEmpty()) r.file = "menus.json";
    for (auto it = menus.begin(); it != menus.end() && r.fault.isEmpty(); ++it) {
        QList<MenuItem> items;
        if (r.Id(it.key(), &id) && r.MenuItems(it.value(), &items, "menu " + it.key(), 0))
            t.menus_.insert(id, items);
    }
    if (r.fault.isEmpty()) r.file = "accelerators.json";
    for (auto it = accelerators.begin(); it != accelerators.end() && r.fault.isEmpty(); ++it) {
        // A bad table identifier ends the loop. Each entry is checked with Key, and the inner loop
        // stops at the first fault.
        if (!r.Id(it.key(), &id)) break;
        QList<Accelerator> table;
        const QJsonArray entries = it.value().toArray();
        for (qsizetype i = 0; i < entries.size() && r.fault.isEmpty(); ++i) {
            Accelerator acc;
            if (r.Key(entries[i].toObject(), &acc,
                      "table " + it.key() + " entry " + QString::number(i)))
                table.append(acc);
        }
        // An empty or non-list value gives an empty table, which is accepted. A table with a
        // failed entry is inserted too, but the fault then makes Load drop t.
        t.accelerators_.insert(id, table);
    }
    if (r.fault.isEmpty()) r.file = "dialogs.json";
    for (auto it = dialogs.begin(); it != dialogs.end() && r.fault.isEmpty(); ++it) {
        DialogTemplate d;
        if (r.Id(it.key(), &id) && r.Dialog(it.value().toObject(), &d, "dialog " + it.key()))
            t.dialogs_.insert(id, d);
    }
    if (r.fault.isEmpty()) r.file = "cursors.json";
    for (auto it = cursors.begin(); it != cursors.end() && r.fault.isEmpty(); ++it) {
        CursorResource c;
        if (r.Id(it.key(), &id) && r.Cursor(it.value().toObject(), &c, "cursor " + it.key()))
            t.cursors_.insert(id, c);
    }
    if (r.fault.isEmpty()) r.file = "icons.json";
    for (auto it = icons.begin(); it != icons.end() && r.fault.isEmpty(); ++it) {
        QList<int> bitmaps;
        if (r.Id(it.key(), &id) && r.Icon(it.value(), &bitmaps, "icon " + it.key()))
            t.icons_.insert(id, bitmaps);
    }
    // Joins root, file and fault, e.g. "<root>/icons.json: icon 7: needs a list of bitmap ids, one
    // per size".
    if (!r.fault.isEmpty()) {
        *error = root + "/" + r.file + ": " + r.fault;
        return false;
    }
    *this = std::move(t);
    return true;
}

// Each lookup gives nothing for an id its table lacks; ResourceModule turns that into its empty
// item or tries the next module.
std::optional<QString> ResourceTable::String(int id) const {
    return Find(strings_, id);
}
std::optional<QList<MenuItem>> ResourceTable::Menu(int id) const {
    return Find(menus_, id);
}
std::optional<QList<Accelerator>> ResourceTable::Accelerators(int id) const {
    return Find(accelerators_, id);
}
std::optional<DialogTemplate> ResourceTable::Dialog(int id) const {
    return Find(dialogs_, id);
}
std::optional<CursorResource> ResourceTable::Cursor(int id) const {
    return Find(cursors_, id);
}
std::optional<QList<int>> ResourceTable::Icon(int id) const {
    return Find(icons_, id);
}

}  // namespace svt
