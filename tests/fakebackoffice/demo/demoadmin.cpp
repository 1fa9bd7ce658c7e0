// What store administration needs of the demo store: the settings record with the store's
// profile and its merchant link, the profile save (a multipart form, its logo served back
// from here), the staff with their rights and branches, and the audit log.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

#include <memory>

namespace {

// Holds the store's administration data in memory and answers the routes that read and change it.
// Two fixtures fill one shared state at install time; after that, each handler works on that
// state, so a saved setting, a new employee or a branch assignment shows in later reads. The
// profile save is the one request read as a multipart form: its text goes into the settings
// record, while the logo bytes stay beside it and are served by a route of their own. The audit
// log is only read, so changes made here add no entries to it.
struct AdminState
{
    QJsonObject settings;
    // The account that linking is checked against. Its password is compared there and is not
    // copied into the settings record, which clients can read.
    QJsonObject merchant;
    QList<QJsonObject> employees;
    QHash<qint64, QList<qint64>> members; // branch id → employee ids
    QJsonArray audit;
    // Empty means there is no logo; the route that serves it relies on that to answer 404.
    QByteArray logo;
    QByteArray logoType;
    // Goes into the logo's address, so each upload gets a new one and a client caching by address
    // fetches the new picture. Removing the logo does not reset it, so addresses are not reused.
    int logoVersion = 0;
    qint64 nextEmployeeId = 100;
};

// The parts of a multipart body by name: text values, or the bytes and type of a file.
struct FormPart
{
    QByteArray value;
    QByteArray contentType;
    bool isFile = false;
};

// Cuts the body at each delimiter and treats what lies between two of them as one part, with its
// headers, a blank line and the value. Without a boundary in the Content-Type the result is empty,
// which callers see as a form with no fields. If a name occurs twice, the last part wins.
QHash<QString, FormPart> formParts(const RecordedRequest &request)
{
    QHash<QString, FormPart> parts;
    const QByteArray type = request.header("Content-Type");
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    // Skips the 9 characters of "boundary=" and takes the rest of the header, so the boundary is
    // expected to be its last parameter.
    QByteArray boundary = type.mid(at + 9);
    // The boundary may be sent in quotes, which are not part of it: of a quoted abc, 5 characters
    // long, the middle 3 are kept.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // In the body each boundary is preceded by two extra dashes that the header does not show.
    const QByteArray delimiter = "--" + boundary;
    qsizetype from = request.body.indexOf(delimiter);
    while (from >= 0) {
        const qsizetype start = from + delimiter.size();
        const qsizetype next = request.body.indexOf(delimiter, start);
        // No further delimiter means the current one closes the form, or the body was cut short;
        // an unfinished last part is dropped.
        if (next < 0)
            break;
        const QByteArray chunk = request.body.mid(start, next - start);
        const qsizetype headEnd = chunk.indexOf("\r\n\r\n");
        // A chunk begins with the line break that ends the delimiter line, so headers put the
        // blank line further in. A position of 0 means a part without headers, and -1 one without
        // a blank line; neither has a name to store it under.
        if (headEnd > 0) {
            const QByteArray head = chunk.left(headEnd);
            QByteArray value = chunk.mid(headEnd + 4);
            // The line break before the next delimiter belongs to the delimiter, not to the value.
            // Just one is removed, so a file that itself ends in a line break keeps its own.
            if (value.endsWith("\r\n"))
                value.chop(2);
            // The pattern also fits the end of filename="...", and the first match is used, so the
            // field name has to come before the file name in the part's header, as in: form-data;
            // name="logo"; filename="a.png".
            const QRegularExpression nameRe(QStringLiteral("name=\"([^\"]*)\""));
            const QRegularExpressionMatch name = nameRe.match(QString::fromUtf8(head));
            if (name.hasMatch()) {
                FormPart part;
                part.value = value;
                part.isFile = head.contains("filename=");
                // Header names are case-insensitive, so "content-type" must match too. The type
                // runs to the end of its line.
                const QRegularExpression typeRe(QStringLiteral("Content-Type: *([^\\r\\n]+)"),
                                                QRegularExpression::CaseInsensitiveOption);
                const QRegularExpressionMatch partType = typeRe.match(QString::fromUtf8(head));
                if (partType.hasMatch())
                    part.contentType = partType.captured(1).toUtf8();
                parts.insert(name.captured(1), part);
            }
        }
        // The delimiter that ended this part also starts the next one.
        from = next;
    }
    return parts;
}

// Every role other than "admin", an empty one included, gets the cashier label.
QString roleLabel(const QString &role)
{
    return role == QLatin1String("admin") ? QStringLiteral("مدير") : QStringLiteral("كاشير");
}

} // namespace

