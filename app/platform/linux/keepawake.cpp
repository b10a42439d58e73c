// Keeping the desktop awake on Linux: an inhibition held through the freedesktop screen-saver
// service of the session bus. Without a session bus, or without that service, nothing happens.
// Calls are asynchronous so that a slow or missing service never blocks the caller.
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <optional>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kReason = QStringLiteral("An order display is open");

struct Inhibition {
    bool wanted = false; // what the last call asked for
    bool pending = false; // an Inhibit call is waiting for its answer
    std::optional<uint> cookie; // held inhibition
};

Inhibition &inhibition()
{
    static Inhibition state;
    return state;
}

void release(uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    QDBusConnection::sessionBus().send(call);
}

void acquire()
{
    Inhibition &state = inhibition();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << kReason;
    state.pending = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        Inhibition &state = inhibition();
        state.pending = false;
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isError())
            return;
        if (state.wanted)
            state.cookie = reply.value();
        else
            release(reply.value()); // withdrawn while the answer was on its way
    });
}

} // namespace

namespace platform {

void setKeepAwake(bool on)
{
    if (!QCoreApplication::instance())
        return;
    Inhibition &state = inhibition();
    state.wanted = on;
    if (on) {
        if (!state.cookie && !state.pending)
            acquire();
    } else if (state.cookie) {
        release(*state.cookie);
        state.cookie.reset();
    }
}

} // namespace platform
