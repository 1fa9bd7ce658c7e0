/*
 * Looks up the client's settings in the default QSettings under the "client/" group and hands them
 * back as trimmed text. Nothing is cached here, so a changed preference shows at the next call.
 */
#include "core/storage/posclientconfig.h"

#include <QSettings>

namespace {

QString configured(const char *key, const QString &fallback = QString())
{
    // The fallback serves an absent key; a key stored blank reads as empty text, so a built-in
    // value can be blanked out.
    return QSettings()
        .value(QStringLiteral("client/") + QLatin1String(key), fallback)
        .toString()
        .trimmed();
}

} // namespace

namespace PosClientConfig {

QString defaultEmployeePin()
{
    return configured("default_employee_pin");
}

AboutLinks aboutLinks()
{
    // Filled by position, so the order must follow the fields of AboutLinks.
    return {
        configured("about/developer_name", QStringLiteral("فريق لونيث للبرمجيات")),
        configured("about/email", QStringLiteral("support@luneth.app")),
        configured("about/phone", QStringLiteral("+9647700000000")),
        configured(
            "about/android_listing",
            QStringLiteral("https://play.google.com/store/apps/details?id=app.luneth.customer")),
        configured("about/ios_listing", QStringLiteral("https://apps.apple.com/app/id6740000000")),
    };
}

QString smtpPresetHost(const QString &provider)
{
    if (provider == QLatin1String("gmail"))
        return configured("smtp/gmail_host", QStringLiteral("smtp.gmail.com"));
    if (provider == QLatin1String("outlook"))
        return configured("smtp/outlook_host", QStringLiteral("smtp.office365.com"));
    return {};
}

} // namespace PosClientConfig
