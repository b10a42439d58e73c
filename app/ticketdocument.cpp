#include "ticketdocument.h"

#include <QString>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr char16_t kNarrowNoBreakSpace = 0x202f;

// A private-use character the HTML does not hold, to stand in for the narrow no-break space while
// the HTML is read; none when the ticket uses every one of them.
QChar standIn(const QString &html)
{
    for (char16_t c = 0xe000; c <= 0xf8ff; ++c) {
        if (!html.contains(QChar(c)))
            return QChar(c);
    }
    return QChar();
}

} // namespace

void setTicketHtml(QTextDocument &doc, const QString &html)
{
    const QChar narrow(kNarrowNoBreakSpace);
    const QChar stand = html.contains(narrow) ? standIn(html) : QChar();
    if (stand.isNull()) {
        doc.setHtml(html);
        return;
    }
    QString text = html;
    text.replace(narrow, stand);
    doc.setHtml(text);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    while (!(cursor = doc.find(QString(stand), cursor, QTextDocument::FindCaseSensitively)).isNull())
        cursor.insertText(QString(narrow));
    cursor.endEditBlock();
}
