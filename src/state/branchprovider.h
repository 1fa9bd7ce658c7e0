#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AuthProvider;
class PosApi;
class PosApiError;
class PosSession;

// The branch scope of the signed-in employee: the store's branches, the current branch (where
// sales, shifts and stock movements are made), the store's multi-branch setting and the
// read-only all-branches view of administrators. `revision()` grows by one exactly when the
// scope changes: a load that flips the multi-branch setting, a switch of branch, the
// all-branches view going on or off, and every clear.
//
// Timing: the registry re-binds this object while it is reacting to a change of the sign-in
// state, so nothing here acts inside that reaction. The loads and clears that bindAuth()
// schedules, and every `changed()` notification, are queued calls on the event loop; the
// notifications of one pass of the loop are folded into one. Nothing runs once dispose() has
// been called.
//
// Asynchronous operations take an optional context and a completion; the completion is always
// called later from the event loop, and only while the context lives.
class BranchProvider : public QObject
{
    Q_OBJECT

public:
    // Refusal texts, shared with the picker.
    static QString noAccessText(); // "ليس لديك صلاحية للوصول إلى هذا الفرع."
    static QString adminOnlyViewText(); // "عرض كل الفروع متاح لمدير المتجر فقط."
    static QString defaultBranchName(); // "الفرع الرئيسي"

    BranchProvider(PosApi *api, PosSession *preferences, QObject *parent = nullptr);
    ~BranchProvider() override;

    PosApi *api() const { return m_api; }
    AuthProvider *auth() const { return m_auth; }

    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    // The refusal of the last selectBranch() or setViewAllBranches(); none when there is none.
    std::optional<QString> lastError() const { return m_lastError; }
    bool isDisposed() const { return m_disposed; }
    // The store's branches, as the server listed them.
    QList<QJsonObject> items() const { return m_items; }
    std::optional<QJsonObject> selectedBranch() const { return m_selectedBranch; }
    std::optional<QJsonObject> operationalBranch() const { return m_operationalBranch; }
    bool multiBranchEnabled() const { return m_multiBranchEnabled; }
    int revision() const { return m_revision; }

    std::optional<qint64> currentBranchId() const;
    QString currentBranchName() const;
    bool canViewAllBranches() const;
    // The requested view counts only while the employee may have it.
    bool isAllBranchesMode() const;
    bool showBranchSelector() const;

    // Records the signed-in state; schedules the first load after a sign-in and the clear
    // after a sign-out. May be called any number of times with the same object.
    void bindAuth(AuthProvider *auth);
    // Loads once per sign-in; call before branch-scoped work.
    void ensureLoaded(QObject *context = nullptr, std::function<void()> done = {});
    // Loads the branches now. Never fails: a failed load only marks the scope loaded.
    void reload(QObject *context = nullptr, std::function<void()> done = {});
    // Switches the working branch; `done` gets false when the id is not listed.
    void
    selectBranch(qint64 branchId, QObject *context = nullptr, std::function<void(bool)> done = {});
    void setViewAllBranches(bool on, QObject *context = nullptr, std::function<void()> done = {});

    // Query fields of a branch-scoped read: {"all_branches": 1} in the all-branches view, else
    // {"pos_pharmacy_branch_id": id} when a branch is current, else nothing.
    QJsonObject readQueryParams() const;
    // The same scope for a typed request: the branch a read is limited to, none in the
    // all-branches view (isAllBranchesMode()) or before a branch is current.
    std::optional<qint64> readBranchId() const;
    // Body fields of a branch-scoped write: the current branch even in the all-branches view.
    QJsonObject writeBranchFields() const;
    // One Arabic line for a failed request.
    static QString friendlyError(const PosApiError &error);

    // Forgets the branch scope; the branch saved per store in the preferences stays.
    void clear();
    void dispose();

signals:
    void changed();

private:
    // Takes the records and flags of a branches answer; false when it is malformed.
    bool applyBranches(const QJsonObject &answer);
    void finishLoad();
    // Chooses the current branch after a load and remembers it for the store.
    void resolveSelection(std::function<void()> done);
    std::optional<QJsonObject> byId(std::optional<qint64> id) const;
    void safeNotify();
    void scheduleAfterBuild(std::function<void()> step);

    PosApi *m_api;
    PosSession *m_preferences;
    AuthProvider *m_auth = nullptr;
    bool m_loading = false;
    bool m_loaded = false;
    std::optional<QString> m_lastError;
    bool m_disposed = false;
    QList<QJsonObject> m_items;
    std::optional<QJsonObject> m_selectedBranch;
    std::optional<QJsonObject> m_operationalBranch;
    bool m_multiBranchEnabled = false;
    bool m_viewAllBranches = false;
    int m_revision = 0;

    // Each clear() starts a new generation; answers of loads started before it are dropped,
    // so a sign-out never inherits the previous employee's branches.
    int m_generation = 0;
    bool m_notifyPending = false;
    bool m_clearPending = false;
    bool m_loadPending = false;
};
