// libsetupaid.so: the installer action. Its only export records the probe
// result as "DXVER" in the machine-wide "Sonvale" settings file.
#include <QSettings>
#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "setup/DirectXProbe.h"
#include "setup/LinuxRuntime.h"

namespace {

// The system configuration folder; SVT_SYSTEM_CONFIG_DIR moves it (tests).
QString SettingsFile() {
    QString dir = qEnvironmentVariable("SVT_SYSTEM_CONFIG_DIR");
    if (dir.isEmpty()) dir = QStringLiteral("/etc/xdg");
    return dir + QStringLiteral("/Sonvale.conf");
}

}  // namespace

// Called by the installer on its own thread, with no arguments; keeps no
// state between calls.
extern "C" __attribute__((visibility("default"))) int32_t ISDLL4SVTUNER200() {
    svt::setup::LinuxRuntime runtime;
    const uint32_t version = svt::setup::ProbeDirectXVersion(runtime);
    {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("DXVER"), QString::number(version));
        settings.sync();  // a failed write is ignored: the result still counts
    }
    return static_cast<int32_t>(version);
}
