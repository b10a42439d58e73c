#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The PC services the screens call: the new-order chime, keeping the PC awake while a kitchen
// or customer display is open, the installed printers, printing a ticket on roll paper or to a
// PDF file, and the system's fixed-width face.
class Desktop : public QObject
{
    Q_OBJECT
    // The family of the face the system gives text whose characters must line up, such as a code
    // read out or typed character by character.
    Q_PROPERTY(QString fixedFamily READ fixedFamily CONSTANT)
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Desktop(QObject *parent = nullptr);
    ~Desktop() override;

    // Plays the chime and returns at once; a chime still playing is cut off by the new one.
    Q_INVOKABLE void chime();
    // Adds (true) or withdraws (false) one request to keep the PC and its display awake.
    Q_INVOKABLE void keepAwake(bool on);
    QString fixedFamily() const;

    Q_INVOKABLE QStringList printers() const;
    // Empty when the system has no default printer.
    Q_INVOKABLE QString defaultPrinter() const;
    // Prints the HTML ticket as one page of roll paper (58 mm, or 80 mm for any other width)
    // cut to its content, on the named printer, the default one when the name is empty, or
    // to "<documents>/Zanvo PDF/<fileStem>.pdf" when the name is exactly "pdf". Returns
    // { ok, pdfPath } or { ok: false, error }.
    Q_INVOKABLE QVariantMap printReceipt(const QString &html, const QString &printerName, const QString &fileStem,
                                         bool openPdf = true, int paperMm = 80);

    // The chime as a complete WAV file (PCM, 22050 Hz, mono, 16 bits).
    static QByteArray makeChimeWav();
    // The fixed English failure sentences of printing; the UI's error table holds the same.
    static QStringList nativeMessages();
    // One sample from the sum of the tones at that instant, clipped to full scale +-32000.
    static qint16 chimeSample(double sum);

private:
    QByteArray chimeWav;
    int keepAwakeCount = 0;
};
