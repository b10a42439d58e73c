#pragma once

#include <QByteArray>
#include <QHash>
#include <QVariant>

// Reads a JSON list that is asked for again and again and changes little between answers, straight
// into plain values (objects as QVariantMap, arrays as QVariantList; values as QJsonValue::toVariant
// gives them): each element's text (the white space around its punctuation left out) is parsed once, and
// an element whose text comes again is the very value read before (a map shared with the last
// answer, which its readers can tell from a changed one without comparing fields).
class JsonListReader
{
public:
    // The array `body` holds, or false when it holds anything but one well-formed JSON array.
    bool read(const QByteArray &body, QVariantList &list);
    void clear() { m_values.clear(); }

private:
    // The elements of the last list read, by their text.
    QHash<QByteArray, QVariant> m_values;
};
