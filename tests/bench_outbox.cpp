// Benchmark of the queue file (run by hand, not a test): every change rewrites and re-protects the
// whole file. Fills a store's queue with 1000 changes, then measures `add` on top of them (median
// and spread per add, file size) and the load of that file at `open`. Run it with its own empty
// home, for example:  tests/run-isolated.sh build/tests/bench_outbox
#include "benchstats.h"
#include "outbox.h"
#include "securedata.h"
#include "session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonArray>
#include <QSaveFile>

#include <cstdio>

using bench::spread;
using bench::Spread;
using bench::threadCpuNs;

namespace {

// The one store name for the whole run: the trimming and the load timing reopen the queue under
// it, so they get back the file the adds filled.
const QString kStore = QStringLiteral("st-bench");

// Queues change number i and returns what `add` returns, which the callers here ignore. Every
// fourth i (3, 7, 11...) is a counter order and the rest are status steps, so the fill holds 250
// orders and 750 steps, and the 200 timed adds hold 50 and 150.
QString addOne(Outbox *outbox, int i)
{
    if (i % 4 == 3) {
        const QVariantMap order{
            {"items", QVariantList{QVariantMap{{"itemName", "Pizza Margherita"}, {"price", 700}, {"quantity", 2},
                                               {"customNotes", "L | Harissa | Fromage"}},
                                   QVariantMap{{"itemName", "Limonade 33cl"}, {"price", 100}, {"quantity", 1}}}},
            {"type", "pickup"},
            {"customerName", "Client"}};
        // The request body names dishes by id, while `order` above carries names and prices for
        // the preview. Both go into the same change, which makes it much larger than a status
        // step.
        const QVariantMap body{
            {"source", "counter"},
            {"lang", "ar"},
            {"items", QVariantList{QVariantMap{{"menuItemId", "m-01"}, {"quantity", 2}, {"size", "L"},
                                               {"sauces", QVariantList{"Harissa"}}, {"extras", QVariantList{"Fromage"}},
                                               {"notes", ""}},
                                   QVariantMap{{"menuItemId", "m-07"}, {"quantity", 1}, {"sauces", QVariantList()},
                                               {"extras", QVariantList()}, {"notes", ""}}}},
            {"customerName", "Client"}};
        // A fixed time keeps the counter orders identical from run to run.
        const QVariantMap meta{{"preview", order}, {"createdAt", "2026-12-14T10:00:00Z"}};
        return outbox->add(QStringLiteral("counterOrder"), QStringLiteral("POST"), QStringLiteral("/api/orders/counter"),
                           body, meta);
    }
    // The number is written as 16 hex digits, so i = 1000 gives o-00000000000003e8: each step has
    // its own path, and all these paths are equally long.
    return outbox->add(QStringLiteral("orderStatus"), QStringLiteral("PATCH"),
                       QStringLiteral("/api/orders/o-%1/status").arg(i, 16, 16, QLatin1Char('0')),
                       QVariantMap{{"status", "Preparing"}});
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Set before the session exists, because Qt derives per-application settings and data
    // locations from these two names.
    QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
    const int queued = 1000;
    const int measured = 200;

    Session session;
    Outbox *outbox = session.outbox();
    outbox->open(kStore);
    // The sizes and labels below assume a start from zero. The run leaves its changes queued at
    // the end, so a second run in the same home stops here.
    if (outbox->pendingCount() != 0) {
        std::fprintf(stderr, "the bench store's queue is not empty: run with an empty home\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < queued; ++i)
        addOne(outbox, i);
    const double fillMs = clock.nsecsElapsed() / 1e6;
    const QString path = outbox->filePath();
    // Read now, since the timed adds make the file grow.
    const qint64 size1000 = QFileInfo(path).size();

    QList<double> adds, addsCpu;
    // Numbering goes on from the fill, so no status path repeats. The queue holds 1000 changes
    // before the first timed add and 1199 before the last.
    for (int i = queued; i < queued + measured; ++i) {
        // The processor time is read outside the wall-clock span, so reading it does not count in
        // `adds`.
        const qint64 cpu = threadCpuNs();
        clock.restart();
        addOne(outbox, i);
        adds << clock.nsecsElapsed() / 1e6;
        addsCpu << (threadCpuNs() - cpu) / 1e6;
    }
    const qint64 size1200 = QFileInfo(path).size();

    // A save with nothing changed: what every add pays besides encoding its own change.
    QList<double> saves;
    // An unset BENCH_SAVES counts as 0, which leaves 50 saves; 200 would give 250.
    for (int i = 0; i < qEnvironmentVariableIntValue("BENCH_SAVES") + 50; ++i) {
        clock.restart();
        outbox->save();
        saves << clock.nsecsElapsed() / 1e6;
    }

    // Where the time of one add goes, at the final size.
    QList<double> json, protect, write;
    // Built once, outside the clock, so the JSON figure covers only turning 1200 ready values into
    // text.
    QJsonArray ops;
    for (const QVariant &op : outbox->pending())
        ops.append(QJsonObject::fromVariantMap(op.toMap()));
    for (int i = 0; i < 50; ++i) {
        clock.restart();
        const QByteArray text = QJsonDocument(QJsonObject{{"ops", ops}}).toJson(QJsonDocument::Compact);
        json << clock.nsecsElapsed() / 1e6;
        clock.restart();
        const QByteArray bytes = SecureData::protect(text);
        protect << clock.nsecsElapsed() / 1e6;
        clock.restart();
        // QSaveFile writes a temporary file and renames it on commit, so all three calls belong in
        // the timing. The separate name leaves the real queue file alone.
        QSaveFile file(path + QStringLiteral(".bench"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
        write << clock.nsecsElapsed() / 1e6;
    }
    QFile::remove(path + QStringLiteral(".bench"));

    // Loading at open: a fresh open of the 1000-change file.
    while (outbox->pendingCount() > queued) {
        // Trim back to 1000 through the queue itself, so the file is exactly what the outbox wrote.
        outbox->close();
        // The outbox is closed before its file is rewritten and reopened after, so its count comes
        // from the trimmed file. One pass goes from 1200 to 1000 and ends the loop.
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QJsonObject root = QJsonDocument::fromJson(SecureData::unprotect(file.readAll())).object();
        file.close();
        QJsonArray all = root.value(QStringLiteral("ops")).toArray();
        while (all.size() > queued)
            all.removeLast();
        // `all` is a copy, so it has to be put back; any other keys in the root stay as they were.
        root.insert(QStringLiteral("ops"), all);
        QSaveFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(SecureData::protect(QJsonDocument(root).toJson(QJsonDocument::Compact)));
        out.commit();
        outbox->open(kStore);
    }
    QList<double> loads;
    for (int i = 0; i < 30; ++i) {
        // Closing stays outside the clock: only the open is timed.
        outbox->close();
        clock.restart();
        outbox->open(kStore);
        loads << clock.nsecsElapsed() / 1e6;
    }

    const Spread a = spread(adds);
    const Spread ac = spread(addsCpu);
    const Spread l = spread(loads);
    const Spread j = spread(json);
    const Spread sv = spread(saves);
    const Spread p = spread(protect);
    const Spread w = spread(write);
    std::printf("fill: %d adds from empty in %.0f ms\n", queued, fillMs);
    std::printf("file: %lld bytes with %d changes, %lld bytes with %d\n", size1000, queued, size1200,
                queued + measured);
    std::printf("add with %d-%d queued (%d adds): median %.2f ms, p90 %.2f ms, max %.2f ms\n", queued,
                queued + measured - 1, measured, a.median, a.p90, a.max);
    std::printf("  processor time of those adds: median %.2f ms, p90 %.2f ms (the rest is waiting for the disk "
                "and for the processor)\n", ac.median, ac.p90);
    std::printf("  a save of the same queue: median %.2f ms\n", sv.median);
    std::printf("  parts at that size: JSON text %.2f ms, protection %.2f ms, save-and-replace %.2f ms (medians; the JSON text is what a save would spend without reusing unchanged changes)\n", j.median,
                p.median, w.median);
    // The count at the end comes from the last reopened queue, and shows whether the whole file
    // was loaded.
    std::printf("open (load) of the %d-change file: median %.2f ms, p90 %.2f ms, max %.2f ms (%d changes loaded)\n",
                queued, l.median, l.p90, l.max, outbox->pendingCount());
    return 0;
}
