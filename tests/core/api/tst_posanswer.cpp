/*
 * Feeds JSON bodies to the envelope reader and error objects to the text chooser, row by row, and
 * repeats over HTTP the cases where the transport matters. The in-memory tests build their input
 * with parsed(), failed() and noAnswer(); these go through QJsonObject, which sorts its keys, so
 * the order in which a server sent its errors can only be checked through a real exchange. The
 * HTTP tests share one piece of global state, the host override: it is set before the call goes
 * out and cleared afterwards, so that a later test does not inherit the address of a stopped
 * server.
 */
#include "callrecorder.h"
#include "fakebackoffice/fakebackoffice.h"
#include "testenvironment.h"

#include "core/api/posaccept.h"
#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/api/tessalapiconfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

// addColumn() and QFETCH store their cells by meta-type, so both types have to be declared before
// a table can have them as columns.
Q_DECLARE_METATYPE(PosApiError)
Q_DECLARE_METATYPE(PosAnswer::Data)

namespace {

// Text that is not a JSON object, a list or a broken literal for instance, comes back as an empty
// object and not as an error. A typo in a row's JSON therefore shows up as an answer with nothing
// in it.
QJsonObject parsed(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Builds the failure of a call that did get an answer. The body is always an object here, so rows
// that need a text body, such as an HTML page, call requestError() themselves.
PosApiError
failed(int status, const QByteArray &json, PosErrorKind kind = PosErrorKind::errorStatus)
{
    return PosApiError::requestError(kind, status, parsed(json), QStringLiteral("HTTP"));
}

// Status 0 and a null body mean that nothing was received, which leaves the kind as the one thing
// that can decide the text.
PosApiError noAnswer(PosErrorKind kind)
{
    return PosApiError::requestError(kind, 0, QJsonValue(), QStringLiteral("transfer"));
}

// The general line, expected where neither kind, status nor body gives anything better: an empty
// 409, a refused certificate, an HTML 502.
const QString unexpected = QStringLiteral("حدث خطأ غير متوقع.");

// Turns the text in a table row into the PosAccept it names. A name without a branch of its own,
// "any" among them, ends at the last line, so a new word needs a new branch here.
PosAccept wordNamed(const QString &name)
{
    // What a refusal says when the answer brings no usable words; the rows that expect this text
    // rely on it.
    const QString fallback = QStringLiteral("فشل");
    if (name == QLatin1String("as is"))
        return PosAccept::asIs();
    if (name == QLatin1String("unless refused"))
        return PosAccept::unlessRefused(fallback);
    if (name == QLatin1String("object"))
        return PosAccept::only(PosAnswer::Data::object, fallback);
    if (name == QLatin1String("rows"))
        return PosAccept::only(PosAnswer::Data::rows, fallback);
    return PosAccept::only(PosAnswer::Data::any, fallback);
}

// A back-office that answers the heartbeat with `body`, status 200.
struct OneAnswer
{
    // The order counts: the port exists only after start(), and the override needs the origin
    // built on it. The reply can come last because no request leaves before the test itself makes
    // a call.
    explicit OneAnswer(const QByteArray &body)
    {
        port = server.start();
        TessalApiConfig::setHostOverride(server.origin());
        api = std::make_unique<PosApi>(PosApi::Timeouts{2000ms, 2000ms, 2000ms});
        server.on("GET",
                  QStringLiteral("system/heartbeat"),
                  FakeReply::raw(200, "application/json", body));
    }
    // Runs on an early return too, so a failed check in the test does not leave the override
    // behind.
    ~OneAnswer() { TessalApiConfig::setHostOverride(QString()); }

    // Members are destroyed in reverse order, so api, declared last, goes before the server it
    // talks to.
    FakeBackOffice server;
    // 0 if the server could not start. QVERIFY only returns from the function it stands in, so the
    // constructor could not stop the test with it; the tests check this value first.
    quint16 port = 0;
    std::unique_ptr<PosApi> api;
};

} // namespace

// The one reading of the {status, message, data} envelope and the one line for a failure.
class TestPosAnswer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void acceptsOnlyStatusTrueAndTheDataAsked_data();
    void acceptsOnlyStatusTrueAndTheDataAsked();
    void readsRows_data();
    void readsRows();
    void readsMessageAsText_data();
    void readsMessageAsText();

