#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class AuthProvider;
class BranchProvider;
class EmployeeRowDelegate;
class PosApi;
class PosApiError;
class PosFilledButton;
class PosJsonObject;
class PosListBody;
class PermissionSet;
class PosPageContext;
class QListView;

// "الموظفون": the store's staff (store-wide, never branch-scoped), a new employee, each
// employee's rights, and for administrators of a multi-branch store the branches an
// employee works in. A failed list reads as an empty one. Buttons stay usable while a
// request runs; only the latest load of the list is shown.
class EmployeesScreen : public QWidget
{
    Q_OBJECT

public:
    explicit EmployeesScreen(PosPageContext *pageContext, QWidget *parent = nullptr);

    bool isLoading() const;
    QList<QJsonObject> rows() const;
    QListView *listView() const;
    EmployeeRowDelegate *rowDelegate() const { return m_delegate; }
    // Whether the lines offer the branches button now.
    bool offersBranches() const;

    // The steps behind the controls.
    void load();
    void editPermissions(const QJsonObject &employee);
    void editBranches(const QJsonObject &employee);
    void create();

private:
    struct BranchEdit;
    void findAssignments(std::shared_ptr<BranchEdit> edit, int next);
    void openBranchDialog(std::shared_ptr<BranchEdit> edit);
    void sendAssignments(std::shared_ptr<BranchEdit> edit, int next);
    void sendRemovals(std::shared_ptr<BranchEdit> edit, int next);
    void savePermissions(const QJsonObject &employee, const PermissionSet &rights);
    void submitEmployee(const PosJsonObject &body);
    void followScope();

    PosApi *m_api;
    AuthProvider *m_auth;
    BranchProvider *m_scope;
    PosListBody *m_body;
    PosFilledButton *m_add;
    EmployeeRowDelegate *m_delegate;
};
