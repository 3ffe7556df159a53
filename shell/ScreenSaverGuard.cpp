#include "shell/ScreenSaverGuard.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <algorithm>

namespace svt {
namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
}  // namespace

ScreenSaverGuard::ScreenSaverGuard(QDBusConnection bus, std::chrono::milliseconds holdOff,
                                   QObject* parent)
    : QObject(parent), bus_(std::move(bus)), holdOff_(holdOff) {
    // Checked a few times per hold-off, so the release comes at most a
    // tenth of the hold-off late.
    idleCheck_.setInterval(std::max<qint64>(holdOff_.count() / 10, 10));
    connect(&idleCheck_, &QTimer::timeout, this, &ScreenSaverGuard::CheckIdle);
}

ScreenSaverGuard::~ScreenSaverGuard() {
    Release(1000);
}

void ScreenSaverGuard::PitchShown() {
    sinceLastPitch_.start();
    if (holding_) {
        if (releaseWhenKnown_) {  // a release was waiting for the cookie: keep holding
            releaseWhenKnown_ = false;
            idleCheck_.start();
        }
        return;
    }
    if (!bus_.isConnected()) return;
    holding_ = true;
    cookieKnown_ = false;
    releaseWhenKnown_ = false;
    idleCheck_.start();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
    call << QStringLiteral("svtuner") << QStringLiteral("Tuning an instrument");
    // Asynchronous: a slow or missing service never stalls the display.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            // No service: nothing is held.
            holding_ = false;
            idleCheck_.stop();
            return;
        }
        cookie_ = reply.value();
        cookieKnown_ = true;
        if (releaseWhenKnown_) Release();
    });
}

void ScreenSaverGuard::CheckIdle() {
    if (sinceLastPitch_.isValid() && sinceLastPitch_.elapsed() >= holdOff_.count()) Release();
}

void ScreenSaverGuard::Release(int waitMs) {
    idleCheck_.stop();
    if (!holding_) return;
    if (!cookieKnown_) {
        releaseWhenKnown_ = true;  // the Inhibit answer is still on its way
        return;
    }
    holding_ = false;
    cookieKnown_ = false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
    call << cookie_;
    if (waitMs > 0)
        bus_.call(call, QDBus::Block, waitMs);
    else
        bus_.asyncCall(call);
}

}  // namespace svt