    void errorText_data();
    void errorText();
    void refusalText_data();
    void refusalText();
    void capsLongServerTexts();
    void unreadableSuccessIsNotAConnectionFailure_data();
    void unreadableSuccessIsNotAConnectionFailure();
    void firstErrorsEntryIsTheOneSentFirst_data();
    void firstErrorsEntryIsTheOneSentFirst();
    void messageFirstScreens_data();
    void messageFirstScreens();
    void callJudgesTheAnswerByItsWord_data();
    void callJudgesTheAnswerByItsWord();
    void successHandlerTakesTheJudgedAnswer();
};

// Qt Test runs this once before the first test, so the environment is in place before any client
// is made.
void TestPosAnswer::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_posanswer"));
}

// Keeps two verdicts apart: statusOk looks at the status alone, accepted also asks for the right
// kind of data. With an object wanted, {"status":true,"data":[]} gives true for the first and
// false for the second.
void TestPosAnswer::acceptsOnlyStatusTrueAndTheDataAsked_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<PosAnswer::Data>("kind");
    QTest::addColumn<bool>("statusOk");
    QTest::addColumn<bool>("accepted");

    using D = PosAnswer::Data;
    QTest::addRow("true, object") << QByteArray(R"({"status":true,"data":{"a":1}})") << D::object
                                  << true << true;
    // `any` asks nothing about the data, not even that there is some.
    QTest::addRow("true, no data, any")
        << QByteArray(R"({"status":true})") << D::any << true << true;
    QTest::addRow("false") << QByteArray(R"({"status":false,"data":{}})") << D::object << false
                           << false;
    QTest::addRow("missing") << QByteArray(R"({"data":{}})") << D::object << false << false;
    // Only the JSON boolean true will do. The text "true", the number 1 and null are turned down
    // without any conversion, whatever the data looks like.
    QTest::addRow("\"true\" text")
        << QByteArray(R"({"status":"true","data":{}})") << D::object << false << false;
    QTest::addRow("1") << QByteArray(R"({"status":1,"data":{}})") << D::any << false << false;
    QTest::addRow("null") << QByteArray(R"({"status":null,"data":{}})") << D::any << false << false;

    // data of each wrong kind
    QTest::addRow("object wanted, list")
        << QByteArray(R"({"status":true,"data":[]})") << D::object << true << false;
    QTest::addRow("object wanted, text")
        << QByteArray(R"({"status":true,"data":"x"})") << D::object << true << false;
    QTest::addRow("object wanted, number")
        << QByteArray(R"({"status":true,"data":3})") << D::object << true << false;
    QTest::addRow("object wanted, null")
        << QByteArray(R"({"status":true,"data":null})") << D::object << true << false;
    QTest::addRow("object wanted, missing")
        << QByteArray(R"({"status":true})") << D::object << true << false;
    QTest::addRow("list wanted, object")
        << QByteArray(R"({"status":true,"data":{}})") << D::list << true << false;
    QTest::addRow("list") << QByteArray(R"({"status":true,"data":[1]})") << D::list << true << true;
    // Rows need data.items to be a list in which each entry is an object. [{},7] fails because of
    // the 7, while an empty list passes, having no entry that could be wrong.
    QTest::addRow("rows wanted, object without items")
        << QByteArray(R"({"status":true,"data":{}})") << D::rows << true << false;
    QTest::addRow("rows wanted, items not a list")
        << QByteArray(R"({"status":true,"data":{"items":{}}})") << D::rows << true << false;
    QTest::addRow("rows wanted, a row not a record")
        << QByteArray(R"({"status":true,"data":{"items":[{},7]}})") << D::rows << true << false;
    QTest::addRow("rows, empty") << QByteArray(R"({"status":true,"data":{"items":[]}})") << D::rows
                                 << true << true;
}

