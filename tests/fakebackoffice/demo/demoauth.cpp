// Sign-in for the demo store: one cashier and one owner, each with a PIN from the fixture.
// A sign-in issues a fresh token; "auth/me", "shifts/current" and "auth/logout" want it.
#include "demobackoffice.h"
#include "demoshiftstate.h"

#include "../fakebackoffice.h"

#include <QHash>
#include <QJsonArray>
#include <QUuid>

#include <memory>

namespace {

// Signs employees in by PIN and role and recognises them afterwards by the token they were given.
// The people and the store come from a fixture read once; the tokens live in memory and point at
// positions in its employee list, so that list must not be reordered while they are in use. Open
// shifts are asked of a shared shift state, which must be set before the first request and is told
// of each sign-in.
struct DemoSignIns
{
    QJsonObject directory = DemoBackOffice::fixture(QStringLiteral("employees.json"));
    QHash<QByteArray, int> tokens; // issued token → index in "employees"

    QJsonArray employees() const { return directory.value(QStringLiteral("employees")).toArray(); }
    QJsonObject pharmacy() const { return directory.value(QStringLiteral("pharmacy")).toObject(); }

    // The employee record as the server sends it: with the store.
    QJsonObject employee(int index) const
    {
        // The PIN and sign-in role sit in the outer entry, beside "employee", so taking just the
        // inner object keeps the PIN out of the replies.
        QJsonObject record
            = employees().at(index).toObject().value(QStringLiteral("employee")).toObject();
        record.insert(QStringLiteral("pharmacy"), pharmacy());
        return record;
    }
    // A shift opened through "shifts/open" wins over the fixture's.
    DemoShiftState *shifts = nullptr;
    QJsonValue openShift(int index) const
    {
        const QJsonValue fixed
            = employees().at(index).toObject().value(QStringLiteral("open_shift"));
        // Passes the employee's id with the fixture's shift, and the shift state settles which one
        // applies.
        return shifts->openShift(employee(index).value(QStringLiteral("id")).toInteger(), fixed);
    }

    // The index of the employee signed in with the request's bearer token, or -1.
    int signedIn(const RecordedRequest &request) const
    {
        const QByteArray header = request.header("Authorization");
        // The prefix, with its space, is 7 characters long, which is why the token starts at
        // position 7. A missing header, another scheme and an unknown token all end in -1.
        if (!header.startsWith("Bearer "))
            return -1;
        return tokens.value(header.mid(7), -1);
    }
};

// One reply for every failed token check, so clients can handle a lost session the same way on
// each route.
FakeReply unauthenticated()
{
    return FakeReply::error(401, QStringLiteral("انتهت الجلسة، يرجى تسجيل الدخول من جديد."));
}

} // namespace

