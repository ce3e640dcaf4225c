#include "textcollation.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr char16_t FirstPrintable = 0x20;
constexpr char16_t LastPrintable = 0x7E;
// Nine characters of seven bits make one 63-bit key; two keys cover the first 18 characters.
constexpr int KeyChars = 9;

bool isPrintableAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() < FirstPrintable || c.unicode() > LastPrintable) {
            return false;
        }
    }
    return true;
}

// The rank of each printable ASCII character under the collator, from 1; characters that collate
// equal (letters differing in case) share a rank.
using Weights = std::array<quint8, 128>;

Weights weightsOf(const QCollator& collator)
{
    std::vector<char16_t> chars;
    for (char16_t c = FirstPrintable; c <= LastPrintable; ++c) {
        chars.push_back(c);
    }
    const auto view = [](const char16_t& c) { return QStringView(&c, 1); };
    std::stable_sort(chars.begin(), chars.end(),
                     [&](const char16_t& a, const char16_t& b) { return collator.compare(view(a), view(b)) < 0; });
    Weights weights{};
    quint8 rank = 1;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i > 0 && collator.compare(view(chars[i - 1]), view(chars[i])) != 0) {
            ++rank;
        }
        weights[chars[i]] = rank;
    }
    return weights;
}

quint64 weightKey(QStringView text, qsizetype from, const Weights& weights)
{
    quint64 key = 0;
    for (qsizetype i = from; i < from + KeyChars; ++i) {
        key = (key << 7) | (i < text.size() ? weights[text[i].unicode()] : 0);
    }
    return key;
}

// Weights from a position on, then code units.
bool lessByWeights(QStringView a, QStringView b, qsizetype from, const Weights& weights)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = from; i < n; ++i) {
        const quint8 wa = weights[a[i].unicode()];
        const quint8 wb = weights[b[i].unicode()];
        if (wa != wb) {
            return wa < wb;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

struct Keyed
{
    quint64 first;
    quint64 second;
    int index;
};

} // namespace

QCollator TextCollator()
{
    // The C (POSIX) locale chooses no language, and its collation is the plain code order, which puts
    // "Résumé" after "Review": the language-neutral order of English sorts accented letters with
    // their base letters instead.
    QLocale locale;
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

std::vector<int> CollationOrder(const std::vector<QStringView>& texts, const QCollator& collator)
{
    const auto less = [&](int a, int b) {
        const QStringView ta = texts[size_t(a)];
        const QStringView tb = texts[size_t(b)];
        if (ta == tb) {
            return false;
        }
        const int c = collator.compare(ta, tb);
        return c != 0 ? c < 0 : ta < tb;
    };
    std::vector<Keyed> ascii;
    std::vector<int> other;
    ascii.reserve(texts.size());
    Weights weights{};
    bool haveWeights = false;
    for (size_t i = 0; i < texts.size(); ++i) {
        const QStringView text = texts[i];
        if (!isPrintableAscii(text)) {
            other.push_back(int(i));
            continue;
        }
        if (!haveWeights) {
            weights = weightsOf(collator);
            haveWeights = true;
        }
        ascii.push_back({weightKey(text, 0, weights), weightKey(text, KeyChars, weights), int(i)});
    }
    std::sort(ascii.begin(), ascii.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        if (a.second != b.second) {
            return a.second < b.second;
        }
        return lessByWeights(texts[size_t(a.index)], texts[size_t(b.index)], 2 * KeyChars, weights);
    });
    std::vector<int> order;
    order.reserve(texts.size());
    for (const Keyed& k : ascii) {
        order.push_back(k.index);
    }
    // Every neighbour in order means all of it is in order.
    for (size_t i = 1; i < order.size(); ++i) {
        if (less(order[i], order[i - 1])) {
            std::sort(order.begin(), order.end(), less);
            break;
        }
    }
    if (other.empty()) {
        return order;
    }
    std::sort(other.begin(), other.end(), less);
    std::vector<int> merged;
    merged.reserve(texts.size());
    std::merge(order.begin(), order.end(), other.begin(), other.end(), std::back_inserter(merged), less);
    return merged;
}
