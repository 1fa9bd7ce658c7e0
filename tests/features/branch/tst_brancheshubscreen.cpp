/*
 * Signs an employee in against the demo server, opens the branches page and checks its cards, its
 * form and the requests it sends. The cards are painted by a delegate and are not widgets, so Page
 * asks the delegate what it shows for a row and clicks at the place where the button is painted.
 * Each test makes its own Bench, signs in, builds a Page on the registry and waits for the load
 * before it looks at anything. Answers that differ from the demo data are set on the server before
 * the request they are meant for.
 */
#include "branchtestbench.h"
#include "features/branch/brancheshubscreen.h"
#include "features/branch/branchformdialog.h"
#include "posfind.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postoast.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include <memory>

using Bench = BranchTestBench;

namespace {

// Unicode's left-to-right isolate and the mark that ends it. Around a Latin branch code they keep
// it from disturbing the order of the Arabic line.
const QChar lri(0x2066);
const QChar pdi(0x2069);

// One card as the page paints it.
struct Card
{
    struct Toggle
    {
        QString label;
        QRect rect; // in the list's viewport
        QString text() const { return label; }
    };

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    // None on the main branch and for non-administrators.
    const Toggle *toggleButton() const { return m_toggle ? &*m_toggle : nullptr; }

    QString m_title;
    QString m_subtitle;
    // toggleButton() points into this member, so its result is valid no longer than the Card
    // itself. Calling text() on it within the same expression is fine even for a temporary card.
    std::optional<Toggle> m_toggle;
};

// The page as the shell shows it, loaded.
struct Page
{
    // The registry must outlive the page. The tests get this by declaring the bench first, since
    // locals are destroyed in reverse order.
    explicit Page(PosRegistry *registry)
        : screen(std::make_unique<BranchesHubScreen>(registry))
    {
        screen->resize(800, 600);
        screen->show();
    }

    bool waitLoaded() const
    {
        // Gives false after 5 seconds, so that a load that never ends fails the test instead of
        // hanging it.
        return QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }

    // Reads the model anew on each call, so a list taken before a reload does not follow the
    // change.
    QList<Card> cards() const
    {
        QList<Card> all;
        const QAbstractItemModel *model = screen->listView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            all.append(cardAt(model->index(row, 0)));
        return all;
    }
    // Returns the first card with this title, or nothing if there is none; titles therefore have
    // to be unique in the data a test uses.
    std::optional<Card> card(const QString &title) const
    {
        const QList<Card> all = cards();
        for (const Card &card : all) {
            if (card.title() == title)
                return card;
        }
        return std::nullopt;
    }
    // Clicks the card's button where it is painted.
    void clickToggle(const QString &title) const
    {
        const QAbstractItemModel *model = screen->listView()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (cardAt(index).title() != title)
                continue;
            // The button's rectangle is in viewport coordinates and moves with scrolling. The row
            // is brought into view first, and the rectangle is asked for only afterwards.
            screen->listView()->scrollTo(index);
            QTest::mouseClick(screen->listView()->viewport(),
                              Qt::LeftButton,
                              {},
                              screen->cardDelegate()->actionRect(index).center());
            // Stops at the first match, so the failure below is reached only when no title
            // matched.
            return;
        }
        QFAIL("no such card");
    }
    QString toast() const
    {
        // Without a toast the result is an empty string, which the tests compare with QString() to
        // prove that nothing was announced.
        const PosToast *current = PosFeedback::currentToast(screen.get());
        return current ? current->message() : QString();
    }
    // Null when the screen has no such dialog, so the tests wait on this to learn that the form is
    // gone and not merely hidden.
    BranchFormDialog *dialog() const { return screen->findChild<BranchFormDialog *>(); }

