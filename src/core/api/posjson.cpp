/*
 * Builds JSON text by hand from a tree of values, arrays and objects. Writing starts at toJson()
 * and recurses through the write() methods, which all append to one shared byte array. Object
 * members leave in the order they were inserted, and integers and reals are written differently.
 * An object can instead hold JSON text that was encoded elsewhere, and its writing and lookups
 * then use that text rather than its entries.
 */
#include "core/api/posjson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <optional>

namespace {

// Copies stretches of plain characters in one go and breaks them only at a character that needs an
// escape. Surrogate pairs therefore stay within one stretch and convert to UTF-8 correctly, which
// converting unit by unit would break. For a, line feed, b: flush(1) writes a, then \n is added,
// runStart becomes 2 and the last flush writes b.
void writeEscaped(QByteArray &out, const QString &text)
{
    out += '"';
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            out += QStringView(text).mid(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        const char *escape = nullptr;
        switch (u) {
        case u'"':
            escape = "\\\"";
            break;
        case u'\\':
            escape = "\\\\";
            break;
        case u'\b':
            escape = "\\b";
            break;
        case u'\f':
            escape = "\\f";
            break;
        case u'\n':
            escape = "\\n";
            break;
        case u'\r':
            escape = "\\r";
            break;
        case u'\t':
            escape = "\\t";
            break;
        default:
            break;
        }
        if (!escape && u >= 0x20)
            continue;
        flush(i);
        if (escape) {
            out += escape;
        } else {
            out += "\\u00";
            out += QByteArray::number(int(u), 16).rightJustified(2, '0');
        }
        runStart = i + 1;
    }
    flush(text.size());
    out += '"';
}

void writeReal(QByteArray &out, double value)
{
    // JSON has no NaN or infinity; callers must not send them (the shift dialog refuses them
    // before anything is sent), so null is the honest encoding.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The shortest digits that read back to the same double, in plain notation for the
    // magnitudes money and quantities have (1250 → "1250", 0.1 → "0.1"), else in exponent form.
    const double magnitude = std::abs(value);
    // Zero is tested by itself because it lies below the 1e-6 limit and would otherwise go out in
    // exponent form.
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    QByteArray text = QByteArray::number(value, plain ? 'f' : 'e', QLocale::FloatingPointShortest);
    if (text.contains('e')) {
        // 1e+21 → keep exponent form, but make sure a fraction part is present in the mantissa.
        const qsizetype e = text.indexOf('e');
        // Inserted before the e, so 1e+21 becomes 1.0e+21.
        if (!text.left(e).contains('.'))
            text.insert(e, ".0");
    } else if (!text.contains('.')) {
        // Whole reals keep a fraction part: a double 1250 is written as 1250.0, while an integer
        // 1250 is written as 1250.
        text += ".0";
    }
    out += text;
}

} // namespace

PosJsonValue::PosJsonValue() = default;
PosJsonValue::PosJsonValue(std::nullptr_t) {}
PosJsonValue::PosJsonValue(bool value)
    : m_value(value)
{}
// Widened so that int and qint64 share one alternative and one branch in write().
PosJsonValue::PosJsonValue(int value)
    : m_value(qint64(value))
{}
PosJsonValue::PosJsonValue(qint64 value)
    : m_value(value)
{}
PosJsonValue::PosJsonValue(double value)
    : m_value(value)
{}
PosJsonValue::PosJsonValue(const QString &value)
    : m_value(value)
{}
// Holds a const copy, so later changes to the caller's object don't reach this value, and copies
// of the value share one subtree.
PosJsonValue::PosJsonValue(const PosJsonObject &value)
    : m_value(std::make_shared<const PosJsonObject>(value))
{}
PosJsonValue::PosJsonValue(const PosJsonArray &value)
    : m_value(std::make_shared<const PosJsonArray>(value))
{}

bool PosJsonValue::isNull() const
{
    return std::holds_alternative<std::monostate>(m_value);
}

void PosJsonValue::write(QByteArray &out) const
{
    // Integers are printed directly, never by way of a double, so 9007199254740993 keeps its last
    // digit. The final branch takes the shared pointers to objects and arrays and recurses; a new
    // alternative would land there too unless it gets its own branch.
    std::visit(
        [&out](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                out += "null";
            else if constexpr (std::is_same_v<T, bool>)
                out += value ? "true" : "false";
            else if constexpr (std::is_same_v<T, qint64>)
                out += QByteArray::number(value);
            else if constexpr (std::is_same_v<T, double>)
                writeReal(out, value);
            else if constexpr (std::is_same_v<T, QString>)
                writeEscaped(out, value);
            else
                value->write(out);
        },
        m_value);
}

PosJsonArray::PosJsonArray(std::initializer_list<PosJsonValue> values)
    : m_values(values)
{}

PosJsonArray &PosJsonArray::append(const PosJsonValue &value)
{
    m_values.append(value);
    return *this;
}

void PosJsonArray::write(QByteArray &out) const
{
    out += '[';
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        if (i > 0)
            out += ',';
        m_values.at(i).write(out);
    }
    out += ']';
}

// Goes through insert(), so a key listed twice keeps its first position and its last value.
PosJsonObject::PosJsonObject(std::initializer_list<QPair<QString, PosJsonValue>> entries)
{
    for (const auto &[key, value] : entries)
        insert(key, value);
}

PosJsonObject &PosJsonObject::insert(const QString &key, const PosJsonValue &value)
{
    Q_ASSERT_X(m_encoded.isEmpty(), "PosJsonObject::insert", "an encoded body is read-only");
    // Keys stay unique: a repeated key gets the new value in its old place. With a=1, b=2,
    // inserting a=3 gives a=3, b=2.
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return *this;
        }
    }
    m_entries.append({key, value});
    return *this;
}

bool PosJsonObject::contains(const QString &key) const
{
    if (!m_encoded.isEmpty())
        return QJsonDocument::fromJson(m_encoded).object().contains(key);
    for (const auto &entry : m_entries) {
        if (entry.first == key)
            return true;
    }
    return false;
}

qsizetype PosJsonObject::size() const
{
    if (!m_encoded.isEmpty())
        return QJsonDocument::fromJson(m_encoded).object().size();
    return m_entries.size();
}

QStringList PosJsonObject::keys() const
{
    QStringList result;
    for (const auto &entry : m_entries)
        result.append(entry.first);
    return result;
}

// Parses only to check that the text is a valid JSON object; broken text or an array at the top
// gives nullopt. Accepted text is never empty, which lets the other methods use a non-empty
// m_encoded as the sign of an encoded object.
std::optional<PosJsonObject> PosJsonObject::fromEncoded(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    PosJsonObject object;
    object.m_encoded = json;
    return object;
}

QByteArray PosJsonObject::toJson() const
{
    QByteArray out;
    write(out);
    return out;
}

void PosJsonObject::write(QByteArray &out) const
{
    // The original bytes go out unchanged, also when nested in another object, so spacing, key
    // order and number spelling such as 1.50 survive.
    if (!m_encoded.isEmpty()) {
        out += m_encoded;
        return;
    }
    out += '{';
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i > 0)
            out += ',';
        writeEscaped(out, m_entries.at(i).first);
        out += ':';
        m_entries.at(i).second.write(out);
    }
    out += '}';
}
