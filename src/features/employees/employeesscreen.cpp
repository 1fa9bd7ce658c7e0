/*
 * Lists the staff and runs the edits that start from the list: rights, branches and new employees.
 * Each edit opens a dialog whose `submitted` signal carries an optional value, and an empty one
 * sends nothing. Saved rights and a created employee lead back to `load`, which replaces the rows.
 * A branch edit is instead a chain of requests, one after another, that share one `BranchEdit`:
 * read the assignments, ask, assign, then remove. The row delegate paints the lines and reports
 * the clicks, and asks `offersBranches` whether the branches button belongs on them.
 */
#include "features/employees/employeesscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/api/posjson.h"
#include "core/storage/posclientconfig.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/employees/branchassigndialog.h"
#include "features/employees/employeerowdelegate.h"
#include "features/employees/newemployeedialog.h"
#include "features/employees/permissionsdialog.h"
#include "features/employees/permissionset.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/postextstyles.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

// One branch assignment being worked out and saved.
struct EmployeesScreen::BranchEdit
{
    QString name;
    // Stays 0 until the branches are loaded and the record's id has proved to be a whole number;
    // no request is sent before that.
    qint64 employeeId = 0;
    QList<qint64> branchIds; // the store's branches with a whole-number id, in list order
    QList<qint64> assigned;  // before the dialog
    QList<qint64> toAssign;  // in the order ticked
    QList<qint64> toRemove;  // in list order
};

namespace {

// An entry that is not an object still takes a row, as an empty object, so the row count matches
// the array. Data that is not an array gives no rows.
QList<QJsonObject> staffRows(const PosAnswer &answer)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &entry : answer.data().toArray())
        rows.append(entry.toObject());
    return rows;
}

// Shared by the assigning and the removing requests, so a refusal is worded alike in both halves
// of the edit.
QString branchesFailed()
{
    return QStringLiteral("تعذر تحديث فروع الموظف");
}

} // namespace

