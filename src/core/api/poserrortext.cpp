#include "core/api/poserrortext.h"

#include "core/api/posanswer.h"

#include <QJsonArray>
#include <QJsonObject>

QString PosErrorText::of(const PosApiError &error)
{
    if (!error.isRequestError())
        return error.description().isEmpty() ? unexpectedText() : capped(error.description());

    const QJsonValue body = error.body();
    const std::optional<QString> message = serverMessage(body);
    switch (error.statusCode()) {
    case 401:
        return QStringLiteral("انتهت الجلسة — أعد تسجيل الدخول.");
    case 403:
        return message.value_or(noAccessText());
    case 404:
        return QStringLiteral("العنصر غير موجود.");
    case 422:
        if (const std::optional<QString> field = fieldError(body))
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
    return fieldError(body).value_or(unexpectedText());
}

QString PosErrorText::ofRefusal(const PosAnswer &answer, const QString &fallback)
{
    const QJsonValue body(answer.object());
    if (const std::optional<QString> message = serverMessage(body))
        return *message;
    return fieldError(body).value_or(fallback);
}

std::optional<QString> PosErrorText::fieldError(const QJsonValue &body)
{
    const QJsonValue errors = body.toObject().value(QStringLiteral("errors"));
    if (!errors.isObject() || errors.toObject().isEmpty())
        return std::nullopt;
    QJsonValue first = *errors.toObject().constBegin();
    if (first.isArray())
        first = first.toArray().first();
    const std::optional<QString> text = PosAnswer::scalarText(first);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return capped(*text);
}

std::optional<QString> PosErrorText::serverMessage(const QJsonValue &body)
{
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
        return std::nullopt;
    }
    return std::nullopt;
}

QString PosErrorText::capped(const QString &text)
{
    if (text.size() <= maxServerText)
        return text;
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

QString PosErrorText::answerTooLargeText()
{
    return QStringLiteral("رد الخادم أكبر من المسموح به.");
}

QString PosErrorText::resetAfterSendText()
{
    return QStringLiteral("انقطع الاتصال بعد إرسال الطلب، وربما وصل إلى الخادم. تحقق قبل الإعادة.");
}
