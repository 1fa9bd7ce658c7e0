// The add-on services of the demo store, its backups and its AI assistant. The catalogue holds
// every code with behaviour of its own, some on, some stopped and some never enabled, so each
// answer of enabling shows: a stopped add-on comes back "reactivated", one never enabled asks
// for its setup wizard. Backups keep the passphrase they were made under and refuse a restore
// with another; the assistant answers questions about stock and photos of products.
#include "demobackoffice.h"

#include "../fakebackoffice.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <memory>

namespace {

// Plays the server side of the add-on, backup and assistant pages from memory, with a small
// catalogue, a backup list and canned chat answers. One state object is built per install and
// shared by the route handlers, so what one request changes, a later one sees: enabling an add-on
// shows in the next listing, and a backup made now can be restored with its own passphrase.
// Handlers check the request first and change the state only once it is accepted. Backups and
// restores move no real data; only their records and replies exist.
struct AddonsState
{
    QList<QJsonObject> catalogue;
    QJsonArray backups;
    // Keyed by backup id. Restoring also uses it to tell whether a backup exists, so every entry
    // put in the backup list needs its passphrase added here too.
    QHash<qint64, QString> passphrases;
    // Has to start above the seeded ids 3 and 2, or a new backup would overwrite the passphrase of
    // an old one.
    qint64 nextBackup = 4;
    // Counted separately from the list: it starts at 3 with two backups listed, and each creation
    // raises it by one.
    int completed = 3;
    bool includePlugins = true;
    // Sent whole as "settings" in the assistant's overview. The null display area keeps its key in
    // the reply, so a client sees it as unset and not as missing.
    QJsonObject aiSettings{{QStringLiteral("is_enabled"), true},
                           {QStringLiteral("allow_network_inventory_search"), false},
                           {QStringLiteral("show_network_phone"), false},
                           {QStringLiteral("network_display_area"), QJsonValue::Null}};
    qint64 nextConversation = 71;
};

// Builds one catalogue entry in the shape the listing sends. The state is "active" or "disabled";
// whatever else is passed falls to the last branch and becomes "available". is_enabled is derived
// from the same argument, so flag and status agree from the start; handlers that change one later
// must change status, label and flag together.
QJsonObject addon(const QString &code,
                  const QString &name,
                  const QString &icon,
                  const QString &tagline,
                  const QString &state)
{
    QJsonObject item{{QStringLiteral("code"), code},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("icon"), icon},
                     {QStringLiteral("tagline"), tagline},
                     {QStringLiteral("description"), tagline},
                     {QStringLiteral("full_description"),
                      QString(tagline
                              + QStringLiteral("\n\nتُدار الخدمة من الخادم، ويمكن إيقافها في أي "
                                               "وقت دون حذف بيانات المتجر."))},
                     {QStringLiteral("version"), QStringLiteral("1.2.0")},
                     {QStringLiteral("is_enabled"), state == QLatin1String("active")}};
    if (state == QLatin1String("active")) {
        item.insert(QStringLiteral("status"), state);
        item.insert(QStringLiteral("status_label"), QStringLiteral("مفعّلة"));
    } else if (state == QLatin1String("disabled")) {
        item.insert(QStringLiteral("status"), state);
        item.insert(QStringLiteral("status_label"), QStringLiteral("متوقفة"));
    } else {
        item.insert(QStringLiteral("status"), QStringLiteral("available"));
        item.insert(QStringLiteral("status_label"), QStringLiteral("متاحة"));
    }
    return item;
}

// Builds one row of the backup list. The numbers are taken as given and nothing is measured, so
// callers choose figures that look plausible side by side.
QJsonObject backup(qint64 id, int rows, qint64 bytes, const QString &at, int tables)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("rows_count"), rows},
            {QStringLiteral("size_bytes"), bytes},
            {QStringLiteral("created_at"), at},
            {QStringLiteral("tables_count"), tables}};
}