void TestPosAnswer::acceptsOnlyStatusTrueAndTheDataAsked()
{
    QFETCH(QByteArray, answer);
    QFETCH(PosAnswer::Data, kind);
    QFETCH(bool, statusOk);
    QFETCH(bool, accepted);

    const PosAnswer envelope(parsed(answer));
    QCOMPARE(envelope.statusOk(), statusOk);
    QCOMPARE(envelope.isAccepted(kind), accepted);
    // Ties dataObject() to the verdict: it holds a value when an object was accepted, and none
    // when the data is of another type or missing. Status false with an object in data falls under
    // neither check.
    if (accepted && kind == PosAnswer::Data::object)
        QVERIFY(envelope.dataObject().has_value());
    if (!envelope.data().isObject())
        QVERIFY(!envelope.dataObject().has_value());
}

// `none` has a column of its own because "no rows could be read" and "zero rows" both leave names
// empty, yet rows() tells them apart as nullopt and an empty list.
void TestPosAnswer::readsRows_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("names"); // empty with `none`
    QTest::addColumn<bool>("none");
    QTest::addColumn<int>("total"); // -1: no meta

    QTest::addRow("items and meta")
        << QByteArray(R"({"data":{"items":[{"n":"a"},{"n":"b"}],"meta":{"total":40}}})")
        << QStringList{QStringLiteral("a"), QStringLiteral("b")} << false << 40;
    // The data may itself be the list. That leaves no place for a meta object beside it, hence -1.
    QTest::addRow("data is the list")
        << QByteArray(R"({"data":[{"n":"a"}]})") << QStringList{QStringLiteral("a")} << false << -1;
    // One bad entry voids the whole list. Skipping the "b" and returning the one good row would
    // pass a shortened list off as the full one.
    QTest::addRow("a row that is not a record drops all")
        << QByteArray(R"({"data":{"items":[{"n":"a"},"b"]}})") << QStringList() << true << -1;
    QTest::addRow("no list") << QByteArray(R"({"data":{"n":"a"}})") << QStringList() << true << -1;
    QTest::addRow("no data") << QByteArray(R"({})") << QStringList() << true << -1;
}

void TestPosAnswer::readsRows()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, names);
    QFETCH(bool, none);
    QFETCH(int, total);

    const PosAnswer envelope(parsed(answer));
    const std::optional<QList<QJsonObject>> rows = envelope.rows();
    QCOMPARE(!rows.has_value(), none);
    QStringList seen;
    // value_or() returns a list by value, which lives as long as the loop, so the nullopt rows run
    // through it zero times and leave `seen` empty.
    for (const QJsonObject &row : rows.value_or(QList<QJsonObject>()))
        seen.append(row.value(QStringLiteral("n")).toString());
    QCOMPARE(seen, names);
    // -1 is given only when there is no meta at all; a meta without a total would read as 0,
    // toInt()'s default.
    QCOMPARE(envelope.meta() ? envelope.meta()->value(QStringLiteral("total")).toInt() : -1, total);
}

// A message counts only when it can be shown as it is. Text and numbers qualify; empty or blank
// text, booleans, lists and maps are treated as if no message had been sent.
void TestPosAnswer::readsMessageAsText_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message"); // null: none

    QTest::addRow("text") << QByteArray(R"({"message":"تم"})") << QStringLiteral("تم");
    // JSON has a single number type, so 42 must come out without a decimal part while 2.5 keeps
    // its own.
    QTest::addRow("number") << QByteArray(R"({"message":42})") << QStringLiteral("42");
    QTest::addRow("real") << QByteArray(R"({"message":2.5})") << QStringLiteral("2.5");
    QTest::addRow("empty") << QByteArray(R"({"message":""})") << QString();
    QTest::addRow("blank") << QByteArray(R"({"message":"  "})") << QString();
    QTest::addRow("null") << QByteArray(R"({"message":null})") << QString();
    QTest::addRow("missing") << QByteArray(R"({})") << QString();
    QTest::addRow("map is not text") << QByteArray(R"({"message":{"nested":[1,2]}})") << QString();
    QTest::addRow("list is not text") << QByteArray(R"({"message":["a"]})") << QString();
    QTest::addRow("boolean is not text") << QByteArray(R"({"message":true})") << QString();
}

