// Helper of tst_outboxcrash: opens the outbox of the store named on the command line and queues
// changes one after another until it is killed, printing the id of each change once `add` has
// returned ("opened" goes to the error output once the outbox is open, before the first change).
// Paths carry the run number given as the second argument, so no two changes fold. With "check"
// as the second argument it prints the ids of the queued changes instead and ends.
#include "outbox.h"
#include "session.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString store = args.at(1);
    const QString run = args.at(2);

    Session session;
    Outbox *outbox = session.outbox();
    outbox->open(store);
    if (run == QLatin1String("check")) {
        for (const QVariant &op : outbox->pending())
            std::fputs(qPrintable(op.toMap().value(QStringLiteral("id")).toString() + QLatin1Char('\n')), stdout);
        std::printf("failed %d\n", outbox->failedCount());
        return 0;
    }
    std::fputs("opened\n", stderr);
    std::fflush(stderr);
    for (qint64 i = 0;; ++i) {
        QString id;
        if (i % 3 == 2) {
            const QVariantMap order{{"items", QVariantList{QVariantMap{{"menuItemId", "m-05"}, {"quantity", 1}}}},
                                    {"note", QStringLiteral("run %1 change %2").arg(run).arg(i)}};
            id = outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), QStringLiteral("/api/orders/counter"),
                             order);
        } else {
            id = outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                             QStringLiteral("/api/orders/o-%1-%2/status").arg(run).arg(i),
                             QVariantMap{{"status", "Ready"}});
        }
        if (id.isEmpty())
            return 1;
        std::fputs(qPrintable(id + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    }
}
