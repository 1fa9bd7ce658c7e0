#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The server's answer envelope, {"status", "message", "data"}, read in one place so every
// screen judges it the same way. A call judges it by the word it is given (PosAccept) before
// its success handler runs, so a handler sees only answers it may use:
//
//     api->settings().then(this, PosAccept::only(PosAnswer::Data::object),
//                          [this](const PosAnswer &answer) { use(*answer.dataObject()); },
//                          [this](const PosApiError &error) { showError(PosErrorText::of(error));
//                          });
//
// Only the boolean true counts as success: "true", 1 or a missing status do not.
class PosAnswer
{
public:
    // The kind of `data` a caller needs before it uses the answer.
    enum class Data {
        any,    // whatever data holds, absent included
        object, // a JSON object
        list,   // a JSON array
        rows,   // a list of objects, either as data itself or under data's "items"
    };

    PosAnswer() = default;
    // A decoded object alone reads its `errors` in the decoded (sorted) order. A success
    // handler that reads a refusal's errors takes `const PosAnswer &`: the envelope it is
    // handed carries the order the server wrote them in.
    explicit PosAnswer(const QJsonObject &answer);
    PosAnswer(const QJsonObject &answer, const QStringList &errorsOrder);

    const QJsonObject &object() const { return m_answer; }
    // The keys of `errors` in the order the server wrote them, when they were read from its
    // bytes; empty otherwise (a decoded object sorts its keys).
    const QStringList &errorsOrder() const { return m_errorsOrder; }

    // `status` is exactly the boolean true.
    bool statusOk() const;
    // `status` is exactly the boolean false: the server refused, whatever else it sent. Even
    // a write whose answer is otherwise not read fails on it.
    bool isRefusal() const;
    // `status` is true and `data` is of the kind asked for: the answer may be used.
    bool isAccepted(Data kind) const;
    // `data` is of the kind asked for, whatever `status` says (for the answers whose status
    // the caller does not consult).
    bool hasData(Data kind) const;

    // `message` as text: a text as it is, a number in its decimal form; none when absent,
    // null, blank or of another kind (a list or a map is never shown as raw JSON). Cut to
    // PosErrorText::maxServerText characters.
    std::optional<QString> message() const;

    QJsonValue data() const { return m_answer.value(QStringLiteral("data")); }
    // `data` when it is an object (none otherwise).
    std::optional<QJsonObject> dataObject() const;
    // The rows of a list answer: `data` itself when it is a list, else the list under
    // `data.items`; none when there is no such list or when any element is not an object.
    std::optional<QList<QJsonObject>> rows() const;
    // The paging block `data.meta` (current_page, last_page, total) when it is an object.
    std::optional<QJsonObject> meta() const;

    // The same judgement for a value that is not (yet) an answer: the text of a `message`
    // or an `errors` entry, taken only when it is a text or a number.
    static std::optional<QString> scalarText(const QJsonValue &value);

private:
    QJsonObject m_answer;
    QStringList m_errorsOrder;
};
