/*
 * Checks the settings page's store profile card and marketplace link card: what they send to the
 * back-office, what they tell the user and which input they keep after a success, a refusal or a
 * lost answer. A typical test makes its own Bench, sets the reply to the POST and opens a Page,
 * which signs in, shows the screen and waits for the settings read. It then works the card, waits
 * for saving or linking to end, and compares the message bar, the card, the signed-in state and
 * the recorded request. The tests share the private CUPS scheduler and one picture file, both made
 * in initTestCase().
 */
#include "features/settings/logobox.h"
#include "features/settings/marketplacelinkcard.h"
#include "features/settings/settingsscreen.h"
#include "features/settings/storeprofilecard.h"
#include "posfind.h"
#include "privatecups.h"
#include "settingstestbench.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/possecretedit.h"
#include "shared/widgets/postextbutton.h"
#include "testenvironment.h"

#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Bench = SettingsTestBench;

namespace {

// A store with a name, an address and a logo but no description, and not linked, so that the link
// form is on show. A save without edits sends its description as an empty part.
const char *withLogo = R"({"pharmacy": {"name": "صيدلية النور", "address": "بغداد",
    "logo": "http://127.0.0.1:1/none.png"}, "marketplace": {"linked": false}})";

// The parts of a multipart body, name → value, in the order sent; a file part's value is
// "file:" and its upload name.
QList<QPair<QString, QString>> formParts(const RecordedRequest &request)
{
    QList<QPair<QString, QString>> parts;
    const QByteArray type = request.header("Content-Type");
    // The 9 skipped characters are "boundary=", and quotes are dropped because the header may
    // quote the value: boundary="abc" gives the delimiter --abc. The rest of the header is taken
    // whole, so the boundary has to be its last parameter.
    const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=") + 9).replace('"', "");
    qsizetype from = request.body.indexOf(boundary);
    // Each turn takes the bytes between one delimiter and the next. The closing delimiter starts
    // with the same bytes, so it ends the last part; the search after it finds nothing and the
    // loop stops.
    while (from >= 0) {
        const qsizetype start = from + boundary.size();
        const qsizetype next = request.body.indexOf(boundary, start);
        if (next < 0)
            break;
        const QByteArray chunk = request.body.mid(start, next - start);
        // An empty line parts the headers from the value, so the first one found ends the headers
        // even if the value has empty lines of its own.
        const qsizetype headEnd = chunk.indexOf("\r\n\r\n");
        const QString head = QString::fromUtf8(chunk.left(headEnd));
        // The 6 skipped characters are name=" itself. The same text also ends filename=", so this
        // finds the field's name only because it stands before the file name in the header.
        const qsizetype nameAt = head.indexOf(QStringLiteral("name=\"")) + 6;
        const QString name = head.mid(nameAt, head.indexOf(QLatin1Char('"'), nameAt) - nameAt);
        // Skips the 4 bytes of the empty line and drops the 2 bytes of the line break that belongs
        // to the next delimiter. Without the drop, a value of 1 would compare as 1 plus a line
        // break.
        QString value = QString::fromUtf8(chunk.mid(headEnd + 4).chopped(2));
        const qsizetype fileAt = head.indexOf(QStringLiteral("filename=\""));
        if (fileAt >= 0) {
            // 10 is the length of filename=" with its quote. The picture's bytes are replaced by
            // its name, so tests can compare a file part as plain text.
            const qsizetype at = fileAt + 10;
            value = QStringLiteral("file:") + head.mid(at, head.indexOf(QLatin1Char('"'), at) - at);
        }
        parts.append({name, value});
        from = next;
    }
    return parts;
}

