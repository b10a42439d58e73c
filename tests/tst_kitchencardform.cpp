// What a kitchen card shows in the room its column gives it: one table row per form, and a sweep of
// every room over cards of several kinds for what must hold in any form.
#include "kitchencardform.h"

#include <QtTest>

namespace {

// A card of three dishes, the first with two notes, the last with one: laid out whole it runs
// head 16-48, info 56-76, rule 84-85, dish 1 93-121 with notes 123-143 and 145-165, dish 2
// 173-201, dish 3 209-237 with its note 239-259, action 271-313; 329 px high.
KitchenCardParts threeDishes()
{
    KitchenCardParts parts;
    parts.pad = 16;
    parts.gap = 8;
    parts.headLine = 32;
    parts.lead = {20, 1};
    parts.dishes = {{28, {20, 20}}, {28, {}}, {28, {20}}};
    parts.sign = 30;
    parts.action = 42;
    parts.rowLeast = 40;
    return parts;
}

// The same order waiting for its call: the band over its head, no action.
KitchenCardParts waiting()
{
    KitchenCardParts parts = threeDishes();
    parts.band = 30;
    parts.action = 0;
    return parts;
}

// A card whose minutes and reference stand under its number.
KitchenCardParts twoLineHead()
{
    KitchenCardParts parts = threeDishes();
    parts.headMore = 30;
    return parts;
}

KitchenCardParts noDishes()
{
    KitchenCardParts parts = threeDishes();
    parts.dishes.clear();
    return parts;
}

struct Drawn
{
    qreal top;
    qreal bottom;
    QString what;
};

// Everything the form draws, with where it stands.
QList<Drawn> drawnParts(const KitchenCardParts &parts, const KitchenCardForm &form)
{
    QList<Drawn> drawn;
    if (form.kind == KitchenCardForm::Row || form.kind == KitchenCardForm::Hidden)
        return drawn;
    if (form.bandY >= 0)
        drawn << Drawn{form.bandY, form.bandY + parts.band, QStringLiteral("band")};
    const qreal head = form.held && parts.heldLine > 0 ? parts.heldLine : parts.headLine;
    drawn << Drawn{form.headY, form.headY + head + (form.headMore ? parts.headMore : 0), QStringLiteral("head")};
    for (int i = 0; i < form.leadY.size(); ++i) {
        if (form.leadY[i] >= 0)
            drawn << Drawn{form.leadY[i], form.leadY[i] + parts.lead[i], QStringLiteral("lead %1").arg(i)};
    }
    int line = 0;
    for (int dish = 0; dish < parts.dishes.size(); ++dish) {
        if (form.lines[line] >= 0)
            drawn << Drawn{form.lines[line], form.lines[line] + parts.dishes[dish].name, QStringLiteral("dish %1").arg(dish)};
        ++line;
        for (int note = 0; note < parts.dishes[dish].notes.size(); ++note, ++line) {
            if (form.lines[line] >= 0)
                drawn << Drawn{form.lines[line], form.lines[line] + parts.dishes[dish].notes[note],
                               QStringLiteral("note %1.%2").arg(dish).arg(note)};
        }
    }
    if (form.signY >= 0 && !form.signOnHead)
        drawn << Drawn{form.signY, form.signY + parts.sign, QStringLiteral("sign")};
    if (form.actionY >= 0)
        drawn << Drawn{form.actionY, form.actionY + parts.action, QStringLiteral("action")};
    return drawn;
}

} // namespace

Q_DECLARE_METATYPE(KitchenCardParts)

class KitchenCardFormTest : public QObject
{
    Q_OBJECT

private slots:
    void heights()
    {
        QCOMPARE(KitchenCard::height(threeDishes()), 329.0);
        // The band and its gap; no action, nor the gaps over it.
        QCOMPARE(KitchenCard::height(waiting()), 329.0 + 38 - 54);
        QCOMPARE(KitchenCard::height(noDishes()), 16 + 32 + 8 + 20 + 8 + 1 + 8 + 4 + 42 + 16.0);
    }

