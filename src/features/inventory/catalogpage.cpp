/*
 * Unwraps the data object of a catalogue answer and reads each field with its own fallback, so a
 * caller gets a usable page whatever is absent. It also supplies a fixed list of types in the same
 * key and name form.
 */
#include "features/inventory/catalogpage.h"

#include "core/api/posanswer.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"

#include <QJsonArray>

namespace {

int wholeOr(const QJsonObject &meta, QLatin1StringView key, int fallback)
{
    const std::optional<qint64> value = posWholeNumber(meta.value(key));
    return value ? int(*value) : fallback;
}

} // namespace

CatalogPage CatalogPage::read(const QJsonObject &answer)
{
    // Without a data object every read below falls back: empty lists, page 1 of 1, total 0.
    const QJsonObject data = PosAnswer(answer).dataObject().value_or(QJsonObject());
    CatalogPage page;
    page.items = PosRow::objects(data.value(QLatin1String("items")));
    page.businessTypes = PosRow::objects(data.value(QLatin1String("business_types")));
    page.requiresBusinessType = data.value(QLatin1String("requires_business_type")).toBool(false);
    page.pharmacy = data.value(QLatin1String("pharmacy")).toObject();
    // Both business type fields come out of the pharmacy object, so it has to be read first.
    page.businessType = posText(page.pharmacy.value(QLatin1String("business_type")));
    page.businessTypeLabel = posText(page.pharmacy.value(QLatin1String("business_type_label")));
    const QJsonObject meta = data.value(QLatin1String("meta")).toObject();
    page.page = wholeOr(meta, QLatin1String("current_page"), 1);
    page.lastPage = wholeOr(meta, QLatin1String("last_page"), 1);
    // Without a total the rows at hand are counted: 30 items give 30. The items must be read by
    // then.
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