void TestPosAnswer::readsMessageAsText()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    const std::optional<QString> read = PosAnswer(parsed(answer)).message();
    // The test is isNull(), not isEmpty(): in this table a null QString means that message() must
    // return nullopt, which is a different result from an empty text.
    QCOMPARE(read.has_value(), !message.isNull());
    if (read)
        QCOMPARE(*read, message);
}

// The status picks the rule. 401, 404 and 500 have fixed lines and drop the server's message, 403
// and 409 prefer the message, and 422 prefers the first errors entry to the message. Without an
// answer the kind decides.
void TestPosAnswer::errorText_data()
{
    QTest::addColumn<PosApiError>("error");
    QTest::addColumn<QString>("text");

    QTest::addRow("401 ignores the message")
        << failed(401, R"({"message":"x"})") << QStringLiteral("انتهت الجلسة — أعد تسجيل الدخول.");
    QTest::addRow("403 with message")
        << failed(403, R"({"message":"فرع مقفل"})") << QStringLiteral("فرع مقفل");
    QTest::addRow("403 without message")
        << failed(403, "{}") << QStringLiteral("ليس لديك صلاحية للوصول إلى هذا الفرع.");
    QTest::addRow("404") << failed(404, R"({"message":"x"})")
                         << QStringLiteral("العنصر غير موجود.");
    // First key, then first text in its list. "code" is both sent first and sorted first, so this
    // row cannot tell the two orders apart; firstErrorsEntryIsTheOneSentFirst() does that.
    QTest::addRow("422 first errors entry")
        << failed(422, R"({"message":"m","errors":{"code":["الرمز مستخدم","ثان"],"name":["لا"]}})")
        << QStringLiteral("الرمز مستخدم");
    // A field's entry may be a bare text where a list is usual.
    QTest::addRow("422 entry not a list")
        << failed(422, R"({"errors":{"name":"مطلوب"}})") << QStringLiteral("مطلوب");
    QTest::addRow("422 without errors, message")
        << failed(422, R"({"message":"m","errors":{}})") << QStringLiteral("m");
    QTest::addRow("422 nothing") << failed(422, "{}") << QStringLiteral("بيانات غير صالحة.");
    // Nested values are not turned into text for the screen. With both errors and message nested,
    // only the fixed line for 422 is left.
    QTest::addRow("422 raw JSON entry never shown")
        << failed(422, R"({"errors":{"a":{"nested":[1,2]}},"message":{"nested":[1,2]}})")
        << QStringLiteral("بيانات غير صالحة.");
    // A 500 message can carry database internals such as an SQLSTATE code, which the fixed line
    // keeps off the screen.
    QTest::addRow("500") << failed(500, R"({"message":"SQLSTATE[42S02]"})")
                         << QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
    QTest::addRow("409 message") << failed(409, R"({"message":"تعارض"})")
                                 << QStringLiteral("تعارض");
    // At 409 the errors entry is the second choice, ahead of the general line.
    QTest::addRow("409 errors entry when no message")
        << failed(409, R"({"errors":{"x":["محجوز"]}})") << QStringLiteral("محجوز");
    QTest::addRow("409 nothing") << failed(409, "{}") << unexpected;
    QTest::addRow("409 raw JSON message")
        << failed(409, R"({"message":{"nested":[1,2]}})") << unexpected;
    QTest::addRow("receive time-out")
        << noAnswer(PosErrorKind::receiveTimeout) << QStringLiteral("تعذر الاتصال بالخادم.");
    QTest::addRow("connect time-out")
        << noAnswer(PosErrorKind::connectTimeout) << QStringLiteral("تعذر الاتصال بالخادم.");
    QTest::addRow("no connection")
        << noAnswer(PosErrorKind::connectionFailure) << QStringLiteral("تعذر الاتصال بالخادم.");
    // Unlike the three kinds above, this one does not say that the server could not be reached.
    QTest::addRow("certificate refused")
        << noAnswer(PosErrorKind::certificateRefused) << unexpected;
    // An error page from a proxy: its HTML is a text body, never shown.
    QTest::addRow("HTML 502") << PosApiError::requestError(
        PosErrorKind::errorStatus, 502, QStringLiteral("<html>Bad</html>"), QStringLiteral("HTTP"))
                              << unexpected;
    // 500 has its own line while 502 gets the general one, so the 5xx statuses are not handled as
    // one group.
    QTest::addRow("HTML 500") << PosApiError::requestError(
        PosErrorKind::errorStatus, 500, QStringLiteral("<html>oops</html>"), QStringLiteral("HTTP"))
                              << QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
    // With no status and no body behind it, a type error shows its own description.
    QTest::addRow("raised outside the network")
        << PosApiError::typeError(0, QStringLiteral("تالف")) << QStringLiteral("تالف");
}

