#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

// A titled card of report rows: "لا توجد بيانات" without rows, else one compact line for each
// of the first twelve rows (the rest are not shown), its product or supplier name over the
// figures it holds.
class SmartProductTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxRows = 12;
    static inline const QString emptyText = QStringLiteral("لا توجد بيانات");

    SmartProductTable(const QString &title,
                      const QList<QJsonObject> &rows,
                      QWidget *parent = nullptr);

    int shownRows() const { return m_shown; }

    // `trade_name`, else `supplier_name`, else "—".
    static QString rowTitle(const QJsonObject &row);
    // The figures the row holds, joined by " · "; quantities, counts and margins as received.
    static QString rowDetail(const QJsonObject &row);

private:
    int m_shown = 0;
};
