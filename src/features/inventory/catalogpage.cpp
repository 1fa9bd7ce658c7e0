#include "features/inventory/catalogpage.h"

#include "core/api/posanswer.h"
#include "core/utils/postext.h"

#include <QJsonArray>

namespace {

int wholeOr(const QJsonObject &meta, QLatin1StringView key, int fallback)
{
    const std::optional<qint64> value = posWholeNumber(meta.value(key));
    return value ? int(*value) : fallback;
}

QList<QJsonObject> objectsOf(const QJsonValue &list)
{
    QList<QJsonObject> objects;
    const QJsonArray array = list.toArray();
    objects.reserve(array.size());
    for (const QJsonValue &value : array) {
        if (value.isObject())
            objects.append(value.toObject());
    }
    return objects;
}

} // namespace

CatalogPage CatalogPage::read(const QJsonObject &answer)
{
    const QJsonObject data = PosAnswer(answer).dataObject().value_or(QJsonObject());
    CatalogPage page;
    page.items = objectsOf(data.value(QLatin1String("items")));
    page.businessTypes = objectsOf(data.value(QLatin1String("business_types")));
    page.requiresBusinessType = data.value(QLatin1String("requires_business_type")).toBool(false);
    page.pharmacy = data.value(QLatin1String("pharmacy")).toObject();
    page.businessType = posText(page.pharmacy.value(QLatin1String("business_type")));
    page.businessTypeLabel = posText(page.pharmacy.value(QLatin1String("business_type_label")));
    const QJsonObject meta = data.value(QLatin1String("meta")).toObject();
    page.page = wholeOr(meta, QLatin1String("current_page"), 1);
    page.lastPage = wholeOr(meta, QLatin1String("last_page"), 1);
    page.total = wholeOr(meta, QLatin1String("total"), int(page.items.size()));
    return page;
}

QList<QJsonObject> CatalogPage::builtInBusinessTypes()
{
    const auto type = [](const char *key, const QString &name) {
        return QJsonObject{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("name"), name}};
    };
    return {type("food", QStringLiteral("مواد غذائية وبقالة")),
            type("mens-clothing", QStringLiteral("ملابس رجالية")),
            type("womens-clothing", QStringLiteral("ملابس نسائية")),
            type("shoes", QStringLiteral("أحذية"))};
}
