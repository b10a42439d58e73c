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
        // Never taller than its column.
        QCOMPARE(KitchenCard::height(threeDishes(), 1000), 329.0);
        QCOMPARE(KitchenCard::height(threeDishes(), 200), 200.0);
        // The number, the first dish and the count under them, with the card's margins and gaps.
        QCOMPARE(KitchenCard::leastRoom(threeDishes()), 16 + 32 + 8 + 28 + 8 + 30 + 16 - 0.5);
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

        const qreal none = 1e9;
        QTest::newRow("fits its column: whole")
            << threeDishes() << 400.0 << none << true << true << true << QList<qreal>{93, 123, 145, 173, 209, 239}
            << -1.0 << 271.0 << 0 << 0;
        QTest::newRow("exactly its height: whole")
            << threeDishes() << 329.0 << none << true << true << true << QList<qreal>{93, 123, 145, 173, 209, 239}
            << -1.0 << 271.0 << 0 << 0;
        // In its place with its action it would show four parts of six; the info line, the rule
        // and the action give way and every dish and note shows, rising under the number: nothing
        // to count.
        QTest::newRow("one pixel short: every dish shows, the action gives way")
            << threeDishes() << 328.0 << none << false << true << false << QList<qreal>{56, 86, 108, 136, 172, 202}
            << -1.0 << -1.0 << 0 << 0;
        // Count at 214, parts down to 206: the last note is counted.
        QTest::newRow("shorter: the last note counted")
            << threeDishes() << 260.0 << none << false << true << false << QList<qreal>{56, 86, 108, 136, 172, -1}
            << 214.0 << -1.0 << 0 << 1;
        // Count at 154, parts down to 146: dish 1 and its notes, dish 2 left with dish 3 (in its
        // place with its action, only dish 1's name would show).
        QTest::newRow("the lead lines and the action give way to the dishes")
            << threeDishes() << 200.0 << none << false << true << false << QList<qreal>{56, 86, 108, -1, -1, -1}
            << 154.0 << -1.0 << 2 << 0;
        QTest::newRow("minutes under the number give way too")
            << twoLineHead() << 200.0 << none << false << true << false << QList<qreal>{56, 86, 108, -1, -1, -1}
            << 154.0 << -1.0 << 2 << 0;
        // No action: the count at the foot (154), the band gives way with the lead lines.
        QTest::newRow("waiting for its call: the band gives way")
            << waiting() << 200.0 << none << false << true << false << QList<qreal>{56, 86, 108, -1, -1, -1}
            << 154.0 << -1.0 << 2 << 0;
        // Too short for the action over the first dish and the count: the action gives way.
        QTest::newRow("the action gives way last")
            << threeDishes() << 140.0 << none << false << true << false << QList<qreal>{56, -1, -1, -1, -1, -1}
            << 94.0 << -1.0 << 2 << 2;
        // Count at 98, 2 px over the foot, the dish 2 px over it and 4 under the number.
        QTest::newRow("the count at its least")
            << leastCount() << 120.0 << none << false << true << false << QList<qreal>{52, -1, -1, -1, -1, -1}
            << 98.0 << -1.0 << 2 << 2;
        QTest::newRow("too short even so")
            << leastCount() << 103.0 << none << false << false << false << QList<qreal>{-1, -1, -1, -1, -1, -1}
            << 57.0 << -1.0 << 3 << 0;
        QTest::newRow("too short for its first dish: not drawn")
            << threeDishes() << 137.0 << none << false << false << false << QList<qreal>{-1, -1, -1, -1, -1, -1}
            << 91.0 << -1.0 << 3 << 0;
        // The column's foot leaves 150 px of a card that fits the column: drawn as a card that tall.
        QTest::newRow("cut by the column's foot")
            << threeDishes() << 400.0 << 150.0 << false << true << false << QList<qreal>{56, -1, -1, -1, -1, -1}
            << 104.0 << -1.0 << 2 << 2;
        QTest::newRow("the column's foot leaves too little")
            << threeDishes() << 400.0 << 100.0 << false << false << false << QList<qreal>{-1, -1, -1, -1, -1, -1}
            << 54.0 << -1.0 << 3 << 0;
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
            QVERIFY2(form.drawn == (room >= KitchenCard::leastRoom(parts)), qPrintable(at));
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
                    bottom = y + heights[part];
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
    }
};

QTEST_APPLESS_MAIN(KitchenCardFormTest)
#include "tst_kitchencardform.moc"
