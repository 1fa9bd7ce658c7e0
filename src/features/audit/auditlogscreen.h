#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class PosApi;
class PosFilledButton;
class PosListBody;
class QTableView;

// "سجل التدقيق": the store's latest audit entries, the first page of the server's log, in
// six columns shown as the server sent them. Read-only and store-wide. A failed read shows
// the empty table; "تحديث" stays usable, and only the latest read is shown.
class AuditLogScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int detailsWidth = 220;

    explicit AuditLogScreen(PosApi *api, QWidget *parent = nullptr);

    bool isLoading() const;
    QList<QJsonObject> entries() const;

    void load();

private:
    PosApi *m_api;
    PosListBody *m_body;
    QTableView *m_table;
    PosFilledButton *m_refresh;
};
