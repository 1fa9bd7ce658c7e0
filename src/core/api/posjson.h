#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class PosJsonObject;
class PosJsonArray;

// A JSON value for request bodies. Unlike QJsonObject it keeps keys in the order the caller
// inserted them and keeps reals apart from integers, so 1250.0 is written as 1250.0.
class PosJsonValue
{
public:
    PosJsonValue(); // null
    PosJsonValue(std::nullptr_t);
    PosJsonValue(bool value);
    PosJsonValue(int value);
    PosJsonValue(qint64 value);
    PosJsonValue(double value); // always written with a fraction part
    PosJsonValue(const QString &value);
    PosJsonValue(const char *utf8) = delete; // say QStringLiteral
    PosJsonValue(const PosJsonObject &value);
    PosJsonValue(const PosJsonArray &value);

    bool isNull() const;
    void write(QByteArray &out) const;

private:
    using Storage = std::variant<std::monostate,
                                 bool,
                                 qint64,
                                 double,
                                 QString,
                                 std::shared_ptr<const PosJsonObject>,
                                 std::shared_ptr<const PosJsonArray>>;
    Storage m_value;
};

class PosJsonArray
{
public:
    PosJsonArray() = default;
    PosJsonArray(std::initializer_list<PosJsonValue> values);

    PosJsonArray &append(const PosJsonValue &value);
    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    void write(QByteArray &out) const;

private:
    QList<PosJsonValue> m_values;
};

class PosJsonObject
{
public:
    PosJsonObject() = default;
    PosJsonObject(std::initializer_list<QPair<QString, PosJsonValue>> entries);

    // Appends; a key inserted again replaces its value in its first position.
    PosJsonObject &insert(const QString &key, const PosJsonValue &value);
    bool contains(const QString &key) const;
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    QStringList keys() const;

    // A body that was encoded earlier (the offline queue's stored sale): written back
    // byte for byte. Returns an empty optional when `json` is not a JSON object.
    static std::optional<PosJsonObject> fromEncoded(const QByteArray &json);

    // Compact UTF-8 JSON.
    QByteArray toJson() const;
    void write(QByteArray &out) const;

private:
    QList<QPair<QString, PosJsonValue>> m_entries;
    QByteArray m_encoded; // set only by fromEncoded()
};