void DemoBackOffice::installAdmin()
{
    const QJsonObject seed = fixture(QStringLiteral("admin.json"));
    auto state = std::make_shared<AdminState>();
    // The printer keys come from the printing demo; this adds the rest of the record.
    state->settings
        = fixture(QStringLiteral("printing.json")).value(QStringLiteral("settings")).toObject();
    // Laid over the printing settings, so where both fixtures have a key, this one wins.
    const QJsonObject extra = seed.value(QStringLiteral("settings")).toObject();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        state->settings.insert(it.key(), it.value());
    state->merchant = seed.value(QStringLiteral("merchant")).toObject();
    for (const QJsonValue &employee : seed.value(QStringLiteral("employees")).toArray())
        state->employees.append(employee.toObject());
    const QJsonObject members = seed.value(QStringLiteral("branch_members")).toObject();
    // JSON object keys are text, so the branch ids are turned into numbers here to match the ids
    // the handlers read from the path.
    for (auto it = members.begin(); it != members.end(); ++it) {
        QList<qint64> ids;
        for (const QJsonValue &id : it.value().toArray())
            ids.append(id.toInteger());
        state->members.insert(it.key().toLongLong(), ids);
    }
    state->audit = seed.value(QStringLiteral("audit")).toArray();

    m_server.on("GET", QStringLiteral("settings"), [state](const RecordedRequest &) {
        return FakeReply::ok(state->settings);
    });
    m_server.on("PUT", QStringLiteral("settings"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        // Only the keys sent are replaced, each as a whole: sending a "pharmacy" object here would
        // replace the full profile, whereas the profile route below changes single fields.
        for (auto it = body.begin(); it != body.end(); ++it)
            state->settings.insert(it.key(), it.value());
        return FakeReply::ok(state->settings, QStringLiteral("تم حفظ الإعدادات"));
    });
    // Works on a copy of the profile and stores it back at the end. A field missing from the form
    // keeps its old value, while one sent empty becomes empty text.
    m_server.on(
        "POST", QStringLiteral("settings/pharmacy"), [state](const RecordedRequest &request) {
            const QHash<QString, FormPart> parts = formParts(request);
            QJsonObject pharmacy = state->settings.value(QStringLiteral("pharmacy")).toObject();
            for (const char *key : {"name", "address", "description"}) {
                const QString name = QLatin1String(key);
                if (parts.contains(name))
                    pharmacy.insert(name, QString::fromUtf8(parts.value(name).value));
            }
            // The presence of the field is enough; its value is not read. It is handled before the
            // upload, so a form with both ends up with the new logo.
            if (parts.contains(QStringLiteral("remove_logo"))) {
                pharmacy.insert(QStringLiteral("logo"), QJsonValue::Null);
                state->logo.clear();
            }
            if (parts.contains(QStringLiteral("logo"))) {
                const FormPart file = parts.value(QStringLiteral("logo"));
                state->logo = file.value;
                state->logoType
                    = file.contentType.isEmpty() ? QByteArray("image/png") : file.contentType;
                ++state->logoVersion;
                // The address is built from the host the client used, so it leads back to this
                // server whatever port it listens on. The first upload ends in v=1, the second in
                // v=2.
                const QString host = QString::fromLatin1(request.header("Host"));
                pharmacy.insert(QStringLiteral("logo"),
                                QStringLiteral("http://%1/api/v1/pos/demo-files/logo?v=%2")
                                    .arg(host)
                                    .arg(state->logoVersion));
            }
            pharmacy.insert(QStringLiteral("id"), 12);
            // JSON objects are copied by value, so without this the edits above would reach the
            // reply but not the record.
            state->settings.insert(QStringLiteral("pharmacy"), pharmacy);
            return FakeReply::ok(QJsonObject{{QStringLiteral("pharmacy"), pharmacy}},
                                 QStringLiteral("تم حفظ بيانات المتجر"));
        });
    m_server.on("GET", QStringLiteral("demo-files/logo"), [state](const RecordedRequest &) {
        if (state->logo.isEmpty())
            return FakeReply::error(404, QStringLiteral("لا يوجد شعار"));
        return FakeReply::raw(200, state->logoType, state->logo);
    });
    // An empty login is a 422 with a field error. A password that does not match is still a
    // success reply, with "linked" false, and leaves the stored link untouched, so clients must
    // read that flag and not just the status.
    m_server.on(
        "POST",
        QStringLiteral("settings/link-marketplace"),
        [state](const RecordedRequest &request) {
            const QJsonObject body = request.jsonBody();
            const QString login = body.value(QStringLiteral("login")).toString();
            if (login.isEmpty())
                return FakeReply::error(422,
                                        QStringLiteral("بيانات غير صالحة"),
                                        {{QStringLiteral("login"),
                                          QJsonArray{QStringLiteral("أدخل البريد أو الهاتف")}}});
            if (body.value(QStringLiteral("password")).toString()
                != state->merchant.value(QStringLiteral("password")).toString()) {
                return FakeReply::ok(QJsonObject{{QStringLiteral("marketplace"),
                                                  QJsonObject{{QStringLiteral("linked"), false}}}},
                                     QStringLiteral("لم نعثر على حساب تاجر بهذه البيانات"));
            }
            const QJsonObject marketplace{{QStringLiteral("linked"), true},
                                          {QStringLiteral("vendor_name"),
                                           state->merchant.value(QStringLiteral("vendor_name"))}};
            state->settings.insert(QStringLiteral("marketplace"), marketplace);
            return FakeReply::ok(QJsonObject{{QStringLiteral("marketplace"), marketplace}},
                                 QStringLiteral("تم ربط المتجر بحساب التاجر"));
        });

    m_server.on("GET", QStringLiteral("employees"), [state](const RecordedRequest &) {
        QJsonArray list;
        for (const QJsonObject &employee : std::as_const(state->employees))
            list.append(employee);
        return FakeReply::ok(list);
    });
    m_server.on("POST", QStringLiteral("employees"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        if (body.value(QStringLiteral("name")).toString().isEmpty())
            return FakeReply::error(
                422,
                QStringLiteral("الاسم مطلوب"),
                {{QStringLiteral("name"), QJsonArray{QStringLiteral("الاسم مطلوب")}}});
        const QString role = body.value(QStringLiteral("role")).toString();
        // The password and PIN are not kept by the demo either.
        const QJsonObject employee{
            {QStringLiteral("id"), state->nextEmployeeId++},
            {QStringLiteral("name"), body.value(QStringLiteral("name"))},
            {QStringLiteral("role"), role},
            {QStringLiteral("role_label"), roleLabel(role)},
            {QStringLiteral("is_active"), true},
            {QStringLiteral("permission_matrix"), body.value(QStringLiteral("permissions"))},
        };
        state->employees.append(employee);
        return FakeReply::ok(employee, QStringLiteral("تم إنشاء الموظف"));
    });
    m_server.on("PUT", QStringLiteral("employees/*"), [state](const RecordedRequest &request) {
        const qint64 id = request.segments().value(1).toLongLong();
        // Loops by reference so that the insert changes the stored employee. Only the rights can
        // be changed; a body without "permissions" returns the employee as it is.
        for (QJsonObject &employee : state->employees) {
            if (employee.value(QStringLiteral("id")).toInteger() != id)
                continue;
            const QJsonObject body = request.jsonBody();
            if (body.contains(QStringLiteral("permissions")))
                employee.insert(QStringLiteral("permission_matrix"),
                                body.value(QStringLiteral("permissions")));
            return FakeReply::ok(employee, QStringLiteral("تم التحديث"));
        }
        return FakeReply::error(404, QStringLiteral("الموظف غير موجود"));
    });
    m_server.on(
        "GET", QStringLiteral("branches/*/employees"), [state](const RecordedRequest &request) {
            const qint64 branch = request.segments().value(1).toLongLong();
            QJsonArray items;
            // value() gives an empty list for an unknown branch without creating an entry, so
            // reading it answers with no items and not an error.
            for (qint64 id : state->members.value(branch))
                items.append(QJsonObject{{QStringLiteral("id"), id}});
            return FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
        });
    m_server.on(
        "POST", QStringLiteral("branches/*/employees"), [state](const RecordedRequest &request) {
            const qint64 branch = request.segments().value(1).toLongLong();
            const qint64 id
                = request.jsonBody().value(QStringLiteral("pos_employee_id")).toInteger();
            // Unlike the read above, this creates the branch's list when it has none, so the first
            // assignment to a branch works.
            QList<qint64> &ids = state->members[branch];
            // Assigning the same employee twice still succeeds but keeps one entry.
            if (!ids.contains(id))
                ids.append(id);
            return FakeReply::ok(QJsonObject(), QStringLiteral("تم تعيين الموظف للفرع"));
        });
    m_server.on("DELETE",
                QStringLiteral("branches/*/employees/*"),
                [state](const RecordedRequest &request) {
                    const qint64 branch = request.segments().value(1).toLongLong();
                    // In "branches/1/employees/100" segment 1 is the branch and segment 3 the
                    // employee. Removing someone who is not assigned also reports success.
                    state->members[branch].removeAll(request.segments().value(3).toLongLong());
                    return FakeReply::ok(QJsonObject(),
                                         QStringLiteral("تمت إزالة الموظف من الفرع"));
                });

    m_server.on("GET", QStringLiteral("audit-logs"), [state](const RecordedRequest &) {
        return FakeReply::ok(
            QJsonObject{{QStringLiteral("items"), state->audit},
                        {QStringLiteral("meta"),
                         QJsonObject{{QStringLiteral("current_page"), 1},
                                     {QStringLiteral("last_page"), 1},
                                     {QStringLiteral("total"), state->audit.size()}}}});
    });
}
