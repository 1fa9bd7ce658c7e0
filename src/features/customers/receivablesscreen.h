#pragma once

#include "shared/widgets/poscard.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class CustomerDetailDialog;
class PosApi;
class PosCardDelegate;
class PosIconButton;
class PosListBody;
class PosTextButton;
class QLabel;
class QLineEdit;

// "الذمم": what customers owe the store: the totals in the green header band, the debtors
// searched with "بحث" or Enter, and one debtor's receivable in a dialog where a payment is
// collected. Store-wide: no request carries a branch. A failed load shows zero totals and no
// debtors and says nothing. Only the answers of the latest load are shown.
class ReceivablesScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ReceivablesScreen(PosApi *api, QWidget *parent = nullptr);

    PosCardDelegate *cards() const { return m_cards; }
    bool isLoading() const;
    const QJsonObject &summary() const { return m_summary; }
    // The three chips' values, in their order: total, debtors, overdue.
    QStringList chipValues() const;

    // The chips' values for a summary (missing keys read as 0).
    static QStringList chipValues(const QJsonObject &summary);
    static PosCard card(const QJsonObject &row);

    void load();
    CustomerDetailDialog *openDetail(const QJsonObject &row);

private:
    void render();

    PosApi *m_api;
    QJsonObject m_summary;

    PosIconButton *m_refresh;
    QList<QLabel *> m_chipValues;
    QLineEdit *m_search;
    PosTextButton *m_searchButton;
    PosListBody *m_body;
    PosCardDelegate *m_cards;
};