void TestPosAnswer::errorText()
{
    QFETCH(PosApiError, error);
    QFETCH(QString, text);
    QCOMPARE(PosErrorText::of(error), text);
}

// A refusal comes with HTTP 200 and "status":false, so there is no error status to choose a line
// by. The words come from the message or from an errors entry, and failing both from the caller's
// fallback.
void TestPosAnswer::refusalText_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("text");

    QTest::addRow("message") << QByteArray(R"({"status":false,"message":"الفرع موقوف"})")
                             << QStringLiteral("الفرع موقوف");
    QTest::addRow("errors entry") << QByteArray(R"({"status":false,"errors":{"a":["لا"]}})")
                                  << QStringLiteral("لا");
    QTest::addRow("nothing") << QByteArray(R"({"status":false})") << QStringLiteral("فشل");
    QTest::addRow("empty message")
        << QByteArray(R"({"status":false,"message":""})") << QStringLiteral("فشل");
    QTest::addRow("raw JSON") << QByteArray(R"({"status":false,"message":{"nested":[1,2]}})")
                              << QStringLiteral("فشل");
}

void TestPosAnswer::refusalText()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, text);
    QCOMPARE(PosErrorText::ofRefusal(PosAnswer(parsed(answer)), QStringLiteral("فشل")), text);
}

void TestPosAnswer::capsLongServerTexts()
{
    const QString huge(10'000'000, QLatin1Char('x'));
    const PosApiError error = PosApiError::requestError(
        PosErrorKind::errorStatus, 409, QJsonObject{{QStringLiteral("message"), huge}}, {});
    const QString text = PosErrorText::of(error);
    // The ellipsis counts towards the limit: the result is exactly maxServerText long, its last
    // unit being U+2026, which leaves one place less for the server's own words.
    QCOMPARE(text.size(), PosErrorText::maxServerText);
    QVERIFY(text.endsWith(QChar(0x2026)));

    // Not split inside a surrogate pair: an emoji straddling the cut goes whole.
    const QString emoji
        = QString(PosErrorText::maxServerText - 2, QLatin1Char('a')) + QString::fromUcs4(U"😀😀😀");
    // Each emoji takes two UTF-16 units, so the input is maxServerText + 4 long and the first pair
    // sits at indexes maxServerText - 2 and maxServerText - 1. Keeping maxServerText - 1 units and
    // adding the ellipsis would take its high half and lose the low one.
    const QString cut = PosErrorText::capped(emoji);
    // At most, not exactly: leaving out the whole pair makes the result one unit shorter than the
    // limit.
    QVERIFY(cut.size() <= PosErrorText::maxServerText);
    // size() - 2 is the unit just before the ellipsis, where half a character would be left.
    QVERIFY(!cut.at(cut.size() - 2).isHighSurrogate());

    // A text exactly at the limit stays whole; an off-by-one in the comparison would trade its
    // last y for an ellipsis.
    const QString exact(PosErrorText::maxServerText, QLatin1Char('y'));
    QCOMPARE(PosErrorText::capped(exact), exact);
}

// Three ways in which a 200 is no use: a content type that is not JSON, bytes that are not valid
// UTF-8 (0xff never occurs in it), and valid JSON whose top level is not an object.
void TestPosAnswer::unreadableSuccessIsNotAConnectionFailure_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    QTest::addRow("HTML page") << QByteArray("text/html") << QByteArray("<html>login</html>");
    QTest::addRow("not UTF-8") << QByteArray("application/json")
                               << QByteArray("{\"message\":\"\xff\xfe\"}");
    QTest::addRow("JSON list") << QByteArray("application/json") << QByteArray("[1,2]");
}