    Card cardAt(const QModelIndex &index) const
    {
        // value(0) gives a default entry when the card has no lines, so the subtitle is then empty
        // and nothing is read out of range.
        const PosCard shown = screen->cardDelegate()->card(index);
        Card card{shown.title.text, shown.lines.value(0).text, std::nullopt};
        // An empty action text is how the delegate says that a card has no button; the toggle is
        // then left unset.
        if (!shown.action.isEmpty())
            card.m_toggle = Card::Toggle{shown.action, screen->cardDelegate()->actionRect(index)};
        return card;
    }

    std::unique_ptr<BranchesHubScreen> screen;
};

} // namespace

class TestBranchesHubScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_brancheshubscreen")); }

    void showsTheStoresBranches();
    void cashierSeesNoButtons();
    void emptyListShowsOnlyTheCaption();
    void readsRecordsStrictly();
    void togglingReloadsTheScope();
    void refusedToggleShowsTheServersWords_data();
    void refusedToggleShowsTheServersWords();
    void createsABranch();
    void emptyFormSendsNameAndCodeOnly();
    void cancellingSendsNothing();
    void failedLoadKeepsThePreviousRecords();
};

void TestBranchesHubScreen::showsTheStoresBranches()
{
    Bench bench;
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    // Checked before any wait: the load has to begin while the page is being built and shown.
    QVERIFY(page.screen->isLoading()); // the first frame shows the spinner
    QVERIFY(page.waitLoaded());

    QCOMPARE(page.cards().size(), 3);
    QVERIFY(PosFind::child<PosFilledButton>(page.screen.get(), "branchesNew")->isVisible());
    const std::optional<Card> main = page.card(QStringLiteral("الفرع الرئيسي - المنصور"));
    QVERIFY(main);
    // The code stands inside the isolate marks, then come the separator and the state, so a
    // missing mark fails here though it would be invisible on screen.
    QCOMPARE(main->subtitle(), lri + QStringLiteral("MAN") + pdi + QStringLiteral(" • نشط"));
    QVERIFY(!main->toggleButton());
    QCOMPARE(page.card(QStringLiteral("فرع الكرادة"))->toggleButton()->text(),
             QStringLiteral("تعطيل"));
    // The button names what a click will do, not the present state: the suspended branch offers to
    // activate, the active one above to deactivate.
    const std::optional<Card> suspended = page.card(QStringLiteral("فرع البصرة"));
    QCOMPARE(suspended->subtitle(), lri + QStringLiteral("BAS") + pdi + QStringLiteral(" • موقوف"));
    QCOMPARE(suspended->toggleButton()->text(), QStringLiteral("تفعيل"));
    // The page's load is the scope's load.
    QCOMPARE(bench.branches()->items().size(), 3);
    QVERIFY(bench.branches()->loaded());
}

void TestBranchesHubScreen::cashierSeesNoButtons()
{
    Bench bench;
    QVERIFY(bench.signIn(false));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    // The role takes away the buttons, not the records: the cashier gets the same three cards.
    QCOMPARE(page.cards().size(), 3);
    // The button still exists for a cashier but is hidden, so its visibility is tested and not its
    // presence.
    QVERIFY(!PosFind::child<PosFilledButton>(page.screen.get(), "branchesNew")->isVisible());
    const QList<Card> cards = page.cards();
    for (const Card &card : cards)
        QVERIFY(!card.toggleButton());
}

void TestBranchesHubScreen::emptyListShowsOnlyTheCaption()
{
    Bench bench;
    // Set before the page exists, so that its first load already gets the empty list. The default
    // arguments leave several branches enabled, which the caption reports.
    bench.answerBranches(QJsonArray());
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    QVERIFY(page.cards().isEmpty());
    const QLabel *caption = page.screen->findChild<QLabel *>(QStringLiteral("branchesCaption"));
    QVERIFY(caption && caption->isVisible());
    QCOMPARE(caption->text(), QStringLiteral("الفروع المتعددة مفعّلة"));
}

