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

// An order of seven dishes at the largest text, long notes: far taller than a column.
KitchenCardParts sevenDishes()
{
    KitchenCardParts seven;
    seven.pad = 8;
    seven.gap = 11;
    seven.headLine = 48;
    seven.headMore = 56;
    seven.lead = {56, 1};
    seven.dishes = {{84, {64, 32, 64}}, {42, {}}, {42, {32}}, {84, {}}, {42, {32, 32}}, {42, {}}, {42, {}}};
    seven.sign = 60;
    seven.action = 84;
    return seven;
}

// The same with a count that may be set smaller, 20 px high at its least.
KitchenCardParts leastCount()
{
    KitchenCardParts parts = threeDishes();
    parts.signLeast = 20;
    return parts;
}

// The order of `threeDishes` on a card the cook has not opened whole: cut, it has no action.
KitchenCardParts unseen()
{
    KitchenCardParts parts = threeDishes();
    parts.cutAction = false;
    return parts;
}

// A single dish without notes: nothing to count where it is cut.
KitchenCardParts oneDish()
{
    KitchenCardParts parts = threeDishes();
    parts.dishes = {{28, {}}};
    return parts;
}

KitchenCardParts noDishes()
{
    KitchenCardParts parts = threeDishes();
    parts.dishes.clear();
    return parts;
}

int partCount(const KitchenCardParts &parts)
{
    int count = 0;
    for (const KitchenCardParts::Dish &dish : parts.dishes)
        count += 1 + int(dish.notes.size());
    return count;
}

int drawnCount(const KitchenCardForm &form)
{
    return int(std::count_if(form.lines.cbegin(), form.lines.cend(), [](qreal y) { return y >= 0; }));
}

} // namespace

Q_DECLARE_METATYPE(KitchenCardParts)

class KitchenCardFormTest : public QObject
{
    Q_OBJECT

private slots:
    void heights()
    {
        QCOMPARE(KitchenCard::naturalHeight(threeDishes()), 329.0);
        // The band and its gap; no action, nor the gaps over it.
        QCOMPARE(KitchenCard::naturalHeight(waiting()), 329.0 + 38 - 54);
        QCOMPARE(KitchenCard::naturalHeight(noDishes()), 16 + 32 + 8 + 20 + 8 + 1 + 8 + 4 + 42 + 16.0);
        // Never taller than its column; where it shows every part in less, as high as what it draws.
        QCOMPARE(KitchenCard::height(threeDishes(), 1000), 329.0);
        QCOMPARE(KitchenCard::height(threeDishes(), 200), 200.0);
        QCOMPARE(KitchenCard::height(threeDishes(), 328), 320.0);
        QCOMPARE(KitchenCard::height(threeDishes(), 300), 292.0);
        // The number, the first dish and the count under them, with the card's margins and gaps;
        // the band of a call awaited over them.
        QCOMPARE(KitchenCard::leastRoom(threeDishes()), 16 + 32 + 8 + 28 + 8 + 30 + 16 - 0.5);
        QCOMPARE(KitchenCard::leastRoom(waiting()), 16 + 32 + 8 + 28 + 8 + 30 + 16 - 0.5);
        QCOMPARE(KitchenCard::leastRoom(noDishes()), KitchenCard::naturalHeight(noDishes()) - 0.5);
        // The count at its least, the dish close under the number, the count close under the dish
        // and to the card's foot.
        QCOMPARE(KitchenCard::leastRoom(leastCount()), 16 + 32 + 4 + 28 + 2 + 20 + 2 - 0.5);
    }

