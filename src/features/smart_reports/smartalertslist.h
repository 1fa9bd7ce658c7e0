#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QWidget>

// The alerts of the smart summary, one card each in list order: a round badge in the alert's
// severity colour holding its type's icon, its title in bold and its message. A tap reports
// the alert's map. Without alerts, one card says there are none for the period.
class SmartAlertsList : public QWidget
{
    Q_OBJECT

public:
    static inline const QString emptyText = QStringLiteral("لا توجد تنبيهات لهذه الفترة");

    explicit SmartAlertsList(const QList<QJsonObject> &alerts, QWidget *parent = nullptr);

    int rowCount() const { return int(m_rowWidgets.size()); }
    // The tappable row of alert `index`.
    QWidget *rowWidget(int index) const { return m_rowWidgets.value(index); }

    // "critical" red accent, "warning" orange, "info" blue, anything else grey.
    static QColor severityColor(const QString &severity);
    static QString iconFor(const QString &code);

signals:
    void alertTapped(const QJsonObject &alert);

private:
    QList<QWidget *> m_rowWidgets;
};