// The delegate is made in the body, not in the initializer list, because it needs the list view
// that `m_body` owns. The signals are connected before the first load is queued.
EmployeesScreen::EmployeesScreen(PosPageContext *pageContext, QWidget *parent)
    : QWidget(parent)
    , m_api(pageContext->api())
    , m_auth(pageContext->auth())
    , m_scope(pageContext->branches())
    , m_body(new PosListBody)
    , m_add(new PosFilledButton(QStringLiteral("إضافة موظف"), QStringLiteral("person_add")))
{
    setObjectName(QStringLiteral("employeesScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("الموظفون"), this);
    title->setFont(PosTextStyles::largeTitle(900));
    header->addWidget(title);
    header->addStretch(1);
    m_add->setObjectName(QStringLiteral("employeesAdd"));
    header->addWidget(m_add);
    column->addLayout(header);

    QListView *list = m_body->listView();
    list->setObjectName(QStringLiteral("employeesList"));
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->viewport()->setAutoFillBackground(false);
    // The delegate gets a question to ask, not a copied flag, so a change of sign-in or store
    // setting needs only a repaint.
    m_delegate = new EmployeeRowDelegate(list, [this] { return offersBranches(); });
    list->setItemDelegate(m_delegate);
    m_body->model()->setKeyField(QStringLiteral("id"));
    column->addWidget(new PosSurface(m_body, QMargins(0, 6, 0, 6)), 1);

    // Takes the record out of the index by value. The dialogs and requests outlive the click, and
    // a reload in the meantime may make the index stale.
    const auto employeeAt
        = [](const QModelIndex &index) { return index.data(PosRowModel::RowRole).toJsonObject(); };
    // A click on the line and one on the rights button lead to the same dialog; only the branches
    // button differs.
    connect(m_delegate,
            &EmployeeRowDelegate::rowClicked,
            this,
            [this, employeeAt](const QModelIndex &i) { editPermissions(employeeAt(i)); });
    connect(m_delegate,
            &EmployeeRowDelegate::permissionsClicked,
            this,
            [this, employeeAt](const QModelIndex &i) { editPermissions(employeeAt(i)); });
    connect(m_delegate,
            &EmployeeRowDelegate::branchesClicked,
            this,
            [this, employeeAt](const QModelIndex &i) { editBranches(employeeAt(i)); });
    connect(m_add, &QAbstractButton::clicked, this, &EmployeesScreen::create);
    // The branches button follows the signed-in employee and the store's setting.
    connect(m_auth, &AuthProvider::changed, this, &EmployeesScreen::followScope);
    connect(m_scope, &BranchProvider::changed, this, &EmployeesScreen::followScope);
    // Runs once control is back in the event loop, after the constructor has finished, so whoever
    // creates the screen can connect to it first. With `this` as context, the call is dropped if
    // the screen is destroyed before then.
    QTimer::singleShot(0, this, &EmployeesScreen::load);
}

bool EmployeesScreen::isLoading() const
{
    return m_body->isLoading();
}

QList<QJsonObject> EmployeesScreen::rows() const
{
    return m_body->model()->rows();
}

QListView *EmployeesScreen::listView() const
{
    return m_body->listView();
}

// Worked out afresh on each call from both providers; nothing is cached here that could go stale.
bool EmployeesScreen::offersBranches() const
{
    return m_auth->isAdmin() && m_scope->multiBranchEnabled();
}

// Repaints without asking the server again, since the staff rows do not depend on either
// provider's change. The viewport is the widget the lines are drawn on, so it is the one to
// update.
void EmployeesScreen::followScope()
{
    m_body->listView()->viewport()->update();
}

void EmployeesScreen::load()
{
    // A refused read lists nobody: rights are edited only on rows the server gave.
    m_body->load(m_api->employees())
        .then(
            PosAccept::only(PosAnswer::Data::list),
            [this](const PosAnswer &answer) { m_body->showRows(staffRows(answer)); },
            [this](const PosApiError &) { m_body->showRows({}); });
}

// `current` is read from the row as it was listed, and the grantable set from who is signed in as
// the dialog opens. The lambda keeps its own copy of the employee, so the save goes to the record
// that was clicked even if the list has changed since.
void EmployeesScreen::editPermissions(const QJsonObject &employee)
{
    const PermissionSet current = PermissionSet::fromRecord(employee);
    auto *dialog
        = new PermissionsDialog(window(),
                                posText(employee.value(QStringLiteral("name"))).value_or(QString()),
                                current,
                                PermissionSet::grantableBy(m_auth));
    connect(dialog,
            &PermissionsDialog::submitted,
            this,
            [this, employee](const std::optional<PermissionSet> &rights) {
                if (rights)
                    savePermissions(employee, *rights);
            });
    dialog->open();
}

void EmployeesScreen::savePermissions(const QJsonObject &employee, const PermissionSet &rights)
{
    // Without a whole-number id there is no employee to address, so the failure is told at once
    // and no request goes out.
    const std::optional<qint64> id = posWholeNumber(employee.value(QStringLiteral("id")));
    if (!id) {
        PosMessageBar::show(this, QStringLiteral("تعذر تحديث الصلاحيات"));
        return;
    }
    PosJsonObject body;
    body.insert(QStringLiteral("permissions"), rights.toBody());
    // The returns right travels twice, inside `permissions` and as its own field; both are taken
    // from the same set so that they cannot disagree.
    body.insert(QStringLiteral("allow_returns"), rights.isOn(QStringLiteral("returns")));
    const QString failed = QStringLiteral("تعذر تحديث الصلاحيات");
    m_api->updateEmployee(*id, body).then(
        this,
        PosAccept::unlessRefused(failed),
        [this](const QJsonObject &) {
            // Reads the list again instead of patching the row, so the next edit starts from the
            // rights the server now reports.
            load();
            PosMessageBar::show(this, QStringLiteral("تم تحديث الصلاحيات"));
        },
        [this, failed](const PosApiError &error) {
            // A refusal shows the text drawn from the error itself; other errors, such as a lost
            // connection, show the fixed sentence.
            PosMessageBar::show(this, error.isRefusal() ? PosErrorText::of(error) : failed);
        });
}

void EmployeesScreen::editBranches(const QJsonObject &employee)
{
    // Asked again here because this method is public and the answer may have changed since the
    // line was painted.
    if (!offersBranches())
        return;
    // Held by shared pointer because the work spans many callbacks: each pending step keeps a
    // copy, and the object goes when the last one is gone.
    auto edit = std::make_shared<BranchEdit>();
    edit->name = posText(employee.value(QStringLiteral("name"))).value_or(QString());
    const QJsonValue id = employee.value(QStringLiteral("id"));
    m_scope->ensureLoaded(this, [this, edit, id] {
        const std::optional<qint64> employeeId = posWholeNumber(id);
        if (!employeeId)
            return;
        edit->employeeId = *employeeId;
        const QList<QJsonObject> branches = m_scope->items();
        for (const QJsonObject &branch : branches) {
            // A branch without a usable id is left out, so it is neither queried nor ever put up
            // for removal.
            if (const auto branchId = PosRow::id(branch.value(QStringLiteral("id"))))
                edit->branchIds.append(*branchId);
        }
        findAssignments(edit, 0);
    });
}

// One branch's staff at a time; the dialog opens after the last answer.
void EmployeesScreen::findAssignments(std::shared_ptr<BranchEdit> edit, int next)
{
    // Also the way out for a store with no usable branches: with an empty list the first call
    // opens the dialog directly.
    if (next >= edit->branchIds.size()) {
        openBranchDialog(edit);
        return;
    }
    const qint64 branchId = edit->branchIds.at(next);
    m_api->branchEmployees(branchId).then(
        this,
        PosAccept::asIs(),
        [this, edit, next, branchId](const QJsonObject &answer) {
            // An answer without a data object, or without an `items` array, counts as a branch
            // with no staff, and the search moves on.
            const QJsonObject data = PosAnswer(answer).dataObject().value_or(QJsonObject());
            for (const QJsonValue &member : data.value(QStringLiteral("items")).toArray()) {
                // A member without a usable id yields an empty optional, which never equals the
                // employee's id. Stopping at the first match keeps the branch from being listed
                // twice.
                if (PosRow::id(member.toObject().value(QStringLiteral("id"))) == edit->employeeId) {
                    edit->assigned.append(branchId);
                    break;
                }
            }
            findAssignments(edit, next + 1);
        },
        // A branch that cannot be read shows unticked.
        [this, edit, next](const PosApiError &) { findAssignments(edit, next + 1); });
}

void EmployeesScreen::openBranchDialog(std::shared_ptr<BranchEdit> edit)
{
    auto *dialog = new BranchAssignDialog(window(), edit->name, m_scope->items(), edit->assigned);
    connect(dialog,
            &BranchAssignDialog::submitted,
            this,
            [this, edit](const std::optional<QList<qint64>> &selection) {
                if (!selection)
                    return;
                // Only the differences are sent. With branches 1, 2, 3, assigned 1, 2 and a
                // selection of 2, 3, `toAssign` becomes 3 and `toRemove` becomes 1, while 2 causes
                // no request.
                for (qint64 id : *selection) {
                    if (!edit->assigned.contains(id))
                        edit->toAssign.append(id);
                }
                // Goes through the known branches, so removals follow list order and concern only
                // branches where the employee was found before the dialog.
                for (qint64 id : std::as_const(edit->branchIds)) {
                    if (edit->assigned.contains(id) && !selection->contains(id))
                        edit->toRemove.append(id);
                }
                sendAssignments(edit, 0);
            });
    dialog->open();
}

// Sends one assignment and starts the next from its success callback. Removals wait until all
// assignments are through, so moving someone from branch 1 to branch 3 adds 3 before taking 1
// away. An error ends the chain: later assignments and the removals are not sent, and those
// already accepted are not taken back.
void EmployeesScreen::sendAssignments(std::shared_ptr<BranchEdit> edit, int next)
{
    if (next >= edit->toAssign.size()) {
        sendRemovals(edit, 0);
        return;
    }
    m_api->assignBranchEmployee(edit->toAssign.at(next), edit->employeeId)
        .then(
            this,
            // A refused step stops the edit there, told like a failed one.
            PosAccept::unlessRefused(branchesFailed()),
            [this, edit, next](const QJsonObject &) { sendAssignments(edit, next + 1); },
            [this](const PosApiError &error) {
                PosMessageBar::show(this, BranchProvider::friendlyError(error));
            });
}

void EmployeesScreen::sendRemovals(std::shared_ptr<BranchEdit> edit, int next)
{
    // The only place that reports success, reached once both lists are worked through. If nothing
    // was changed in the dialog, both are empty and the message comes without a request.
    if (next >= edit->toRemove.size()) {
        PosMessageBar::show(this, QStringLiteral("تم تحديث فروع الموظف"));
        return;
    }
    m_api->unassignBranchEmployee(edit->toRemove.at(next), edit->employeeId)
        .then(
            this,
            // A refused step stops the edit there, told like a failed one.
            PosAccept::unlessRefused(branchesFailed()),
            [this, edit, next](const QJsonObject &) { sendRemovals(edit, next + 1); },
            [this](const PosApiError &error) {
                PosMessageBar::show(this, BranchProvider::friendlyError(error));
            });
}

// The dialog receives the granter's limits as they stand now and keeps them while open; a later
// change of sign-in does not alter its choices.
void EmployeesScreen::create()
{
    auto *dialog = new NewEmployeeDialog(window(),
                                         m_auth->isAdmin(),
                                         PermissionSet::grantableBy(m_auth),
                                         PosClientConfig::defaultEmployeePin());
    connect(dialog,
            &NewEmployeeDialog::submitted,
            this,
            [this](const std::optional<PosJsonObject> &body) {
                if (body)
                    submitEmployee(*body);
            });
    dialog->open();
}

// The new employee appears through a fresh read of the list; no row is added by hand from the
// answer. On an error the list is left as it is.
void EmployeesScreen::submitEmployee(const PosJsonObject &body)
{
    const QString failed = QStringLiteral("تعذر إنشاء الموظف");
    m_api->createEmployee(body).then(
        this,
        PosAccept::unlessRefused(failed),
        [this](const QJsonObject &) { load(); },
        [this, failed](const PosApiError &error) {
            PosMessageBar::show(this, error.isRefusal() ? PosErrorText::of(error) : failed);
        });
}
