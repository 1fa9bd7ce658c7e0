/*
 * Reads numbers from two sources under different rules. Server JSON goes through posNum(), which
 * tries the integer parser before the real one and falls back to the caller's value; posDouble()
 * and posInt() narrow its result. Typed text goes through posTypedNumber(), which maps the digits
 * with posWesternDigits(), filters separators and marks, and then accepts a plain decimal and
 * nothing else.
 */
#include "core/utils/posnum.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Integer forms: decimal digits, or hexadecimal digits after "0x", with an optional sign.
std::optional<qint64> parseInteger(QStringView text)
{
    bool negative = false;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    // The sign is already off, so "-0x10" is read as the base 16 digits "10" and gives -16. A lone
    // sign or a bare "0x" leaves an empty text and gives none.
    int base = 10;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    // toULongLong() skips white space and takes a sign of its own, so without this check "- 5"
    // would pass as -5. A character outside ASCII is tested as 'g', which is no hexadecimal digit
    // and keeps the argument in isxdigit()'s range.
    for (const QChar c : text) {
        const bool digit = base == 10 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                      : std::isxdigit(c.unicode() < 128 ? c.unicode() : 'g');
        if (!digit)
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // The lowest qint64 is one further from zero than the highest, so its magnitude fits only the
    // unsigned type. It is returned by name because converting it to qint64 and negating would
    // overflow.
    constexpr qulonglong maxNegative = qulonglong(std::numeric_limits<qint64>::max()) + 1;
    if (negative) {
        if (magnitude > maxNegative)
            return std::nullopt;
        return magnitude == maxNegative ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    }
    if (magnitude > qulonglong(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(magnitude);
}

// Real forms: digits with "." and an optional exponent, NaN and Infinity with an optional sign.
std::optional<double> parseReal(QStringView text)
{
    QStringView unsignedText = text;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        unsignedText = text.mid(1);
    if (unsignedText == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (unsignedText == QLatin1String("Infinity"))
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    for (const QChar c : unsignedText) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('e') && c != QLatin1Char('E')
            && c != QLatin1Char('+') && c != QLatin1Char('-'))
            return std::nullopt;
        if (c.unicode() > 127)
            return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QVariant posNum(const QJsonValue &value, const QVariant &fallback)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        // toVariant() keeps the kind the number arrived in: 12 is an integer, 12.0 a real.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return number;
        return QVariant(number.toDouble());
    }
    case QJsonValue::String: {
        QString text = value.toString();
        text.remove(QLatin1Char(','));
        const QStringView trimmed = QStringView(text).trimmed();
        // The order decides the kind: "1,250" becomes the integer 1250, while "12.0" fails the
        // digit check and becomes a real. A whole number too large for qint64 also ends up as a
        // real, with its last digits rounded.
        if (const auto integer = parseInteger(trimmed))
            return QVariant(qlonglong(*integer));
        if (const auto real = parseReal(trimmed))
            return QVariant(*real);
        return fallback;
    }
    default:
        return fallback;
    }
}

double posDouble(const QJsonValue &value, double fallback)
{
    return posNum(value, QVariant(fallback)).toDouble();
}

qint64 posInt(const QJsonValue &value)
{
    const QVariant number = posNum(value, QVariant(0));
    // An integer skips the double, which would round values above 2^53: 9007199254740993 would
    // come back as 9007199254740992.
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double real = number.toDouble();
    if (std::isnan(real))
        return 0;
    // Converting a double outside the qint64 range is undefined, so both ends are clamped first.
    // The bound is 2^63, since the highest qint64 has no exact double. NaN fails both comparisons
    // and has to be caught before them.
    if (real >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (real <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(real));
}

QString posWesternDigits(const QString &text)
{
    QString western = text;
    for (QChar &c : western) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669) // Arabic-Indic
            c = QChar(char16_t(u'0' + (u - 0x0660)));
        else if (u >= 0x06F0 && u <= 0x06F9) // Eastern Arabic-Indic
            c = QChar(char16_t(u'0' + (u - 0x06F0)));
    }
    return western;
}

std::optional<double> posTypedNumber(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : posWesternDigits(text)) {
        // Separators are dropped wherever they stand, without checking groups of three: "١٬٢٥٠٫٥"
        // becomes "1250.5", but "1,5" becomes 15.
        switch (c.unicode()) {
        case 0x066B: // Arabic decimal separator
            plain += QLatin1Char('.');
            break;
        case 0x066C: // Arabic thousands separator
        case u',':
        // Marks a figure copied from a display carries around it.
        case 0x200E:
        case 0x200F:
        case 0x202A:
        case 0x202B:
        case 0x202C:
        case 0x202D:
        case 0x202E:
        case 0x2066:
        case 0x2067:
        case 0x2068:
        case 0x2069:
            break;
        default:
            plain += c;
        }
    }
    // A digit is needed on at least one side of the point, so "5." and ".5" pass while "." and an
    // empty text do not.
    static const QRegularExpression decimal(
        QStringLiteral(R"(^[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?$)"));
    const QString trimmed = plain.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value == 0 ? 0.0 : value; // "-0" is 0
}