    void forms_data()
    {
        QTest::addColumn<KitchenCardParts>("parts");
        QTest::addColumn<qreal>("room");
        QTest::addColumn<qreal>("shown");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<bool>("headMore");
        QTest::addColumn<QList<qreal>>("lines");
        QTest::addColumn<qreal>("signY");
        QTest::addColumn<qreal>("actionY");
        QTest::addColumn<int>("hiddenDishes");
        QTest::addColumn<int>("hiddenNotes");
        QTest::addColumn<qreal>("height");

        const qreal none = 1e9;
        QTest::newRow("fits its column: whole")
            << threeDishes() << 400.0 << none << true << true << true << QList<qreal>{93, 123, 145, 173, 209, 239}
            << -1.0 << 271.0 << 0 << 0 << 329.0;
        QTest::newRow("exactly its height: whole")
            << threeDishes() << 329.0 << none << true << true << true << QList<qreal>{93, 123, 145, 173, 209, 239}
            << -1.0 << 271.0 << 0 << 0 << 329.0;
        // A single dish has nothing to count: short of room, its info line gives way, not its step
        // (head 16-48, dish 56-84, action 96-138).
        QTest::newRow("a single dish keeps its step")
            << oneDish() << 160.0 << none << false << true << true << QList<qreal>{56}
            << -1.0 << 96.0 << 0 << 0 << 154.0;
        // One pixel short of its height: the rule under the info line gives way, every dish and
        // note shows with the info line and the step, and the card is as high as that: no room
        // kept for a count it does not show.
        QTest::newRow("one pixel short: the rule gives way, the card as high as it draws")
            << threeDishes() << 328.0 << none << false << true << true << QList<qreal>{84, 114, 136, 164, 200, 230}
            << -1.0 << 262.0 << 0 << 0 << 320.0;
        // Shorter, at rest: the info line gives way too, the minutes and the step stay.
        QTest::newRow("shorter at rest: the info line gives way, the step stays")
            << threeDishes() << 300.0 << none << false << true << true << QList<qreal>{56, 86, 108, 136, 172, 202}
            << -1.0 << 234.0 << 0 << 0 << 292.0;
        QTest::newRow("then the minutes under the number")
            << twoLineHead() << 300.0 << none << false << true << false << QList<qreal>{56, 86, 108, 136, 172, 202}
            << -1.0 << 234.0 << 0 << 0 << 292.0;
        // The same room left in view by the column's foot: a card cut there shows its info line
        // with every part or counts what it leaves out; every part would show only without its
        // step, which a card that steps on a tap must show: the last note is counted and the card
        // opens the order (count at 254, parts down to 246).
        QTest::newRow("cut by the foot, every part only without its info line or step: the last counted")
            << threeDishes() << 400.0 << 300.0 << false << true << false << QList<qreal>{56, 86, 108, 136, 172, -1}
            << 254.0 << -1.0 << 0 << 1 << 300.0;
        // Count at 214, parts down to 206: the last note is counted.
        QTest::newRow("shorter: the last note counted")
            << threeDishes() << 260.0 << none << false << true << false << QList<qreal>{56, 86, 108, 136, 172, -1}
            << 214.0 << -1.0 << 0 << 1 << 260.0;
        // Count at 154, parts down to 146: dish 1 and its notes, dish 2 left with dish 3 (in its
        // place with its action, only dish 1's name would show).
        QTest::newRow("the lead lines and the action give way to the dishes")
            << threeDishes() << 200.0 << none << false << true << false << QList<qreal>{56, 86, 108, -1, -1, -1}
            << 154.0 << -1.0 << 2 << 0 << 200.0;
        QTest::newRow("minutes under the number give way too")
            << twoLineHead() << 200.0 << none << false << true << false << QList<qreal>{56, 86, 108, -1, -1, -1}
            << 154.0 << -1.0 << 2 << 0 << 200.0;
        // No action: the count at the foot (154); the lead lines give way, the band that says why
        // the card takes no step stays over the number (16-46, number 54-86).
        QTest::newRow("waiting for its call: the band stays")
            << waiting() << 200.0 << none << false << true << false << QList<qreal>{94, 124, -1, -1, -1, -1}
            << 154.0 << -1.0 << 2 << 1 << 200.0;
        // Too short for the action over the first dish and the count: the action gives way.
        QTest::newRow("the action gives way last")
            << threeDishes() << 140.0 << none << false << true << false << QList<qreal>{56, -1, -1, -1, -1, -1}
            << 94.0 << -1.0 << 2 << 2 << 140.0;
        // Count at 98, 2 px over the foot, the dish 2 px over it and 4 under the number.
        QTest::newRow("the count at its least")
            << leastCount() << 120.0 << none << false << true << false << QList<qreal>{52, -1, -1, -1, -1, -1}
            << 98.0 << -1.0 << 2 << 2 << 120.0;
        QTest::newRow("too short even so")
            << leastCount() << 103.0 << none << false << false << false << QList<qreal>{-1, -1, -1, -1, -1, -1}
            << 57.0 << -1.0 << 3 << 0 << 103.0;
        QTest::newRow("too short for its first dish: not drawn")
            << threeDishes() << 137.0 << none << false << false << false << QList<qreal>{-1, -1, -1, -1, -1, -1}
            << 91.0 << -1.0 << 3 << 0 << 137.0;
        // The column's foot leaves 150 px of a card that fits the column: drawn as a card that tall.
        QTest::newRow("cut by the column's foot")
            << threeDishes() << 400.0 << 150.0 << false << true << false << QList<qreal>{56, -1, -1, -1, -1, -1}
            << 104.0 << -1.0 << 2 << 2 << 150.0;
        QTest::newRow("the column's foot leaves too little")
            << threeDishes() << 400.0 << 100.0 << false << false << false << QList<qreal>{-1, -1, -1, -1, -1, -1}
            << 54.0 << -1.0 << 3 << 0 << 100.0;
    }

