#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// How the add-on store reads a catalogue item (kept as the server sent it) and what each
// special code opens.
namespace AddonItem {

// The codes with behaviour of their own; any other code is listed, enabled and stopped only.
inline const QString whatsapp = QStringLiteral("whatsapp");
inline const QString email = QStringLiteral("email");
inline const QString ai = QStringLiteral("ai");
inline const QString backup = QStringLiteral("backup");
inline const QString multiBranch = QStringLiteral("multi_branch");
inline const QString smartReports = QStringLiteral("smart_reports");

// The filter chips: "all" الكل, "active" مفعّلة, "disabled" متوقفة.
struct Filter
{
    QString key;
    QString label;
};
const QList<Filter> &filters();

QString code(const QJsonObject &item);
QString name(const QJsonObject &item);
// `tagline`, else `description`.
QString shortText(const QJsonObject &item);
// `full_description`, else `description`.
QString longText(const QJsonObject &item);
// "1.0.0" when missing.
QString version(const QJsonObject &item);
// Only the value true counts.
bool isEnabled(const QJsonObject &item);
bool setupRequired(const QJsonObject &item);
bool configured(const QJsonObject &item);
// The state code ("active", "disabled", or another the server sends) under `status`, and its
// label under `status_label`; both empty when missing.
QString stateCode(const QJsonObject &item);
QString stateLabel(const QJsonObject &item);
// What the badge shows: the label, else the code.
QString badgeText(const QJsonObject &item);
// The Material icon for the item's `icon`; the puzzle piece for anything unknown.
QString iconName(const QJsonObject &item);
// The tonal button of an enabled item, empty for codes without one.
QString primaryLabel(const QJsonObject &item);

// The items a filter key shows, in list order.
QList<QJsonObject> filtered(const QList<QJsonObject> &items, const QString &filter);

// The stop confirmation's message for an add-on name.
QString disableQuestion(const QString &name);

} // namespace AddonItem
