#pragma once

#include "features/pos/posproductoffer.h"
#include "shared/widgets/posdialog.h"

#include <QList>

#include <optional>

class QAbstractButton;

// "اختر وحدة البيع": the product's name and available quantity, then one row per sale unit it
// offers (carton, storage, base) with its price. Hands back the chosen unit's key, or none when
// cancelled or dismissed.
class SaleUnitDialog : public PosDialog
{
    Q_OBJECT

public:
    SaleUnitDialog(QWidget *window, const PosProductOffer &offer);

    // The choice rows, in the dialog's order, with their keys.
    QList<QAbstractButton *> choiceButtons() const { return m_buttons; }
    QStringList choiceKeys() const { return m_keys; }
    QString availableText() const { return m_availableText; }

    // The line under the name: "المتاح: " + the quantity + " " + the base unit.
    static QString availableLine(const PosProductOffer &offer);

signals:
    void chosen(const std::optional<QString> &unit);

protected:
    // Up and Down move the focus from one choice to the next.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QAbstractButton *> m_buttons;
    QStringList m_keys;
    QString m_choice;
    QString m_availableText;
};