// Over real HTTP: a 200 that cannot be read is told apart from a server that cannot be reached.
void TestPosAnswer::unreadableSuccessIsNotAConnectionFailure()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);

    FakeBackOffice server;
    QVERIFY(server.start() != 0);
    QVERIFY(TessalApiConfig::setHostOverride(server.origin()));
    server.on("GET", QStringLiteral("system/heartbeat"), FakeReply::raw(200, contentType, body));
    PosApi api(PosApi::Timeouts{2000ms, 2000ms, 2000ms});
    auto call = record(api.heartbeat(), this);
    QTRY_VERIFY(call->finished);
    // Cleared ahead of the checks below, because a failing QVERIFY returns at once and would skip
    // it.
    TessalApiConfig::setHostOverride(QString());

    QVERIFY(!call->ok);
    QVERIFY(PosErrorText::isUnreadableAnswer(call->error));
    // The request did get to the server, so this failure must not count as one where nothing was
    // delivered.
    QVERIFY(!PosErrorText::isUnreachable(call->error));
    QVERIFY(PosErrorText::of(call->error) != PosErrorText::unreachableText());
}

// In each row the entry sent first is not the one that sorts first, so reading the first key of
// the decoded object gives the wrong text.
void TestPosAnswer::firstErrorsEntryIsTheOneSentFirst_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    // Sent as name, barcode; sorted as barcode, name.
    QTest::addRow("422, later keys sort first")
        << 422 << QByteArray(R"({"errors":{"name":["الاسم مطلوب"],"barcode":["الباركود مكرر"]}})")
        << QStringLiteral("الاسم مطلوب");
    // A second "errors" object sits inside data, ahead of the real one. A plain search of the text
    // for that key would stop there and answer with the entry under "a".
    QTest::addRow("422, errors after other members")
        << 422
        << QByteArray(R"({"status":false,"data":{"errors":{"a":["لا"]}},"errors":)"
                      R"({"price":["السعر مطلوب"],"amount":["المبلغ مطلوب"]}})")
        << QStringLiteral("السعر مطلوب");
    // The first key holds an escaped quote, braces and a comma, so a scan of the raw bytes has to
    // follow string escapes to find where the key ends. The second key reads "ab" once decoded and
    // sorts before the "z".
    QTest::addRow("422, escaped keys and values")
        << 422 << QByteArray(R"({"errors":{"z\"}{,":["أول \"ما\" أرسل"],"a\u0062":["ثان"]}})")
        << QStringLiteral("أول \"ما\" أرسل");
    // Blanks around each token and a bare text as the first entry: the search for the first entry
    // may rely neither on tight JSON nor on a list.
    QTest::addRow("409 without message")
        << 409 << QByteArray(R"( { "errors" : { "qty" : "الكمية" , "branch" : ["الفرع"] } } )")
        << QStringLiteral("الكمية");
    // A refusal answered 200 reaches the success handler as a decoded object.
    QTest::addRow("200 refusal, later keys sort first")
        << 200
        << QByteArray(R"({"status":false,"errors":{"name":["الاسم مطلوب"],"barcode":["مكرر"]}})")
        << QStringLiteral("الاسم مطلوب");
    // Sorted order would give amount and taking the last would give branch, so only the order sent
    // leads to qty. The "errors" inside data comes after the real one this time and must not
    // replace it.
    QTest::addRow("200 refusal, three keys, the middle one sorts first")
        << 200
        << QByteArray(R"({"errors":{"qty":"الكمية","amount":["المبلغ"],"branch":["الفرع"]},)"
                      R"("status":false,"data":{"errors":{"a":["لا"]}}})")
        << QStringLiteral("الكمية");
}

