#include "jsonlistreader.h"

#include <QList>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isStructural(char c)
{
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
}

// The texts of the top-level elements of the array in `body`, each without the white space around
// its punctuation; false when `body` is not laid out as one array. The elements themselves are checked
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
            const char before = p[-1];
            while (p < end && isSpace(*p))
                ++p;
            // Between two tokens that need no separator the space goes; between the characters
            // of what could read as one token ("1 2", "tr ue") one stays, for the parse to refuse.
            if (p < end && !isStructural(before) && !isStructural(*p))
                current.append(' ');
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

// A JSON text read straight into plain values: objects as QVariantMap, arrays as QVariantList, texts
// as QString, whole numbers within 64 bits as qint64 and other numbers as double, null as nullptr,
// just as QJsonDocument's values convert, but without building the document first.
// Field names met so far, by their text: one list's records share a few.
using Keys = QList<std::pair<QByteArray, QString>>;

class Parser
{
public:
    Parser(const char *begin, const char *end, Keys &keys)
        : m_p(begin)
        , m_end(end)
        , m_keys(keys)
    {
    }

    // The one value of the whole text, an element of the list: a list or an object there is the
    // second level of the document.
    bool read(QVariant &out)
    {
        if (!value(out, 2))
            return false;
        skip();
        return m_p == m_end && !m_decoder.hasError();
    }

private:
    // The whole-document parse refuses lists and objects nested deeper than this.
    static constexpr int kNestingLimit = 1024;

    void skip()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    bool value(QVariant &out, int depth)
    {
        skip();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
            return depth <= kNestingLimit && object(out, depth);
        case '[':
            return depth <= kNestingLimit && array(out, depth);
        case '"': {
            QString text;
            if (!string(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            out = true;
            return word("true");
        case 'f':
            out = false;
            return word("false");
        case 'n':
            out = QVariant::fromValue(nullptr);
            return word("null");
        default:
            return number(out);
        }
    }

    bool word(const char *text)
    {
        const qsizetype size = qsizetype(qstrlen(text));
        if (m_end - m_p < size || std::memcmp(m_p, text, size_t(size)) != 0)
            return false;
        m_p += size;
        return true;
    }

    bool object(QVariant &out, int depth)
    {
        ++m_p;
        QVariantMap map;
        skip();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            out = std::move(map);
            return true;
        }
        for (;;) {
            skip();
            QString name;
            if (m_p == m_end || *m_p != '"' || !key(name))
                return false;
            skip();
            if (m_p == m_end || *m_p != ':')
                return false;
            ++m_p;
            QVariant item;
            if (!value(item, depth + 1))
                return false;
            map.insert(name, std::move(item));
            skip();
            if (m_p == m_end)
                return false;
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p != '}')
                return false;
            ++m_p;
            out = std::move(map);
            return true;
        }
    }

    bool array(QVariant &out, int depth)
    {
        ++m_p;
        QVariantList list;
        skip();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            out = std::move(list);
            return true;
        }
        for (;;) {
            QVariant item;
            if (!value(item, depth + 1))
                return false;
            list.append(std::move(item));
            skip();
            if (m_p == m_end)
                return false;
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p != ']')
                return false;
            ++m_p;
            out = std::move(list);
            return true;
        }
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // A text between double quotes, its escapes read. Read as leniently as QJsonDocument reads it:
    // control characters may stand unescaped, and an unknown escape stands for its character.
    bool string(QString &out)
    {
        ++m_p;
        const char *run = m_p;
        bool escaped = false;
        bool ascii = true;
        for (;;) {
            if (m_p == m_end)
                return false;
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"')
                break;
            if (c != '\\') {
                ascii = ascii && c < 0x80;
                ++m_p;
                continue;
            }
            if (!escaped) {
                escaped = true;
                out.reserve(int(m_p - run) + 16);
            }
            out += m_decoder(QByteArrayView(run, m_p - run));
            if (m_end - m_p < 2)
                return false;
            const char kind = m_p[1];
            m_p += 2;
            switch (kind) {
            case '"': out += QLatin1Char('"'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case '/': out += QLatin1Char('/'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': {
                if (m_end - m_p < 4)
                    return false;
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexDigit(m_p[i]);
                    if (digit < 0)
                        return false;
                    code = code * 16 + digit;
                }
                m_p += 4;
                out += QChar(char16_t(code));
                break;
            }
            default:
                if (static_cast<unsigned char>(kind) >= 0x80)
                    return false;
                out += QLatin1Char(kind);
                break;
            }
            run = m_p;
        }
        if (escaped)
            out += m_decoder(QByteArrayView(run, m_p - run));
        else if (ascii)
            out = QString::fromLatin1(run, m_p - run); // the common case, without a decoder's round
        else
            out = m_decoder(QByteArrayView(run, m_p - run));
        ++m_p;
        return true;
    }

    // A key of an object: the few field names of a list's records are made once per list.
    bool key(QString &out)
    {
        const char *start = m_p + 1;
        const char *close = start;
        while (close < m_end && *close != '"' && *close != '\\' && static_cast<unsigned char>(*close) >= 0x20
               && static_cast<unsigned char>(*close) < 0x80)
            ++close;
        if (close == m_end || *close != '"' || close - start > 64)
            return string(out);
        const QByteArrayView text(start, close - start);
        for (const auto &known : m_keys) {
            if (known.first == text) {
                out = known.second;
                m_p = close + 1;
                return true;
            }
        }
        if (!string(out))
            return false;
        if (m_keys.size() < 64)
            m_keys.append({QByteArray(text.data(), text.size()), out});
        return true;
    }

    bool number(QVariant &out)
    {
        const char *start = m_p;
        bool whole = true;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        const char *digits = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        if (m_p == digits || (*digits == '0' && m_p - digits > 1))
            return false;
        if (m_p < m_end && *m_p == '.') {
            whole = false;
            ++m_p; // "1." reads as 1, as QJsonDocument reads it
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            whole = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            const char *exponent = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == exponent)
                return false;
        }
        if (whole) {
            qint64 n = 0;
            const auto [end, error] = std::from_chars(start, m_p, n);
            if (error == std::errc() && end == m_p) {
                out = n;
                return true;
            }
        }
        double d = 0;
        const auto [end, error] = std::from_chars(start, m_p, d);
        // Like the whole-document parse, refuse what a double cannot hold (1e400, 1e-400).
        if (end != m_p || error != std::errc())
            return false;
        // A whole value within 64 bits is a whole number, however written ("1e3", "1.0").
        if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            out = qint64(d);
        else
            out = d;
        return true;
    }

    const char *m_p;
    const char *const m_end;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    Keys &m_keys;
};

bool parseElement(const QByteArray &text, QVariant &value, Keys &keys)
{
    return Parser(text.constData(), text.constData() + text.size(), keys).read(value);
}

} // namespace

bool JsonListReader::read(const QByteArray &body, QVariantList &list)
{
    QList<QByteArray> texts;
    if (!splitArray(body, texts))
        return false;
    QHash<QByteArray, QVariant> values;
    values.reserve(texts.size());
    QVariantList out;
    out.reserve(texts.size());
    Keys keys;
    for (const QByteArray &text : std::as_const(texts)) {
        auto known = values.constFind(text);
        if (known == values.constEnd()) {
            known = m_values.constFind(text);
            QVariant value;
            if (known != m_values.constEnd())
                value = *known;
            else if (!parseElement(text, value, keys))
                return false;
            known = values.insert(text, value);
        }
        out.append(*known);
    }
    m_values = std::move(values);
    list = std::move(out);
    return true;
}