void DemoBackOffice::installAuth()
{
    auto state = std::make_shared<DemoSignIns>();
    // Needed before any handler runs, because openShift() uses the pointer without testing it.
    state->shifts = DemoShiftState::of(m_server);

    // An empty PIN is a form error, 422; a PIN that fits nobody is a 401. PIN and role must match
    // the same entry, so a cashier's PIN with the owner's role is refused, and the first matching
    // entry wins.
    m_server.on("POST", QStringLiteral("auth/login-pin"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        const QString pin = body.value(QStringLiteral("pin")).toString();
        const QString role = body.value(QStringLiteral("role")).toString();
        if (pin.isEmpty()) {
            return FakeReply::error(
                422,
                QStringLiteral("حقل PIN مطلوب."),
                {{QStringLiteral("pin"), QJsonArray{QStringLiteral("حقل PIN مطلوب.")}}});
        }
        const QJsonArray employees = state->employees();
        for (int i = 0; i < employees.size(); ++i) {
            const QJsonObject entry = employees.at(i).toObject();
            if (entry.value(QStringLiteral("pin")).toString() != pin
                || entry.value(QStringLiteral("role")).toString() != role)
                continue;
            const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
            // Adds a token without dropping earlier ones, so the same employee can be signed in on
            // several devices at once.
            state->tokens.insert(token, i);
            // Tells the shift state whose token this is, in terms of the employee id and not the
            // list position used here.
            state->shifts->recordSignIn(token,
                                        state->employee(i).value(QStringLiteral("id")).toInteger());
            const QJsonObject pharmacy = state->pharmacy();
            // The store id and bind token in "pharmacy_bind" are the two values "auth/directory"
            // asks for, so a device that has signed in once can list the staff later without a
            // session.
            return FakeReply::ok(
                QJsonObject{
                    {QStringLiteral("token"), QString::fromLatin1(token)},
                    {QStringLiteral("employee"), state->employee(i)},
                    {QStringLiteral("open_shift"), state->openShift(i)},
                    {QStringLiteral("pharmacy_bind"),
                     QJsonObject{
                         {QStringLiteral("pharmacy_id"), pharmacy.value(QStringLiteral("id"))},
                         {QStringLiteral("pharmacy_name"), pharmacy.value(QStringLiteral("name"))},
                         {QStringLiteral("bind_token"),
                          state->directory.value(QStringLiteral("bind_token"))},
                     }},
                    {QStringLiteral("settings"), QJsonObject()},
                },
                QStringLiteral("تم تسجيل الدخول"));
        }
        return FakeReply::error(401, QStringLiteral("رمز PIN غير صحيح لهذا الدور."));
    });

    m_server.on("GET", QStringLiteral("auth/me"), [state](const RecordedRequest &request) {
        const int index = state->signedIn(request);
        if (index < 0)
            return unauthenticated();
        return FakeReply::ok(QJsonObject{
            {QStringLiteral("employee"), state->employee(index)},
            {QStringLiteral("open_shift"), state->openShift(index)},
            {QStringLiteral("settings"), QJsonObject()},
        });
    });

    m_server.on("GET", QStringLiteral("auth/directory"), [state](const RecordedRequest &request) {
        const QJsonObject pharmacy = state->pharmacy();
        // Both values must match. The query carries text, so the numeric store id is turned into
        // text for the comparison.
        if (request.queryValue(QStringLiteral("pharmacy_id"))
                != QString::number(pharmacy.value(QStringLiteral("id")).toInteger())
            || request.queryValue(QStringLiteral("bind_token"))
                   != state->directory.value(QStringLiteral("bind_token")).toString()) {
            return FakeReply::error(403, QStringLiteral("هذا الجهاز غير مرتبط بالمتجر."));
        }
        QJsonArray users;
        const QJsonArray employees = state->employees();
        for (int i = 0; i < employees.size(); ++i) {
            const QJsonObject employee = state->employee(i);
            // Only what a sign-in screen needs is copied, since this list is given out without a
            // token.
            users.append(QJsonObject{
                {QStringLiteral("id"), employee.value(QStringLiteral("id"))},
                {QStringLiteral("name"), employee.value(QStringLiteral("name"))},
                {QStringLiteral("role_label"), employee.value(QStringLiteral("role_label"))}});
        }
        return FakeReply::ok(
            QJsonObject{{QStringLiteral("pharmacy"), pharmacy}, {QStringLiteral("users"), users}});
    });

    m_server.on("POST", QStringLiteral("auth/logout"), [state](const RecordedRequest &request) {
        const QByteArray header = request.header("Authorization");
        // The removal itself tells whether the token was known, so signing out twice with one
        // token gives a 401 the second time. Other tokens of the same employee stay valid.
        if (!header.startsWith("Bearer ") || !state->tokens.remove(header.mid(7)))
            return unauthenticated();
        return FakeReply::ok(QJsonValue(), QStringLiteral("تم تسجيل الخروج"));
    });

    m_server.on("GET", QStringLiteral("shifts/current"), [state](const RecordedRequest &request) {
        const int index = state->signedIn(request);
        if (index < 0)
            return unauthenticated();
        // Uses the same lookup as sign-in and "auth/me", so the three agree on which shift is
        // open.
        return FakeReply::ok(state->openShift(index));
    });
}
