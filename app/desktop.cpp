/*
 * Builds a two-tone chime as WAV bytes once, in the constructor, and hands those same bytes to the
 * platform player for each chime. Keep-awake requests are counted, so the platform hears only of
 * the first to arrive and the last to go. Printing lays the HTML out at the printer's resolution,
 * measures it and only then fixes the page length; failures come back as a map holding an error
 * sentence.
 */
#include "desktop.h"

#include "appnames.h"
#include "platform/platform.h"
#include "ticketdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTime>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QString kNoPrinterFound = QStringLiteral("No printer found");
const QString kPrintingFailed = QStringLiteral("Printing failed");
const QString kPdfPrinter = QStringLiteral("pdf");

constexpr int kSampleRate = 22050;
// 18742 / 22050 is about 0.85 s. The later tone ends at 0.22 + 0.6 = 0.82 s, so a tone made to end
// after 0.85 s would be cut off.
constexpr int kSampleCount = 18742;
constexpr double kTwoPi = 6.28318530717958; // as the chime was tuned, not full precision
constexpr double kAttack = 0.005;
constexpr double kDecay = 6.0;
constexpr double kGain = 0.35;

struct Tone {
    double frequency;
    double start;
    double length;
};
constexpr Tone kTones[] = {{1318.5, 0.0, 0.45}, {987.8, 0.22, 0.6}};

// WAV numbers are stored lowest byte first: 22050 (0x5622) in 4 bytes is written as 22 56 00 00.
void appendLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

struct Paper {
    int widthMm;
    int marginMm;
    int fontPt;
};

// The margins leave 58 - 6 = 52 mm or 80 - 8 = 72 mm of width for text.
Paper paperFor(int paperMm)
{
    if (paperMm == 58)
        return {58, 3, 8};
    return {80, 4, 9};
}

// ExactMatch keeps Qt from replacing the size with a standard paper size close to it.
QPageSize rollPage(double widthMm, double heightMm)
{
    return QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// The callers build stems from A-Z, a-z, 0-9 and "-" only; anything else is dropped here too,
// so no stem can name a file outside the PDF folder.
QString safeFileStem(const QString &stem)
{
    QString safe;
    for (const QChar ch : stem) {
        const char16_t c = ch.unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-')
            safe.append(ch);
    }
    // "A/12" becomes "A12"; a stem with nothing left, such as "../", becomes "ticket", so the file
    // always has a name.
    return safe.isEmpty() ? QStringLiteral("ticket") : safe;
}

QVariantMap failure(const QString &error)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

} // namespace

Desktop::Desktop(QObject *parent)
    : QObject(parent)
    , chimeWav(makeChimeWav())
{
}

Desktop::~Desktop()
{
    // The player may still be reading the chime's bytes, which go with this object.
    platform::stopSound();
    // However many requests are still open, one release is enough, because the platform was
    // switched on only once.
    if (keepAwakeCount > 0)
        platform::setKeepAwake(false);
}

qint16 Desktop::chimeSample(double sum)
{
    if (sum > 1.0)
        return 32000;
    // The cast drops the fraction: 0.5 gives 16000. A sum of exactly -1.0 falls through to -32000,
    // the same value as scaling gives.
    if (sum > -1.0)
        return static_cast<qint16>(sum * 32000.0);
    return -32000;
}

QStringList Desktop::nativeMessages()
{
    return {kNoPrinterFound, kPrintingFailed};
}

QByteArray Desktop::makeChimeWav()
{
    QByteArray samples;
    samples.reserve(kSampleCount * 2);
    for (int i = 0; i < kSampleCount; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double sum = 0.0;
        for (const Tone &tone : kTones) {
            const double c = t - tone.start;
            if (c < 0.0 || c > tone.length)
                continue;
            // The volume rises over the first 5 ms, since a tone starting at full level would
            // click, then fades exponentially. Each tone stays within 0.35, so where both sound
            // (0.22 s to 0.45 s) the sum stays within 0.7 and is not clipped.
            sum += std::min(1.0, c / kAttack) * std::sin(kTwoPi * tone.frequency * c) * std::exp(-kDecay * c) * kGain;
        }
        appendLe(samples, static_cast<quint16>(chimeSample(sum)), 2);
    }

    QByteArray wav;
    wav.reserve(44 + samples.size());
    wav.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 header bytes plus 37484 of
    // samples makes 37520.
    appendLe(wav, static_cast<quint32>(samples.size() + 36), 4);
    wav.append("WAVEfmt ");
    appendLe(wav, 16, 4); // format chunk size
    appendLe(wav, 1, 2); // PCM
    appendLe(wav, 1, 2); // channels
    appendLe(wav, kSampleRate, 4);
    appendLe(wav, kSampleRate * 2, 4); // bytes per second
    appendLe(wav, 2, 2); // bytes per frame
    appendLe(wav, 16, 2); // bits per sample
    wav.append("data");
    appendLe(wav, static_cast<quint32>(samples.size()), 4);
    wav.append(samples);
    return wav;
}