// Shared by reading the overview and saving the settings, so both answer with the same shape and a
// save shows its result at once. Only "settings" comes from the state; the provider and connection
// fields are fixed.
QJsonObject aiOverview(const AddonsState &state)
{
    return {{QStringLiteral("settings"), state.aiSettings},
            {QStringLiteral("provider"),
             QJsonObject{{QStringLiteral("name"), QStringLiteral("Google Gemini")},
                         {QStringLiteral("model"), QStringLiteral("gemini-3.5-flash")}}},
            {QStringLiteral("connection_status"), QStringLiteral("connected")},
            {QStringLiteral("configured"), true}};
}

// Finds an add-on by its exact, case-sensitive code and returns its position, or -1 when there is
// none. Callers must test for -1 before indexing the catalogue.
int indexOf(const AddonsState &state, const QString &code)
{
    for (int i = 0; i < state.catalogue.size(); ++i) {
        if (state.catalogue.at(i).value(QStringLiteral("code")).toString() == code)
            return i;
    }
    return -1;
}

} // namespace

void DemoBackOffice::installAddons()
{
    // Each handler captures this pointer by value, which keeps the state alive after this method
    // returns and lets the handlers work on one object.
    auto state = std::make_shared<AddonsState>();
    state->catalogue = {
        addon(QStringLiteral("ai"),
              QStringLiteral("مساعد الذكاء الاصطناعي"),
              QStringLiteral("psychology"),
              QStringLiteral("اسأل عن مخزونك ومبيعاتك، وصوّر منتجاً لتعرف توفره."),
              QStringLiteral("active")),
        addon(QStringLiteral("backup"),
              QStringLiteral("النسخ الاحتياطي"),
              QStringLiteral("cloud_upload"),
              QStringLiteral("نسخ مشفّرة لبيانات متجرك على الخادم، واستعادتها عند الحاجة."),
              QStringLiteral("active")),
        addon(QStringLiteral("whatsapp"),
              QStringLiteral("واتساب"),
              QStringLiteral("chat"),
              QStringLiteral("إشعارات الفواتير والتذكير بالذمم عبر واتساب."),
              QStringLiteral("active")),
        addon(QStringLiteral("email"),
              QStringLiteral("البريد الإلكتروني"),
              QStringLiteral("email"),
              QStringLiteral("تقارير يومية وفواتير بالبريد الإلكتروني."),
              QStringLiteral("disabled")),
        addon(QStringLiteral("multi_branch"),
              QStringLiteral("تعدد الفروع"),
              QStringLiteral("account_tree"),
              QStringLiteral("أدر أكثر من فرع بمخزون منفصل وتحويلات بينها."),
              QStringLiteral("disabled")),
        addon(QStringLiteral("smart_reports"),
              QStringLiteral("التقارير الذكية"),
              QStringLiteral("insights"),
              QStringLiteral("مؤشرات وتنبيهات وملخص بالذكاء الاصطناعي لأداء متجرك."),
              QStringLiteral("available")),
        addon(QStringLiteral("delivery"),
              QStringLiteral("التوصيل"),
              QStringLiteral("local_shipping"),
              QStringLiteral("طلبات التوصيل للزبائن من المتجر."),
              QStringLiteral("available")),
    };
    // Position 2 is the "whatsapp" entry in the list above. The index is fixed, so adding or
    // moving an entry before it would put the mark on another add-on.
    state->catalogue[2].insert(QStringLiteral("setup_required"), true);
    // Newest first, the order that creation keeps by prepending.
    state->backups = QJsonArray{
        backup(3, 18420, 2'457'600, QStringLiteral("2026-12-14 23:00:12"), 24),
        backup(2, 17990, 2'396'160, QStringLiteral("2026-12-07 23:00:09"), 24),
    };
    state->passphrases.insert(3, QStringLiteral("sanad-2026"));
    state->passphrases.insert(2, QStringLiteral("sanad-2026"));

    m_server.on("GET", QStringLiteral("addons"), [state](const RecordedRequest &) {
        QJsonArray items;
        for (const QJsonObject &item : std::as_const(state->catalogue))
            items.append(item);
        return FakeReply::ok(QJsonObject{{QStringLiteral("items"), items}});
    });
    // The code is the second path segment: "addons/email/enable" splits into "addons", "email" and
    // "enable", so value(1) is "email". An unknown code gets a 404 and changes nothing.
    m_server.on("POST", QStringLiteral("addons/*/enable"), [state](const RecordedRequest &request) {
        const QString code = request.segments().value(1);
        const int index = indexOf(*state, code);
        if (index < 0)
            return FakeReply::error(404, QStringLiteral("الإضافة غير موجودة"));
        // A reference into the shared list, so the inserts below change the catalogue itself and
        // not a copy.
        QJsonObject &item = state->catalogue[index];
        // Must be read before the status is overwritten below; afterwards every add-on would look
        // active and "reactivated" would never be sent.
        const bool wasStopped
            = item.value(QStringLiteral("status")).toString() == QLatin1String("disabled");
        item.insert(QStringLiteral("is_enabled"), true);
        item.insert(QStringLiteral("status"), QStringLiteral("active"));
        item.insert(QStringLiteral("status_label"), QStringLiteral("مفعّلة"));
        if (wasStopped)
            return FakeReply::ok(
                QJsonObject{{QStringLiteral("reactivated"), true},
                            {QStringLiteral("message"),
                             QStringLiteral("أُعيد تفعيل الإضافة بإعداداتها السابقة")}});
        // Reached by add-ons that were available or already active. The answer depends on the code
        // alone: "backup" gives true, while "delivery" gives false and is simply switched on.
        const bool wizard = code == QLatin1String("ai") || code == QLatin1String("email")
                            || code == QLatin1String("whatsapp") || code == QLatin1String("backup");
        return FakeReply::ok(QJsonObject{{QStringLiteral("setup_wizard"), wizard}},
                             QStringLiteral("تم تفعيل الإضافة"));
    });
    // Sets the stopped state whatever the status was before. That status is what enabling looks
    // for, so disabling "smart_reports" and then enabling it answers "reactivated", even if it had
    // never been active.
    m_server.on(
        "POST", QStringLiteral("addons/*/disable"), [state](const RecordedRequest &request) {
            const int index = indexOf(*state, request.segments().value(1));
            if (index < 0)
                return FakeReply::error(404, QStringLiteral("الإضافة غير موجودة"));
            QJsonObject &item = state->catalogue[index];
            item.insert(QStringLiteral("is_enabled"), false);
            item.insert(QStringLiteral("status"), QStringLiteral("disabled"));
            item.insert(QStringLiteral("status_label"), QStringLiteral("متوقفة"));
            return FakeReply::ok(QJsonObject(), QStringLiteral("تم إيقاف الإضافة"));
        });

    m_server.on("GET", QStringLiteral("backup/overview"), [state](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{
            {QStringLiteral("stats"),
             QJsonObject{{QStringLiteral("completed_backups"), state->completed}}},
            {QStringLiteral("settings"),
             QJsonObject{{QStringLiteral("include_plugin_data"), state->includePlugins}}}});
    });
    m_server.on("GET", QStringLiteral("backup"), [state](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{QStringLiteral("items"), state->backups}});
    });
    // The passphrase is checked before an id is taken, so a refused request leaves the list, the
    // counter and the next id as they were.
    m_server.on("POST", QStringLiteral("backup/create"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        const QString passphrase = body.value(QStringLiteral("passphrase")).toString();
        // A missing or non-text passphrase reads as an empty string and is refused here as well.
        // Seven characters fail, eight pass.
        if (passphrase.size() < 8)
            return FakeReply::error(422, QStringLiteral("كلمة المرور 8 أحرف على الأقل"));
        const qint64 id = state->nextBackup++;
        // Taken from this request and not from the stored setting; when the field is absent it
        // counts as false.
        const bool plugins = body.value(QStringLiteral("include_plugin_data")).toBool();
        // The figures are made up but follow the choice: with plugin data the backup reports 18900
        // rows, 2519040 bytes and 27 tables, without it 18500 rows, 2430976 bytes and 24 tables.
        state->backups.prepend(
            backup(id,
                   18500 + (plugins ? 400 : 0),
                   plugins ? 2'519'040 : 2'430'976,
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                   plugins ? 27 : 24));
        state->passphrases.insert(id, passphrase);
        ++state->completed;
        return FakeReply::ok(QJsonObject{{QStringLiteral("id"), id}},
                             QStringLiteral("تم إنشاء النسخة"));
    });
    // Checks run in a fixed order: unknown backup, missing confirmation, wrong passphrase. A
    // request with several problems therefore reports the first of them. Success only sends a
    // message; add-ons, settings and backups stay as they are.
    m_server.on("POST", QStringLiteral("backup/restore"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        const qint64 id = body.value(QStringLiteral("backup_id")).toInteger();
        // A missing backup_id reads as 0, which is no backup's id, so it ends here too.
        if (!state->passphrases.contains(id))
            return FakeReply::error(404, QStringLiteral("النسخة غير موجودة"));
        // Compared as a JSON value, so only a real true counts; the text "true" or the number 1 is
        // refused.
        if (body.value(QStringLiteral("confirm")) != QJsonValue(true))
            return FakeReply::error(422, QStringLiteral("يجب تأكيد الاستعادة"));
        // Compared with the passphrase this backup was created under, so each backup keeps its own
        // even when later ones use another.
        if (body.value(QStringLiteral("passphrase")).toString() != state->passphrases.value(id))
            return FakeReply::error(422, QStringLiteral("كلمة مرور النسخة غير صحيحة"));
        return FakeReply::ok(QJsonObject(), QStringLiteral("تمت الاستعادة"));
    });

    m_server.on("GET", QStringLiteral("ai/overview"), [state](const RecordedRequest &) {
        return FakeReply::ok(aiOverview(*state));
    });
    m_server.on("PUT", QStringLiteral("ai/settings"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        // Merges key by key: settings the client leaves out keep their values, and a key not seen
        // before is added. A nested value would be replaced whole.
        for (auto it = body.begin(); it != body.end(); ++it)
            state->aiSettings.insert(it.key(), it.value());
        return FakeReply::ok(aiOverview(*state), QStringLiteral("تم الحفظ"));
    });
    m_server.on("POST", QStringLiteral("ai/chat"), [state](const RecordedRequest &request) {
        const QJsonObject body = request.jsonBody();
        const QJsonValue given = body.value(QStringLiteral("conversation_id"));
        // A numeric id continues that conversation and is echoed back unchecked. Null, text or no
        // id starts a new one, the first being 71 and the next 72. The counter moves only in that
        // second case.
        const qint64 conversation
            = given.isDouble() ? given.toInteger() : state->nextConversation++;
        const QString question = body.value(QStringLiteral("message")).toString();
        QString answer;
        QString source = QStringLiteral("المخزون");
        // The presence of the image field decides, before the question is looked at, so a photo
        // sent with text gets the photo answer. The image data itself is never read.
        if (body.contains(QStringLiteral("image_base64"))) {
            answer = QStringLiteral("الصورة لعلبة باراسيتامول 500 ملغ. المتوفر: 42 علبة في الفرع "
                                    "الحالي، وسعر البيع 2,500 د.ع.");
            source = QStringLiteral("تحليل الصورة");
        } else if (question.contains(QStringLiteral("باراسيتامول"))) {
            answer = QStringLiteral("لديك 42 علبة باراسيتامول 500 ملغ و18 علبة شراب للأطفال. "
                                    "آخر استلام كان قبل 3 أيام.");
        } else {
            // The fallback for any other question, including an empty one. The source label has to
            // change with the answer, since it starts out as the inventory label.
            answer = QStringLiteral("مبيعات اليوم 385,000 د.ع من 47 فاتورة، وأكثر صنف مبيعاً "
                                    "أموكسيسيلين 500 ملغ.");
            source = QStringLiteral("المبيعات");
        }
        return FakeReply::ok(
            QJsonObject{{QStringLiteral("conversation_id"), conversation},
                        {QStringLiteral("message"),
                         QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                     {QStringLiteral("content"), answer},
                                     {QStringLiteral("source_label_ar"), source}}}});
    });
    // Needs no state, because no messages are stored. The conversation counter is left alone, so
    // the next new chat still gets a fresh id.
    m_server.on("POST", QStringLiteral("ai/clear"), [](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject(), QStringLiteral("تم مسح المحادثة"));
    });
}
