// Opening a shift in the demo store. The opened shift is kept per employee in DemoShiftState,
// where the sign-in routes read it back.
#include "demobackoffice.h"
#include "demoshiftstate.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

void DemoBackOffice::installShifts()
{
    DemoShiftState *state = DemoShiftState::of(m_server);
    auto nextId = std::make_shared<qint64>(500);

    m_server.on(
        "POST", QStringLiteral("shifts/open"), [state, nextId](const RecordedRequest &request) {
            const QJsonObject body = request.jsonBody();
            const QJsonValue balance = body.value(QStringLiteral("opening_balance"));
            if (!balance.isDouble() || balance.toDouble() < 0) {
                const QString text = QStringLiteral("رصيد الافتتاح يجب أن يكون رقماً موجباً.");
                return FakeReply::error(
                    422, text, {{QStringLiteral("opening_balance"), QJsonArray{text}}});
            }
            // A request without a known token still opens a shift (as employee 0), so the route
            // also serves screens tried out without the sign-in routes.
            const qint64 employee = state->employeeFor(request).value_or(0);
            if (state->hasOpened(employee))
                return FakeReply::error(422, QStringLiteral("لديك وردية مفتوحة بالفعل."));

            QJsonObject shift{
                {QStringLiteral("id"), double(++*nextId)},
                {QStringLiteral("opening_balance"), balance.toDouble()},
                {QStringLiteral("total_sales"), 0},
                {QStringLiteral("opened_at"), QDateTime::currentDateTime().toString(Qt::ISODate)},
            };
            const QJsonValue branch = body.value(QStringLiteral("pos_pharmacy_branch_id"));
            if (branch.isDouble())
                shift.insert(QStringLiteral("pos_pharmacy_branch_id"), branch);
            state->recordOpened(employee, shift);
            // A balance of 777 opens the shift and loses the answer, as a connection cut just
            // after the server acted would: the road that checks the client finds it open.
            if (balance.toDouble() == 777)
                return FakeReply::dropped();
            return FakeReply::ok(shift, QStringLiteral("تم فتح الوردية"));
        });
}
