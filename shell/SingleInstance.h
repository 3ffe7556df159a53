// One running copy per user session: a lock file in the user's runtime
// folder says who runs, and a local socket beside it lets a second start ask
// the running copy to come to the front. UI thread only.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <functional>
#include <memory>

namespace svt {

class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    // `folder`: where the lock and the socket live; empty: the user's
    // runtime folder ($XDG_RUNTIME_DIR).
    explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock; false when another copy holds it.
    bool TryLock();
    // As the running copy: calls `activate` whenever a later start asks.
    // False (with the reason on stderr) when the socket cannot be opened;
    // the program runs on, it just cannot be brought forward.
    bool Listen(std::function<void()> activate);
    // As a later start: asks the running copy to come forward; false when it
    // does not answer within `timeoutMs`.
    bool AskRunningCopyToActivate(int timeoutMs = 2000) const;

    QString SocketPath() const { return folder_ + "/svtuner.socket"; }

  private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    std::function<void()> activate_;
};

}  // namespace svt
