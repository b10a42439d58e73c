#pragma once

class QString;
class QTextDocument;

// Loads the HTML of a printed ticket into `doc`. The HTML reader turns every space character of
// the text into a plain blank, where a line may break; the narrow no-break spaces of French digit
// groups ("1 500 DA") and before its colons stay as written, so a figure prints on one line as
// the screen shows it.
void setTicketHtml(QTextDocument &doc, const QString &html);
