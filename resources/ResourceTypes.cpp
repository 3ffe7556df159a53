#include "resources/ResourceTypes.h"

namespace svt {

int MatchAccelerator(const QList<Accelerator>& table, int key, Qt::KeyboardModifiers modifiers,
                     const QString& text) {
    const bool ctrl = modifiers & Qt::ControlModifier, alt = modifiers & Qt::AltModifier;
    const bool plainOrAltGr = ctrl == alt;
    for (const Accelerator& a : table) {
        if (a.typedCharacter) {
            if (plainOrAltGr && text.size() == 1 && text[0].unicode() == a.key) return a.commandId;
        } else if (key == a.key) {
            // The keypad's arrows and page keys act like the main ones unless
            // the entry asks for the keypad.
            const bool keypadEntry = a.modifiers & Qt::KeypadModifier;
            if ((keypadEntry ? modifiers : modifiers & ~Qt::KeypadModifier) == a.modifiers)
                return a.commandId;
        }
    }
    return 0;
}

}  // namespace svt