// One shown settings page over a bench. It keeps no hold on the bench, so a test must declare the
// bench first for it to outlive the page.
struct Page
{
    // A failed QVERIFY would only leave this constructor and let the test run on, so the outcome
    // is kept in `ok`, which each test checks before using the page.
    Page(Bench &bench, const char *settings, bool administrator = true)
    {
        // The answer and the sign-in come before the screen is built, so its first read finds this
        // answer and its cards see the right role.
        bench.answerSettings(Bench::parse(settings));
        ok = bench.signIn(administrator);
        screen = std::make_unique<SettingsScreen>(bench.registry.get());
        screen->resize(900, 800);
        screen->show();
        // After a failed sign-in the wait is skipped, so the test fails at once and not after 5
        // seconds.
        ok = ok && QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }
    StoreProfileCard *profile() const
    {
        return PosFind::child<StoreProfileCard>(screen.get(), "storeProfileCard");
    }
    MarketplaceLinkCard *link() const
    {
        return PosFind::child<MarketplaceLinkCard>(screen.get(), "marketplaceLinkCard");
    }
    QString message() const { return Bench::messageOver(screen.get()); }

    bool ok = false;
    std::unique_ptr<SettingsScreen> screen;
};

} // namespace

class TestSettingsProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnvironment::prepare(QStringLiteral("tst_settingsprofile"));
        // The page lists the printers after every read: a scheduler of the test's own answers.
        if (!m_cups.start())
            QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + m_cups.why()));
        // The picture is written once and only read afterwards, so the tests can share it in any
        // order.
        QVERIFY(m_dir.isValid());
        // The Arabic file name also tests that a name outside ASCII survives the multipart header,
        // since formParts() compares it.
        m_picture = m_dir.filePath(QStringLiteral("شعار.png"));
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(m_picture));
    }

    void saveSendsTheFormWithThePickedLogo();
    void demoStoreServesTheUploadedLogo();
    void removeThenSaveSendsTheRemoval();
    void pickingAfterRemovingSendsTheFile();
    void removeButtonFollowsTheLogo();
    void answerWithoutStoreKeepsTheSignedInState();
    void answerWithoutLogoClearsIt();
    void blankNameIsRefused();
    void failedSaveKeepsThePick();
    // Qt Test calls the _data slot first and then runs the test of the same name once for each row
    // it added.
    void lostOrRefusedSaveIsTold_data();
    void lostOrRefusedSaveIsTold();
    void nonAdministratorSeesNotes();

    void linkRefusesMissingLoginOrPassword_data();
    void linkRefusesMissingLoginOrPassword();
    void linkAnswers_data();
    void linkAnswers();
    void failedLinkKeepsThePassword();
    void refusedLinkKeepsThePassword_data();
    void refusedLinkKeepsThePassword();

private:
    PrivateCups m_cups;
    // Deletes its directory, and the picture in it, when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_picture;
};