void Desktop::chime()
{
    if (qEnvironmentVariableIsSet("ZANVO_DEV_TOUR"))
        qInfo("[tour] chime at %s", qPrintable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))));
    platform::playSound(reinterpret_cast<const std::uint8_t *>(chimeWav.constData()),
                        static_cast<std::size_t>(chimeWav.size()));
}

void Desktop::keepAwake(bool on)
{
    const int old = keepAwakeCount;
    // Only a change between none and some reaches the platform: 0 to 1 switches on, 1 to 2 and 2
    // to 1 do nothing, 1 to 0 switches off. A withdrawal without a request leaves the count at 0,
    // so the next request still switches on.
    const int count = old + (on ? 1 : -1);
    keepAwakeCount = std::max(0, count);
    if (count > 0 && old <= 0)
        platform::setKeepAwake(true);
    else if (count <= 0 && old > 0)
        platform::setKeepAwake(false);
}

QString Desktop::fixedFamily() const
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QStringList Desktop::printers() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString Desktop::defaultPrinter() const
{
    return QPrinterInfo::defaultPrinterName();
}

QVariantMap Desktop::printReceipt(const QString &html, const QString &printerName, const QString &fileStem,
                                  bool openPdf, int paperMm)
{
    QPrinter printer(QPrinter::HighResolution);
    QString pdfPath;
    if (printerName == kPdfPrinter) {
        const QString folder = pdfFolder();
        QDir().mkpath(folder); // a failure shows when the file cannot be written
        pdfPath = folder + QLatin1Char('/') + safeFileStem(fileStem) + QStringLiteral(".pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
    } else {
        const QString name = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
        if (name.isEmpty())
            return failure(kNoPrinterFound);
        // Qt accepts any name and would quietly print to a file instead: only installed printers count.
        if (!QPrinterInfo::availablePrinterNames().contains(name))
            return failure(kNoPrinterFound);
        printer.setPrinterName(name);
        if (!printer.isValid())
            return failure(kNoPrinterFound);
        openPdf = false;
    }

    const Paper paper = paperFor(paperMm);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(paper.marginMm, paper.marginMm, paper.marginMm, paper.marginMm),
                           QPageLayout::Millimeter);
    // The 297 mm length is provisional; the real one is known only after the layout.
    printer.setPageSize(rollPage(paper.widthMm, 297));

    QTextDocument doc;
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(paper.fontPt);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    // Fonts and lengths are now measured in the printer's dots, so the height taken below is the
    // height that gets painted.
    doc.documentLayout()->setPaintDevice(&printer);
    setTicketHtml(doc, html);
    const int dpi = printer.resolution();
    // For 80 mm paper at 1200 dpi this is 72 / 25.4 * 1200, cut to 3401 dots.
    doc.setTextWidth(static_cast<int>((paper.widthMm - 2 * paper.marginMm) / 25.4 * dpi));

    // One page exactly as long as the ticket, plus 10 mm of paper below it.
    const double contentMm = doc.size().height() / dpi * 25.4;
    // 100 mm of content on 80 mm paper gives 8 + 100 + 10 = 118 mm. This must come before the
    // painter begins, as the first page takes its size then.
    printer.setPageSize(rollPage(paper.widthMm, 2 * paper.marginMm + contentMm + 10));

    QPainter painter;
    if (!painter.begin(&printer))
        return failure(kPrintingFailed);
    // drawContents paints the document in one go, where QTextDocument::print would split it into
    // pages and could add margins of its own.
    doc.drawContents(&painter);
    painter.end();

    if (!pdfPath.isEmpty() && openPdf && !qEnvironmentVariableIsSet("ZANVO_DEV_TOUR"))
        QDesktopServices::openUrl(QUrl::fromLocalFile(pdfPath));

    return {{QStringLiteral("ok"), true}, {QStringLiteral("pdfPath"), pdfPath}};
}
