/*
 * Picks one line of screen text for a failed server operation by trying sources in order and
 * moving on when one has nothing to say; an empty optional is that signal. `of` sets refusals and
 * type errors aside first, then asks the status, the kind, the server's message and the first
 * field error in turn. OrderScanner works on the raw bytes of an answer, because decoding loses
 * the order of keys. The exchange stores that order with the error, and fieldError uses it later
 * to choose the entry to show.
 */
#include "core/api/poserrortext.h"

#include "core/api/posanswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString PosErrorText::of(const PosApiError &error)
{
    // Tested first because a refusal also counts as a request error, with status 0 and a kind that
    // has no sentence: further down, its description would never be used as the fallback.
    if (error.isRefusal())
        return ofRefusal(PosAnswer(error.bodyObject(), error.errorsOrder()), error.description());
    if (!error.isRequestError())
        return error.description().isEmpty() ? unexpectedText() : capped(error.description());

    const QJsonValue body = error.body();
    const std::optional<QString> message = serverMessage(body);
    // A status without a case, such as 503, goes on to the server's message. Failures without an
    // answer have status 0 and are told apart by kind.
    switch (error.statusCode()) {
    case 401:
        return QStringLiteral("انتهت الجلسة — أعد تسجيل الدخول.");
    case 403:
        return message.value_or(noAccessText());
    case 404:
        return QStringLiteral("العنصر غير موجود.");
    case 422:
        // Only here does the field error beat the message: with `message` "Invalid" and `errors`
        // {"phone": ["Taken"]}, the line is "Taken".
        if (const std::optional<QString> field = fieldError(error))
            return *field;
        return message.value_or(QStringLiteral("بيانات غير صالحة."));
    case 500:
        return QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
    default:
        break;
    }
    if (const std::optional<QString> text = kindText(error.kind()))
        return *text;
    if (message)
        return *message;
    return fieldError(error).value_or(unexpectedText());
}

QString PosErrorText::ofMessageFirst(const PosApiError &error)
{
    // Refusals pass this test too, so their message is found here as well.
    if (error.isRequestError()) {
        if (const std::optional<QString> message = serverMessage(error.body()))
            return *message;
    }
    return of(error);
}

QString PosErrorText::ofRefusal(const PosAnswer &answer, const QString &fallback)
{
    const QJsonValue body(answer.object());
    if (const std::optional<QString> message = serverMessage(body))
        return *message;
    return fieldError(body, answer.errorsOrder()).value_or(fallback);
}

std::optional<QString> PosErrorText::fieldError(const QJsonValue &body, const QStringList &order)
{
    // A body that is no object reads as an empty one, so null or plain text ends here. The
    // emptiness test must stay ahead of the dereference of constBegin() below.
    const QJsonValue errors = body.toObject().value(QStringLiteral("errors"));
    if (!errors.isObject() || errors.toObject().isEmpty())
        return std::nullopt;
    const QJsonObject map = errors.toObject();
    // The decoded map is sorted by key: for {"phone": …, "name": …} it begins with "name", and an
    // order starting with "phone" corrects that. The sorted choice stands when the order is empty
    // or its first key is not in the map.
    QJsonValue first = *map.constBegin();
    if (!order.isEmpty() && map.contains(order.constFirst()))
        first = map.value(order.constFirst());
    if (first.isArray())
        first = first.toArray().first();
    const std::optional<QString> text = PosAnswer::scalarText(first);
    // An unusable first entry ends the search; later entries are not tried.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return capped(*text);
}

std::optional<QString> PosErrorText::fieldError(const PosApiError &error)
{
    return fieldError(error.body(), error.errorsOrder());
}

namespace {

// Just enough of a JSON reader to walk a document that QJsonDocument has accepted, keeping
// the order of keys.
class OrderScanner
{
public:
    explicit OrderScanner(const QByteArray &json)
        : m_json(json)
    {}