void TestSettingsProfile::saveSendsTheFormWithThePickedLogo()
{
    Bench bench;
    // The answer's logo differs from the one in withLogo, so finding logo-2.png later proves that
    // it came from this answer and not from the first read.
    bench.server.on("POST",
                    QStringLiteral("settings/pharmacy"),
                    FakeReply::ok(Bench::parse(R"({"pharmacy": {"id": 12, "name": "الشفاء",
                        "logo": "http://127.0.0.1:1/logo-2.png"}})")));
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    StoreProfileCard *card = page.profile();
    // The three texts carry spaces or a line break at their ends, which must be gone from the
    // parts sent.
    PosFind::child<PosFormField>(card, "storeNameFormField")
        ->lineEdit()
        ->setText(QStringLiteral("  الشفاء "));
    PosFind::child<PosFormField>(card, "storeAddressFormField")
        ->lineEdit()
        ->setText(QStringLiteral(" البصرة"));
    PosFind::child<QPlainTextEdit>(card, "storeDescriptionField")
        ->setPlainText(QStringLiteral("وصف \n"));
    // The tile shows the picked file at once, before anything is uploaded.
    card->setPickedLogo(m_picture);
    QCOMPARE(PosFind::child<LogoBox>(card, "logoBox")->shown(), LogoBox::Shown::localImage);

    PosFind::child<PosPrimaryButton>(card, "storeProfileSave")->click();
    // The answer comes through the event loop, so directly after the click the card is still
    // saving, and its button must be locked against a second click.
    QVERIFY(card->isSaving());
    QCOMPARE(PosFind::child<PosPrimaryButton>(card, "storeProfileSave")->text(),
             QStringLiteral("جارٍ الحفظ..."));
    QVERIFY(!PosFind::child<PosPrimaryButton>(card, "storeProfileSave")->isEnabled());
    QTRY_VERIFY(!card->isSaving());
    QCOMPARE(page.message(), QStringLiteral("تم حفظ بيانات المتجر"));
    // The page renders again with the new store; the link card keeps its full width.
    const auto *linkState = page.link()->findChild<QStackedWidget *>();
    QVERIFY(linkState);
    // Retried because the layout settles only as events are handled. The bound is three quarters
    // of the card's width, so margins do not matter but a collapsed stack fails.
    QTRY_VERIFY(linkState->isVisible() && linkState->width() > page.link()->width() * 3 / 4);

    const QList<RecordedRequest> sent
        = bench.server.requests("POST", QStringLiteral("settings/pharmacy"));
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().header("Content-Type").startsWith("multipart/form-data"));
    // The list is compared in order and as a whole, so an extra part such as remove_logo would
    // fail it too.
    QCOMPARE(formParts(sent.first()),
             (QList<QPair<QString, QString>>{
                 {QStringLiteral("name"), QStringLiteral("الشفاء")},
                 {QStringLiteral("address"), QStringLiteral("البصرة")},
                 {QStringLiteral("description"), QStringLiteral("وصف")},
                 {QStringLiteral("logo"), QStringLiteral("file:شعار.png")}}));
    // The answer reaches the shell's side bar and the tile.
    QCOMPARE(bench.auth()->pharmacyName(), QStringLiteral("الشفاء"));
    QCOMPARE(bench.auth()->pharmacyLogo(), QStringLiteral("http://127.0.0.1:1/logo-2.png"));
    QCOMPARE(card->logoUrl(), QStringLiteral("http://127.0.0.1:1/logo-2.png"));
    // A confirmed save uses up the pick; if it stayed, the next save would upload the same file
    // again.
    QCOMPARE(card->pickedLogoPath(), QString());
    QVERIFY(!card->removeLogoRequested());
}

// Runs on a plain DemoBench with its default data, because the upload has to be stored and served
// again, which the fixed replies of SettingsTestBench do not do.
void TestSettingsProfile::demoStoreServesTheUploadedLogo()
{
    // The demo back-office keeps the uploaded picture and answers with its address, from where
    // the tile loads it without the sign-in token.
    DemoBench bench;
    DemoSignIn owner;
    // The sign-in is filled in by hand here, as the short signIn(bool) belongs to
    // SettingsTestBench.
    owner.permissions = DemoBench::permissions(true);
    owner.role = QStringLiteral("admin");
    QVERIFY(bench.signIn(owner));
    SettingsScreen screen(bench.registry.get());
    screen.resize(900, 800);
    screen.show();
    QTRY_VERIFY(!screen.isLoading());
    StoreProfileCard *card = PosFind::child<StoreProfileCard>(screen, "storeProfileCard");
    QCOMPARE(PosFind::child<PosFormField>(card, "storeNameFormField")->text(),
             QStringLiteral("صيدلية النور"));
    card->setPickedLogo(m_picture);
    card->save();
    QTRY_VERIFY(!card->isSaving());
    QVERIFY(card->logoUrl().contains(QStringLiteral("/demo-files/logo")));
    QCOMPARE(bench.auth()->pharmacyLogo(), card->logoUrl());
    // The tile turns to the network image as soon as it has the address; the picture itself
    // arrives later, hence the retry on the next check.
    QCOMPARE(PosFind::child<LogoBox>(card, "logoBox")->shown(), LogoBox::Shown::networkImage);
    QTRY_VERIFY(PosFind::child<LogoBox>(card, "logoBox")->hasPicture());
    const QList<RecordedRequest> logo
        = bench.server.requests("GET", QStringLiteral("demo-files/logo"));
    // A single request means that this check of the headers covers the one load there was.
    QCOMPARE(logo.size(), 1);
    QVERIFY(!logo.first().hasHeader("Authorization"));
}

