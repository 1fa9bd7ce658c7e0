/*
 * Reads an add-on's JSON object for the add-on pages, so that its keys and fallbacks are kept in
 * one place. Everything here is a free function without state of its own besides constant tables.
 * The card and the details dialog take their texts, icon and state from here, and the filter chips
 * use the same state codes that filtered() compares.
 */
#include "features/addons/addonitem.h"

#include "core/utils/posrow.h"

#include <QHash>
#include <QJsonValue>

namespace AddonItem {

namespace {

// Only a JSON true counts: a missing key, null, the number 1 or the string "true" all give false.
bool isTrue(const QJsonObject &item, const char *key)
{
    const QJsonValue value = item.value(QLatin1String(key));
    return value.isBool() && value.toBool();
}

} // namespace

// Apart from "all", each key is a state code as stateCode() returns it. The list is built once, so
// the reference stays valid.
const QList<Filter> &filters()
{
    static const QList<Filter> chips{
        {QStringLiteral("all"), QStringLiteral("الكل")},
        {QStringLiteral("active"), QStringLiteral("مفعّلة")},
        {QStringLiteral("disabled"), QStringLiteral("متوقفة")},
    };
    return chips;
}

QString code(const QJsonObject &item)
{
    return PosRow::text(item, QLatin1String("code"));
}

QString name(const QJsonObject &item)
{
    return PosRow::text(item, QLatin1String("name"));
}

// The tagline is preferred and the description stands in for it; longText() falls back to the same
// description, so both may show one text.
QString shortText(const QJsonObject &item)
{
    const QString tagline = PosRow::text(item, QLatin1String("tagline"));
    return tagline.isEmpty() ? PosRow::text(item, QLatin1String("description")) : tagline;
}

QString longText(const QJsonObject &item)
{
    const QString full = PosRow::text(item, QLatin1String("full_description"));
    return full.isEmpty() ? PosRow::text(item, QLatin1String("description")) : full;
}

QString version(const QJsonObject &item)
{
    const QString shown = PosRow::text(item, QLatin1String("version"));
    return shown.isEmpty() ? QStringLiteral("1.0.0") : shown;
}

bool isEnabled(const QJsonObject &item)
{
    return isTrue(item, "is_enabled");
}

bool setupRequired(const QJsonObject &item)
{
    return isTrue(item, "setup_required");
}

bool configured(const QJsonObject &item)
{
    return isTrue(item, "configured");
}

QString stateCode(const QJsonObject &item)
{
    return PosRow::text(item, QLatin1String("status"));
}

QString stateLabel(const QJsonObject &item)
{
    return PosRow::text(item, QLatin1String("status_label"));
}

// Prefers the readable label, then the raw code; empty only when the item has neither.
QString badgeText(const QJsonObject &item)
{
    const QString label = stateLabel(item);
    return label.isEmpty() ? stateCode(item) : label;
}

// Turns the item's icon key into a name of the icon set. Only "chat" and "email" are renamed, but
// the others must be listed too, because a key not found here becomes "extension".
QString iconName(const QJsonObject &item)
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("chat"), QStringLiteral("chat_bubble_outline")},
        {QStringLiteral("email"), QStringLiteral("mail_outline")},
        {QStringLiteral("psychology"), QStringLiteral("psychology")},
        {QStringLiteral("cloud_upload"), QStringLiteral("cloud_upload")},
        {QStringLiteral("account_tree"), QStringLiteral("account_tree")},
        {QStringLiteral("insights"), QStringLiteral("insights")},
        {QStringLiteral("local_shipping"), QStringLiteral("local_shipping")},
    };
    return icons.value(PosRow::text(item, QLatin1String("icon")), QStringLiteral("extension"));
}

// The button text for what an add-on offers, chosen by its code. The setup flag matters only for
// WhatsApp and e-mail: setup while required, management after. An empty result means there is
// nothing to offer, and AddonCard then makes no such button.
QString primaryLabel(const QJsonObject &item)
{
    const QString key = code(item);
    if (key == whatsapp)
        return setupRequired(item) ? QStringLiteral("إعداد واتساب")
                                   : QStringLiteral("إدارة واتساب");
    if (key == email)
        return setupRequired(item) ? QStringLiteral("إعداد البريد")
                                   : QStringLiteral("إدارة البريد");
    if (key == ai)
        return QStringLiteral("مساعد الذكاء الاصطناعي");
    if (key == backup)
        return QStringLiteral("إدارة النسخ الاحتياطي");
    return {};
}

// Keeps the items' order. Other filters match the state code exactly, so an item whose state is
// neither "active" nor "disabled" appears under "all" but under neither of the other chips.
QList<QJsonObject> filtered(const QList<QJsonObject> &items, const QString &filter)
{
    if (filter == QLatin1String("all"))
        return items;
    QList<QJsonObject> shown;
    for (const QJsonObject &item : items) {
        if (stateCode(item) == filter)
            shown.append(item);
    }
    return shown;
}

// The question tells the user that the add-on stops for this store and its data is kept, so it
// must stay in line with what disabling does.
QString disableQuestion(const QString &name)
{
    return QStringLiteral("سيتم إيقاف «%1» لهذا المتجر دون حذف بياناته. هل تريد المتابعة؟")
        .arg(name);
}

} // namespace AddonItem
