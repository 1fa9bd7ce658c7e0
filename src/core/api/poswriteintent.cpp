/*
 * Keeps one key across the attempts at a write until its outcome is definite. failed() sorts each
 * error through mayHaveArrived(): a doubtful one keeps the key and marks the intent unresolved, a
 * definite one clears both through answered(), so the next key() call makes a new UUID.
 */
#include "core/api/poswriteintent.h"

#include "core/api/posapierror.h"

#include <QUuid>

QString PosWriteIntent::key()
{
    if (m_key.isEmpty())
        m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return m_key;
}

void PosWriteIntent::answered()
{
    m_key.clear();
    m_unresolved = false;
}

void PosWriteIntent::failed(const PosApiError &error)
{
    if (mayHaveArrived(error)) {
        m_unresolved = true;
        return;
    }
    // A refused key may be remembered with its refusal: the corrected write goes under a new one.
    answered();
}

bool PosWriteIntent::mayHaveArrived(const PosApiError &error)
{
    if (error.isTypeError())
        return true;
    switch (error.kind()) {
    case PosErrorKind::droppedAfterSend:
    case PosErrorKind::receiveTimeout:
    case PosErrorKind::answerTooLarge:
    case PosErrorKind::unreadableAnswer:
    case PosErrorKind::unknown:
        return true;
    case PosErrorKind::errorStatus:
        // A 500 or 502 leaves the write in doubt; 503 and lower statuses such as 422 count as
        // definite and release the key.
        return error.statusCode() >= 500 && error.statusCode() != 503;
    case PosErrorKind::connectTimeout:
    case PosErrorKind::sendTimeout:
    case PosErrorKind::certificateRefused:
    case PosErrorKind::cancelled:
    case PosErrorKind::connectionFailure:
    case PosErrorKind::refused:
        return false;
    }
    // Reached only by a value outside the listed kinds, which is treated as doubtful so that the
    // key is kept.
    return true;
}

QString PosWriteIntent::resendTitle()
{
    return QStringLiteral("إعادة الإرسال");
}

QString PosWriteIntent::resendRiskText()
{
    return QStringLiteral("ربما وصل الطلب السابق إلى الخادم وضاع رده، وتعذر التحقق من ذلك. "
                          "إن كان قد سُجل فإعادة الإرسال قد تسجله مرة ثانية. هل تعيد الإرسال؟");
}

QString PosWriteIntent::resendLabel()
{
    return QStringLiteral("أعد الإرسال");
}

QString PosWriteIntent::notArrivedText()
{
    return QStringLiteral("لم يصل الطلب السابق إلى الخادم، فأُرسل من جديد");
}