void TestBranchesHubScreen::readsRecordsStrictly()
{
    Bench bench;
    // Each record bends one rule: the number 1 and the string "1" as the active flag, the number 1
    // as the main flag, an id of 7.5, and no id at all.
    bench.answerBranches(QJsonArray{
        QJsonObject{{QStringLiteral("id"), 4},
                    {QStringLiteral("name"), QStringLiteral("واحد")},
                    {QStringLiteral("code"), QStringLiteral("ONE")},
                    {QStringLiteral("is_active"), 1}},
        QJsonObject{{QStringLiteral("id"), 5},
                    {QStringLiteral("name"), QStringLiteral("نص")},
                    {QStringLiteral("is_active"), QStringLiteral("1")},
                    {QStringLiteral("is_main"), 1}},
        QJsonObject{{QStringLiteral("id"), 7.5},
                    {QStringLiteral("name"), QStringLiteral("كسر")},
                    {QStringLiteral("is_active"), true}},
        QJsonObject{{QStringLiteral("name"), QStringLiteral("بلا رقم")}},
    });
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());

    // Only the boolean true is active or main.
    QCOMPARE(page.card(QStringLiteral("واحد"))->toggleButton()->text(), QStringLiteral("تفعيل"));
    // Its active flag is the string "1", so it reads as suspended. Its main flag is the number 1,
    // so it does not count as the main branch and keeps its button.
    const std::optional<Card> text = page.card(QStringLiteral("نص"));
    QCOMPARE(text->subtitle(), QStringLiteral(" • موقوف")); // no code
    QVERIFY(text->toggleButton());

    // A card whose id is not a whole number does nothing.
    bench.server.clearRequests();
    // Both cards have a painted button, so the clicks do land; it is the id that stops them.
    page.clickToggle(QStringLiteral("كسر"));
    page.clickToggle(QStringLiteral("بلا رقم"));
    // Leaves time for a request to show up. The log was cleared after the load, so the count that
    // follows covers requests of every kind.
    QTest::qWait(100);
    QCOMPARE(bench.server.requests().size(), 0);
    QCOMPARE(page.toast(), QString());
}

void TestBranchesHubScreen::togglingReloadsTheScope()
{
    Bench bench;
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    // Taken as the starting point, so the test asks for one load more and does not depend on how
    // many came before.
    const int loads = bench.server.count("GET", QStringLiteral("branches"));

    page.clickToggle(QStringLiteral("فرع الكرادة"));
    // The change itself is a PATCH; the additional GET shows that the page fetched the list again
    // afterwards.
    QTRY_COMPARE(bench.server.count("GET", QStringLiteral("branches")), loads + 1);
    QVERIFY(page.waitLoaded());
    const QList<RecordedRequest> sent
        = bench.server.requests("PATCH", QStringLiteral("branches/2/deactivate"));
    QCOMPARE(sent.size(), 1);
    // The path carries both the branch id and the action, so there is nothing to send in the body.
    QVERIFY(sent.first().body.isEmpty());
    // The label has turned from deactivate to activate, which shows that the new state reached the
    // card.
    QTRY_COMPARE(page.card(QStringLiteral("فرع الكرادة"))->toggleButton()->text(),
                 QStringLiteral("تفعيل"));
    QCOMPARE(page.toast(), QString());

    // The second click on the same button has to use the opposite path, so the action follows the
    // current state of the record.
    page.clickToggle(QStringLiteral("فرع الكرادة"));
    QTRY_COMPARE(bench.server.count("PATCH", QStringLiteral("branches/2/activate")), 1);
    QTRY_COMPARE(page.card(QStringLiteral("فرع الكرادة"))->toggleButton()->text(),
                 QStringLiteral("تعطيل"));
}

