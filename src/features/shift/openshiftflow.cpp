#include "features/shift/openshiftflow.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poswriteintent.h"
#include "core/utils/postext.h"
#include "features/shift/openingbalance.h"
#include "features/shift/openshiftdialog.h"
#include "shared/widgets/posfeedback.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

OpenShiftFlow::OpenShiftFlow(QWidget *anchor, PosPageContext *pageContext)
    // Owned by the sign-in state, which lives as long as the application, not by the view: the
    // shift must be recorded even if the view goes.
    : QObject(pageContext->auth())
    , m_anchor(anchor)
    , m_pageContext(pageContext)
{}

OpenShiftFlow::~OpenShiftFlow()
{
    if (m_dialog)
        m_dialog->deleteLater();
}

void OpenShiftFlow::start()
{
    m_pageContext->branches()->ensureLoaded(this, [this] {
        if (!anchorShown()) {
            finish();
            return;
        }
        askBalance();
    });
}

void OpenShiftFlow::askBalance()
{
    BranchProvider *branches = m_pageContext->branches();
    std::optional<QString> branchName;
    if (branches->multiBranchEnabled())
        branchName = branches->currentBranchName();

    m_dialog = new OpenShiftDialog(branchName, m_anchor->window());
    connect(m_dialog, &OpenShiftDialog::submitted, this, &OpenShiftFlow::submit);
    // A dialog that goes without an answer (its window closed) ends the flow as a cancel.
    connect(m_dialog, &QObject::destroyed, this, [this] {
        if (!m_answered)
            QMetaObject::invokeMethod(this, &OpenShiftFlow::finish, Qt::QueuedConnection);
    });
    // The view that asked is gone: nothing will be sent, so the question goes too.
    connect(m_anchor, &QObject::destroyed, m_dialog, &PosModalOverlay::reject);
    m_dialog->open();
}

void OpenShiftFlow::submit(const std::optional<QString> &balanceText)
{
    m_answered = true;
    if (!balanceText || !anchorShown()) {
        finish();
        return;
    }
    const double balance = OpeningBalance::parse(*balanceText);
    if (balance < 0) {
        PosFeedback::show(m_anchor, QStringLiteral("أدخل رصيداً صالحاً"), PosToastKind::warning);
        finish();
        return;
    }
    if (!OpeningBalance::isSendable(balance)) {
        // NaN and the infinities have no JSON form: the request fails before it is made.
        fail(PosApiError::typeError(0, QStringLiteral("لا يمكن إرسال رصيد الافتتاح بهذه القيمة.")));
        return;
    }

    const std::optional<qint64> branchId = m_pageContext->branches()->currentBranchId();
    m_pageContext->api()
        ->openShift(branchId, balance, PosApi::newIdempotencyKey())
        .then(
            this,
            PosAccept::only(PosAnswer::Data::any),
            [this, balance](const QJsonObject &answer) { accept(answer, balance); },
            [this, balance](const PosApiError &error) {
                if (PosWriteIntent::mayHaveArrived(error))
                    readBack(error, balance);
                else
                    fail(error);
            });
}

void OpenShiftFlow::accept(const QJsonObject &answer, double balance)
{
    const std::optional<QJsonObject> shift = PosAnswer(answer).dataObject();
    if (!shift) {
        fail(PosApiError::typeError(200, QStringLiteral("لم يُرجع الخادم بيانات الوردية.")));
        return;
    }
    m_pageContext->auth()->setOpenShift(*shift);

    if (!anchorShown()) {
        finish();
        return;
    }
    celebrate(balance);
}

void OpenShiftFlow::celebrate(double balance)
{
    BranchProvider *branches = m_pageContext->branches();
    const QString amount = posIsolateLtr(OpeningBalance::format(balance));
    const QString message
        = branches->multiBranchEnabled()
              ? QString(branches->currentBranchName() + QStringLiteral(" — رصيد الافتتاح: ")
                        + amount + QStringLiteral(" د.ع"))
              : QString(QStringLiteral("رصيد الافتتاح: ") + amount
                        + QStringLiteral(" د.ع — يمكنك البيع الآن"));
    PosFeedback::celebrate(
        m_anchor, QStringLiteral("الوردية مفتوحة"), message, this, [this] { finish(); });
}

void OpenShiftFlow::readBack(const PosApiError &error, double balance)
{
    // The answer was lost after the request went out: the shift the server has open now says
    // whether it was opened, before the cashier is asked to try again.
    AuthProvider *auth = m_pageContext->auth();
    auth->refreshOpenShift(this, [this, auth, error, balance] {
        if (!auth->hasOpenShift()) {
            fail(error);
            return;
        }
        if (!anchorShown()) {
            finish();
            return;
        }
        celebrate(balance);
    });
}

void OpenShiftFlow::fail(const PosApiError &error)
{
    // A refused opening ends the flow quietly.
    if (error.isRefusal())
        return finish();
    if (anchorShown())
        PosFeedback::show(m_anchor, BranchProvider::friendlyError(error), PosToastKind::error);
    finish();
}

void OpenShiftFlow::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished();
    deleteLater();
}

OpenShiftFlow *showOpenShiftDialog(QWidget *anchor,
                                   PosPageContext *pageContext,
                                   QObject *context,
                                   std::function<void()> done)
{
    if (!anchor || !pageContext)
        return nullptr;
    auto *flow = new OpenShiftFlow(anchor, pageContext);
    if (done)
        QObject::connect(
            flow, &OpenShiftFlow::finished, context ? context : anchor, std::move(done));
    flow->start();
    return flow;
}
