// What a kitchen card shows in the room its column gives it: one table row per form, and a sweep of
// every room over cards of several kinds for what must hold in any form.
#include "kitchencardform.h"

#include <QtTest>

#include <optional>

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

// An order of seven dishes at the largest text: taller than a column.
KitchenCardParts sevenDishes()
{
    KitchenCardParts seven;
    seven.pad = 8;
    seven.gap = 11;
    seven.headLine = 48;
    seven.lead = {56, 1};
    seven.dishes = {{84, {64, 32, 64}}, {42, {}}, {42, {32}}, {84, {}}, {42, {32, 32}}, {42, {}}, {42, {}}};
    seven.sign = 60;
    seven.action = 84;
    seven.rowLeast = 36;
    seven.heldLine = 40;
    return seven;
}

// The first dish's first note wraps to three text lines of 20 px: laid out whole it runs head
// 16-48, info 56-76, rule 84-85, dish 1 93-121 with notes 123-183 (lines at 123, 143, 163) and
// 185-205, dish 2 213-241, dish 3 249-277 with its note 279-299, action 311-353; 369 px high.
KitchenCardParts longNote()
{
    KitchenCardParts parts = threeDishes();
    parts.dishes = {{28, {60, 20}, {3, 1}}, {28, {}}, {28, {20}}};
    return parts;
}

// A dish whose one note, of ten text lines of 20 px, is taller than any room below: dish 1 93-121,
// its note 123-323, dish 2 331-359, action 371-413; 429 px high.
KitchenCardParts tallNote()
{
    KitchenCardParts parts = threeDishes();
    parts.dishes = {{28, {200}, {10}}, {28, {}}};
    return parts;
}

KitchenCardParts noDishes()
{
    KitchenCardParts parts = threeDishes();
    parts.dishes.clear();
    return parts;
}

// The card's text lines in order, as the cook reads them: each dish's name, then each line of its
// notes; `part` the line of the form it belongs to, `from` how far down that part's text it is.
struct TextLine
{
    int dish;
    bool isName;
    int part;
    qreal from;
    qreal height;
    qreal gapOver; // the room over it: between dishes, under a name, none inside a note
};

QList<TextLine> textLines(const KitchenCardParts &parts)
{
    QList<TextLine> lines;
    int part = 0;
    for (int dish = 0; dish < parts.dishes.size(); ++dish) {
        const KitchenCardParts::Dish &made = parts.dishes[dish];
        lines << TextLine{dish, true, part++, 0, made.name, parts.gap};
        for (int note = 0; note < made.notes.size(); ++note, ++part) {
            const int count = std::max(1, made.noteLines.value(note, 1));
            for (int line = 0; line < count; ++line)
                lines << TextLine{dish, false, part, made.notes[note] * line / count, made.notes[note] / count,
                                  line == 0 ? parts.noteGap : 0};
        }
    }
    return lines;
}