void TestBranchesHubScreen::refusedToggleShowsTheServersWords_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("expected");
    // When a refusal names a field, the first error of that field is shown in place of the general
    // message.
    QTest::addRow("422 first error") << FakeReply::error(
        422,
        QStringLiteral("بيانات غير صالحة"),
        {{QStringLiteral("branch"), QJsonArray{QStringLiteral("الفرع قيد الاستخدام.")}}})
                                     << QStringLiteral("الفرع قيد الاستخدام.");
    // Here the refusal is in the body: a status of false counts as one, and its message is shown
    // as it stands.
    QTest::addRow("status false with message") << FakeReply::json(QJsonObject{
        {QStringLiteral("status"), false}, {QStringLiteral("message"), QStringLiteral("مرفوض")}})
                                               << QStringLiteral("مرفوض");
    // With no message to pass on, the page falls back to its own short word for failure.
    QTest::addRow("status false without message")
        << FakeReply::json(QJsonObject{{QStringLiteral("status"), false}}) << QStringLiteral("فشل");
    // For a 500 the server's own text "x" must not appear; the user gets a general sentence
    // instead.
    QTest::addRow("server error") << FakeReply::error(500, QStringLiteral("x"))
                                  << QStringLiteral("خطأ في الخادم. حاول لاحقاً.");
}

void TestBranchesHubScreen::refusedToggleShowsTheServersWords()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, expected);
    Bench bench;
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    const int loads = bench.server.count("GET", QStringLiteral("branches"));

    // Replaces the demo server's answer for the next activation of any branch. The branch clicked
    // below is suspended, so its button does send an activation.
    bench.server.enqueue("PATCH", QStringLiteral("branches/*/activate"), reply);
    page.clickToggle(QStringLiteral("فرع البصرة"));
    QTRY_COMPARE(page.toast(), expected);
    // The comparison above has already found a toast with text, so the pointer is not null here.
    QCOMPARE(PosFeedback::currentToast(page.screen.get())->kind(), PosToastKind::error);
    // A refused change reloads nothing and leaves the list as it was.
    QCOMPARE(bench.server.count("GET", QStringLiteral("branches")), loads);
    // The label still offers to activate: the card must not change ahead of the server's consent.
    QCOMPARE(page.card(QStringLiteral("فرع البصرة"))->toggleButton()->text(),
             QStringLiteral("تفعيل"));
}

void TestBranchesHubScreen::createsABranch()
{
    Bench bench;
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());

    QTest::mouseClick(PosFind::child<PosFilledButton>(page.screen.get(), "branchesNew"),
                      Qt::LeftButton);
    BranchFormDialog *dialog = page.dialog();
    QVERIFY(dialog);
    // The form is created by the click, but it may take a moment to become visible, and keys
    // should go to a visible field.
    QTRY_VERIFY(dialog->isVisible());
    // Arabic letters cannot be typed through QTest's key table.
    PosFind::child<QLineEdit>(dialog, "branchNameField")->setText(QStringLiteral("  فرع الموصل "));
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "branchCodeField"), QStringLiteral("MOS"));
    // The spaces around the number must be trimmed before sending, as those around the name are.
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "branchPhoneField"),
                     QStringLiteral(" 0770 "));
    // Nothing but spaces counts as empty, so the address has to be missing from the request.
    QTest::keyClicks(PosFind::child<QLineEdit>(dialog, "branchAddressField"),
                     QStringLiteral("   "));
    QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("branchFormSave")),
                      Qt::LeftButton);

    QTRY_COMPARE(bench.server.count("POST", QStringLiteral("branches")), 1);
    // Compared byte for byte, so the order of the keys matters too: name, code, phone. The name
    // has lost its outer spaces and there is no address.
    QCOMPARE(bench.server.requests("POST", QStringLiteral("branches")).first().body,
             QStringLiteral(R"({"name":"فرع الموصل","code":"MOS","phone":"0770"})").toUtf8());
    QTRY_COMPARE(page.toast(), QStringLiteral("تم إنشاء الفرع"));
    QTRY_VERIFY(page.card(QStringLiteral("فرع الموصل")));
    // The three demo branches and the new one; the scope must hold the same list as the page.
    QCOMPARE(bench.branches()->items().size(), 4);
}

