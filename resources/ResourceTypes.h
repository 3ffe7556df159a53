// Plain data of the numbered resources other than images: menus, accelerator
// tables, dialog templates and cursors, as the resource modules store them.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace svt {

// One menu entry: a command, a separator or a popup with children.
struct MenuItem {
    enum Flag : quint32 {
        Checked = 1u << 0,  // shown with a check mark from the start
        Grayed = 1u << 1,   // shown disabled from the start
    };
    int commandId = 0;  // 0 for separators and popups
    QString text;       // "&" marks the mnemonic, "\t" starts the shortcut text
    bool separator = false;
    QList<MenuItem> children;  // non-empty for a popup
    quint32 flags = 0;

    bool IsPopup() const { return !children.isEmpty(); }
};

// One accelerator: a key with modifiers that sends a command. A typed-character
// entry matches the character the key produces (whatever the shift state or
// keyboard layout), so '+' on the main keyboard and '#' both work; the others
// match the key itself with exactly the given modifiers.
struct Accelerator {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;
    bool typedCharacter = false;
    int commandId = 0;

    QKeySequence Sequence() const { return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))); }
};

// The command of the first entry of `table` that a key press matches, 0 when
// none does. `key`, `modifiers` and `text` are those of the key event.
// Typed-character entries match the typed text with neither Ctrl nor Alt held
// (or both, as AltGr reports them); the others match key and modifiers exactly,
// except that an entry without the keypad modifier also takes the keypad's key.
int MatchAccelerator(const QList<Accelerator>& table, int key, Qt::KeyboardModifiers modifiers,
                     const QString& text);

// A cursor: the bitmap that holds its picture and, when the module says so,
// its hot spot (otherwise the middle of the topmost painted row is used).
struct CursorResource {
    int bitmap = 0;
    std::optional<QPoint> hotSpot;
};

// A control of a dialog template; rectangles are in dialog units (x, y, w, h).
struct DialogControl {
    enum class Kind {
        GroupBox,
        Static,
        Frame,
        Picture,
        Edit,
        SpinButton,
        PushButton,
        DefaultButton,
        Slider,
        RadioButton,
        CheckBox,
        DropDownList,
    };
    enum Style : quint32 {
        AlignRight = 1u << 0,   // text right-aligned
        AlignCenter = 1u << 1,  // text centred
        Number = 1u << 2,       // edit accepts digits only
        Border = 1u << 3,
        ArrowKeys = 1u << 4,  // spin button reacts to the arrow keys
        AutoTicks = 1u << 5,  // slider draws a tick at every step of its tick frequency
        Group = 1u << 6,      // starts a group (radio buttons)
        Sorted = 1u << 7,     // list keeps its entries sorted
        VScroll = 1u << 8,    // list has a vertical scroll bar
        Sunken = 1u << 9,
    };
    Kind kind = Kind::Static;
    int id = -1;  // -1 for controls the program never addresses
    QString text;
    QRect rect;
    quint32 style = 0;
    int bitmap = 0;     // image id of a Picture
    QStringList items;  // initial entries of a list
};

// A dialog template; the rectangle's size is the dialog's in dialog units.
struct DialogTemplate {
    enum Style : quint32 {
        ModalFrame = 1u << 0,
        Caption = 1u << 1,
        SysMenu = 1u << 2,
    };
    QString caption;
    quint32 style = 0;
    QRect rect;
    QString fontFace;
    int fontPointSize = 0;
    QList<DialogControl> controls;

    // The control with this id, or null.
    const DialogControl* Control(int id) const {
        for (const DialogControl& c : controls)
            if (c.id == id) return &c;
        return nullptr;
    }
};

}  // namespace svt