void TestSettingsProfile::removeThenSaveSendsTheRemoval()
{
    Bench bench;
    bench.server.on("POST", QStringLiteral("settings/pharmacy"), FakeReply::ok(QJsonObject()));
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    StoreProfileCard *card = page.profile();
    // The click only marks the logo for removal; the save is what turns that mark into a
    // remove_logo part of 1 in place of a logo part.
    PosFind::child<PosTextButton>(PosFind::child<LogoBox>(card, "logoBox"), "logoRemove")->click();
    QVERIFY(card->removeLogoRequested());
    card->save();
    QTRY_VERIFY(!card->isSaving());
    // Name and address were not edited, so they come from the settings read. The empty description
    // is sent as a part of its own, not left out.
    QCOMPARE(
        formParts(bench.server.requests("POST", QStringLiteral("settings/pharmacy")).first()),
        (QList<QPair<QString, QString>>{{QStringLiteral("name"), QStringLiteral("صيدلية النور")},
                                        {QStringLiteral("address"), QStringLiteral("بغداد")},
                                        {QStringLiteral("description"), QStringLiteral("")},
                                        {QStringLiteral("remove_logo"), QStringLiteral("1")}}));
}

void TestSettingsProfile::pickingAfterRemovingSendsTheFile()
{
    Bench bench;
    bench.server.on("POST", QStringLiteral("settings/pharmacy"), FakeReply::ok(QJsonObject()));
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    StoreProfileCard *card = page.profile();
    // Order matters: the later action wins, so the pick must cancel the removal asked for just
    // before.
    card->removeLogo();
    card->setPickedLogo(m_picture);
    QVERIFY(!card->removeLogoRequested());
    card->save();
    QTRY_VERIFY(!card->isSaving());
    const auto parts
        = formParts(bench.server.requests("POST", QStringLiteral("settings/pharmacy")).first());
    QCOMPARE(parts.last(),
             (QPair<QString, QString>{QStringLiteral("logo"), QStringLiteral("file:شعار.png")}));
    // A request with both a file and remove_logo would ask for two opposite things, so each part
    // is looked at.
    for (const auto &part : parts)
        QVERIFY(part.first != QLatin1String("remove_logo"));
}

void TestSettingsProfile::removeButtonFollowsTheLogo()
{
    Bench bench;
    // This store has no logo, so there is nothing to remove until a file is picked.
    Page page(bench, R"({"pharmacy": {"name": "x"}})");
    QVERIFY(page.ok);
    LogoBox *box = PosFind::child<LogoBox>(page.profile(), "logoBox");
    QVERIFY(!PosFind::child<PosTextButton>(box, "logoRemove")->isVisible());
    QCOMPARE(box->shown(), LogoBox::Shown::addPhoto);
    QVERIFY(box->isPickable());
    // An unsaved pick alone is enough to bring the remove button up.
    page.profile()->setPickedLogo(m_picture);
    QVERIFY(PosFind::child<PosTextButton>(box, "logoRemove")->isVisible());

    // A second bench and page, so that this half starts from a stored logo and not from the pick
    // above.
    Bench other;
    Page logo(other, withLogo);
    QVERIFY(logo.ok);
    LogoBox *tile = PosFind::child<LogoBox>(logo.profile(), "logoBox");
    QVERIFY(PosFind::child<PosTextButton>(tile, "logoRemove")->isVisible());
    // Nothing answers at that address: the shop front stands in.
    QTRY_COMPARE(tile->shown(), LogoBox::Shown::shopFront);
    // Removing changes the tile at once, before any save, while the button stays visible with the
    // removal pending.
    logo.profile()->removeLogo();
    QCOMPARE(tile->shown(), LogoBox::Shown::addPhoto);
    QVERIFY(PosFind::child<PosTextButton>(tile, "logoRemove")->isVisible());
}