    void forms_data()
    {
        QTest::addColumn<KitchenCardParts>("parts");
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qreal>("headY");
        QTest::addColumn<QList<qreal>>("lines");
        QTest::addColumn<int>("hiddenDishes");
        QTest::addColumn<int>("hiddenNotes");
        QTest::addColumn<qreal>("signY");
        QTest::addColumn<qreal>("actionY");
        QTest::addColumn<bool>("stepsOnTap");

        const QList<qreal> all{93, 123, 145, 173, 209, 239};
        QTest::newRow("whole") << threeDishes() << 0.0 << 329.0 << int(KitchenCardForm::Whole) << 16.0 << all << 0 << 0
                               << -1.0 << 271.0 << true;
        QTest::newRow("whole, its margin cut") << threeDishes() << 0.0 << 313.0 << int(KitchenCardForm::Whole) << 16.0
                                               << all << 0 << 0 << -1.0 << 271.0 << true;
        // The action gives way first: every line still shows, so nothing is counted; at the
        // column's top the card takes the tap itself.
        QTest::newRow("action gone at the top") << threeDishes() << 0.0 << 300.0 << int(KitchenCardForm::Cut) << 16.0
                                                << all << 0 << 0 << -1.0 << -1.0 << true;
        QTest::newRow("action gone lower down") << threeDishes() << -40.0 << 300.0 << int(KitchenCardForm::Cut) << 16.0
                                                << all << 0 << 0 << -1.0 << -1.0 << false;
        // The last dish's note is cut: the dish goes whole under the sign, which counts it.
        QTest::newRow("last dish under the sign")
            << threeDishes() << 0.0 << 258.0 << int(KitchenCardForm::Cut) << 16.0 << QList<qreal>{93, 123, 145, 173, -1, -1}
            << 1 << 0 << 209.0 << -1.0 << true;
        // A dish's second note cut: the note is counted.
        QTest::newRow("a note under the sign")
            << threeDishes() << 0.0 << 192.0 << int(KitchenCardForm::Cut) << 16.0 << QList<qreal>{93, 123, -1, -1, -1, -1}
            << 2 << 1 << 151.0 << -1.0 << true;
        // Too short for the first dish under the info line: the info line gives way, the dishes rise.
        QTest::newRow("info line gone")
            << threeDishes() << -100.0 << 150.0 << int(KitchenCardForm::Cut) << 16.0 << QList<qreal>{56, 86, -1, -1, -1, -1}
            << 2 << 1 << 114.0 << -1.0 << false;
        QTest::newRow("minutes' row gone")
            << twoLineHead() << -100.0 << 150.0 << int(KitchenCardForm::Cut) << 16.0 << QList<qreal>{56, 86, -1, -1, -1, -1}
            << 2 << 1 << 114.0 << -1.0 << false;
        QTest::newRow("band gone") << waiting() << -100.0 << 150.0 << int(KitchenCardForm::Cut) << 16.0
                                   << QList<qreal>{56, 86, -1, -1, -1, -1} << 2 << 1 << 114.0 << -1.0 << false;
        KitchenCardParts headSign = threeDishes();
        headSign.headSign = true;
        // Too short for the sign under the first dish: the count goes on the number's line.
        QTest::newRow("count on the head") << headSign << -200.0 << 100.0 << int(KitchenCardForm::Cut) << 16.0
                                           << QList<qreal>{56, -1, -1, -1, -1, -1} << 2 << 2 << 16.0 << -1.0 << false;
        QTest::newRow("one row, no room on the head") << threeDishes() << -200.0 << 80.0 << int(KitchenCardForm::Row)
                                                      << -1.0 << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0 << -1.0
                                                      << -1.0 << false;
        // Not even the first dish under the head: the head alone, counting every dish.
        QTest::newRow("head alone") << headSign << -200.0 << 80.0 << int(KitchenCardForm::Cut) << 16.0
                                    << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0 << 16.0 << -1.0 << false;
        QTest::newRow("one row") << threeDishes() << -200.0 << 60.0 << int(KitchenCardForm::Row) << -1.0
                                 << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0 << -1.0 << -1.0 << false;
        QTest::newRow("one row at the top") << threeDishes() << 0.0 << 60.0 << int(KitchenCardForm::Row) << -1.0
                                            << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0 << -1.0 << -1.0 << true;
        QTest::newRow("not drawn") << threeDishes() << -200.0 << 30.0 << int(KitchenCardForm::Hidden) << -1.0
                                   << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0 << -1.0 << -1.0 << false;
        // Its top cut (a card taller than its column): the head stays at the top of what shows,
        // the lines under it are hidden whole and counted.
        QTest::newRow("head held") << threeDishes() << 100.0 << 250.0 << int(KitchenCardForm::Cut) << 108.0
                                   << QList<qreal>{-1, -1, -1, 173, -1, -1} << 2 << 0 << 209.0 << -1.0 << true;
        QTest::newRow("head held over the action")
            << threeDishes() << 100.0 << 329.0 << int(KitchenCardForm::Cut) << 108.0 << QList<qreal>{-1, -1, -1, 173, -1, -1}
            << 2 << 0 << 209.0 << 271.0 << true;
        QTest::newRow("head held, all lines under it")
            << threeDishes() << 30.0 << 329.0 << int(KitchenCardForm::Cut) << 38.0 << all << 0 << 0 << -1.0 << 271.0 << true;
        // Held smaller: more of the lines under it.
        KitchenCardParts heldSmall = threeDishes();
        heldSmall.heldLine = 20;
        QTest::newRow("head held smaller") << heldSmall << 100.0 << 250.0 << int(KitchenCardForm::Cut) << 108.0
                                           << QList<qreal>{-1, -1, 145, 173, -1, -1} << 2 << 0 << 209.0 << -1.0 << true;
        // Too short for its first dish under its head in its place: the head smaller, its count beside it.
        QTest::newRow("head smaller at the top") << heldSmall << 0.0 << 100.0 << int(KitchenCardForm::Cut) << 16.0
                                                 << QList<qreal>{44, 74, -1, -1, -1, -1} << 2 << 1 << 16.0 << -1.0 << true;
        QTest::newRow("no dishes, cut") << noDishes() << 0.0 << 100.0 << int(KitchenCardForm::Cut) << 16.0 << QList<qreal>{}
                                        << 0 << 0 << -1.0 << -1.0 << true;
    }

