/*
 * Converts category colours between their 32-bit values and the text the categories file stores.
 * One table of names and values, built once, serves both directions. ColorToString looks values up
 * in a hash made from that table, and TryStringToColor scans it by name before trying the numeric
 * forms. StringToColor wraps TryStringToColor and raises an error when the text is neither a name
 * nor a number.
 */
#include "colortable.h"

#include "common/apperror.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

// Builds the table in a fixed order: twenty plain named colours, then clNone and clDefault, then
// thirty system colours. The order matters because ColorToString keeps the first name it meets for
// each value.
QList<ColorIdent> buildIdents()
{
    QList<ColorIdent> idents = {
        {0x00000000, QStringLiteral("clBlack")},      {0x00000080, QStringLiteral("clMaroon")},
        {0x00008000, QStringLiteral("clGreen")},      {0x00008080, QStringLiteral("clOlive")},
        {0x00800000, QStringLiteral("clNavy")},       {0x00800080, QStringLiteral("clPurple")},
        {0x00808000, QStringLiteral("clTeal")},       {0x00808080, QStringLiteral("clGray")},
        {0x00C0C0C0, QStringLiteral("clSilver")},     {0x000000FF, QStringLiteral("clRed")},
        {0x0000FF00, QStringLiteral("clLime")},       {0x0000FFFF, QStringLiteral("clYellow")},
        {0x00FF0000, QStringLiteral("clBlue")},       {0x00FF00FF, QStringLiteral("clFuchsia")},
        {0x00FFFF00, QStringLiteral("clAqua")},       {0x00FFFFFF, QStringLiteral("clWhite")},
        {0x00C0DCC0, QStringLiteral("clMoneyGreen")}, {0x00F0CAA6, QStringLiteral("clSkyBlue")},
        {0x00F0FBFF, QStringLiteral("clCream")},      {0x00A4A0A0, QStringLiteral("clMedGray")},
        {clNone, QStringLiteral("clNone")},           {clDefault, QStringLiteral("clDefault")},
    };
    // System colours: the high byte marks them, the low byte is the system colour index.
    const std::pair<int, const char*> system[] = {
        {0, "clScrollBar"},
        {1, "clBackground"},
        {2, "clActiveCaption"},
        {3, "clInactiveCaption"},
        {4, "clMenu"},
        {5, "clWindow"},
        {6, "clWindowFrame"},
        {7, "clMenuText"},
        {8, "clWindowText"},
        {9, "clCaptionText"},
        {10, "clActiveBorder"},
        {11, "clInactiveBorder"},
        {12, "clAppWorkSpace"},
        {13, "clHighlight"},
        {14, "clHighlightText"},
        {15, "clBtnFace"},
        {16, "clBtnShadow"},
        {17, "clGrayText"},
        {18, "clBtnText"},
        {19, "clInactiveCaptionText"},
        {20, "clBtnHighlight"},
        {21, "cl3DDkShadow"},
        {22, "cl3DLight"},
        {23, "clInfoText"},
        {24, "clInfoBk"},
        {26, "clHotLight"},
        {27, "clGradientActiveCaption"},
        {28, "clGradientInactiveCaption"},
        {29, "clMenuHighlight"},
        {30, "clMenuBar"},
    };
    // Each system entry is clSystemColor with the index in the low byte, so index 5 gives
    // clSystemColor | 5, which is clWindow. Index 25 has no entry, so that value is written as
    // hexadecimal.
    for (const auto& [index, name] : system) {
        idents.append({clSystemColor | TColor(index), QString::fromLatin1(name)});
    }
    return idents;
}

} // namespace

const QList<ColorIdent>& ColorIdents()
{
    // A function-local static is built on the first call, and the language makes that
    // initialisation run once even when several threads call at the same time.
    static const QList<ColorIdent> idents = buildIdents();
    return idents;
}

QString ColorToString(TColor color)
{
    // A list of thousands of notes writes several colours each: looked up rather than searched.
    // Where two names share a value, the first one in the table is the name written.
    static const QHash<TColor, QString> names = [] {
        QHash<TColor, QString> byValue;
        for (const ColorIdent& ident : ColorIdents()) {
            if (!byValue.contains(ident.value)) {
                byValue.insert(ident.value, ident.name);
            }
        }
        return byValue;
    }();
    if (const auto it = names.constFind(color); it != names.cend()) {
        return *it;
    }
    // A value with no name gets eight zero-padded upper-case hexadecimal digits, so 0x12AB becomes
    // "$000012AB".
    return u'$' + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

bool TryStringToColor(const QString& text, TColor& color)
{
    // Names match in any letter case, so "CLRED" and "clred" both give clRed's value.
    for (const ColorIdent& ident : ColorIdents()) {
        if (ident.name.compare(text, Qt::CaseInsensitive) == 0) {
            color = ident.value;
            return true;
        }
    }
    bool ok = false;
    if (text.startsWith(u'$') || text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(text.startsWith(u'$') ? 1 : 2);
        // Digits only: toUInt would also take a sign or blanks.
        const bool hexOnly = !digits.isEmpty() && digits.size() <= 8 &&
                             std::all_of(digits.begin(), digits.end(), [](QChar c) { return isxdigit(c.unicode()); });
        // Allowing at most eight digits keeps the value within 32 bits. An empty or
        // non-hexadecimal tail, such as "$" or "0x1g", leaves ok false and color unchanged.
        const uint value = hexOnly ? digits.toUInt(&ok, 16) : 0;
        if (ok) {
            color = value;
        }
        return ok;
    }
    // The decimal form accepts both the signed and the unsigned 32-bit range: "-1" and
    // "4294967295" both give 0xFFFFFFFF. "4294967296" is refused, and so is any number with blanks
    // around it.
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || text.trimmed() != text || value < std::numeric_limits<qint32>::min() ||
        value > qlonglong(std::numeric_limits<quint32>::max())) {
        return false;
    }
    color = TColor(quint32(value));
    return true;
}

TColor StringToColor(const QString& text)
{
    TColor color = 0;
    if (!TryStringToColor(text, color)) {
        throw AppError(QCoreApplication::translate("ColorTable", "'%1' is not a valid integer value").arg(text));
    }
    return color;
}