// An answer without a "pharmacy" entry says nothing about the store, so the save counts as done
// but the known logo is left alone. answerWithoutLogoClearsIt() covers the opposite case.
void TestSettingsProfile::answerWithoutStoreKeepsTheSignedInState()
{
    Bench bench;
    bench.server.on("POST", QStringLiteral("settings/pharmacy"), FakeReply::ok(QJsonObject()));
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    // Read after the page has loaded, so the test compares against whatever the sign-in and the
    // read left there.
    const QString logoBefore = bench.auth()->pharmacyLogo();
    page.profile()->removeLogo();
    page.profile()->save();
    QTRY_VERIFY(!page.profile()->isSaving());
    QCOMPARE(page.message(), QStringLiteral("تم حفظ بيانات المتجر"));
    QVERIFY(!page.profile()->removeLogoRequested());
    QCOMPARE(page.profile()->logoUrl(), QStringLiteral("http://127.0.0.1:1/none.png"));
    QCOMPARE(bench.auth()->pharmacyLogo(), logoBefore);
    // With the removal gone, the old logo shows again.
    QVERIFY(PosFind::child<LogoBox>(page.profile(), "logoBox")->shown()
            != LogoBox::Shown::addPhoto);
}

// Here the answer does describe the store and names no logo, so the logo is cleared in the card
// and in the signed-in state, although the save asked for no removal.
void TestSettingsProfile::answerWithoutLogoClearsIt()
{
    Bench bench;
    bench.server.on("POST",
                    QStringLiteral("settings/pharmacy"),
                    FakeReply::ok(Bench::parse(R"({"pharmacy": {"name": "صيدلية النور"}})")));
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    page.profile()->save();
    QTRY_VERIFY(!page.profile()->isSaving());
    QCOMPARE(page.profile()->logoUrl(), QString());
    QCOMPARE(bench.auth()->pharmacyLogo(), QString());
    QCOMPARE(PosFind::child<LogoBox>(page.profile(), "logoBox")->shown(), LogoBox::Shown::addPhoto);
}

void TestSettingsProfile::blankNameIsRefused()
{
    Bench bench;
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    // Three spaces are not an empty text; the name is refused only if it is trimmed before the
    // check.
    PosFind::child<PosFormField>(page.profile(), "storeNameFormField")
        ->lineEdit()
        ->setText(QStringLiteral("   "));
    PosFind::child<PosPrimaryButton>(page.profile(), "storeProfileSave")->click();
    // Compared without a retry: the refusal comes within the click, before any request could be
    // answered.
    QCOMPARE(page.message(), QStringLiteral("اسم المتجر مطلوب"));
    // Gives a request sent by mistake time to reach the server; without the wait a count of 0
    // would prove little.
    QTest::qWait(100);
    QCOMPARE(bench.server.count("POST", QStringLiteral("settings/pharmacy")), 0);
}

void TestSettingsProfile::failedSaveKeepsThePick()
{
    Bench bench;
    // For a status of 500 the card shows its own text and not the one the server sent.
    bench.server.on(
        "POST", QStringLiteral("settings/pharmacy"), FakeReply::error(500, QStringLiteral("خطأ")));
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    page.profile()->setPickedLogo(m_picture);
    page.profile()->save();
    QTRY_VERIFY(!page.profile()->isSaving());
    QCOMPARE(page.message(), QStringLiteral("تعذر حفظ بيانات المتجر"));
    QCOMPARE(page.profile()->pickedLogoPath(), m_picture);
    // The button must work again, or the kept pick could not be sent a second time.
    QVERIFY(PosFind::child<PosPrimaryButton>(page.profile(), "storeProfileSave")->isEnabled());
}