    void forms()
    {
        QFETCH(KitchenCardParts, parts);
        QFETCH(qreal, top);
        QFETCH(qreal, bottom);
        QFETCH(int, kind);
        QFETCH(qreal, headY);
        QFETCH(QList<qreal>, lines);
        QFETCH(int, hiddenDishes);
        QFETCH(int, hiddenNotes);
        QFETCH(qreal, signY);
        QFETCH(qreal, actionY);
        QFETCH(bool, stepsOnTap);
        const KitchenCardForm form = KitchenCard::decide(parts, top, bottom);
        QCOMPARE(int(form.kind), kind);
        QCOMPARE(form.headY, headY);
        QCOMPARE(form.lines, lines);
        QCOMPARE(form.hiddenDishes, hiddenDishes);
        QCOMPARE(form.hiddenNotes, hiddenNotes);
        QCOMPARE(form.signY, signY);
        QCOMPARE(form.actionY, actionY);
        QCOMPARE(form.stepsOnTap, stepsOnTap);
    }

    // Every room a column can give each kind of card, from its foot rising over it to its top
    // scrolled past: what is drawn lies whole in the room, the head first and nothing over
    // anything else; the number shows whenever anything does; the sign shows exactly while the
    // card hides a dish or a note; the action shows only with every line over it.
    void everyRoom_data()
    {
        QTest::addColumn<KitchenCardParts>("parts");
        QTest::addColumn<qreal>("room");
        const QList<qreal> rooms{150, 260, 400};
        for (const qreal room : rooms) {
            QTest::addRow("three dishes in %g px", room) << threeDishes() << room;
            QTest::addRow("waiting in %g px", room) << waiting() << room;
            QTest::addRow("two-line head in %g px", room) << twoLineHead() << room;
            QTest::addRow("no dishes in %g px", room) << noDishes() << room;
            KitchenCardParts headSign = threeDishes();
            headSign.headSign = true;
            QTest::addRow("count on the head in %g px", room) << headSign << room;
            KitchenCardParts heldSmall = threeDishes();
            heldSmall.heldLine = 20;
            QTest::addRow("held smaller in %g px", room) << heldSmall << room;
        }
    }

