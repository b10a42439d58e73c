#include "settleguard.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(ZanvoPlugin)

// The guard of cards that move under the pointer, on a bare list of plain items: a scrolling view
// 200 px wide whose cards the test places itself, in a window of its own, frame by frame.
class TestSettleGuard : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        QQmlEngine engine;
        std::unique_ptr<QQuickWindow> window;
        QQuickItem *view = nullptr;
        QQuickItem *content = nullptr;
    };

    static std::unique_ptr<Fixture> fixture()
    {
        auto f = std::make_unique<Fixture>();
        f->engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&f->engine);
        component.setData("import QtQuick\nimport Zanvo\n"
                          "Flickable { width: 200; height: 300; contentWidth: 200; contentHeight: 2000; clip: true\n"
                          "  property SettleWatch watch: SettleWatch {} }",
                          QUrl());
        f->window = std::make_unique<QQuickWindow>();
        f->window->resize(200, 400);
        f->view = qobject_cast<QQuickItem *>(component.create());
        if (!f->view) {
            qWarning() << component.errors();
            return f;
        }
        f->view->setParent(f->window.get());
        f->view->setParentItem(f->window->contentItem());
        f->content = qvariant_cast<QQuickItem *>(f->view->property("contentItem"));
        f->window->show();
        if (!QTest::qWaitForWindowExposed(f->window.get()))
            f->view = nullptr;
        return f;
    }

    static QObject *watchOf(const Fixture &f) { return qvariant_cast<QObject *>(f.view->property("watch")); }

    static QQuickItem *card(const Fixture &f, qreal y, qreal height)
    {
        auto *item = new QQuickItem(f.content);
        item->setPosition(QPointF(0, y));
        item->setSize(QSizeF(200, height));
        return item;
    }

    // One frame drawn and shown.
    static bool frame(const Fixture &f)
    {
        QSignalSpy shown(f.window.get(), &QQuickWindow::frameSwapped);
        f.window->contentItem()->update();
        f.window->update();
        return shown.wait(5000);
    }

    // A move to where the pointer already is tells the window nothing: it goes by a place beside it.
    static void pointAt(const Fixture &f, QPoint at)
    {
        QTest::mouseMove(f.window.get(), at + QPoint(1, 1));
        QTest::mouseMove(f.window.get(), at);
    }

    // From the moment a frame shows the card dimmed until it is let go, the dim and the guard are
    // read at every change and at every turn of the event loop: a card drawn dimmed is exactly a
    // card that takes no press, to the end. Says where they first differ, or nothing.
    static QString sampleUntilRelease(QQuickItem *card)
    {
        SettleWatchAttached *watch = SettleGuard::attachedTo(card);
        QElapsedTimer since;
        since.start();
        QString differ;
        const auto look = [&] {
            if (differ.isEmpty() && watch->dimmed() != watch->settling())
                differ = QStringLiteral("%1 ms after the card was drawn dimmed it is %2 and %3")
                             .arg(since.elapsed())
                             .arg(watch->dimmed() ? QStringLiteral("dimmed") : QStringLiteral("not dimmed"),
                                  watch->settling() ? QStringLiteral("takes no press") : QStringLiteral("takes presses"));
        };
        const QMetaObject::Connection changes = connect(watch, &SettleWatchAttached::settlingChanged, watch, look);
        const QDeadlineTimer deadline(5000 + SettleGuard::kSettleMs);
        while (watch->settling() && !deadline.hasExpired()) {
            look();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        look();
        disconnect(changes);
        if (differ.isEmpty() && watch->settling())
            differ = QStringLiteral("the card still settles %1 ms after it was drawn dimmed").arg(since.elapsed());
        return differ;
    }

    static bool settling(QQuickItem *card) { return SettleGuard::attachedTo(card)->settling(); }
    static bool dimmed(QQuickItem *card) { return SettleGuard::attachedTo(card)->dimmed(); }

private slots:
    // A card that moves takes no press, and is drawn dimmed, exactly when it comes to stand under
    // the pointer; a card that moves elsewhere takes presses as before, and so does every card
    // while the pointer is outside the window. Once settled, it takes presses again.
    void onlyTheCardUnderThePointerSettles_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("guarded");
        QTest::newRow("under the pointer") << QPoint(100, 150) << false << true;
        QTest::newRow("elsewhere") << QPoint(100, 20) << false << false;
        QTest::newRow("pointer outside the window") << QPoint(100, 150) << true << false;
    }

    void onlyTheCardUnderThePointerSettles()
    {
        QFETCH(QPoint, pointer);
        QFETCH(bool, outside);
        QFETCH(bool, guarded);
        const auto f = fixture();
        QVERIFY(f->view);
        QQuickItem *moving = card(*f, 0, 80);
        watchOf(*f)->setProperty("view", QVariant::fromValue(f->view));
        pointAt(*f, pointer);
        QVERIFY(frame(*f));
        QTRY_VERIFY(!settling(moving));
        if (outside) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(f->window.get(), &leave);
        }
        moving->setY(110);
        QVERIFY(frame(*f));
        // Once the frame that shows it is known to be out: guarded and drawn dimmed under the
        // pointer; elsewhere neither (and never drawn dimmed on the way).
        if (guarded) {
            QTRY_VERIFY_WITH_TIMEOUT(settling(moving) && dimmed(moving), 5000);
            QVERIFY(SettleGuard::attachedTo(moving)->holdsPress());
            const QString differ = sampleUntilRelease(moving);
            QVERIFY2(differ.isEmpty(), qPrintable(differ));
        } else {
            QVERIFY(!dimmed(moving));
            QTRY_VERIFY_WITH_TIMEOUT(!settling(moving), 5000);
            QVERIFY(!dimmed(moving));
        }
        // What the card draws and what it does with a press come from one state.
        QCOMPARE(dimmed(moving), settling(moving));
        QTRY_VERIFY_WITH_TIMEOUT(!settling(moving) && !dimmed(moving), 5000);
    }

    // The view's foot moves (it shrinks from 300 to 200 px, or grows back): a card whose foot lies
    // below the higher of the two foot places is cut or uncut by the move and settles; one wholly
    // above both does not.
    void aMovingFootSettlesTheCardsItCuts_data()
    {
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("to");
        QTest::newRow("shrinks") << 300.0 << 200.0;
        QTest::newRow("grows") << 200.0 << 300.0;
    }

    void aMovingFootSettlesTheCardsItCuts()
    {
        QFETCH(qreal, from);
        QFETCH(qreal, to);
        const auto f = fixture();
        QVERIFY(f->view);
        f->view->setHeight(from);
        QQuickItem *above = card(*f, 20, 100);
        QQuickItem *between = card(*f, 130, 120);
        watchOf(*f)->setProperty("view", QVariant::fromValue(f->view));
        QVERIFY(frame(*f));
        QTRY_VERIFY(!settling(between) && !settling(above));
        pointAt(*f, QPoint(100, 180));
        f->view->setHeight(to);
        QVERIFY(settling(between));
        QVERIFY(frame(*f));
        QVERIFY(!settling(above));
        QVERIFY(settling(between));
        QTRY_VERIFY_WITH_TIMEOUT(dimmed(between) || !settling(between), 5000);
        QVERIFY(dimmed(between));
        const QString differ = sampleUntilRelease(between);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    // A card made where one just went, at the same place and at the same address (as allocators
    // often give it) is a card the pointer has not seen: it settles. The card's memory is the
    // test's own, so the new card is made at the old one's address on every run.
    void aCardMadeWhereOneWentIsNew()
    {
        const auto f = fixture();
        QVERIFY(f->view);
        watchOf(*f)->setProperty("view", QVariant::fromValue(f->view));
        // Given back by the content item's `delete` when the fixture goes (the size is the item's).
        void *memory = ::operator new(sizeof(QQuickItem));
        const auto cardAt = [&] {
            auto *item = new (memory) QQuickItem(f->content);
            item->setPosition(QPointF(0, 100));
            item->setSize(QSizeF(200, 80));
            return item;
        };
        QQuickItem *old = cardAt();
        pointAt(*f, QPoint(100, 140));
        QVERIFY(frame(*f));
        QTRY_VERIFY_WITH_TIMEOUT(!settling(old), 5000);
        QVERIFY(frame(*f));
        QVERIFY(!settling(old));
        old->~QQuickItem(); // gone, its memory kept
        QQuickItem *made = cardAt();
        QCOMPARE(static_cast<void *>(made), memory);
        QVERIFY(frame(*f));
        QVERIFY(settling(made));
        QVERIFY(dimmed(made));
    }
};

QTEST_MAIN(TestSettleGuard)
#include "tst_settleguard.moc"