void TestSettingsProfile::lostOrRefusedSaveIsTold_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("text");
    // The form with its logo went out once; the answer was lost on the way back.
    QTest::addRow("answer lost") << FakeReply::dropped()
                                 << QStringLiteral("انقطع الاتصال بعد إرسال الطلب، وربما وصل إلى "
                                                   "الخادم. تحقق قبل الإعادة.");
    // The HTTP status is 200 and only "status": false marks the refusal, so the card has to read
    // the body. The server's message is then shown as it came.
    QTest::addRow("refused") << FakeReply::raw(
        200, "application/json", R"({"status":false,"message":"الاسم محجوز"})")
                             << QStringLiteral("الاسم محجوز");
}

void TestSettingsProfile::lostOrRefusedSaveIsTold()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, text);
    Bench bench;
    bench.server.on("POST", QStringLiteral("settings/pharmacy"), reply);
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    page.profile()->setPickedLogo(m_picture);
    page.profile()->save();
    QTRY_VERIFY(!page.profile()->isSaving());
    QCOMPARE(page.message(), text);
    // Exactly one request: a lost answer may belong to a save that was carried out, so it must not
    // be repeated on its own.
    QCOMPARE(bench.server.count("POST", QStringLiteral("settings/pharmacy")), 1);
    // Nothing is taken as saved: the pick stays for a deliberate second try.
    QCOMPARE(page.profile()->pickedLogoPath(), m_picture);
}

void TestSettingsProfile::nonAdministratorSeesNotes()
{
    Bench bench;
    // Signs in without the administrator role but with the settings right, so the page opens and
    // its cards are read-only.
    Page page(bench, withLogo, false);
    QVERIFY(page.ok);
    StoreProfileCard *card = page.profile();
    QVERIFY(!PosFind::child<PosFormField>(card, "storeNameFormField")->lineEdit()->isEnabled());
    QVERIFY(!PosFind::child<PosFormField>(card, "storeAddressFormField")->lineEdit()->isEnabled());
    QVERIFY(!PosFind::child<QPlainTextEdit>(card, "storeDescriptionField")->isEnabled());
    QVERIFY(!PosFind::child<LogoBox>(card, "logoBox")->isPickable());
    // isVisible() is also false when a parent is hidden. The note found visible below shows that
    // the card itself is on screen.
    QVERIFY(!PosFind::child<PosTextButton>(PosFind::child<LogoBox>(card, "logoBox"), "logoRemove")
                 ->isVisible());
    QCOMPARE(PosFind::child<QLabel>(card, "storeProfileNote")->text(),
             QStringLiteral("تعديل بيانات المتجر متاح لمدير المتجر فقط"));
    QVERIFY(PosFind::child<QLabel>(card, "storeProfileNote")->isVisible());
    QCOMPARE(PosFind::child<QLabel>(page.link(), "merchantLinkNote")->text(),
             QStringLiteral("الربط متاح لمدير المتجر فقط"));
    QVERIFY(PosFind::child<QLabel>(page.link(), "merchantLinkNote")->isVisible());
    QVERIFY(!PosFind::child<PosPrimaryButton>(page.link(), "merchantLinkButton")->isVisible());
}

void TestSettingsProfile::linkRefusesMissingLoginOrPassword_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    // A login of two spaces has to count as missing, just as an empty one would.
    QTest::addRow("no login") << "  "
                              << "secret";
    QTest::addRow("no password") << "merchant@example.com"
                                 << "";
}

void TestSettingsProfile::linkRefusesMissingLoginOrPassword()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    Bench bench;
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    PosFind::child<PosFormField>(page.link(), "merchantLogin")->lineEdit()->setText(login);
    PosFind::child<PosSecretEdit>(page.link(), "merchantPasswordField")->setText(password);
    PosFind::child<PosPrimaryButton>(page.link(), "merchantLinkButton")->click();
    QCOMPARE(page.message(), QStringLiteral("أدخل بريد أو هاتف حساب التاجر مع كلمة المرور"));
    // As with the blank name, the wait lets a request sent by mistake arrive before the count is
    // taken.
    QTest::qWait(100);
    QCOMPARE(bench.server.count("POST", QStringLiteral("settings/link-marketplace")), 0);
}