// Which text lines the form draws; fails where a part is drawn from or to the middle of a line.
QList<bool> drawnLines(const QList<TextLine> &lines, const KitchenCardForm &form, bool *whole)
{
    QList<bool> drawn;
    QList<qreal> height(form.lines.size(), 0);
    for (const TextLine &line : lines) {
        const qreal from = form.readAbove.value(line.part);
        const bool in = form.lines[line.part] >= 0 && line.from >= from - 0.5
                        && line.from + line.height <= from + form.drawnHeight.value(line.part) + 0.5;
        drawn << in;
        height[line.part] += in ? line.height : 0;
    }
    *whole = true;
    for (int part = 0; part < form.lines.size(); ++part) {
        if (form.lines[part] >= 0 && qAbs(height[part] - form.drawnHeight.value(part)) > 0.5)
            *whole = false;
    }
    return drawn;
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
                drawn << Drawn{form.lines[line], form.lines[line] + form.drawnHeight[line],
                               QStringLiteral("note %1.%2").arg(dish).arg(note)};
        }
    }
    if (form.signY >= 0)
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
        // A note's text lines follow one another with no room between them.
        QCOMPARE(KitchenCard::height(longNote()), 369.0);
        QCOMPARE(KitchenCard::height(tallNote()), 429.0);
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
        QTest::addColumn<int>("heldDish");

        const QList<qreal> all{93, 123, 145, 173, 209, 239};
        QTest::newRow("whole") << threeDishes() << 0.0 << 329.0 << int(KitchenCardForm::Whole) << 16.0 << all << 0 << 0
                               << -1.0 << 271.0 << true << -1;
        QTest::newRow("whole, its margin cut") << threeDishes() << 0.0 << 313.0 << int(KitchenCardForm::Whole) << 16.0
                                               << all << 0 << 0 << -1.0 << 271.0 << true << -1;
        // The action gives way first: every line still shows, so nothing is counted. Cut, the card
        // steps only from its action: a tap on it reads on.
        QTest::newRow("action gone at the top") << threeDishes() << 0.0 << 300.0 << int(KitchenCardForm::Cut) << 16.0
                                                << all << 0 << 0 << -1.0 << -1.0 << false << -1;
        QTest::newRow("action gone lower down") << threeDishes() << -40.0 << 300.0 << int(KitchenCardForm::Cut) << 16.0
                                                << all << 0 << 0 << -1.0 << -1.0 << false << -1;
        // The last dish's note is cut: the dish goes whole under the count, at the room's foot.
        QTest::newRow("last dish under the count")
            << threeDishes() << 0.0 << 258.0 << int(KitchenCardForm::Cut) << 16.0 << QList<qreal>{93, 123, 145, 173, -1, -1}
            << 1 << 0 << 226.0 << -1.0 << false << -1;
        // A dish's second note cut: the note is counted.
        QTest::newRow("a note under the count")
            << threeDishes() << 0.0 << 192.0 << int(KitchenCardForm::Cut) << 16.0 << QList<qreal>{93, 123, -1, -1, -1, -1}
            << 2 << 1 << 160.0 << -1.0 << false << -1;
        // Too short for the first dish under the info line: the info line gives way, the dishes rise.
        QTest::newRow("info line gone")
            << threeDishes() << -100.0 << 150.0 << int(KitchenCardForm::Cut) << 16.0 << QList<qreal>{56, 86, -1, -1, -1, -1}
            << 2 << 1 << 118.0 << -1.0 << false << -1;
        QTest::newRow("minutes' row gone")
            << twoLineHead() << -100.0 << 150.0 << int(KitchenCardForm::Cut) << 16.0 << QList<qreal>{56, 86, -1, -1, -1, -1}
            << 2 << 1 << 118.0 << -1.0 << false << -1;
        QTest::newRow("band gone") << waiting() << -100.0 << 150.0 << int(KitchenCardForm::Cut) << 16.0
                                   << QList<qreal>{56, 86, -1, -1, -1, -1} << 2 << 1 << 118.0 << -1.0 << false << -1;
        // Too short for the count under the first dish: one row, the number and the count.
        QTest::newRow("no room for the count under a dish") << threeDishes() << -200.0 << 100.0 << int(KitchenCardForm::Row)
                                                            << -1.0 << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0
                                                            << -1.0 << -1.0 << false << -1;
        QTest::newRow("one row, no room on the head") << threeDishes() << -200.0 << 80.0 << int(KitchenCardForm::Row)
                                                      << -1.0 << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0 << -1.0
                                                      << -1.0 << false << -1;
        QTest::newRow("one row") << threeDishes() << -200.0 << 60.0 << int(KitchenCardForm::Row) << -1.0
                                 << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0 << -1.0 << -1.0 << false << -1;
        // At the column's top too, a row reads on, never steps.
        QTest::newRow("one row at the top") << threeDishes() << 0.0 << 60.0 << int(KitchenCardForm::Row) << -1.0
                                            << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0 << -1.0 << -1.0 << false << -1;
        QTest::newRow("not drawn") << threeDishes() << -200.0 << 30.0 << int(KitchenCardForm::Hidden) << -1.0
                                   << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0 << -1.0 << -1.0 << false << -1;
        // Its top cut (a card taller than its column): the head stays at the top of what shows;
        // what lies under it was read; what is left under the last line drawn is counted.
        QTest::newRow("head held") << threeDishes() << 100.0 << 250.0 << int(KitchenCardForm::Cut) << 108.0
                                   << QList<qreal>{-1, -1, -1, 173, -1, -1} << 1 << 0 << 218.0 << -1.0 << false << -1;
        // Its foot come over the count's place: its action shows, clear of where the count stood.
        QTest::newRow("head held over the action")
            << threeDishes() << 100.0 << 363.0 << int(KitchenCardForm::Cut) << 108.0 << QList<qreal>{-1, -1, -1, 173, 209, 239}
            << 0 << 0 << -1.0 << 271.0 << false << -1;
        // Its foot at the column's foot: the action would stand where the count stood; a tap brings it.
        QTest::newRow("head held, all lines under it")
            << threeDishes() << 30.0 << 329.0 << int(KitchenCardForm::Cut) << 38.0 << all << 0 << 0 << -1.0 << -1.0 << false << -1;
        // A dish whose notes go on under the held number: its name again beside it.
        QTest::newRow("notes under their dish's name held again")
            << threeDishes() << 67.0 << 217.0 << int(KitchenCardForm::Cut) << 75.0 << QList<qreal>{-1, 123, 145, -1, -1, -1}
            << 2 << 0 << 185.0 << -1.0 << false << 0;
        // Held smaller: more of the lines under it.
        KitchenCardParts heldSmall = threeDishes();
        heldSmall.heldLine = 20;
        QTest::newRow("head held smaller") << heldSmall << 100.0 << 250.0 << int(KitchenCardForm::Cut) << 108.0
                                           << QList<qreal>{-1, -1, 145, 173, -1, -1} << 1 << 0 << 218.0 << -1.0 << false << 0;
        QTest::newRow("too short for a dish under the head") << heldSmall << 0.0 << 100.0 << int(KitchenCardForm::Row)
                                                             << -1.0 << QList<qreal>{-1, -1, -1, -1, -1, -1} << 3 << 0
                                                             << -1.0 << -1.0 << false << -1;
        QTest::newRow("no dishes, cut") << noDishes() << 0.0 << 100.0 << int(KitchenCardForm::Cut) << 16.0 << QList<qreal>{}
                                        << 0 << 0 << -1.0 << -1.0 << false << -1;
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
        QFETCH(int, heldDish);
        const KitchenCardForm form = KitchenCard::decide(parts, top, bottom);
        QCOMPARE(int(form.kind), kind);
        QCOMPARE(form.headY, headY);
        QCOMPARE(form.lines, lines);
        QCOMPARE(form.hiddenDishes, hiddenDishes);
        QCOMPARE(form.hiddenNotes, hiddenNotes);
        QCOMPARE(form.signY, signY);
        QCOMPARE(form.actionY, actionY);
        QCOMPARE(form.stepsOnTap, stepsOnTap);
        QCOMPARE(form.heldDish, heldDish);
    }

    // A note read by its text lines: as many whole lines of it as fit over the count are drawn (the
    // note shown from `readAbove` down its text, `drawnHeight` of it), it is counted with what is
    // left, and a tap brings its first line not yet shown under the held number, its dish's name
    // beside it.
    void notesByTheirLines_data()
    {
        QTest::addColumn<KitchenCardParts>("parts");
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        QTest::addColumn<QList<qreal>>("lines");
        QTest::addColumn<QList<qreal>>("readAbove");
        QTest::addColumn<QList<qreal>>("drawnHeight");
        QTest::addColumn<int>("hiddenDishes");
        QTest::addColumn<int>("hiddenNotes");
        QTest::addColumn<qreal>("signY");
        QTest::addColumn<int>("heldDish");
        QTest::addColumn<qreal>("readOn");

        const QList<qreal> none{0, 0, 0, 0, 0, 0};
        QTest::newRow("all drawn") << longNote() << 0.0 << 369.0 << QList<qreal>{93, 123, 185, 213, 249, 279} << none
                                   << QList<qreal>{28, 60, 20, 28, 28, 20} << 0 << 0 << -1.0 << -1 << -1.0;
        // Its first line fits over the count: drawn, the note counted with the one after it. A tap
        // brings its second line under the held number.
        QTest::newRow("a long note partly drawn")
            << longNote() << 0.0 << 192.0 << QList<qreal>{93, 123, -1, -1, -1, -1} << none
            << QList<qreal>{28, 20, 0, 0, 0, 0} << 2 << 2 << 160.0 << -1 << 95.0;
        // Two lines fit: the count of notes left is the same (the note is still shown in part).
        QTest::newRow("two of its lines drawn")
            << longNote() << 0.0 << 212.0 << QList<qreal>{93, 123, -1, -1, -1, -1} << none
            << QList<qreal>{28, 40, 0, 0, 0, 0} << 2 << 2 << 180.0 << -1 << 115.0;
        // Read on: the rest of it under the held number, its dish's name beside it.
        QTest::newRow("the rest of a long note under the held number")
            << longNote() << 95.0 << 287.0 << QList<qreal>{-1, 143, 185, 213, -1, -1} << QList<qreal>{0, 20, 0, 0, 0, 0}
            << QList<qreal>{0, 40, 20, 28, 0, 0} << 1 << 0 << 255.0 << 0 << 201.0;
        // A note taller than the room: its first line under its dish (the lines rising under the
        // number), then three lines a tap, never cut, the note counted until its last line shows.
        QTest::newRow("a note taller than the room, its first line")
            << tallNote() << 0.0 << 150.0 << QList<qreal>{56, 86, -1} << QList<qreal>{0, 0, 0} << QList<qreal>{28, 20, 0}
            << 1 << 1 << 118.0 << -1 << 95.0;
        QTest::newRow("a note taller than the room, read on")
            << tallNote() << 95.0 << 245.0 << QList<qreal>{-1, 143, -1} << QList<qreal>{0, 20, 0} << QList<qreal>{0, 60, 0}
            << 1 << 1 << 213.0 << 0 << 155.0;
        QTest::newRow("a note taller than the room, its last lines")
            << tallNote() << 255.0 << 405.0 << QList<qreal>{-1, 303, 331} << QList<qreal>{0, 180, 0}
            << QList<qreal>{0, 20, 28} << 0 << 0 << -1.0 << 0 << 429.0 + 2 + 2 + 30 - 150;
    }

    void notesByTheirLines()
    {
        QFETCH(KitchenCardParts, parts);
        QFETCH(qreal, top);
        QFETCH(qreal, bottom);
        QFETCH(QList<qreal>, lines);
        QFETCH(QList<qreal>, readAbove);
        QFETCH(QList<qreal>, drawnHeight);
        QFETCH(int, hiddenDishes);
        QFETCH(int, hiddenNotes);
        QFETCH(qreal, signY);
        QFETCH(int, heldDish);
        QFETCH(qreal, readOn);
        const KitchenCardForm form = KitchenCard::decide(parts, top, bottom);
        QCOMPARE(form.lines, lines);
        QCOMPARE(form.readAbove, readAbove);
        QCOMPARE(form.drawnHeight, drawnHeight);
        QCOMPARE(form.hiddenDishes, hiddenDishes);
        QCOMPARE(form.hiddenNotes, hiddenNotes);
        QCOMPARE(form.signY, signY);
        QCOMPARE(form.heldDish, heldDish);
        QCOMPARE(form.readOn, readOn);
        // Through the cards' QML: a note given as the heights of its text lines.
        QVariantList dishes;
        for (const KitchenCardParts::Dish &dish : parts.dishes) {
            QVariantList notes;
            for (int note = 0; note < dish.notes.size(); ++note) {
                const int count = dish.noteLines.value(note, 1);
                QVariantList heights;
                for (int line = 0; line < count; ++line)
                    heights << dish.notes[note] / count;
                notes << (count == 1 ? QVariant(dish.notes[note]) : QVariant(heights));
            }
            dishes << QVariantMap{{QStringLiteral("name"), dish.name}, {QStringLiteral("notes"), notes}};
        }
        const QVariantMap map{{QStringLiteral("pad"), parts.pad}, {QStringLiteral("gap"), parts.gap},
                              {QStringLiteral("headLine"), parts.headLine},
                              {QStringLiteral("lead"), QVariantList{parts.lead[0], parts.lead[1]}},
                              {QStringLiteral("dishes"), dishes}, {QStringLiteral("sign"), parts.sign},
                              {QStringLiteral("action"), parts.action}, {QStringLiteral("rowLeast"), parts.rowLeast}};
        const QVariantMap viaMap = KitchenCardRule().decide(map, top, bottom);
        QCOMPARE(viaMap.value(QStringLiteral("readAbove")).toList().size(), readAbove.size());
        for (int i = 0; i < readAbove.size(); ++i) {
            QCOMPARE(viaMap.value(QStringLiteral("lines")).toList()[i].toReal(), lines[i]);
            QCOMPARE(viaMap.value(QStringLiteral("readAbove")).toList()[i].toReal(), readAbove[i]);
            QCOMPARE(viaMap.value(QStringLiteral("drawnHeight")).toList()[i].toReal(), drawnHeight[i]);
        }
    }

    // A card taller than its column, read by its count tap after tap from where the column's foot
    // first cuts it, as a finger left on the count's place would read it: every dish and note comes
    // in order and none is skipped; a note shows with its dish's name (in its place, or again under
    // the held number); the count says exactly what is left under the last line drawn and falls by
    // what each tap showed; it stands at the same place every time; nothing steps before the action
    // shows, and once it does the finger's place is off the card.
    void readingByCount_data()
    {
        QTest::addColumn<KitchenCardParts>("parts");
        QTest::addColumn<qreal>("room");
        const KitchenCardParts seven = sevenDishes();
        for (const qreal room : {340.0, 420.0, 560.0})
            QTest::addRow("seven dishes in %g px", room) << seven << room;
        // One dish whose notes alone run past the room: its name comes again over each part of them.
        KitchenCardParts longNotes = seven;
        longNotes.dishes = {{42, {64, 64, 64, 64, 64, 64}}, {42, {32}}};
        QTest::addRow("a dish longer than its column") << longNotes << 300.0;
        QTest::addRow("three dishes in 150 px") << threeDishes() << 150.0;
        // Notes of several text lines, one of them taller than the room: read a few lines a tap.
        for (const qreal room : {150.0, 192.0, 260.0})
            QTest::addRow("a long note in %g px", room) << longNote() << room;
        QTest::addRow("a note taller than the room") << tallNote() << 150.0;
        KitchenCardParts wrapped = seven;
        wrapped.dishes[0].noteLines = {2, 1, 2};
        wrapped.dishes = {wrapped.dishes[0], wrapped.dishes[1], {42, {320}, {10}}, wrapped.dishes[4]};
        for (const qreal room : {340.0, 420.0})
            QTest::addRow("seven dishes, notes wrapped, in %g px", room) << wrapped << room;
    }

    void readingByCount()
    {
        QFETCH(KitchenCardParts, parts);
        QFETCH(qreal, room);
        const QList<TextLine> lines = textLines(parts);
        const qreal height = KitchenCard::height(parts);
        QVERIFY(height > room);
        // The card coming up from under the column's foot: its first cut form.
        qreal top = -room;
        KitchenCardForm form = KitchenCard::decide(parts, top, top + room);
        while (form.kind != KitchenCardForm::Cut && top < 0) {
            top += 1;
            form = KitchenCard::decide(parts, top, top + room);
        }
        QCOMPARE(int(form.kind), int(KitchenCardForm::Cut));
        const qreal finger = form.signY - top + parts.sign / 2;
        int seen = -1;
        int before = int(parts.dishes.size()) + 1;
        for (int tap = 0;; ++tap) {
            const QString at = QStringLiteral("after %1 taps, seen from %2").arg(tap).arg(top);
            QVERIFY2(form.headY >= top - 0.5, qPrintable(at + ": the number out of view"));
            bool whole = false;
            const QList<bool> drawn = drawnLines(lines, form, &whole);
            QVERIFY2(whole, qPrintable(at + ": a note drawn from or to the middle of a line"));
            int first = -1;
            int last = -1;
            for (int i = 0; i < lines.size(); ++i) {
                if (!drawn[i])
                    continue;
                QVERIFY2(last < 0 || last == i - 1, qPrintable(at + ": a line left out between two drawn"));
                if (first < 0)
                    first = i;
                last = i;
                if (!lines[i].isName) {
                    int name = i;
                    while (!lines[name].isName)
                        --name;
                    QVERIFY2(drawn[name] || form.heldDish == lines[i].dish,
                             qPrintable(at + QStringLiteral(": line %1 of a note without its dish's name").arg(i)));
                }
            }
            if (first >= 0)
                QVERIFY2(first <= seen + 1, qPrintable(at + QStringLiteral(": lines %1 to %2 skipped").arg(seen + 1).arg(first - 1)));
            // Left below: the dishes named after the last line drawn, the notes of the last dish drawn
            // (the one drawn in part among them).
            int dishesLeft = 0;
            int notesLeft = 0;
            const int next = last >= 0 ? last + 1 : std::max(0, seen + 1);
            for (int i = next; i < lines.size(); ++i) {
                if (lines[i].isName)
                    ++dishesLeft;
                else if (dishesLeft == 0 && (i == next || lines[i].part != lines[i - 1].part))
                    ++notesLeft;
            }
            QCOMPARE(form.hiddenDishes, dishesLeft);
            QCOMPARE(form.hiddenNotes, notesLeft);
            QVERIFY2(form.hiddenDishes <= before, qPrintable(at + ": the count rose"));
            before = form.hiddenDishes;
            QVERIFY2(last < 0 || last > seen || next >= lines.size(), qPrintable(at + ": the tap brought no line"));
            seen = std::max(seen, last);
            if (form.hidden() > 0) {
                QVERIFY2(qAbs(form.signY - top + parts.sign / 2 - finger) < 0.5, qPrintable(at + ": the count moved"));
                QCOMPARE(form.actionY, -1.0);
            }
            QVERIFY(!form.stepsOnTap);
            if (form.readOn < 0)
                break;
            QVERIFY2(form.readOn > top + 0.5, qPrintable(at + ": a tap reads back"));
            QVERIFY2(tap < 40, qPrintable(at + ": the card never reached its end"));
            top = form.readOn;
            form = KitchenCard::decide(parts, top, top + room);
        }
        QCOMPARE(seen, int(lines.size()) - 1);
        QVERIFY(form.actionY >= 0);
        QVERIFY2(top + finger > height, "the count's place lies on the card read to its end");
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
            KitchenCardParts longNotes = threeDishes();
            longNotes.dishes = {{28, {40, 40, 40, 40}}, {28, {20}}};
            QTest::addRow("long notes in %g px", room) << longNotes << room;
            KitchenCardParts heldSmall = threeDishes();
            heldSmall.heldLine = 20;
            QTest::addRow("held smaller in %g px", room) << heldSmall << room;
            QTest::addRow("a long note in %g px", room) << longNote() << room;
            QTest::addRow("a note taller than the room in %g px", room) << tallNote() << room;
            QTest::addRow("seven dishes in %g px", room) << sevenDishes() << room;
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
        std::optional<KitchenCardForm> before;
        qreal beforeTop = 0;
        for (qreal top = -room; top <= height; top += 0.5) {
            const qreal bottom = top + room;
            const KitchenCardForm form = KitchenCard::decide(parts, top, bottom);
            const QString at = QStringLiteral("seen from %1 to %2").arg(top).arg(bottom);
            // A card whose top shows is drawn exactly where its column leaves it its least room.
            if (top <= 0)
                QVERIFY2((form.kind != KitchenCardForm::Hidden) == (bottom >= KitchenCard::leastRoom(parts)),
                         qPrintable(at + ": drawn or not against its least room"));
            // Within the span the last form holds for, it is that form, its held number and its
            // count moved with the room.
            if (before && before->steadyFrom < top && top < before->steadyTo) {
                const qreal moved = top - beforeTop;
                QVERIFY2(form.kind == before->kind && form.held == before->held && form.lines == before->lines
                             && form.leadY == before->leadY && form.heldDish == before->heldDish
                             && form.hiddenDishes == before->hiddenDishes && form.hiddenNotes == before->hiddenNotes
                             && form.actionY == before->actionY && form.bandY == before->bandY
                             && form.headMore == before->headMore,
                         qPrintable(at + QStringLiteral(": the form changed within its span from %1").arg(beforeTop)));
                QCOMPARE(form.headY, before->headY + (before->headFollows ? moved : 0));
                QCOMPARE(form.signY, before->signY + (before->signFollows ? moved : 0));
            } else {
                before = form;
                beforeTop = top;
            }
            if (form.kind == KitchenCardForm::Hidden) {
                QVERIFY2(bottom < parts.rowLeast - 0.5 || top > 0.5, qPrintable(at + ": not drawn with room for its row"));
                continue;
            }
            if (form.kind == KitchenCardForm::Row) {
                QVERIFY2(top <= 0.5 && bottom >= parts.rowLeast - 0.5, qPrintable(at + ": a row without its room"));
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
            // A note drawn in part is drawn by its whole text lines; under the last line drawn, the
            // count comes where the next line would not fit: no room left blank that it would fit in.
            const QList<TextLine> texts = textLines(parts);
            bool wholeLines = false;
            const QList<bool> drawnText = drawnLines(texts, form, &wholeLines);
            QVERIFY2(wholeLines, qPrintable(at + ": a note drawn from or to the middle of a line"));
            const qsizetype lastText = drawnText.lastIndexOf(true);
            if (form.signY >= 0 && lastText >= 0 && lastText + 1 < texts.size()) {
                const TextLine &drawnLast = texts[lastText];
                const qreal end = form.lines[drawnLast.part] + form.drawnHeight[drawnLast.part];
                const TextLine &nextLine = texts[lastText + 1];
                QVERIFY2(form.signY - parts.gap - end < nextLine.gapOver + nextLine.height + 0.5,
                         qPrintable(at + QStringLiteral(": %1 px left blank over the count, the next line %2 px high")
                                             .arg(form.signY - parts.gap - end).arg(nextLine.height)));
            }
            // What is not drawn is counted: a dish without its name, or a note of a named dish (one
            // drawn in part among them).
            int shownNames = 0;
            int shownNotes = 0;
            int line = 0;
            for (const KitchenCardParts::Dish &dish : parts.dishes) {
                const bool named = form.lines[line++] >= 0;
                shownNames += named ? 1 : 0;
                for (int note = 0; note < dish.notes.size(); ++note, ++line)
                    shownNotes += named && form.lines[line] >= 0 && form.readAbove[line] == 0
                                          && form.drawnHeight[line] >= dish.notes[note] - 0.5
                                      ? 1
                                      : 0;
            }
            // Counted: what is left under the last line drawn, dishes and the notes of the last dish.
            int lastDrawn = -1;
            for (int i = 0; i < form.lines.size(); ++i)
                lastDrawn = form.lines[i] >= 0 ? i : lastDrawn;
            int namesAfter = 0;
            line = 0;
            for (const KitchenCardParts::Dish &dish : parts.dishes) {
                namesAfter += line > lastDrawn ? 1 : 0;
                line += 1 + int(dish.notes.size());
            }
            if (lastDrawn >= 0)
                QCOMPARE(form.hiddenDishes, namesAfter);
            else
                QVERIFY2(form.hiddenDishes <= int(parts.dishes.size()), qPrintable(at));
            QVERIFY2(form.hiddenDishes <= int(parts.dishes.size()) - shownNames, qPrintable(at));
            QVERIFY2(form.hiddenNotes <= notes - shownNotes, qPrintable(at));
            // The count shows while anything is left, but where not even the next line fits over
            // it: the lines then go down to the foot, and a tap on them reads on.
            QVERIFY2(form.signY < 0 || form.hidden() > 0, qPrintable(at + ": a count of nothing"));
            if (form.hidden() > 0 && form.signY < 0)
                QVERIFY2(form.readOn > top, qPrintable(at + ": lines left that no tap brings"));
            if (form.actionY >= 0)
                QVERIFY2(form.hidden() == 0 || top > 0.5, qPrintable(at + ": the action over hidden lines"));
            if (form.kind == KitchenCardForm::Whole)
                QVERIFY2(form.hidden() == 0 && (parts.action <= 0 || form.actionY >= 0), qPrintable(at));
        }
    }
};

QTEST_GUILESS_MAIN(KitchenCardFormTest)
#include "tst_kitchencardform.moc"