void TestBranchesHubScreen::emptyFormSendsNameAndCodeOnly()
{
    Bench bench;
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());
    const int loads = bench.server.count("GET", QStringLiteral("branches"));

    QTest::mouseClick(PosFind::child<PosFilledButton>(page.screen.get(), "branchesNew"),
                      Qt::LeftButton);
    QTRY_VERIFY(page.dialog() && page.dialog()->isVisible());
    // Saved without typing: the form does not hold back an empty name but leaves the decision to
    // the server.
    QTest::mouseClick(page.dialog()->findChild<QAbstractButton *>(QStringLiteral("branchFormSave")),
                      Qt::LeftButton);

    QTRY_COMPARE(bench.server.count("POST", QStringLiteral("branches")), 1);
    // Name and code are sent even when empty, whereas an empty phone or address is left out.
    QCOMPARE(bench.server.requests("POST", QStringLiteral("branches")).first().body,
             QByteArray(R"({"name":"","code":""})"));
    // The demo server refuses a nameless branch with a 422 naming the field.
    QTRY_COMPARE(page.toast(), QStringLiteral("اسم الفرع مطلوب."));
    // The refused creation caused no reload, so the number of loads is the same as before.
    QCOMPARE(bench.server.count("GET", QStringLiteral("branches")), loads);
}

void TestBranchesHubScreen::cancellingSendsNothing()
{
    Bench bench;
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());

    QTest::mouseClick(PosFind::child<PosFilledButton>(page.screen.get(), "branchesNew"),
                      Qt::LeftButton);
    QTRY_VERIFY(page.dialog() && page.dialog()->isVisible());
    // Something is entered first, so that cancelling has data to throw away. The name is Latin
    // because keyClicks cannot type Arabic.
    QTest::keyClicks(PosFind::child<QLineEdit>(page.dialog(), "branchNameField"),
                     QStringLiteral("Mosul"));
    QTest::mouseClick(
        page.dialog()->findChild<QAbstractButton *>(QStringLiteral("branchFormCancel")),
        Qt::LeftButton);
    QTRY_VERIFY(!page.dialog());

    QTest::mouseClick(PosFind::child<PosFilledButton>(page.screen.get(), "branchesNew"),
                      Qt::LeftButton);
    QTRY_VERIFY(page.dialog() && page.dialog()->isVisible());
    // The second round closes the form by key, sent to the dialog itself and not to one of its
    // fields.
    QTest::keyClick(page.dialog(), Qt::Key_Escape);
    QTRY_VERIFY(!page.dialog());
    QTest::qWait(50);
    // Covers both ways of closing, since the log was not cleared between them; the pause before it
    // lets a late request arrive.
    QCOMPARE(bench.server.count("POST", QStringLiteral("branches")), 0);
}

void TestBranchesHubScreen::failedLoadKeepsThePreviousRecords()
{
    Bench bench;
    QVERIFY(bench.signIn(true));
    Page page(bench.registry.get());
    QVERIFY(page.waitLoaded());

    // Only the next load gets this reply. The page's first load is already over, so the failure
    // meets a list that is filled.
    bench.server.enqueue(
        "GET", QStringLiteral("branches"), FakeReply::error(500, QStringLiteral("x")));
    QTest::mouseClick(page.screen->refreshButton(), Qt::LeftButton);
    // Read straight after the click, so the page must show the loading state at once and not when
    // the answer comes.
    QVERIFY(page.screen->isLoading());
    // One load when the page opened and one from the refresh button.
    QTRY_COMPARE(bench.server.count("GET", QStringLiteral("branches")), 2);
    QVERIFY(page.waitLoaded());
    // The failed answer must not empty the list: the three cards from the first load are still
    // there, and no toast reports the failure.
    QCOMPARE(page.cards().size(), 3);
    QCOMPARE(page.toast(), QString());
}

QTEST_MAIN(TestBranchesHubScreen)
#include "tst_brancheshubscreen.moc"
