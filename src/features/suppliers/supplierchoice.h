#pragma once

#include "core/api/posapierror.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class PosApi;
class PosFormField;
class QComboBox;
class QWidget;

// The supplier drop-down of the supplier forms, in its "المورد" field: the active suppliers
// asked for once and listed by name, the chosen supplier kept (with an entry of its own when
// it is not listed, no longer active say), and each entry the user picks reported.
class SupplierChoice : public QObject
{
    Q_OBJECT

public:
    // The drop-down is named `objectName`; `chosen` is the supplier the opener chose.
    SupplierChoice(const QString &objectName, std::optional<qint64> chosen, QWidget *parent);

    static QString chooseText(); // "اختر المورد"

    PosFormField *field() const { return m_field; }
    QComboBox *comboBox() const { return m_comboBox; }
    std::optional<qint64> chosen() const { return m_chosen; }
    const QList<QJsonObject> &suppliers() const { return m_suppliers; }

    // Shows `id` and takes it as the chosen supplier.
    void choose(qint64 id);
    // Asks for the suppliers and lists them (after a failure, only the chosen one), then
    // reports loaded() or loadFailed().
    void load(PosApi *api);

signals:
    // The user picked the entry of supplier `id`; chosen() is still the supplier before.
    void picked(qint64 id);
    void loaded();
    void loadFailed(const PosApiError &error);

private:
    void fill();

    std::optional<qint64> m_chosen;
    QList<QJsonObject> m_suppliers;
    QComboBox *m_comboBox;
    PosFormField *m_field;
};
