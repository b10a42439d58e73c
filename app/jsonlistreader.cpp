#include "jsonlistreader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The texts of the top-level elements of the array in `body`, each without the white space between
// its tokens; false when `body` is not laid out as one array. The elements themselves are checked
// when parsed.
bool splitArray(const QByteArray &body, QList<QByteArray> &elements)
{
    const char *p = body.constData();
    const char *const end = p + body.size();
    while (p < end && isSpace(*p))
        ++p;
    if (p == end || *p != '[')
        return false;
    ++p;
    QByteArray current;
    const char *run = p; // the start of the text not yet copied into `current`
    int depth = 0;
    bool closed = false;
    while (p < end && !closed) {
        const char c = *p;
        if (c == '"') {
            for (++p; p < end && *p != '"'; ++p) {
                if (*p == '\\')
                    ++p;
            }
            if (p >= end)
                return false;
            ++p;
            continue;
        }
        if (isSpace(c)) {
            current.append(run, p - run);
            while (p < end && isSpace(*p))
                ++p;
            run = p;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) {
                if (c != ']')
                    return false;
                current.append(run, p - run);
                if (!current.isEmpty())
                    elements.append(current);
                else if (!elements.isEmpty())
                    return false; // a comma before the end
                closed = true;
            } else {
                --depth;
            }
        } else if (c == ',' && depth == 0) {
            current.append(run, p - run);
            if (current.isEmpty())
                return false;
            elements.append(current);
            current.clear();
            run = p + 1;
        }
        ++p;
    }
    while (p < end && isSpace(*p))
        ++p;
    return closed && p == end;
}

bool parseElement(const QByteArray &text, QJsonValue &value)
{
    QJsonParseError error;
    if (text.startsWith('{')) {
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return false;
        value = document.object();
        return true;
    }
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return false;
    value = document.array().at(0);
    return true;
}

} // namespace

bool JsonListReader::read(const QByteArray &body, QJsonArray &list)
{
    QList<QByteArray> texts;
    if (!splitArray(body, texts))
        return false;
    QHash<QByteArray, QJsonValue> values;
    values.reserve(texts.size());
    QJsonArray out;
    for (const QByteArray &text : std::as_const(texts)) {
        auto known = values.constFind(text);
        if (known == values.constEnd()) {
            known = m_values.constFind(text);
            QJsonValue value;
            if (known != m_values.constEnd())
                value = *known;
            else if (!parseElement(text, value))
                return false;
            known = values.insert(text, value);
        }
        out.append(*known);
    }
    m_values = std::move(values);
    list = std::move(out);
    return true;
}