    QStringList errorsOrder()
    {
        QStringList keys;
        eachMember([this, &keys](const QString &key) {
            if (key != QLatin1String("errors") || peek() != '{')
                return skipValue();
            // A repeated `errors` object replaces the keys gathered so far, as the decoder keeps
            // the last value of a repeated key.
            keys.clear();
            return eachMember([this, &keys](const QString &field) {
                if (!keys.contains(field))
                    keys.append(field);
                return skipValue();
            });
        });
        return keys;
    }

private:
    // The bounds test also covers a place beyond the end, which readString can reach by stepping
    // over a backslash that is the last byte.
    char peek() const { return m_at < m_json.size() ? m_json.at(m_at) : '\0'; }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    void skipSpace()
    {
        while (m_at < m_json.size()
               && (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t'))
            ++m_at;
    }
    std::optional<QString> readString()
    {
        const qsizetype start = m_at;
        if (!take('"'))
            return std::nullopt;
        // An escape is stepped over as two bytes, so \" does not end the string.
        while (m_at < m_json.size() && peek() != '"')
            m_at += peek() == '\\' ? 2 : 1;
        if (!take('"'))
            return std::nullopt;
        // The decoder reads escapes the way the document was read.
        const QJsonDocument one
            = QJsonDocument::fromJson('[' + m_json.mid(start, m_at - start) + ']');
        return one.array().first().toString();
    }
    // Walks the object at the current place, handing each key to `member`, which reads the
    // value; false when the object is not well formed.
    template<typename Member>
    bool eachMember(Member member)
    {
        skipSpace();
        if (!take('{'))
            return false;
        skipSpace();
        if (take('}'))
            return true;
        while (true) {
            skipSpace();
            const std::optional<QString> key = readString();
            skipSpace();
            if (!key || !take(':'))
                return false;
            skipSpace();
            // `member` must leave the place just after the value, since a comma or the closing
            // brace is looked for next.
            if (!member(*key))
                return false;
            skipSpace();
            if (take('}'))
                return true;
            if (!take(','))
                return false;
        }
    }
    // Stops on the comma or closing bracket that follows the value, without consuming it. In
    // [1,{"a":2}],"b" the depth runs 1, 2, 1, 0, and only the comma after the list ends the walk.
    // Brackets are counted, not matched by type.
    bool skipValue()
    {
        if (peek() == '"')
            return readString().has_value();
        int depth = 0;
        while (m_at < m_json.size()) {
            const char c = peek();
            // Strings are read whole so that brackets and commas inside them are not counted.
            if (c == '"') {
                if (!readString())
                    return false;
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0)
                    return true;
                --depth;
            } else if (c == ',' && depth == 0) {
                return true;
            }
            ++m_at;
        }
        return depth == 0;
    }

    // A reference, so the bytes must outlive the scanner.
    const QByteArray &m_json;
    qsizetype m_at = 0;
};

} // namespace

QStringList PosErrorText::errorsOrder(const QByteArray &json)
{
    return OrderScanner(json).errorsOrder();
}

std::optional<QString> PosErrorText::serverMessage(const QJsonValue &body)
{
    // An HTML error page arrives as a text value and becomes an empty object here, so it is not
    // shown raw.
    return PosAnswer(body.toObject()).message();
}

bool PosErrorText::isUnreachable(const PosApiError &error)
{
    if (!error.isRequestError())
        return false;
    switch (error.kind()) {
    case PosErrorKind::connectTimeout:
    case PosErrorKind::sendTimeout:
    case PosErrorKind::receiveTimeout:
    case PosErrorKind::connectionFailure:
        return true;
    // droppedAfterSend lands here: the server may have acted on that request, so it does not count
    // as unreachable.
    default:
        return false;
    }
}

bool PosErrorText::isUnreadableAnswer(const PosApiError &error)
{
    // The transport raises a type error with the answer's status; errors made up on this side
    // of the connection carry none.
    return error.kind() == PosErrorKind::unreadableAnswer
           || (error.isTypeError() && error.hasAnswer());
}

std::optional<QString> PosErrorText::kindText(PosErrorKind kind)
{
    // `of` asks this before the server's message, so a kind given a sentence here hides that
    // message for statuses without their own case.
    switch (kind) {
    case PosErrorKind::connectTimeout:
    case PosErrorKind::sendTimeout:
    case PosErrorKind::receiveTimeout:
    case PosErrorKind::connectionFailure:
        return unreachableText();
    case PosErrorKind::unreadableAnswer:
        return unreadableAnswerText();
    case PosErrorKind::answerTooLarge:
        return answerTooLargeText();
    case PosErrorKind::droppedAfterSend:
        return resetAfterSendText();

    // The server's own words, when it sent any, say more than a general sentence.
    case PosErrorKind::certificateRefused:
    case PosErrorKind::errorStatus:
    case PosErrorKind::cancelled:
    case PosErrorKind::unknown:
    case PosErrorKind::refused: // the answer's own words, see of()
        return std::nullopt;
    }
    return std::nullopt;
}

QString PosErrorText::capped(const QString &text)
{
    if (text.size() <= maxServerText)
        return text;
    // Leaves room for the ellipsis: 301 characters become 299 plus "…", or 298 plus "…" when the
    // cut would split a surrogate pair.
    qsizetype end = maxServerText - 1;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

QString PosErrorText::unreachableText()
{
    return QStringLiteral("تعذر الاتصال بالخادم.");
}

QString PosErrorText::unreadableAnswerText()
{
    return QStringLiteral("تعذر قراءة رد الخادم.");
}

QString PosErrorText::unexpectedText()
{
    return QStringLiteral("حدث خطأ غير متوقع.");
}

QString PosErrorText::noAccessText()
{
    return QStringLiteral("ليس لديك صلاحية للوصول إلى هذا الفرع.");
}

// The exchange reports this failure with status 0 and no body, so no server text competes with the
// sentence.
QString PosErrorText::answerTooLargeText()
{
    return QStringLiteral("رد الخادم أكبر من المسموح به.");
}

QString PosErrorText::resetAfterSendText()
{
    return QStringLiteral("انقطع الاتصال بعد إرسال الطلب، وربما وصل إلى الخادم. تحقق قبل الإعادة.");
}