// Over real HTTP: the decoded body sorts `errors` by key, the line takes the server's first,
// for an error status and for a refusal answered 200 alike.
void TestPosAnswer::firstErrorsEntryIsTheOneSentFirst()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);

    FakeBackOffice server;
    QVERIFY(server.start() != 0);
    QVERIFY(TessalApiConfig::setHostOverride(server.origin()));
    server.on("GET",
              QStringLiteral("system/heartbeat"),
              FakeReply::raw(status, "application/json", body));
    PosApi api(PosApi::Timeouts{2000ms, 2000ms, 2000ms});
    bool finished = false;
    QString refusal;
    QString copied;
    bool refused = false;
    PosApiError error;
    // asIs() is what lets the rows with status 200 reach the success handler; a stricter word
    // would turn the refusal into a failure before the envelope could be examined here.
    api.heartbeat().then(
        this,
        PosAccept::asIs(),
        [&](const PosAnswer &envelope) {
            finished = true;
            refused = envelope.isRefusal();
            refusal = PosErrorText::ofRefusal(envelope, QStringLiteral("فشل"));
            // A copy of the envelope is the same answer, its errors' order included.
            const PosAnswer copy = envelope;
            copied = PosErrorText::ofRefusal(copy, QStringLiteral("فشل"));
        },
        [&](const PosApiError &failure) {
            finished = true;
            error = failure;
        });
    QTRY_VERIFY(finished);
    TessalApiConfig::setHostOverride(QString());

    // For a 200 the success handler ran and `error` was never filled, so the checks below are for
    // the error statuses.
    if (status == 200) {
        QVERIFY(refused);
        QCOMPARE(refusal, text);
        QCOMPARE(copied, text);
        return;
    }
    QVERIFY(error.hasAnswer());
    QCOMPARE(PosErrorText::of(error), text);
    // fieldError() gives the errors entry by itself and has to follow the order sent as well, not
    // just of().
    QCOMPARE(PosErrorText::fieldError(error), std::optional<QString>(text));
}

// ofMessageFirst() shows the server's message even at 500 and 404, where of() hides it. Without a
// usable message it falls back to the same fixed lines.
void TestPosAnswer::messageFirstScreens_data()
{
    QTest::addColumn<PosApiError>("error");
    QTest::addColumn<QString>("text");

    QTest::addRow("500 with message") << failed(500, R"({"message":"الخدمة متوقفة مؤقتاً"})")
                                      << QStringLiteral("الخدمة متوقفة مؤقتاً");
    QTest::addRow("500 without message")
        << failed(500, "{}") << QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
    QTest::addRow("404 with message") << failed(404, R"({"message":"الإضافة غير موجودة"})")
                                      << QStringLiteral("الإضافة غير موجودة");
    QTest::addRow("raw JSON message never shown") << failed(500, R"({"message":{"nested":[1,2]}})")
                                                  << QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
    QTest::addRow("no answer") << noAnswer(PosErrorKind::connectionFailure)
                               << QStringLiteral("تعذر الاتصال بالخادم.");
}

void TestPosAnswer::messageFirstScreens()
{
    QFETCH(PosApiError, error);
    QFETCH(QString, text);
    QCOMPARE(PosErrorText::ofMessageFirst(error), text);
}

// unlessRefused() turns down nothing but the boolean false, while only() demands the boolean true.
// A missing status therefore passes the first and fails the second, and so does a status sent as
// text.
void TestPosAnswer::callJudgesTheAnswerByItsWord_data()
{
    // The rows give this as a plain literal, which QTestData stores as a QString.
    QTest::addColumn<QString>("word");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("text"); // of the refusal

    // For rows where no refusal is expected; the test returns before it would compare the text.
    const QString none;
    QTest::addRow("as is: a refusal is the handler's")
        << "as is" << QByteArray(R"({"status":false})") << false << none;
    QTest::addRow("unless refused: status false")
        << "unless refused" << QByteArray(R"({"status":false})") << true << QStringLiteral("فشل");
    QTest::addRow("unless refused: its message")
        << "unless refused" << QByteArray(R"({"status":false,"message":"الفرع موقوف"})") << true
        << QStringLiteral("الفرع موقوف");
    QTest::addRow("unless refused: the first error sent, not the first sorted")
        << "unless refused"
        << QByteArray(R"({"status":false,"errors":{"name":["الاسم مطلوب"],"barcode":["مكرر"]}})")
        << true << QStringLiteral("الاسم مطلوب");
    QTest::addRow("unless refused: no status")
        << "unless refused" << QByteArray(R"({"data":[]})") << false << none;
    QTest::addRow("unless refused: false as text")
        << "unless refused" << QByteArray(R"({"status":"false"})") << false << none;
    QTest::addRow("only: status true")
        << "any" << QByteArray(R"({"status":true})") << false << none;
    QTest::addRow("only: true as text")
        << "any" << QByteArray(R"({"status":"true"})") << true << QStringLiteral("فشل");
    QTest::addRow("only: no status")
        << "any" << QByteArray(R"({"data":{}})") << true << QStringLiteral("فشل");
    QTest::addRow("only an object: a list")
        << "object" << QByteArray(R"({"status":true,"data":[]})") << true << QStringLiteral("فشل");
    // The status is true and the message reports success, yet the list makes it a refusal. The
    // message is still used, ahead of the fallback.
    QTest::addRow("only an object: the answer's words still come first")
        << "object" << QByteArray(R"({"status":true,"message":"تم","data":[]})") << true
        << QStringLiteral("تم");
    QTest::addRow("only rows: one entry not a record")
        << "rows" << QByteArray(R"({"status":true,"data":{"items":[{},1]}})") << true
        << QStringLiteral("فشل");
    QTest::addRow("only rows: records")
        << "rows" << QByteArray(R"({"status":true,"data":{"items":[{"id":1}]}})") << false << none;
}

