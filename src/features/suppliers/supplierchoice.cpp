/*
 * Keeps one combo box in step with the fetched supplier rows and the chosen id. A load stores its
 * rows, runs fill() and only then signals, so listeners find the list already in place. A pick by
 * the user is just passed on through picked(); after construction m_chosen changes in choose()
 * alone.
 */
#include "features/suppliers/supplierchoice.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/utils/posrow.h"
#include "features/suppliers/supplierforms.h"
#include "shared/widgets/posformfield.h"

#include <QComboBox>

SupplierChoice::SupplierChoice(const QString &objectName,
                               std::optional<qint64> chosen,
                               QWidget *parent)
    : QObject(parent)
    , m_chosen(chosen)
    , m_comboBox(SupplierForms::newChoice(chooseText(), parent))
{
    m_comboBox->setObjectName(objectName);
    m_field = new PosFormField(QStringLiteral("المورد"), m_comboBox, parent);
    SupplierForms::whenChosen(m_comboBox, this, [this](qint64 id) { emit picked(id); });
}

QString SupplierChoice::chooseText()
{
    return QStringLiteral("اختر المورد");
}

void SupplierChoice::choose(qint64 id)
{
    m_chosen = id;
    SupplierForms::showChoice(m_comboBox, id);
}

void SupplierChoice::load(PosApi *api)
{
    api->suppliers().then(
        this,
        PosAccept::asIs(),
        [this](const QJsonObject &answer) {
            m_suppliers = PosRow::objects(PosAnswer(answer).data()[QLatin1String("items")]);
            fill();
            emit loaded();
        },
        [this](const PosApiError &error) {
            // m_suppliers is left untouched here: after a first failure it is still empty, and
            // after a later one the rows of the earlier load are listed again.
            fill();
            emit loadFailed(error);
        });
}

void SupplierChoice::fill()
{
    SupplierForms::fillSuppliers(m_comboBox, m_suppliers, m_chosen);
}