    void forms()
    {
        QFETCH(KitchenCardParts, parts);
        QFETCH(qreal, room);
        QFETCH(qreal, shown);
        const KitchenCardForm form = KitchenCard::decide(parts, room, shown);
        QTEST(form.whole, "whole");
        QTEST(form.drawn, "drawn");
        QTEST(form.headMore, "headMore");
        QTEST(form.lines, "lines");
        QTEST(form.signY, "signY");
        QTEST(form.actionY, "actionY");
        QTEST(form.hiddenDishes, "hiddenDishes");
        QTEST(form.hiddenNotes, "hiddenNotes");
        QTEST(form.height, "height");
    }

    // Over every room a column gives, for cards of every kind: a card is drawn exactly when the
    // room holds its least; drawn, it shows its number and its first dish, its parts whole, in
    // order from the first, none over another, all inside the room, and counts every part it
    // leaves out; whole, it leaves none out.
    void everyRoom_data()
    {
        QTest::addColumn<KitchenCardParts>("parts");
        QTest::newRow("three dishes") << threeDishes();
        QTest::newRow("waiting for its call") << waiting();
        QTest::newRow("two-line head") << twoLineHead();
        QTest::newRow("seven dishes, long notes") << sevenDishes();
        QTest::newRow("a count set smaller") << leastCount();
        KitchenCardParts sevenLeast = sevenDishes();
        sevenLeast.signLeast = 25;
        QTest::newRow("seven dishes, a count set smaller") << sevenLeast;
        QTest::newRow("three dishes, not opened whole yet") << unseen();
        QTest::newRow("a single dish") << oneDish();
        KitchenCardParts sevenUnseen = sevenDishes();
        sevenUnseen.cutAction = false;
        QTest::newRow("seven dishes, not opened whole yet") << sevenUnseen;
        KitchenCardParts sevenWaiting = sevenDishes();
        sevenWaiting.band = 40;
        sevenWaiting.action = 0;
        QTest::newRow("seven dishes waiting for the call") << sevenWaiting;
    }

