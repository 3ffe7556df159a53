// Keeps the screen saver away while the user is tuning: the first shown
// pitch asks the desktop's org.freedesktop.ScreenSaver service to inhibit it,
// and the inhibition is released once no pitch has been shown for the
// hold-off time (five minutes), and when the guard goes away. Without a
// session bus or the service nothing is held and nothing is reported.
// UI thread only.
#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace svt {

class ScreenSaverGuard final : public QObject {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kHoldOff{300000};

    explicit ScreenSaverGuard(QDBusConnection bus = QDBusConnection::sessionBus(),
                              std::chrono::milliseconds holdOff = kHoldOff,
                              QObject* parent = nullptr);
    // Releases, waiting up to a second.
    ~ScreenSaverGuard() override;

    // A pitch was shown just now.
    void PitchShown();
    // Gives the inhibition back at once. At shutdown `waitMs` > 0 waits that
    // long for the service to take it, so the request leaves the process.
    void Release(int waitMs = 0);

    // An inhibition is held (or being asked for).
    bool Holding() const { return holding_; }

  private:
    void CheckIdle();

    QDBusConnection bus_;
    std::chrono::milliseconds holdOff_;
    QElapsedTimer sinceLastPitch_;
    QTimer idleCheck_;
    bool holding_ = false;
    uint cookie_ = 0;
    bool cookieKnown_ = false;
    bool releaseWhenKnown_ = false;
};

}  // namespace svt