// Success is reported only for a "linked" that is the JSON value true. The message is the server's
// if it sent one; otherwise it is the card's own success text or its unconfirmed text.
void TestSettingsProfile::linkAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("message");
    QTest::addRow("linked with message") << QByteArray(R"({"status": true, "message": "تم الربط",
                          "data": {"marketplace": {"linked": true, "vendor_name": "متجر النور"}}})")
                                         << true << "تم الربط";
    QTest::addRow("linked without message")
        << QByteArray(R"({"status": true, "data": {"marketplace": {"linked": true}}})") << true
        << "تم الربط بنجاح";
    QTest::addRow("not linked with message")
        << QByteArray(R"({"status": true, "message": "الحساب قيد المراجعة",
                          "data": {"marketplace": {"linked": false}}})")
        << false << "الحساب قيد المراجعة";
    // Nothing says it worked: no success may be reported.
    QTest::addRow("not linked without message") << QByteArray(R"({"status": true, "data": {}})")
                                                << false << MarketplaceLinkCard::unconfirmedText();
    // The text "true" is not the boolean true, so it must not pass for a link.
    QTest::addRow("linked as a text")
        << QByteArray(R"({"status": true, "data": {"marketplace": {"linked": "true"}}})") << false
        << MarketplaceLinkCard::unconfirmedText();
}

void TestSettingsProfile::linkAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, linked);
    QFETCH(QString, message);
    Bench bench;
    bench.server.on("POST",
                    QStringLiteral("settings/link-marketplace"),
                    FakeReply::json(QJsonDocument::fromJson(answer).object()));
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    MarketplaceLinkCard *card = page.link();
    // The login is padded and must be sent trimmed, while the password's outer spaces are part of
    // it and must be sent as typed.
    PosFind::child<PosFormField>(card, "merchantLogin")
        ->lineEdit()
        ->setText(QStringLiteral("  merchant@example.com "));
    PosFind::child<PosSecretEdit>(card, "merchantPasswordField")
        ->setText(QStringLiteral(" pass word "));
    PosFind::child<PosPrimaryButton>(card, "merchantLinkButton")->click();
    // The card is still waiting for the answer here, so the button shows its busy text.
    QVERIFY(card->isLinking());
    QCOMPARE(PosFind::child<PosPrimaryButton>(card, "merchantLinkButton")->text(),
             QStringLiteral("جارٍ الربط..."));
    QTRY_VERIFY(!card->isLinking());

    const QList<RecordedRequest> sent
        = bench.server.requests("POST", QStringLiteral("settings/link-marketplace"));
    QCOMPARE(sent.size(), 1);
    // The body is compared byte for byte, so the order of the keys counts too. The one login is
    // sent twice, as "login" and as "email".
    QCOMPARE(sent.first().body,
             QByteArray(R"({"login":"merchant@example.com","email":"merchant@example.com",)"
                        R"("password":" pass word "})"));
    QCOMPARE(card->isLinked(), linked);
    QCOMPARE(page.message(), message);
    // The password is gone once answered; the login stays for another try.
    QCOMPARE(PosFind::child<PosSecretEdit>(card, "merchantPasswordField")->text(), QString());
    // The padding is still there: only the copy sent was trimmed, not the field.
    QCOMPARE(PosFind::child<PosFormField>(card, "merchantLogin")->text(),
             QStringLiteral("  merchant@example.com "));
    // The button goes away just when the account is linked; in the other rows it stays for another
    // try.
    QCOMPARE(PosFind::child<PosPrimaryButton>(card, "merchantLinkButton")->isVisible(), !linked);
}

