// A text of the current language module by its number, or the English text
// when no module has it.
#pragma once

#include <QString>

#include "resources/ResourceModule.h"

namespace svt {

inline QString Text(int id, const char* english) {
    const QString text = ResourceModule::Instance().String(id);
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

}  // namespace svt
