// libFuzzer target: any bytes as a settings file. The text written back must
// read again without damage, keep every value that was read, and carry a
// value that was set.
#include <cstdint>
#include <cstdlib>

#include "tuner/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    svt::IniDocument document;
    document.Parse(text);
    const auto display = document.Value("Settings", "Display");
    const auto number = document.Value("Tips", "Number");
    document.SetValue("Settings", "RefCent", "-7");

    svt::IniDocument again;
    if (again.Parse(document.Text()) != 0) std::abort();  // damaged lines are never written
    if (again.Value("Settings", "Display") != display) std::abort();
    if (again.Value("Tips", "Number") != number) std::abort();
    if (again.Value("Settings", "RefCent") != QByteArray("-7")) std::abort();
    if (again.Text() != document.Text()) std::abort();  // a valid text comes back unchanged
    return 0;
}
