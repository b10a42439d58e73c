// Desktop against fakes of the platform's keep-awake and sound: this program defines them,
// so the platform library's own versions are not linked in.
#include "desktop.h"

#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

namespace {

// The fakes below write into this shared state and the tests read it. init() resets it, so a test
// sees only what its own Desktop objects caused.
QList<bool> keepAwakeCalls;
// A copy taken when play starts, so it can still be compared after the Desktop that owned the
// bytes is gone.
QByteArray playedSound;
int playCount = 0;
// The bytes the player was last given, as the player holds them, and what they held when the
// sound was stopped.
const std::uint8_t *playingBytes = nullptr;
// Belongs to playingBytes: both are set by playSound() and cleared by stopSound().
std::size_t playingSize = 0;
QByteArray bytesAtStop;
int stopCount = 0;

// Reads one 16-bit little-endian sample after the 44-byte header: index 1 is at bytes 46 and 47.
// The index is not checked, so the caller must keep it below the sample count.
qint16 sampleAt(const QByteArray &wav, int index)
{
    const auto *p = reinterpret_cast<const uchar *>(wav.constData() + 44 + 2 * index);
    // The cast restores the sign: bytes FF FF make 65535, which becomes -1.
    return static_cast<qint16>(p[0] | (p[1] << 8));
}

// Reads a little-endian header number by going from its last byte to its first. Bytes 90 92 00 00
// (hex) at offset 4 give 0x9290, which is 37520.
quint32 field(const QByteArray &wav, int offset, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uchar>(wav.at(offset + i));
    return value;
}

// Grows only while captureLog() is the installed handler. init() leaves it alone, so a test that
// uses it clears it first.
QStringList capturedLog;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLog << message;
}

QString pdfFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Zanvo PDF");
}

// The page box the PDF itself declares, in points.
QSizeF mediaBox(const QString &path)
{
    // If the file cannot be opened or holds no matching box, the result is a default QSizeF of -1
    // by -1, which the size checks of the callers reject.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    static const QRegularExpression box(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    // Latin-1 turns each byte into one character, so the binary parts of a PDF cannot upset the
    // text search.
    const auto match = box.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// Returns -1 for a file that cannot be opened, to tell it apart from a PDF in which no page is
// found.
int pageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The final [^s] leaves out "/Type /Pages", the node that groups the pages and is not a page
    // itself.
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page[^s])"));
    return static_cast<int>(QString::fromLatin1(file.readAll()).count(page));
}

// A point is 1/72 inch and an inch is 25.4 mm: 226.77 points give 80 mm.
double mm(double points)
{
    return points / 72.0 * 25.4;
}

QString ticket(int lines)
{
    QString html = QStringLiteral("<p>Order 12</p><table width=\"100%\">");
    for (int i = 0; i < lines; ++i)
        html += QStringLiteral("<tr><td>1 x Pizza</td><td align=\"right\">800 DA</td></tr>");
    return html + QStringLiteral("</table>");
}

} // namespace

