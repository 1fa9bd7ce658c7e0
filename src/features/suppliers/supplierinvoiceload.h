#pragma once

#include "core/api/poscallslot.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class PosApi;
class PosApiError;
class PosFormDialog;

// The invoices of the supplier a form has chosen, and the form's first load that ends with
// them. A new load clears them at once, and only the answer to the latest request, for the
// supplier asked for then, is taken: nothing of a previous supplier can reach the form. The
// first load ends (its spinner goes) once the invoices are in or have failed, and of its
// failures only the first is told. An answer refused or of the wrong shape is a failure.
class SupplierInvoiceLoad
{
public:
    // `changed` runs whenever the invoices, or their loading state, moved.
    SupplierInvoiceLoad(PosFormDialog *form,
                        PosApi *api,
                        bool openOnly,
                        std::function<void()> changed);

    const QList<QJsonObject> &invoices() const { return m_invoices; }
    // Whose invoices these are (or are on their way): the supplier of the latest load.
    std::optional<qint64> supplier() const { return m_of; }
    bool isLoaded() const { return m_loaded; }
    bool hasFailed() const { return m_failed; }
    // `supplierId`'s invoices are held or coming: choosing it again needs no load.
    bool holds(qint64 supplierId) const { return m_of == supplierId && !m_failed; }

    // Asks for `supplierId`'s invoices; with none chosen there is nothing to ask. `first` is
    // the form's first load, which ends with this answer.
    void load(std::optional<qint64> supplierId, bool first);
    // Tells a failure of a load of the form, once for the whole first load.
    void fail(const PosApiError &error);
    void finishFirstLoad();

private:
    void tell(const QString &failure);

    PosFormDialog *m_form;
    PosApi *m_api;
    bool m_openOnly;
    std::function<void()> m_changed;
    QList<QJsonObject> m_invoices;
    PosCallSlot m_load; // the load whose answer is wanted
    std::optional<qint64> m_of;
    bool m_loaded = false;
    bool m_failed = false;
    bool m_firstLoad = true;
    bool m_failureShown = false;
};
