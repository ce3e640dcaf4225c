#pragma once

// A fast reader of the simple JSON objects a Taskwarrior export is made of (tasktransferjson.cpp).

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QUtf8StringView>
#include <QVarLengthArray>

#include <cstring>

namespace transfer {
// A task object of the simple kind nearly every export holds: string, number, true, false and null
// values only, strings without escapes in valid UTF-8, no key twice. Read here at a fraction of the
// cost of Qt's parser; anything else (an array, an escape, a number with an exponent...) is left to that
// parser (read() gives false), so a task reads the same either way.
class FlatObject
{
public:
    bool read(const char* data, qsizetype size)
    {
        m_fields.clear();
        m_p = data;
        m_n = size;
        m_i = 0;
        blanks();
        if (!take('{')) {
            return false;
        }
        blanks();
        if (!take('}')) {
            while (true) {
                QByteArrayView key;
                if (!string(key)) {
                    return false;
                }
                for (const Field& f : m_fields) {
                    if (f.key == key) {
                        return false;
                    }
                }
                blanks();
                if (!take(':')) {
                    return false;
                }
                blanks();
                Field field{key, QString()};
                QByteArrayView text;
                if (m_i < m_n && m_p[m_i] == '"') {
                    if (!string(text)) {
                        return false;
                    }
                    field.value = QString::fromUtf8(text);
                } else if (!number() && !word("true") && !word("false") && !word("null")) {
                    return false;
                }
                m_fields.append(field);
                blanks();
                if (take(',')) {
                    blanks();
                    continue;
                }
                if (take('}')) {
                    break;
                }
                return false;
            }
        }
        blanks();
        return m_i == m_n;
    }
    // The string value of the key; null for none and for a value of another kind (as QJsonValue::toString()).
    QString text(QLatin1StringView key) const
    {
        for (const Field& f : m_fields) {
            if (f.key == QByteArrayView(key.data(), key.size())) {
                return f.value;
            }
        }
        return {};
    }

private:
    struct Field
    {
        QByteArrayView key;
        QString value;
    };

    void blanks()
    {
        while (m_i < m_n && (m_p[m_i] == ' ' || m_p[m_i] == '\t' || m_p[m_i] == '\n' || m_p[m_i] == '\r')) {
            ++m_i;
        }
    }
    bool take(char c)
    {
        if (m_i < m_n && m_p[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    bool word(const char* w)
    {
        const qsizetype length = qsizetype(std::strlen(w));
        if (m_n - m_i < length || std::memcmp(m_p + m_i, w, size_t(length)) != 0) {
            return false;
        }
        m_i += length;
        return true;
    }
    // -?(0|[1-9][0-9]*)(.[0-9]+)?, at most 15 characters: a number every JSON reader takes as it is.
    bool number()
    {
        const qsizetype start = m_i;
        take('-');
        const auto digits = [this] {
            const qsizetype from = m_i;
            while (m_i < m_n && m_p[m_i] >= '0' && m_p[m_i] <= '9') {
                ++m_i;
            }
            return m_i - from;
        };
        const qsizetype first = m_i;
        const qsizetype whole = digits();
        if (whole == 0 || (whole > 1 && m_p[first] == '0')) {
            return false;
        }
        if (take('.') && digits() == 0) {
            return false;
        }
        return m_i - start <= 15;
    }
    // A string without escapes or control characters, in valid UTF-8; out is its bytes.
    bool string(QByteArrayView& out)
    {
        if (!take('"')) {
            return false;
        }
        // Scanned with locals: the bytes read could be any object's, so members would be read again each time.
        const auto* p = reinterpret_cast<const unsigned char*>(m_p);
        const qsizetype start = m_i;
        qsizetype i = start;
        unsigned char high = 0;
        for (; i < m_n && p[i] != '"'; ++i) {
            const unsigned char c = p[i];
            if (c == '\\' || c < 0x20) {
                return false;
            }
            high |= c;
        }
        m_i = i;
        if (i >= m_n) {
            return false;
        }
        out = QByteArrayView(m_p + start, i - start);
        ++m_i;
        return high < 0x80 || QUtf8StringView(out.data(), out.size()).isValidUtf8();
    }

    QVarLengthArray<Field, 16> m_fields;
    const char* m_p = nullptr;
    qsizetype m_n = 0;
    qsizetype m_i = 0;
};
} // namespace transfer