    void everyRoom()
    {
        QFETCH(KitchenCardParts, parts);
        QFETCH(qreal, room);
        const qreal height = KitchenCard::height(parts);
        int lines = 0;
        int notes = 0;
        for (const KitchenCardParts::Dish &dish : parts.dishes) {
            lines += 1 + int(dish.notes.size());
            notes += int(dish.notes.size());
        }
        for (qreal top = -room; top <= height; top += 1) {
            const qreal bottom = top + room;
            const KitchenCardForm form = KitchenCard::decide(parts, top, bottom);
            const QString at = QStringLiteral("seen from %1 to %2").arg(top).arg(bottom);
            if (form.kind == KitchenCardForm::Hidden) {
                QVERIFY2(bottom < parts.rowLeast || top > 0, qPrintable(at + ": not drawn with room for its row"));
                continue;
            }
            if (form.kind == KitchenCardForm::Row) {
                QVERIFY2(top <= 0.5 && bottom >= parts.rowLeast, qPrintable(at + ": a row without its room"));
                QCOMPARE(form.hiddenDishes, int(parts.dishes.size()));
                continue;
            }
            QCOMPARE(form.lines.size(), lines);
            QList<Drawn> drawn = drawnParts(parts, form);
            std::sort(drawn.begin(), drawn.end(), [](const Drawn &a, const Drawn &b) { return a.top < b.top; });
            QVERIFY2(drawn.first().what == QLatin1String("head") || drawn.first().what == QLatin1String("band"),
                     qPrintable(at + ": " + drawn.first().what + " over the head"));
            for (int i = 0; i < drawn.size(); ++i) {
                QVERIFY2(drawn[i].top >= std::max<qreal>(0, top) - 0.5 && drawn[i].bottom <= std::min(height, bottom) + 0.5,
                         qPrintable(QStringLiteral("%1: %2 (%3 to %4) out of the room").arg(at, drawn[i].what).arg(drawn[i].top).arg(drawn[i].bottom)));
                if (i > 0)
                    QVERIFY2(drawn[i].top >= drawn[i - 1].bottom - 0.5,
                             qPrintable(QStringLiteral("%1: %2 over %3").arg(at, drawn[i].what, drawn[i - 1].what)));
            }
            // What is not drawn is counted: a dish without its name, or a note of a named dish.
            int shownNames = 0;
            int shownNotes = 0;
            int line = 0;
            for (const KitchenCardParts::Dish &dish : parts.dishes) {
                const bool named = form.lines[line++] >= 0;
                shownNames += named ? 1 : 0;
                for (int note = 0; note < dish.notes.size(); ++note, ++line)
                    shownNotes += named && form.lines[line] >= 0 ? 1 : 0;
            }
            QCOMPARE(form.hiddenDishes, int(parts.dishes.size()) - shownNames);
            QVERIFY2(form.hiddenNotes <= notes - shownNotes, qPrintable(at));
            QCOMPARE(form.signY >= 0, form.hidden() > 0);
            if (form.actionY >= 0)
                QVERIFY2(form.hidden() == 0 || top > 0.5, qPrintable(at + ": the action over hidden lines"));
            if (form.kind == KitchenCardForm::Whole)
                QVERIFY2(form.hidden() == 0 && (parts.action <= 0 || form.actionY >= 0), qPrintable(at));
        }
    }
};

QTEST_GUILESS_MAIN(KitchenCardFormTest)
#include "tst_kitchencardform.moc"