    void everyRoom()
    {
        QFETCH(KitchenCardParts, parts);
        const qreal natural = KitchenCard::naturalHeight(parts);
        QList<qreal> heights;
        for (const KitchenCardParts::Dish &dish : parts.dishes) {
            heights << dish.name;
            heights << dish.notes;
        }
        for (qreal room = 40; room <= natural + 20; room += 1) {
            const KitchenCardForm form = KitchenCard::decide(parts, room, 1e9);
            const QString at = QStringLiteral("room %1").arg(room);
            // A single dish in a column too short for it with its step is drawn all the same where
            // the column's foot does not cut it (its order is nowhere else).
            if (partCount(parts) > 1)
                QVERIFY2(form.drawn == (room >= KitchenCard::leastRoom(parts)), qPrintable(at));
            else
                QVERIFY2(form.drawn || room < KitchenCard::leastRoom(parts), qPrintable(at));
            QVERIFY2(form.whole == (room >= natural - 0.5), qPrintable(at));
            if (!form.drawn)
                continue;
            QVERIFY2(form.headY >= 0 && form.lines.value(0) >= form.headY + parts.headLine, qPrintable(at));
            qreal bottom = 0;
            int hiddenDishes = 0;
            int hiddenNotes = 0;
            bool gone = false;
            int part = 0;
            for (const KitchenCardParts::Dish &dish : parts.dishes) {
                for (int i = 0; i <= dish.notes.size(); ++i, ++part) {
                    const qreal y = form.lines[part];
                    if (y < 0) {
                        gone = true;
                        if (i == 0)
                            ++hiddenDishes;
                        else if (hiddenDishes == 0)
                            ++hiddenNotes;
                        continue;
                    }
                    QVERIFY2(!gone, qPrintable(at + QStringLiteral(": a part drawn after one left out")));
                    QVERIFY2(y >= bottom, qPrintable(at + QStringLiteral(": parts overlap")));
                    bottom = y + (part == 0 && form.firstHeight > 0 ? form.firstHeight : heights[part]);
                }
            }
            QVERIFY2(bottom <= (form.signY >= 0 ? form.signY : room - parts.pad) + 0.5, qPrintable(at));
            if (form.actionY >= 0)
                QVERIFY2(form.actionY >= std::max(bottom, form.signY + parts.sign) - 0.5
                             && form.actionY + parts.action <= room + 0.5,
                         qPrintable(at));
            QCOMPARE(form.hiddenDishes, hiddenDishes);
            QCOMPARE(form.hiddenNotes, hiddenNotes);
            if (form.whole)
                QCOMPARE(drawnCount(form), partCount(parts));
            // The band that says why the card takes no step gives way only where the card could
            // not be drawn with it (its number, its first dish and the count under the band).
            if (parts.band > 0) {
                KitchenCardParts bare = parts;
                bare.band = 0;
                if (form.bandY >= 0)
                    QVERIFY2(form.headY >= form.bandY + parts.band, qPrintable(at));
                else
                    QVERIFY2(room < KitchenCard::leastRoom(bare) + parts.band + parts.gap,
                             qPrintable(at + QStringLiteral(": the band gave way")));
            }
            // A card that shows every part steps on a tap and shows its step (one with more than a
            // dish: a single dish is never left out), as high as what it draws, no blank under it.
            if (form.hiddenDishes + form.hiddenNotes == 0) {
                if (parts.action > 0 && partCount(parts) > 1)
                    QVERIFY2(form.actionY >= 0, qPrintable(at + QStringLiteral(": every part, no step")));
                const qreal end = form.actionY >= 0 ? form.actionY + parts.action : bottom;
                QVERIFY2(qAbs(form.height - parts.pad - end) <= 0.5,
                         qPrintable(at + QStringLiteral(": %1 px blank under it").arg(form.height - parts.pad - end)));
                QCOMPARE(KitchenCard::height(parts, room), form.height);
            } else {
                QCOMPARE(KitchenCard::height(parts, room), room);
                // Its action only where it steps: once the order was seen whole.
                if (!parts.cutAction)
                    QVERIFY2(form.actionY < 0, qPrintable(at + QStringLiteral(": a step on a card that opens")));
            }
            QVERIFY2(form.whole || form.signY >= 0 || form.hiddenDishes + form.hiddenNotes == 0,
                     qPrintable(at + QStringLiteral(": cut without a count")));
        }
    }

    // The rule as the cards' QML reads it.
    void throughQml()
    {
        const QVariantMap parts{{"pad", 16}, {"gap", 8}, {"headLine", 32}, {"lead", QVariantList{20, 1}},
                                {"dishes", QVariantList{QVariantMap{{"name", 28}, {"notes", QVariantList{20, 20}}},
                                                        QVariantMap{{"name", 28}},
                                                        QVariantMap{{"name", 28}, {"notes", QVariantList{20}}}}},
                                {"sign", 30}, {"action", 42}};
        KitchenCardRule rule;
        const QVariantMap form = rule.decide(parts, 200, 1e9);
        QCOMPARE(form.value("whole").toBool(), false);
        QCOMPARE(form.value("lines").toList().size(), 6);
        QCOMPARE(form.value("hiddenDishes").toInt(), 2);
        QCOMPARE(form.value("hiddenNotes").toInt(), 0);
        QCOMPARE(rule.measure(parts, 200).value("height").toReal(), 200.0);
        QCOMPARE(rule.measure(parts, 1000).value("height").toReal(), 329.0);
        // A card not opened whole yet keeps no action where it leaves parts out; one seen does.
        QVariantMap unseenParts = parts;
        unseenParts.insert("cutAction", false);
        bool kept = false;
        for (qreal shown = 100; shown < 329; shown += 1) {
            const QVariantMap seen = rule.decide(parts, 400, shown);
            const QVariantMap unseen = rule.decide(unseenParts, 400, shown);
            if (unseen.value("hiddenDishes").toInt() + unseen.value("hiddenNotes").toInt() > 0)
                QCOMPARE(unseen.value("actionY").toReal(), -1.0);
            kept = kept || (seen.value("actionY").toReal() >= 0
                            && seen.value("hiddenDishes").toInt() + seen.value("hiddenNotes").toInt() > 0);
        }
        QVERIFY(kept);
    }
};

QTEST_APPLESS_MAIN(KitchenCardFormTest)
#include "tst_kitchencardform.moc"
