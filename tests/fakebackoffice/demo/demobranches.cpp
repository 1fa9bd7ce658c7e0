// The demo store's branches: three (one main, one suspended) with the multi-branch setting
// on. Tests wanting a single-branch store answer "branches" with the "branches-single.json"
// fixture. New branches and activation changes are kept for the life of the server.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QJsonArray>

#include <memory>

namespace {

// One instance is shared by the branch handlers, so a branch created or switched by one request
// shows up in the next listing.
struct DemoBranches
{
    QJsonObject data = DemoBackOffice::fixture(QStringLiteral("branches.json"));

    QJsonArray items() const { return data.value(QStringLiteral("items")).toArray(); }
    void setItems(const QJsonArray &items) { data.insert(QStringLiteral("items"), items); }

    // Returns the position in `items`, not the id, because the caller replaces the row in place;
    // -1 means no branch has that id.
    int indexOf(qint64 id) const
    {
        const QJsonArray list = items();
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).toObject().value(QStringLiteral("id")).toInteger() == id)
                return i;
        }
        return -1;
    }
};

// The same text serves as the overall message and as the single entry listed under the field at
// fault.
FakeReply refusal(const QString &field, const QString &text)
{
    return FakeReply::error(422, text, {{field, QJsonArray{text}}});
}

} // namespace

void DemoBackOffice::installBranches()
{
    auto state = std::make_shared<DemoBranches>();

    m_server.on("GET", QStringLiteral("branches"), [state](const RecordedRequest &) {
        return FakeReply::ok(state->data);
    });

    m_server.on("POST", QStringLiteral("branches"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        const QString name = body.value(QStringLiteral("name")).toString().trimmed();
        const QString code = body.value(QStringLiteral("code")).toString().trimmed();
        if (name.isEmpty())
            return refusal(QStringLiteral("name"), QStringLiteral("اسم الفرع مطلوب."));
        QJsonArray list = state->items();
        // Ends one above the highest id in the list: ids 1, 2 and 5 give 6, and an empty list
        // gives 1. Gaps are not filled.
        qint64 nextId = 1;
        for (const QJsonValue &entry : std::as_const(list)) {
            const QJsonObject branch = entry.toObject();
            nextId = qMax(nextId, branch.value(QStringLiteral("id")).toInteger() + 1);
            // A blank code is exempt, so several branches may go without one. Otherwise case is
            // ignored: "br2" clashes with "BR2". Returning here leaves the stored list untouched.
            if (!code.isEmpty()
                && branch.value(QStringLiteral("code"))
                           .toString()
                           .compare(code, Qt::CaseInsensitive)
                       == 0)
                return refusal(QStringLiteral("code"), QStringLiteral("رمز الفرع مستخدم مسبقاً."));
        }
        QJsonObject branch{{QStringLiteral("id"), nextId},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("code"), code},
                           {QStringLiteral("is_main"), false},
                           {QStringLiteral("is_active"), true}};
        // Optional fields are copied only when sent, so a branch created without a telephone has
        // no "phone" key at all.
        for (const QString &key : {QStringLiteral("phone"), QStringLiteral("address")}) {
            if (body.contains(key))
                branch.insert(key, body.value(key));
        }
        // `list` is a copy of the stored array, so the new branch is lost unless the copy is
        // written back.
        list.append(branch);
        state->setItems(list);
        return FakeReply::ok(branch, QStringLiteral("تم إنشاء الفرع"));
    });

    // Both PATCH routes share this body. The id is the second segment, so "branches/3/activate"
    // gives 3.
    const auto setActive = [state](const RecordedRequest &request, bool active) {
        const QStringList segments = request.segments();
        bool ok = false;
        const qint64 id = segments.value(1).toLongLong(&ok);
        // A segment that is not a number takes the same path to 404 as an unknown id.
        const int index = ok ? state->indexOf(id) : -1;
        if (index < 0)
            return FakeReply::error(404, QStringLiteral("الفرع غير موجود."));
        QJsonArray list = state->items();
        QJsonObject branch = list.at(index).toObject();
        // Only switching off is refused for the main branch; activating it goes through. The check
        // comes before any change is stored.
        if (!active && branch.value(QStringLiteral("is_main")).toBool())
            return refusal(QStringLiteral("branch"),
                           QStringLiteral("لا يمكن تعطيل الفرع الرئيسي."));
        branch.insert(QStringLiteral("is_active"), active);
        list.replace(index, branch);
        state->setItems(list);
        return FakeReply::ok(
            branch, active ? QStringLiteral("تم تفعيل الفرع") : QStringLiteral("تم تعطيل الفرع"));
    };
    m_server.on("PATCH",
                QStringLiteral("branches/*/activate"),
                [setActive](const RecordedRequest &request) { return setActive(request, true); });
    m_server.on("PATCH",
                QStringLiteral("branches/*/deactivate"),
                [setActive](const RecordedRequest &request) { return setActive(request, false); });
}