namespace platform {

void setKeepAwake(bool on)
{
    keepAwakeCalls << on;
}

// Keeps both a copy and the caller's pointer: the copy shows what was handed over, the pointer
// lets stopSound() look at the same memory later.
void playSound(const std::uint8_t *wav, std::size_t size)
{
    ++playCount;
    playedSound = QByteArray(reinterpret_cast<const char *>(wav), static_cast<qsizetype>(size));
    playingBytes = wav;
    playingSize = size;
}

void stopSound()
{
    ++stopCount;
    // Reads the caller's memory again at the moment of stopping, so the bytes must still be alive
    // here. Without a sound playing there is nothing to read and bytesAtStop stays as it was.
    if (playingBytes)
        bytesAtStop = QByteArray(reinterpret_cast<const char *>(playingBytes), static_cast<qsizetype>(playingSize));
    playingBytes = nullptr;
    playingSize = 0;
}

} // namespace platform

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so every row
    // starts with zero counts and no PDF folder.
    void init()
    {
        keepAwakeCalls.clear();
        playedSound.clear();
        playCount = 0;
        playingBytes = nullptr;
        playingSize = 0;
        bytesAtStop.clear();
        stopCount = 0;
        QDir(pdfFolder()).removeRecursively();
        // removeRecursively() does nothing when the path is a plain file, which is what
        // unwritableFolderFails() leaves there.
        QFile::remove(pdfFolder());
    }

    void wavFileLayout()
    {
        const QByteArray wav = Desktop::makeChimeWav();
        // The header's 44 bytes plus 18742 samples of 2 bytes: 44 + 37484 = 37528.
        QCOMPARE(wav.size(), 37528);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out the first 8 bytes, the tag and the size itself: 37528 - 8.
        QCOMPARE(field(wav, 4, 4), 37520u);
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(field(wav, 16, 4), 16u);
        QCOMPARE(field(wav, 20, 2), 1u);
        QCOMPARE(field(wav, 22, 2), 1u);
        QCOMPARE(field(wav, 24, 4), 22050u);
        // Bytes per second follow from the fields around it: 22050 samples of one channel at 2
        // bytes each.
        QCOMPARE(field(wav, 28, 4), 44100u);
        QCOMPARE(field(wav, 32, 2), 2u);
        QCOMPARE(field(wav, 34, 2), 16u);
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        QCOMPARE(field(wav, 40, 4), 37484u);
        QCOMPARE(sampleAt(wav, 0), qint16(0));
    }

    // The expected values follow from limiting the sum to -1..1, multiplying by 32000 and cutting
    // off the fraction: 0.99999 gives 31999.68, so 31999, and -0.00004 gives -1.28, so -1, where
    // rounding down would give -2.
    void sampleClipping_data()
    {
        QTest::addColumn<double>("sum");
        QTest::addColumn<int>("sample");
        QTest::newRow("above full scale") << 1.7 << 32000;
        QTest::newRow("exactly 1") << 1.0 << 32000;
        QTest::newRow("just below 1 truncates") << 0.99999 << 31999;
        QTest::newRow("half") << 0.5 << 16000;
        QTest::newRow("small negative truncates toward zero") << -0.00004 << -1;
        QTest::newRow("just above -1 truncates") << -0.99999 << -31999;
        QTest::newRow("exactly -1") << -1.0 << -32000;
        QTest::newRow("below full scale") << -2.5 << -32000;
    }

    void sampleClipping()
    {
        QFETCH(double, sum);
        QFETCH(int, sample);
        QCOMPARE(int(Desktop::chimeSample(sum)), sample);
    }

    void wavTones()
    {
        const QByteArray wav = Desktop::makeChimeWav();
        const int count = 18742;
        // The first sample at or after a time: 0.01 s is 220.5 samples, so index 221.
        auto at = [](double seconds) { return static_cast<int>(std::ceil(seconds * 22050)); };

        // The first tone alone, then both tones, then the second alone.
        auto loud = [&](int from, int to) {
            int peak = 0;
            for (int i = from; i < to; ++i)
                peak = std::max(peak, std::abs(int(sampleAt(wav, i))));
            return peak;
        };
        QVERIFY(loud(at(0.01), at(0.2)) > 3000);
        QVERIFY(loud(at(0.23), at(0.44)) > 3000);
        // The second tone is already fading here: at 0.46 s its envelope is 0.35 * exp(-6 * 0.24),
        // about 0.083, or some 2650 of 32000. Hence the lower limit.
        QVERIFY(loud(at(0.46), at(0.8)) > 500);

        // From 0.45 s on, every sample is the second tone alone.
        for (int i = at(0.4501); i < at(0.8199); ++i) {
            // Time since the second tone began, at 0.22 s; both its phase and its decay count from
            // there.
            const double c = static_cast<double>(i) / 22050 - 0.22;
            const double second = std::sin(6.28318530717958 * 987.8 * c) * std::exp(-6 * c) * 0.35;
            // One step of difference is allowed, because a tiny floating-point difference can move
            // a value across a whole number before the fraction is cut off.
            QVERIFY2(std::abs(sampleAt(wav, i) - static_cast<int>(second * 32000)) <= 1, qPrintable(QString::number(i)));
        }
        // After the end of the second tone: silence to the last sample.
        for (int i = at(0.8201); i < count; ++i)
            QCOMPARE(sampleAt(wav, i), qint16(0));
        // The silent tail starts at index 18084, which leaves 658 samples; at least 639 are
        // required.
        QVERIFY(count - at(0.8201) >= int(0.029 * 22050));
    }

    void chimeHandsTheWholeWavToTheSound()
    {
        // A value inherited from the environment would make the first chime log too.
        qunsetenv("ZANVO_DEV_TOUR");
        Desktop desktop;
        capturedLog.clear();
        const auto previous = qInstallMessageHandler(captureLog);
        desktop.chime();
        qputenv("ZANVO_DEV_TOUR", "1");
        desktop.chime();
        qunsetenv("ZANVO_DEV_TOUR");
        // Restored before the checks: a failing QCOMPARE returns at once and would leave the
        // capturing handler installed for later tests.
        qInstallMessageHandler(previous);

        QCOMPARE(playCount, 2);
        QCOMPARE(playedSound, Desktop::makeChimeWav());
        QCOMPARE(capturedLog.size(), 1); // only the chime made during the tour
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^\[tour\] chime at \d\d:\d\d:\d\d\.\d\d\d$)"))
                     .match(capturedLog.first())
                     .hasMatch(),
                 qPrintable(capturedLog.first()));
    }

    // The player reads the chime's bytes while it plays: they must outlive the sound.
    void theSoundStopsBeforeTheChimesBytesGo()
    {
        {
            Desktop desktop;
            desktop.chime();
            QCOMPARE(stopCount, 0);
        }
        // The inner block has ended, so the destructor has run. The bytes compared next were
        // copied during its stop call.
        QCOMPARE(stopCount, 1);
        QCOMPARE(bytesAtStop, Desktop::makeChimeWav());
    }

    void keepAwakeCounts()
    {
        Desktop desktop;
        const QList<bool> steps = {true, true, false, false, false, true};
        // The platform is called only when the number of holds leaves or reaches zero. The holds
        // run 1, 2, 1, 0, 0, 1: the surplus release in step 5 must not go below zero, or step 6
        // would not switch on again.
        const QList<QList<bool>> calls = {{true}, {}, {}, {false}, {}, {true}};
        // Compared as text: QList<bool>'s own comparison hands memcmp a null pointer when one side
        // never held an element.
        const auto text = [](const QList<bool> &list) {
            QStringList words;
            for (bool on : list)
                words << (on ? QStringLiteral("on") : QStringLiteral("off"));
            return words.join(QStringLiteral(", "));
        };
        for (int i = 0; i < steps.size(); ++i) {
            keepAwakeCalls.clear();
            desktop.keepAwake(steps[i]);
            QVERIFY2(text(keepAwakeCalls) == text(calls[i]),
                     qPrintable(QStringLiteral("step %1: [%2], expected [%3]")
                                    .arg(i + 1)
                                    .arg(text(keepAwakeCalls), text(calls[i]))));
        }
    }

    void destructorReleasesKeepAwake()
    {
        {
            Desktop desktop;
            desktop.keepAwake(true);
            desktop.keepAwake(true);
        }
        // Two holds give one "on", and the destructor gives one "off" however many are left. The
        // outer parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(keepAwakeCalls, (QList<bool>{true, false}));

        keepAwakeCalls.clear();
        {
            Desktop desktop;
            desktop.keepAwake(true);
            desktop.keepAwake(false);
        }
        QCOMPARE(keepAwakeCalls, (QList<bool>{true, false}));
    }

    void printersOnAPcWithout()
    {
        Desktop desktop;
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has printers installed");
        QCOMPARE(desktop.printers(), QStringList());
        QCOMPARE(desktop.defaultPrinter(), QString());
    }

    // Only 58 selects the narrow roll; the other widths, near misses such as 57 included, get the
    // 80 mm page.
    void pdfPage_data()
    {
        QTest::addColumn<int>("paperMm");
        QTest::addColumn<double>("widthMm");
        QTest::newRow("58") << 58 << 58.0;
        QTest::newRow("80") << 80 << 80.0;
        QTest::newRow("0") << 0 << 80.0;
        QTest::newRow("57") << 57 << 80.0;
        QTest::newRow("76") << 76 << 80.0;
    }

    void pdfPage()
    {
        QFETCH(int, paperMm);
        QFETCH(double, widthMm);
        Desktop desktop;
        const QVariantMap result = desktop.printReceipt(ticket(5), QStringLiteral("pdf"), QStringLiteral("receipt-12"),
                                                        false, paperMm);
        const QString expected = pdfFolder() + QStringLiteral("/receipt-12.pdf");
        QCOMPARE(result.value(QStringLiteral("ok")), QVariant(true));
        QCOMPARE(result.value(QStringLiteral("pdfPath")).toString(), expected);
        QVERIFY(!result.contains(QStringLiteral("error")));
        QVERIFY(QFile::exists(expected));
        QCOMPARE(pageCount(expected), 1);
        const QSizeF page = mediaBox(expected);
        // The tolerance leaves room for a box in whole points: 58 mm is 164.41 points, and 164
        // points are 57.86 mm.
        QVERIFY2(std::abs(mm(page.width()) - widthMm) < 0.2, qPrintable(QString::number(mm(page.width()))));
        // Five rows and a heading, both margins and 10 mm below: far shorter than an A4 roll.
        QVERIFY(mm(page.height()) > 30 && mm(page.height()) < 120);
    }

    void pageHeightFollowsTheContent_data()
    {
        QTest::addColumn<int>("paperMm");
        QTest::addColumn<double>("marginMm");
        QTest::newRow("80") << 80 << 4.0;
        QTest::newRow("58") << 58 << 3.0;
    }

    void pageHeightFollowsTheContent()
    {
        QFETCH(int, paperMm);
        QFETCH(double, marginMm);
        Desktop desktop;
        auto contentMm = [&](const QString &html) {
            const QVariantMap result = desktop.printReceipt(html, QStringLiteral("pdf"), QStringLiteral("t"), false,
                                                            paperMm);
            const QString path = result.value(QStringLiteral("pdfPath")).toString();
            // QCOMPARE contains a plain return, which does not fit a lambda that returns a double,
            // so it gets a void one of its own. A failure is recorded, but the calculation goes
            // on.
            [&] { QCOMPARE(pageCount(path), 1); }();
            // Margins and the 10 mm tail do not grow with the content; left in, they would pull
            // the ratio below 2.
            return mm(mediaBox(path).height()) - 2 * marginMm - 10;
        };
        const QString rows = QStringLiteral("<p>Line</p>").repeated(40);
        const double once = contentMm(rows);
        const double twice = contentMm(rows + rows);
        QVERIFY2(std::abs(twice / once - 2.0) < 0.05, qPrintable(QStringLiteral("%1 / %2").arg(twice).arg(once)));
        QVERIFY(twice > 297); // longer than the first guess of the page: still one page
    }

    // Slashes, backslashes, dots and blanks are dropped, while letters, digits and hyphens stay. A
    // stem with nothing left becomes "ticket".
    void stemStaysInsideTheFolder_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent folder") << "../receipt-12" << "receipt-12.pdf";
        QTest::newRow("absolute") << "/tmp/evil" << "tmpevil.pdf";
        QTest::newRow("separators and dots") << "a/b\\c..d e" << "abcde.pdf";
        QTest::newRow("nothing left") << "../../" << "ticket.pdf";
        QTest::newRow("day stem") << "closing-2025-03-01" << "closing-2025-03-01.pdf";
    }

    void stemStaysInsideTheFolder()
    {
        QFETCH(QString, stem);
        QFETCH(QString, fileName);
        Desktop desktop;
        const QVariantMap result = desktop.printReceipt(ticket(1), QStringLiteral("pdf"), stem, false);
        QCOMPARE(result.value(QStringLiteral("pdfPath")).toString(), pdfFolder() + QLatin1Char('/') + fileName);
        QCOMPARE(QDir(pdfFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
        // The parent folder is checked as well, since that is where a stem with "../" would have
        // landed.
        QVERIFY(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                    .entryList({QStringLiteral("*.pdf")}, QDir::Files)
                    .isEmpty());
    }

    void sameStemReplacesTheFile()
    {
        Desktop desktop;
        const QString path = pdfFolder() + QStringLiteral("/receipt-7.pdf");
        desktop.printReceipt(ticket(1), QStringLiteral("pdf"), QStringLiteral("receipt-7"), false);
        const double shortHeight = mediaBox(path).height();
        desktop.printReceipt(ticket(30), QStringLiteral("pdf"), QStringLiteral("receipt-7"), false);
        // The taller page shows that the second receipt's content is in the file, not the first's.
        QVERIFY(mediaBox(path).height() > shortHeight);
        QCOMPARE(QDir(pdfFolder()).entryList(QDir::Files).size(), 1);
    }

    void unknownPrinter_data()
    {
        QTest::addColumn<QString>("printerName");
        QTest::newRow("capitals") << "PDF";
        QTest::newRow("blank in front") << " pdf";
        QTest::newRow("unknown name") << "Kitchen printer";
        QTest::newRow("default, none set") << "";
    }

    void unknownPrinter()
    {
        QFETCH(QString, printerName);
        // With a matching or default printer the expected error would not hold, so the row is
        // skipped.
        if (QPrinterInfo::availablePrinterNames().contains(printerName) || !QPrinterInfo::defaultPrinterName().isEmpty())
            QSKIP("this machine has such a printer");
        Desktop desktop;
        const QVariantMap result = desktop.printReceipt(ticket(1), printerName, QStringLiteral("receipt-1"), true);
        // The whole map is compared, so a pdfPath beside the error would fail too.
        QCOMPARE(result, (QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("error"), "No printer found"}}));
        QVERIFY(!QFile::exists(pdfFolder()));
    }

    void unwritableFolderFails()
    {
        // A file where the folder should be: the PDF cannot be created.
        QDir().mkpath(QFileInfo(pdfFolder()).path());
        QFile blocker(pdfFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Also a check: Qt Test fails the test if this warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        Desktop desktop;
        const QVariantMap result = desktop.printReceipt(ticket(1), QStringLiteral("pdf"), QStringLiteral("x"), false);
        QCOMPARE(result, (QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("error"), "Printing failed"}}));
    }
};

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
