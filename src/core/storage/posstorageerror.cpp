/*
 * Turns the kind of a storage failure into one Arabic sentence for the user, leaving the
 * platform's description out of it.
 */
#include "core/storage/posstorageerror.h"

QString PosStorageError::message() const
{
    switch (m_kind) {
    case PosStorageErrorKind::preferencesAccess:
        return QStringLiteral("تعذّر الوصول إلى إعدادات الجهاز المحفوظة.");
    case PosStorageErrorKind::preferencesFormat:
        return QStringLiteral("ملف إعدادات الجهاز تالف ولا يمكن قراءته.");
    case PosStorageErrorKind::credentialsUnavailable:
        return QStringLiteral("مخزن بيانات الدخول المحمي غير متاح على هذا الجهاز.");
    case PosStorageErrorKind::credentialsDenied:
        return QStringLiteral("رُفض الوصول إلى مخزن بيانات الدخول المحمي.");
    case PosStorageErrorKind::credentialsFailed:
        // The general credential sentence after the switch also covers this kind. With no default
        // label, a compiler can warn when a new kind is left out.
        break;
    }
    return QStringLiteral("تعذّر الوصول إلى مخزن بيانات الدخول المحمي.");
}
