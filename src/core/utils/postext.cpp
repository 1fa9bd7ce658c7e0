#include "core/utils/postext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QVariant>

std::optional<QString> posText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // toVariant() keeps integers as integers, so 7 reads "7" and not "7.0".
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        return QString::number(number.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

std::optional<qint64> posWholeNumber(const QJsonValue &value)
{
    const std::optional<QString> text = posText(value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 number = text->trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

namespace {

// Whether `text` is one isolate from its first character to its last, as posIsolateLtr() gives.
bool isOneIsolate(const QString &text)
{
    if (text.size() < 2 || text.front() != QChar(0x2066) || text.back() != QChar(0x2069))
        return false;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x2066 && c <= 0x2068)
            ++depth;
        else if (c == 0x2069 && --depth == 0)
            return i == text.size() - 1;
    }
    return false;
}

} // namespace

QString posIsolateLtr(const QString &text)
{
    if (isOneIsolate(text))
        return text;
    return QChar(0x2066) + text + QChar(0x2069);
}

namespace {

bool opensRun(QChar::Direction direction)
{
    return direction == QChar::DirL || direction == QChar::DirEN;
}

bool breaksRun(QChar::Direction direction)
{
    switch (direction) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirB:
    case QChar::DirS:
        return true;
    default:
        return false;
    }
}

// The length of the digits opening the run [start, end) when they are a word of their own
// that follows Arabic and is followed, after a space, by more than digits; else 0.
qsizetype bareCountAfterArabic(const QString &text, qsizetype start, qsizetype end)
{
    qsizetype before = start;
    while (before > 0) {
        const QChar::Direction direction = text.at(before - 1).direction();
        if (direction == QChar::DirR || direction == QChar::DirAL)
            break;
        if (direction != QChar::DirWS && direction != QChar::DirON && direction != QChar::DirCS)
            return 0;
        --before;
    }
    if (before == 0)
        return 0;
    qsizetype digits = start;
    while (digits < end && text.at(digits).direction() == QChar::DirEN)
        ++digits;
    if (digits == start || digits >= end || text.at(digits).direction() != QChar::DirWS)
        return 0;
    qsizetype next = digits;
    while (next < end && text.at(next).direction() == QChar::DirWS)
        ++next;
    if (next >= end)
        return 0;
    const QChar::Direction following = text.at(next).direction();
    if (following == QChar::DirEN || following == QChar::DirES || following == QChar::DirET
        || following == QChar::DirCS)
        return 0;
    return digits - start;
}

} // namespace

QList<std::pair<qsizetype, qsizetype>> posLtrRuns(const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> runs;
    for (QChar c : text) {
        if (c.unicode() >= 0x2066 && c.unicode() <= 0x2069)
            return runs;
    }
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar::Direction direction = text.at(i).direction();
        // A sign such as "+" or "#" right before a digit belongs to the number.
        const bool signedNumber = (direction == QChar::DirES || direction == QChar::DirET)
                                  && i + 1 < n && text.at(i + 1).direction() == QChar::DirEN;
        if (!opensRun(direction) && !signedNumber) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && !breaksRun(text.at(end).direction()))
            ++end;
        // A bare count right after Arabic words belongs to them ("جهاز الكاشير 2 (Windows)"):
        // it stands in its own isolate, beside its noun, and the Latin after it in another.
        const qsizetype count = bareCountAfterArabic(text, i, end);
        if (count > 0) {
            runs.append({i, count});
            i += count;
            continue;
        }
        // End the run on its last letter or digit; a closing bracket is kept when the run
        // opened it.
        qsizetype last = end;
        while (last > i && !opensRun(text.at(last - 1).direction()))
            --last;
        const QStringView run = QStringView(text).mid(i, last - i);
        if (last < n && text.at(last) == QLatin1Char(')')
            && run.count(QLatin1Char('(')) > run.count(QLatin1Char(')')))
            ++last;
        runs.append({i, last - i});
        i = last;
    }
    return runs;
}

QString posIsolateLtrRuns(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    qsizetype done = 0;
    for (const auto &[start, length] : posLtrRuns(text)) {
        out.append(QStringView(text).mid(done, start - done));
        out.append(posIsolateLtr(text.mid(start, length)));
        done = start + length;
    }
    out.append(QStringView(text).mid(done));
    return out;
}