// Over real HTTP: the word decides which handler hears of the answer; a refusal is a failure
// of its own kind, told like the refusals screens told themselves.
void TestPosAnswer::callJudgesTheAnswerByItsWord()
{
    QFETCH(QString, word);
    QFETCH(QByteArray, body);
    QFETCH(bool, refused);
    QFETCH(QString, text);

    OneAnswer back(body);
    QVERIFY(back.port != 0);
    int successes = 0;
    std::optional<PosApiError> failure;
    back.api->heartbeat().then(
        this,
        wordNamed(word),
        [&](const QJsonObject &) { ++successes; },
        [&](const PosApiError &error) { failure = error; });
    // Either outcome ends the wait, so a wrong verdict fails at the next comparison and not by
    // running into the time-out.
    QTRY_VERIFY(successes == 1 || failure);

    QCOMPARE(failure.has_value(), refused);
    if (!refused)
        return;
    QVERIFY(failure->isRefusal());
    QCOMPARE(PosErrorText::of(*failure), text);
    // On a refusal both choices of text agree, unlike on a 500 that carries a message.
    QCOMPARE(PosErrorText::ofMessageFirst(*failure), text);
    // A refusal is no unreachable server: nothing about it may send a sale to the queue.
    QVERIFY(!PosErrorText::isUnreachable(*failure));
    QVERIFY(!PosErrorText::isUnreadableAnswer(*failure));
}

// then() takes a success handler for the whole object, for the envelope or for the list of rows,
// and judges the answer by the same word in each case. Three separate requests are made, one for
// each form. No failure handler is given, so a wrong refusal would show as a time-out.
void TestPosAnswer::successHandlerTakesTheJudgedAnswer()
{
    OneAnswer back(R"({"status":true,"message":"جاهز","data":{"items":[{"id":1},{"id":2}]}})");
    QVERIFY(back.port != 0);
    const PosAccept rows = PosAccept::only(PosAnswer::Data::rows);
    QJsonObject object;
    std::optional<QString> message;
    QList<QJsonObject> taken;
    back.api->heartbeat().then(this, rows, [&](const QJsonObject &answer) { object = answer; });
    back.api->heartbeat().then(
        this, rows, [&](const PosAnswer &answer) { message = answer.message(); });
    // This form receives the entries of data.items already taken out, two in this answer.
    back.api->heartbeat().then(this, rows, [&](const QList<QJsonObject> &list) { taken = list; });
    QTRY_COMPARE(taken.size(), 2);
    QTRY_VERIFY(message);
    QTRY_VERIFY(!object.isEmpty());
    QCOMPARE(*message, QStringLiteral("جاهز"));
    QCOMPARE(taken.at(1).value(QLatin1String("id")).toInt(), 2);
    // The object form gets the complete answer and not just its data, so the message is still in
    // it.
    QCOMPARE(object.value(QLatin1String("message")).toString(), QStringLiteral("جاهز"));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output included below has to be
// compiled into the same unit.
QTEST_MAIN(TestPosAnswer)
#include "tst_posanswer.moc"
