#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The three colours that carry meaning on the dashboard; painted with the theme's green, blue
// and orange (orange marks what needs attention).
enum class DashboardTone { green, blue, orange };

// The chart's period, chosen by its chips; "week" when the page is made.
enum class DashboardPeriod { today, week, month, year };

struct DashboardChip
{
    QString label;
    QString value;
    QString icon;
    DashboardTone tone;
};

struct DashboardKpi
{
    QString title;
    QString value;
    QString icon;
    DashboardTone accent;
    QColor tint; // the icon tile's light shade of the accent
    std::optional<double> growth;
    QString footer; // empty: none
};

struct DashboardMiniStat
{
    QString label;
    QString value;
    QString icon;
};

struct DashboardChartPoint
{
    QString label;
    double total = 0;
    qint64 orders = 0;
};

struct DashboardBestSeller
{
    QString name;
    qreal fill = 0; // 0 to 1 of the largest quantity
    QString quantity;
};

struct DashboardLowStock
{
    QString name;
    QString minimum;
    QString quantity;
};

struct DashboardInvoice
{
    QString title;
    QString amount;
    bool paid = false;
    QString time;
    std::optional<qint64> saleId; // none: the row does not open anything
};

struct DashboardAlert
{
    QString title;
    QString body;
    QString icon;
    DashboardTone tone;
};

// Everything the dashboard shows, read from one copy of the dashboard answer's "data". Every
// number is read leniently (a number, or a text with thousands commas); a missing or null key,
// a list that is not a list and a list entry that is not an object read as 0, none or nothing.
// Nothing is cached: the figures are computed again each time they are asked for.
class DashboardFigures
{
public:
    explicit DashboardFigures(const QJsonObject &data = {});

    const QJsonObject &data() const { return m_data; }

    // Whole amounts with English digits and comma thousands, halves away from zero.
    static QString money(double amount);       // "1,251 د.ع"
    static QString moneyNumber(double amount); // "1,251"
    // A growth figure: a number, or a text that reads as one; anything else none.
    static std::optional<double> pct(const QJsonValue &value);
    // "+12%", "-4%", "+0%".
    static QString growthText(double growth);
    // A value as the server sent it: a text unchanged, a number in its shortest form, "—" for
    // anything else.
    static QString asSent(const QJsonValue &value);

    // The list under `key` of `object`, its entries that are objects.
    static QList<QJsonObject> list(const QJsonObject &object, QLatin1String key);

    bool linked() const;
    double todaySales() const;
    qint64 todayOrders() const;
    double weekSales() const;
    std::optional<double> salesGrowth() const;
    std::optional<double> profitGrowth() const;
    double largestBestSellerQuantity() const;
    qint64 unreadCount() const;

    QList<DashboardChip> chips() const;
    QList<DashboardKpi> cards() const;
    QList<DashboardMiniStat> miniStats() const;
    QList<DashboardChartPoint> chartPoints(DashboardPeriod period) const;
    static QString caption(DashboardPeriod period);
    QList<DashboardBestSeller> bestSellers() const;
    QList<DashboardLowStock> lowStock() const;
    QList<DashboardInvoice> recentInvoices() const;
    // The joined alerts feed, cut to what is shown (six entries).
    QList<DashboardAlert> alerts() const;
    // The whole joined feed before the cut, for tests and the notification center.
    QList<DashboardAlert> joinedAlerts() const;

    static constexpr int shownBestSellers = 5;
    static constexpr int shownRows = 6;

private:
    QList<QJsonObject> list(QLatin1String key) const { return list(m_data, key); }
    QJsonObject marketplace() const;
    // The combined figure when the store is linked and the server sent it, else the own one.
    QJsonValue combinedOr(QLatin1String combined, QLatin1String own) const;

    QJsonObject m_data;
};