void TestSettingsProfile::refusedLinkKeepsThePassword_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");
    // With a status of false the server's message is shown, as in the refused save of the store
    // profile.
    QTest::addRow("message") << QByteArray(R"({"status":false,"message":"الحساب موقوف"})")
                             << QStringLiteral("الحساب موقوف");
    // The entry the server wrote first, though "login" sorts before "password".
    QTest::addRow("errors in the server's order")
        << QByteArray(R"({"status":false,"errors":{"password":["كلمة المرور غير صحيحة"],)"
                      R"("login":["الحساب غير موجود"]}})")
        << QStringLiteral("كلمة المرور غير صحيحة");
    // "linked" is true here, but under a false status it must not count, and with no message given
    // the card falls back to its unconfirmed text.
    QTest::addRow("nothing said, linked data ignored")
        << QByteArray(R"({"status":false,"data":{"marketplace":{"linked":true}}})")
        << MarketplaceLinkCard::unconfirmedText();
}

// A link answered 200 with status false failed: nothing is shown as linked and the password
// stays, as after an error status.
void TestSettingsProfile::refusedLinkKeepsThePassword()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    Bench bench;
    // Sent as raw bytes because QJsonObject keeps its keys sorted: built from one, "login" would
    // come before "password" and the server's order would be lost.
    bench.server.on("POST",
                    QStringLiteral("settings/link-marketplace"),
                    FakeReply::raw(200, "application/json", answer));
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    PosFind::child<PosFormField>(page.link(), "merchantLogin")
        ->lineEdit()
        ->setText(QStringLiteral("07701234567"));
    PosFind::child<PosSecretEdit>(page.link(), "merchantPasswordField")
        ->setText(QStringLiteral("secret"));
    // Calls link() directly; the button's own path to it is covered by linkAnswers().
    page.link()->link();
    QTRY_VERIFY(!page.link()->isLinking());
    QCOMPARE(page.message(), message);
    // Unlike an accepted answer, which empties the field, a refusal leaves the password for
    // correction.
    QCOMPARE(PosFind::child<PosSecretEdit>(page.link(), "merchantPasswordField")->text(),
             QStringLiteral("secret"));
    QVERIFY(!page.link()->isLinked());
    QVERIFY(PosFind::child<PosPrimaryButton>(page.link(), "merchantLinkButton")->isVisible());
}

void TestSettingsProfile::failedLinkKeepsThePassword()
{
    Bench bench;
    // The reply carries a general message, "x", and an error for the password field. The field's
    // error is the one that must be shown.
    bench.server.on("POST",
                    QStringLiteral("settings/link-marketplace"),
                    FakeReply::error(422,
                                     QStringLiteral("x"),
                                     {{QStringLiteral("password"),
                                       QJsonArray{QStringLiteral("كلمة المرور غير صحيحة")}}}));
    Page page(bench, withLogo);
    QVERIFY(page.ok);
    PosFind::child<PosFormField>(page.link(), "merchantLogin")
        ->lineEdit()
        ->setText(QStringLiteral("07701234567"));
    PosFind::child<PosSecretEdit>(page.link(), "merchantPasswordField")
        ->setText(QStringLiteral("secret"));
    page.link()->link();
    QTRY_VERIFY(!page.link()->isLinking());
    QCOMPARE(page.message(), QStringLiteral("كلمة المرور غير صحيحة"));
    QCOMPARE(PosFind::child<PosSecretEdit>(page.link(), "merchantPasswordField")->text(),
             QStringLiteral("secret"));
    QVERIFY(!page.link()->isLinked());
    // Shown only behind the mask.
    QCOMPARE(PosFind::child<PosSecretEdit>(page.link(), "merchantPasswordField")->echoMode(),
             QLineEdit::Password);
    // displayText() is what the field paints: one U+2022 bullet for each of the 6 characters of
    // "secret".
    QCOMPARE(PosFind::child<PosSecretEdit>(page.link(), "merchantPasswordField")->displayText(),
             QString(6, QChar(0x2022)));
}

// The class with Q_OBJECT is declared in this source and not in a header, so the moc output has to
// be included after it.
QTEST_MAIN(TestSettingsProfile)
#include "tst_settingsprofile.moc"
