#pragma once

#include "features/shift/openshiftdialog.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class PosApiError;
class PosPageContext;

// Opens the cashier's shift, one step after another: the branch scope is made known, the
// opening cash is asked for and checked, the shift is posted for the current branch and
// recorded in AuthProvider, and the opening is celebrated. It lives until all of that is over,
// so a shift the server accepted is recorded even when the caller's view has gone meanwhile;
// what would be shown on that view (toasts, the celebration) is then left out.
class OpenShiftFlow : public QObject
{
    Q_OBJECT

public:
    OpenShiftFlow(QWidget *anchor, PosPageContext *pageContext);
    ~OpenShiftFlow() override;

    void start();
    // The dialog while it is open.
    OpenShiftDialog *dialog() const { return m_dialog; }

signals:
    // Everything is over, the celebration included; emitted once, then the flow goes.
    void finished();

private:
    bool anchorShown() const { return !m_anchor.isNull(); }
    void askBalance();
    void submit(const std::optional<QString> &balanceText);
    void accept(const QJsonObject &answer, double balance);
    void readBack(const PosApiError &error, double balance);
    void celebrate(double balance);
    void fail(const PosApiError &error);
    void finish();

    QPointer<QWidget> m_anchor;
    PosPageContext *m_pageContext;
    QPointer<OpenShiftDialog> m_dialog;
    bool m_answered = false;
    bool m_finished = false;
};

// Opens the shift from the view `anchor` (the top bar, the checkout). `done` runs once
// everything is over, the celebration included, only while `context` (by default `anchor`)
// lives; callers learn the outcome from AuthProvider::openShift(). The flow is returned for
// callers that follow it; it deletes itself once finished.
OpenShiftFlow *showOpenShiftDialog(QWidget *anchor,
                                   PosPageContext *pageContext,
                                   QObject *context = nullptr,
                                   std::function<void()> done = {});
