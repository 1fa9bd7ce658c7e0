/*
 * Runs the support chat through its real widgets while the demo back-office answers, and overrides
 * single routes where a test needs a slow, failed or changed answer. For each test init() builds
 * the bench, a host widget, a page button under the chat and the overlay, and cleanup() takes them
 * down. open() presses the round button and waits for the load; openTicket() then clicks a card
 * and waits for the ticket. SupportChatState holds what the panel shows: the view, the tickets,
 * the typed texts and the poll timer. Tests act on the widgets or on the state and check both,
 * together with the requests the server recorded. The last test changes the application's theme
 * and so has to stay last.
 */
#include "app/posregistry.h"
#include "app/shell/posshell.h"
#include "core/api/tessalapiconfig.h"
#include "core/theme/postheme.h"
#include "demobench.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/support/supportchatoverlay.h"
#include "features/support/supportchatpanel.h"
#include "features/support/supportchatstate.h"
#include "features/support/supportcomposeview.h"
#include "features/support/supportconversationview.h"
#include "features/support/supportticketlistview.h"
#include "posfind.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/posrowmodel.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>

#include <memory>

namespace {

// Short enough for a test to see several polls quickly. Waits and delays tied to polling are
// written as multiples of it, so they keep their proportion if it changes.
constexpr int pollMs = 40;

// Builds one message as the server sends it. The sender type follows from whose message it is, so
// the two fields cannot contradict each other.
QJsonObject message(bool mine, const QString &body)
{
    return {
        {QStringLiteral("is_mine"), mine},
        {QStringLiteral("sender_type"), mine ? QStringLiteral("pos") : QStringLiteral("support")},
        {QStringLiteral("body"), body},
        {QStringLiteral("created_at"), QStringLiteral("2025-03-02T09:14:00+03:00")}};
}

// Builds a ticket whose messages alternate between the two sides, starting with the user's own:
// four messages are mine, support, mine, support. The status label and is_locked both come from
// the one flag.
QJsonObject ticket(qint64 id, bool locked, int messages)
{
    QJsonArray list;
    for (int i = 0; i < messages; ++i)
        list.append(message(i % 2 == 0, QStringLiteral("رسالة رقم %1 في هذه المحادثة").arg(i + 1)));
    return {{QStringLiteral("id"), id},
            {QStringLiteral("ticket_number"), QStringLiteral("TCK-%1").arg(id)},
            {QStringLiteral("category_label"), QStringLiteral("مشكلة تقنية")},
            {QStringLiteral("status_label"),
             locked ? QStringLiteral("مغلقة") : QStringLiteral("مفتوحة")},
            {QStringLiteral("is_locked"), locked},
            {QStringLiteral("messages"), list}};
}

// The path of one ticket; replies are posted to the same path with "/reply" added.
QString ticketRoute(qint64 id)
{
    return QStringLiteral("support/tickets/%1").arg(id);
}

} // namespace

// The chat over a plain host widget, against the demo back-office (tickets 3012, open, and
// 2987, closed), with a poll interval of milliseconds.
class TestSupportChat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each test and around each data row, so a replaced
    // reply or an open panel does not carry over.
    void init();
    void cleanup();

    void firstOpeningWithServerUnreachable();
    void listShowsFirstPageOnce();
    void backdropTakesClicksOnlyWhileOpen();
    void escapeClosesThePanel();
    void replyFieldGrowsWithWrappedLines();
    void categoryFromContext_data();
    void categoryFromContext();
    void newTicketIsValidatedSentAndShown();
    void composeFieldsKeepTheirHeights();
    void pollRefreshesOnlyAnOpenConversation();
    void refreshScrollsOnlyForNewMessages();
    void closedTicket();
    void refusedReplyShowsTicketAsServerHasIt();
    void refusalsAnswered200KeepWhatWasTyped();
    void replyInFlightKeepsSendDisabled();
    void closingWhileLoadingStillApplies();
    void staleTicketAnswerIsDropped();
    void shellHostsOneOverlayOnTop();
    void buttonLeavesTheCheckoutFooterFree_data();
    void buttonLeavesTheCheckoutFooterFree();
    // Last: it puts the application's theme in place for the rest of the run.
    void followsALiveSwitchOfTheMode();

private:
    // The overlay made by init() owns this, so the pointer is good until the host is deleted.
    SupportChatState *state() const { return m_overlay->state(); }
    // Waits for `count` more ticks of the poll timer: each was a chance to ask the server.
    bool waitForPolls(int count) const;
    // The panel is made at the first opening and not with the overlay, so look it up after the
    // chat has been opened.
    SupportChatPanel *panel() const
    {
        return PosFind::child<SupportChatPanel>(m_overlay, "supportPanel");
    }
    // The subjects of the ticket cards, in their order.
    QStringList rows() const;
    // Clicks a ticket card where it is painted.
    void clickRow(int row) const;
    // A failed check inside these helpers leaves only the helper, and the caller runs on. A test
    // can ask QTest::currentTestFailed() afterwards to stop there.
    void open();
    void openTicket(int row);
    void setCategories(const QJsonArray &categories);

    // The overlay uses the API of this bench's registry, so the bench is declared before the host.
    // Members are destroyed in reverse order, which removes the overlay first.
    std::unique_ptr<DemoBench> m_bench;
    std::unique_ptr<QWidget> m_host;
    // Both pointers are children of m_host and are deleted with it.
    QPushButton *m_underneath = nullptr;
    SupportChatOverlay *m_overlay = nullptr;
};

// Escape closes the panel wherever its focus is, and never reaches the page under it; the
// focus goes back to the page's control that had it.
void TestSupportChat::escapeClosesThePanel()
{
    // Gives the page's button the focus first, so there is something for the chat to hand it back
    // to.
    m_underneath->setFocus();
    QSignalSpy underneathKeys(m_underneath, &QPushButton::clicked);
    open();
    if (QTest::currentTestFailed())
        return;
    // The window's own focus: an offscreen window may lose its activation to a tool tip.
    QWidget *focus = m_host->focusWidget();
    // The focus may rest on the panel itself or on something inside it; both mean that the key
    // press starts within the panel.
    QVERIFY(focus == panel() || panel()->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Escape);
    QVERIFY(!state()->isOpen());
    QCOMPARE(m_host->focusWidget(), m_underneath);

    // Opened again, the focus moved into the compose form: Escape there closes it too.
    open();
    if (QTest::currentTestFailed())
        return;
    // Goes through the state to reach the compose form, whose text field then takes the focus in
    // place of the panel.
    state()->newTicket();
    QPlainTextEdit *field = nullptr;
    QTRY_VERIFY([&] {
        // The panel can hold more than one plain text field, the reply's among them. The visible
        // one belongs to the view on show.
        for (QPlainTextEdit *edit : panel()->findChildren<QPlainTextEdit *>()) {
            if (edit->isVisible())
                field = edit;
        }
        return field != nullptr;
    }());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!state()->isOpen());
    QCOMPARE(underneathKeys.count(), 0);
}

// A reply typed as one long line grows the field as it wraps, up to three lines, so all of
// it stays in view rather than its last line alone.
void TestSupportChat::replyFieldGrowsWithWrappedLines()
{
    // With the application's look: its field style takes room of its own.
    PosTheme::apply(*qApp, PosTheme::Mode::light);
    open();
    if (QTest::currentTestFailed())
        return;
    openTicket(0);
    auto *reply = PosFind::child<QPlainTextEdit>(panel(), "supportReply");
    QTRY_VERIFY(reply->isVisible());
    // The growth is measured in line heights of the field's own font, so the test does not rest on
    // a fixed pixel size.
    const int line = QFontMetrics(reply->font()).lineSpacing();
    const int oneLine = reply->height();
    reply->setFocus();
    QTest::keyClicks(reply, QStringLiteral("word "));
    // A short word must not change the height, which makes oneLine a fair base for the checks
    // below.
    QCOMPARE(reply->height(), oneLine);
    QCOMPARE(reply->verticalScrollBar()->maximum(), 0);
    // Some three lines of words with no line break between them.
    QString words;
    // Adds words until the text, set on one line, would be three times as wide as the field. With
    // no line break in it, any growth has to come from wrapping.
    while (QFontMetrics(reply->font()).horizontalAdvance(words) < 3 * reply->width())
        words += QStringLiteral("word ");
    reply->setPlainText(words);
    // Asks for two more lines than at the start, less one pixel of slack. With a field of 40 px
    // and lines of 17 px that is 40 + 34 - 1 = 73 px.
    QTRY_VERIFY2(
        reply->height() >= oneLine + 2 * line - 1,
        qPrintable(QStringLiteral("%1 px for %2 px lines").arg(reply->height()).arg(line)));
    // Every line of it in view: nothing to scroll to.
    QTRY_COMPARE(reply->verticalScrollBar()->maximum(), 0);
    // A short text again: one line.
    reply->setPlainText(QStringLiteral("ok"));
    // The field has to shrink again as well, or a long reply would leave it tall after its text is
    // gone.
    QTRY_COMPARE(reply->height(), oneLine);
}

void TestSupportChat::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_supportchat"));
}

// The order matters: the overlay needs the bench's registry, and the page button has to be there
// before the overlay so that it lies below it.
void TestSupportChat::init()
{
    m_bench = std::make_unique<DemoBench>();
    // When a check in init() fails, Qt Test skips the test function, so a bench that did not start
    // is reported here and not as odd failures later.
    QVERIFY(m_bench->started());

    m_host = std::make_unique<QWidget>();
    m_host->setLayoutDirection(Qt::RightToLeft);
    m_host->resize(1100, 760);
    // Something of the page under the button's corner and under the panel.
    m_underneath = new QPushButton(QStringLiteral("تحت"), m_host.get());
    // The button covers the whole host, so a click that gets past the chat lands on it wherever it
    // is made.
    m_underneath->setGeometry(0, 0, 1100, 760);
    // Made after the button, so it lies above it among the host's children.
    m_overlay = new SupportChatOverlay(m_bench->registry->api(), m_host.get());
    // Set before the chat is opened, so the polls run at the short interval from the first one.
    state()->setPollInterval(pollMs);
    m_host->show();
    // Sizes, visibility and clicks are only meaningful once the window is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

// The host goes first, so the overlay is gone before the registry and API it was given.
void TestSupportChat::cleanup()
{
    m_host.reset();
    m_bench.reset();
}

// The round button toggles the chat, so this is for a closed chat; on an open one it would close
// it and fail the next check. It returns when loading is over, whether that went well or not.
void TestSupportChat::open()
{
    QTest::mouseClick(PosFind::child<PosIconButton>(m_overlay, "supportFab"), Qt::LeftButton);
    QVERIFY(state()->isOpen());
    QTRY_VERIFY(!state()->isBusy());
}

// Reads the subjects from the delegate's cards, which are what gets painted, and not from the
// state. A list that holds the right tickets but shows the wrong text would be noticed.
QStringList TestSupportChat::rows() const
{
    QStringList subjects;
    const SupportTicketListView *list
        = PosFind::child<SupportTicketListView>(panel(), "supportTicketListView");
    const PosRowModel *model = PosFind::child<PosListBody>(list, "supportTicketBody")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        subjects.append(list->cardDelegate()->card(model->index(row, 0)).title.text);
    return subjects;
}

// The tickets are painted by a delegate and have no widgets of their own, so the click goes to the
// list's viewport at the middle of the card's rectangle.
void TestSupportChat::clickRow(int row) const
{
    const SupportTicketListView *list
        = PosFind::child<SupportTicketListView>(panel(), "supportTicketListView");
    const QModelIndex index
        = PosFind::child<PosListBody>(list, "supportTicketBody")->model()->index(row, 0);
    // A card outside the visible part could not be hit, so it is brought into view before its
    // rectangle is asked for.
    PosFind::child<PosListBody>(list, "supportTicketBody")->listView()->scrollTo(index);
    QTest::mouseClick(
        PosFind::child<PosListBody>(list, "supportTicketBody")->listView()->viewport(),
        Qt::LeftButton,
        {},
        list->cardDelegate()->cardRect(index).center());
}

// The view changes to the conversation at once, while the ticket itself comes with the server's
// answer. That is why the first is checked directly and the second is waited for.
void TestSupportChat::openTicket(int row)
{
    QTRY_VERIFY(rows().size() > row);
    clickRow(row);
    QCOMPARE(state()->view(), SupportChatState::View::chat);
    QTRY_VERIFY(state()->activeTicket().has_value());
}

// Replaces the context answer of the demo server. It takes effect only if called before open(),
// which is when the context is loaded. It names no owner, so the compose form shows a dash there.
void TestSupportChat::setCategories(const QJsonArray &categories)
{
    m_bench->server.on(
        "GET",
        QStringLiteral("support/context"),
        FakeReply::ok(QJsonObject{{QStringLiteral("pharmacy_name"), QStringLiteral("صيدلية النور")},
                                  {QStringLiteral("categories"), categories}}));
}

// A failed first load must say so, show the empty list with its button, and leave the next opening
// free to try again.
void TestSupportChat::firstOpeningWithServerUnreachable()
{
    // The connection drops after 150 ms, which leaves time to see the spinner. The button is
    // clicked directly here because open() would wait until the loading is over.
    m_bench->server.on("GET", QStringLiteral("support/context"), FakeReply::dropped(150));
    QTest::mouseClick(PosFind::child<PosIconButton>(m_overlay, "supportFab"), Qt::LeftButton);
    QVERIFY(panel()->isVisible());
    QVERIFY(panel()->showsSpinner());

    QTRY_COMPARE(PosFind::child<QLabel>(panel(), "supportError")->text(),
                 QStringLiteral("تعذر تحميل الدعم الفني"));
    QVERIFY(PosFind::child<QLabel>(panel(), "supportError")->isVisible());
    QVERIFY(!panel()->showsSpinner());
    QVERIFY(PosFind::child<PosEmptyState>(
                PosFind::child<SupportTicketListView>(panel(), "supportTicketListView"),
                "supportTicketPlaceholder")
                ->isVisible());
    // Its "تذكرة جديدة" adds a ticket: a plus, not the empty state's usual bolt.
    QCOMPARE(PosFind::child<PosEmptyState>(
                 PosFind::child<SupportTicketListView>(panel(), "supportTicketListView"),
                 "supportTicketPlaceholder")
                 ->actionIcon(),
             QStringLiteral("add"));
    // The ticket list is not asked for after the context has failed.
    QCOMPARE(m_bench->server.count("GET", QStringLiteral("support/tickets")), 0);

    // Closing and opening again clears the line and tries again.
    QTest::mouseClick(PosFind::child<PosIconButton>(m_overlay, "supportFab"), Qt::LeftButton);
    QVERIFY(!panel()->isVisible());
    // An empty context is enough for the chat to go on to the ticket list, so only the route that
    // failed needs a new answer.
    m_bench->server.on("GET", QStringLiteral("support/context"), FakeReply::ok(QJsonObject()));
    open();
    QVERIFY(!PosFind::child<QLabel>(panel(), "supportError")->isVisible());
    QCOMPARE(rows().size(), 2);
}

// Opening costs one request for the list, and polling adds none while the list is on show. Only an
// explicit pull asks again.
void TestSupportChat::listShowsFirstPageOnce()
{
    open();
    const QList<RecordedRequest> lists
        = m_bench->server.requests("GET", QStringLiteral("support/tickets"));
    QCOMPARE(lists.size(), 1);
    // Compares the query as an ordered list, so it fixes the page, the page size of 40 and their
    // order.
    QCOMPARE(lists.first().query,
             (QList<QPair<QString, QString>>{{QStringLiteral("page"), QStringLiteral("1")},
                                             {QStringLiteral("per_page"), QStringLiteral("40")}}));
    QCOMPARE(PosFind::child<QLabel>(panel(), "supportTitle")->text(),
             QStringLiteral("الدعم الفني"));
    QVERIFY(!PosFind::child<PosIconButton>(panel(), "supportBack")->isVisible());
    QCOMPARE(rows().size(), 2);
    // The second demo ticket is the closed one, 2987; other tests open it as row 1.
    QCOMPARE(rows().at(1), QStringLiteral("تجديد الاشتراك السنوي"));

    // Nothing further is asked for while the list stays open.
    QVERIFY(waitForPolls(4));
    QCOMPARE(m_bench->server.count("GET", QStringLiteral("support/tickets")), 1);
    // A pull loads the context and the first page again.
    PosFind::child<SupportTicketListView>(panel(), "supportTicketListView")->pullToRefresh();
    QTRY_COMPARE(m_bench->server.count("GET", QStringLiteral("support/tickets")), 2);
}

// The overlay covers the whole page, so it must let clicks through while the chat is closed and
// take them while it is open.
void TestSupportChat::backdropTakesClicksOnlyWhileOpen()
{
    QSignalSpy pressed(m_underneath, &QPushButton::clicked);
    // A point clear of both the round button and the open panel; the childAt() check further down
    // confirms it.
    const QPoint farFromButton(600, 200);
    // QTest sends the event to the widget it is given and does not look for a child under the
    // point. This click stays with the host, and the one on the button below accounts for the
    // count of 1.
    QTest::mouseClick(m_host.get(), Qt::LeftButton, {}, farFromButton);
    QTest::mouseClick(m_underneath, Qt::LeftButton, {}, farFromButton);
    QCOMPARE(pressed.count(), 1);

    open();
    // A click inside the panel leaves it open; one on the backdrop closes it and reaches
    // nothing underneath.
    QTest::mouseClick(PosFind::child<QLabel>(panel(), "supportTitle"), Qt::LeftButton);
    QVERIFY(state()->isOpen());
    // childAt() finds the widget a real click at this point would meet, so the next click goes
    // where a user's would.
    QWidget *target = m_host->childAt(farFromButton);
    QCOMPARE(target, m_overlay);
    QTest::mouseClick(target, Qt::LeftButton, {}, farFromButton);
    QVERIFY(!state()->isOpen());
    QVERIFY(!state()->isPolling());
    // Still the one click from before the opening: the click that closed the chat did not reach
    // the page too.
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(m_host->childAt(farFromButton), m_underneath);
}

// The rows decide which category a new ticket starts with. The first entry counts, a missing list
// falls back to "general", and a first entry without a key means that nothing is chosen.
void TestSupportChat::categoryFromContext_data()
{
    QTest::addColumn<QJsonArray>("categories");
    QTest::addColumn<QString>("expected"); // empty: no category

    QTest::addRow("first key")
        << QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("billing")},
                                  {QStringLiteral("label"), QStringLiteral("فواتير")}},
                      QJsonObject{{QStringLiteral("key"), QStringLiteral("other")}}}
        << QStringLiteral("billing");
    // A key sent as the number 7 must end up as the text "7", since the category is posted as a
    // string.
    QTest::addRow("numeric key") << QJsonArray{QJsonObject{{QStringLiteral("key"), 7}}}
                                 << QStringLiteral("7");
    QTest::addRow("no categories") << QJsonArray() << QStringLiteral("general");
    // The second entry has a key, but it must not be chosen silently in place of the first; the
    // user has to pick.
    QTest::addRow("first without key")
        << QJsonArray{QJsonObject{{QStringLiteral("label"), QStringLiteral("بلا مفتاح")}},
                      QJsonObject{{QStringLiteral("key"), QStringLiteral("second")}}}
        << QString();
}

// Follows the category from the server's context to the posted body. The row without a usable
// first key takes a detour: the send is refused, an entry is chosen, and the send is tried again.
void TestSupportChat::categoryFromContext()
{
    QFETCH(QJsonArray, categories);
    QFETCH(QString, expected);
    setCategories(categories);
    open();
    QTest::mouseClick(PosFind::child<PosFilledButton>(panel(), "supportNewTicket"), Qt::LeftButton);
    SupportComposeView *compose = PosFind::child<SupportComposeView>(panel(), "supportCompose");
    QVERIFY(compose->isVisible());
    // The fallback "general" is not put into the box: with no categories it stays empty, and the
    // ticket can still be sent.
    QCOMPARE(PosFind::child<QComboBox>(compose, "supportCategory")->count(), categories.size());
    QCOMPARE(compose->pharmacyText(), QStringLiteral("صيدلية النور"));
    QCOMPARE(compose->ownerText(), QStringLiteral("—"));

    // The spaces around the text must be gone in the posted body, which the comparison at the end
    // shows.
    QTest::keyClicks(PosFind::child<QPlainTextEdit>(compose, "supportBody"),
                     QStringLiteral("  printer offline  "));
    QTest::mouseClick(PosFind::child<PosPrimaryButton>(compose, "supportComposeSend"),
                      Qt::LeftButton);
    if (expected.isEmpty()) {
        QCOMPARE(PosFind::child<QComboBox>(compose, "supportCategory")->currentIndex(), -1);
        QCOMPARE(PosFind::child<QLabel>(panel(), "supportError")->text(),
                 QStringLiteral("اختر نوع الرسالة"));
        QCOMPARE(m_bench->server.count("POST", QStringLiteral("support/tickets")), 0);
        // Choosing an entry makes the ticket sendable.
        PosFind::child<QComboBox>(compose, "supportCategory")->setCurrentIndex(1);
        // QComboBox emits activated() for a choice made by the user and not for setCurrentIndex(),
        // so the test emits it as a click on the entry would.
        emit PosFind::child<QComboBox>(compose, "supportCategory")->activated(1);
        QCOMPARE(state()->category(), std::optional<QString>(QStringLiteral("second")));
        QTest::mouseClick(PosFind::child<PosPrimaryButton>(compose, "supportComposeSend"),
                          Qt::LeftButton);
        // From here on both paths expect one POST, this one with the key that was just chosen.
        expected = QStringLiteral("second");
    }
    QTRY_COMPARE(m_bench->server.count("POST", QStringLiteral("support/tickets")), 1);
    const QByteArray sent
        = m_bench->server.requests("POST", QStringLiteral("support/tickets")).first().body;
    // Compared byte by byte, so the order of the keys and the trimmed text are both fixed.
    QCOMPARE(sent,
             QByteArray(R"({"category":")") + expected.toUtf8()
                 + QByteArray(R"(","body":"printer offline"})"));
}

// Takes a new ticket through its three outcomes in one chat: refused as blank, created, and failed
// on the server. The blank and the failed one leave the user in the form; the created one opens
// its conversation.
void TestSupportChat::newTicketIsValidatedSentAndShown()
{
    open();
    QTest::mouseClick(PosFind::child<PosFilledButton>(panel(), "supportNewTicket"), Qt::LeftButton);
    SupportComposeView *compose = PosFind::child<SupportComposeView>(panel(), "supportCompose");
    QCOMPARE(PosFind::child<QLabel>(panel(), "supportTitle")->text(),
             QStringLiteral("تذكرة جديدة"));
    QVERIFY(!PosFind::child<PosFilledButton>(panel(), "supportNewTicket")->isVisible());
    QCOMPARE(PosFind::child<QComboBox>(compose, "supportCategory")->currentText(),
             QStringLiteral("مشكلة تقنية"));

    // Spaces alone count as no text, so the send must stop in the chat without a request.
    QTest::keyClicks(PosFind::child<QPlainTextEdit>(compose, "supportBody"), QStringLiteral("   "));
    QTest::mouseClick(PosFind::child<PosPrimaryButton>(compose, "supportComposeSend"),
                      Qt::LeftButton);
    QCOMPARE(PosFind::child<QLabel>(panel(), "supportError")->text(),
             QStringLiteral("اكتب محتوى الرسالة"));
    QCOMPARE(m_bench->server.count("POST", QStringLiteral("support/tickets")), 0);

    // Remembers how often the list has been loaded so far, so the reload after the creation can be
    // counted by itself.
    const int listsBefore = m_bench->server.count("GET", QStringLiteral("support/tickets"));
    PosFind::child<QPlainTextEdit>(compose, "supportBody")
        ->setPlainText(QStringLiteral("the drawer does not open"));
    QTest::mouseClick(PosFind::child<PosPrimaryButton>(compose, "supportComposeSend"),
                      Qt::LeftButton);
    // Checked right after the click, before an answer can come: the button must be off at once, or
    // a double click would make two tickets.
    QVERIFY(!PosFind::child<PosPrimaryButton>(compose, "supportComposeSend")->isEnabled());
    QTRY_COMPARE(state()->view(), SupportChatState::View::chat);
    QVERIFY(!PosFind::child<QLabel>(panel(), "supportError")->isVisible());
    QCOMPARE(PosFind::child<QLabel>(panel(), "supportNotice")->text(),
             QStringLiteral("تم إنشاء التذكرة، سيرد عليك فريق الدعم قريباً"));
    // The title is the number the server gave the ticket, one after the demo's highest, 3012.
    QCOMPARE(PosFind::child<QLabel>(panel(), "supportTitle")->text(), QStringLiteral("TCK-3013"));
    QCOMPARE(PosFind::child<SupportConversationView>(panel(), "supportConversation")->bubbleCount(),
             1);
    // The text is cleared after success only; the failed attempt below keeps its text.
    QVERIFY(state()->composeDocument()->isEmpty());
    // The list is loaded again, so the new ticket is in it when going back.
    QTRY_COMPARE(m_bench->server.count("GET", QStringLiteral("support/tickets")), listsBefore + 1);
    QTRY_COMPARE(state()->tickets().size(), 3);

    // A failed creation keeps the text typed.
    m_bench->server.enqueue(
        "POST", QStringLiteral("support/tickets"), FakeReply::error(500, QStringLiteral("خطأ")));
    QTest::mouseClick(PosFind::child<PosFilledButton>(panel(), "supportNewTicket"), Qt::LeftButton);
    // The notice belongs to the ticket created before, so it goes when another one is begun.
    QVERIFY(!PosFind::child<QLabel>(panel(), "supportNotice")->isVisible());
    PosFind::child<QPlainTextEdit>(compose, "supportBody")->setPlainText(QStringLiteral("second"));
    QTest::mouseClick(PosFind::child<PosPrimaryButton>(compose, "supportComposeSend"),
                      Qt::LeftButton);
    // A 500 shows the chat's own text, not the words sent with the error.
    QTRY_COMPARE(PosFind::child<QLabel>(panel(), "supportError")->text(),
                 QStringLiteral("تعذر إرسال التذكرة"));
    QCOMPARE(PosFind::child<QPlainTextEdit>(compose, "supportBody")->toPlainText(),
             QStringLiteral("second"));
    QCOMPARE(state()->view(), SupportChatState::View::compose);
}

// The form's fields must not be squeezed when the error line takes space above them, nor grow with
// their text.
void TestSupportChat::composeFieldsKeepTheirHeights()
{
    open();
    QTest::mouseClick(PosFind::child<PosFilledButton>(panel(), "supportNewTicket"), Qt::LeftButton);
    SupportComposeView *compose = PosFind::child<SupportComposeView>(panel(), "supportCompose");
    QPlainTextEdit *body = PosFind::child<QPlainTextEdit>(compose, "supportBody");
    // Measures both fields anew at each call, so the later results can be compared with the one
    // taken while the form was empty.
    const auto heights = [&] {
        return QList<int>{body->height(),
                          PosFind::child<QComboBox>(compose, "supportCategory")->height()};
    };
    QTRY_VERIFY(body->isVisible() && body->height() > 0);
    const QList<int> empty = heights();
    // Five lines of text stand in the field.
    const int lines = QFontMetrics(body->font()).lineSpacing() * 5
                      + 2 * int(body->document()->documentMargin());
    QVERIFY2(body->viewport()->height() >= lines,
             qPrintable(QStringLiteral("%1 < %2").arg(body->viewport()->height()).arg(lines)));

    // Focused, with the error line above the view, then with text: the same heights.
    body->setFocus();
    // Sending only spaces is the quickest way to bring up the error line, which takes its room
    // from the view below.
    QTest::keyClicks(body, QStringLiteral("   "));
    QTest::mouseClick(PosFind::child<PosPrimaryButton>(compose, "supportComposeSend"),
                      Qt::LeftButton);
    QCOMPARE(PosFind::child<QLabel>(panel(), "supportError")->text(),
             QStringLiteral("اكتب محتوى الرسالة"));
    QTRY_VERIFY(PosFind::child<QLabel>(panel(), "supportError")->isVisible());
    QCOMPARE(heights(), empty);
    // Seven lines are more than the five the field is sure to hold, so a field that grew with its
    // text would show it here.
    body->setPlainText(QStringLiteral("سطر\nسطر\nسطر\nسطر\nسطر\nسطر\nسطر"));
    QCOMPARE(heights(), empty);
}

// Finds the poll timer as the first QTimer directly under the state, so the state has to keep it
// as a direct child. Ticks count from this call on. It gives up after five seconds, and returns
// false at once if the timer is not running, so callers wrap it in QVERIFY.
bool TestSupportChat::waitForPolls(int count) const
{
    const auto *timer = state()->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!timer || !timer->isActive())
        return false;
    QSignalSpy ticks(timer, &QTimer::timeout);
    return QTest::qWaitFor([&ticks, count] { return ticks.size() >= count; }, 5000);
}

// The timer runs as long as the chat is open, but a tick leads to a request only while a
// conversation is on show. The test passes through the list, a ticket, the closed chat and the
// compose form to check this.
void TestSupportChat::pollRefreshesOnlyAnOpenConversation()
{
    const QString closedRoute = ticketRoute(2987);
    open();
    QVERIFY(waitForPolls(3));
    QCOMPARE(m_bench->server.count("GET", closedRoute), 0);

    // A closed ticket is refreshed too, as long as it is shown and the panel is open.
    openTicket(1);
    // The opening accounts for one request, so reaching four takes repeated polls.
    QTRY_VERIFY(m_bench->server.count("GET", closedRoute) >= 4);

    QTest::mouseClick(PosFind::child<PosIconButton>(m_overlay, "supportFab"), Qt::LeftButton);
    QVERIFY(!state()->isPolling());
    // Lets a refresh that was sent just before the closing reach the server, so it is not mistaken
    // for one sent afterwards.
    QTest::qWait(pollMs);
    const int whileClosed = m_bench->server.count("GET", closedRoute);
    QTest::qWait(pollMs * 4);
    QCOMPARE(m_bench->server.count("GET", closedRoute), whileClosed);

    // Reopening shows the same conversation and refreshes it again.
    QTest::mouseClick(PosFind::child<PosIconButton>(m_overlay, "supportFab"), Qt::LeftButton);
    QVERIFY(PosFind::child<SupportConversationView>(panel(), "supportConversation")->isVisible());
    // One request on reopening would give whileClosed + 1. Asking for more than that shows that
    // the polling itself has resumed.
    QTRY_VERIFY(m_bench->server.count("GET", closedRoute) > whileClosed + 1);

    // On another view the timer runs but asks nothing.
    QTest::mouseClick(PosFind::child<PosFilledButton>(panel(), "supportNewTicket"), Qt::LeftButton);
    QVERIFY(state()->isPolling());
    // One tick passes before the count is taken, so a refresh still on its way from the
    // conversation is already in it.
    QVERIFY(waitForPolls(1));
    const int onCompose = m_bench->server.count("GET", closedRoute);
    QVERIFY(waitForPolls(4));
    QCOMPARE(m_bench->server.count("GET", closedRoute), onCompose);
}

// A refresh that brings nothing new must leave the reader's place alone, while a new message
// brings the end into view.
void TestSupportChat::refreshScrollsOnlyForNewMessages()
{
    // Fourteen messages are meant to be more than fit in the panel, so that there is something to
    // scroll.
    QJsonObject current = ticket(55, false, 14);
    m_bench->server.on("GET",
                       QStringLiteral("support/tickets"),
                       FakeReply::ok(QJsonObject{{QStringLiteral("items"), QJsonArray{current}}}));
    // The reply is built at each request from the variable captured by reference, so changing
    // `current` below changes what the next poll brings.
    m_bench->server.on("GET", ticketRoute(55), [&current](const RecordedRequest &) {
        return FakeReply::ok(current);
    });
    open();
    // An hour's interval keeps polls out of the way while the first position is checked and the
    // bar is moved.
    state()->setPollInterval(60 * 60 * 1000); // refreshes below come from the poll by hand
    openTicket(0);
    QScrollBar *bar = PosFind::child<QScrollArea>(
                          PosFind::child<SupportConversationView>(panel(), "supportConversation"),
                          "supportMessages")
                          ->verticalScrollBar();
    // Opening brings the messages, so the conversation starts at its end.
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
    // Moves to the very top, as far as possible from where a scroll for a new message would lead.
    bar->setValue(0);

    state()->setPollInterval(pollMs);
    const int before = m_bench->server.count("GET", ticketRoute(55));
    // At least two refreshes with the same fourteen messages are sent, and the next two lines give
    // their answers time to be applied. Only then does an unchanged position mean anything.
    QTRY_VERIFY(m_bench->server.count("GET", ticketRoute(55)) >= before + 2);
    QVERIFY(waitForPolls(2));
    QVERIFY(m_bench->server.waitUntilAnswered("GET", ticketRoute(55)));
    QCOMPARE(bar->value(), 0);

    // One message more than before; the poll picks it up without anything being clicked.
    current = ticket(55, false, 15);
    QTRY_COMPARE(
        PosFind::child<SupportConversationView>(panel(), "supportConversation")->bubbleCount(), 15);
    QTRY_VERIFY(bar->value() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
}

// A closed ticket can be read but not answered, so the reply row gives way to a notice that leads
// to a new ticket.
void TestSupportChat::closedTicket()
{
    open();
    openTicket(1);
    SupportConversationView *chat
        = PosFind::child<SupportConversationView>(panel(), "supportConversation");
    QCOMPARE(PosFind::child<QLabel>(panel(), "supportTitle")->text(), QStringLiteral("TCK-2987"));
    QCOMPARE(PosFind::child<QLabel>(chat, "supportBand")->text(),
             QStringLiteral("الاشتراك والفواتير · تم الحل · مغلقة"));
    QVERIFY(PosFind::child<QWidget>(chat, "supportClosedNotice")->isVisible());
    QVERIFY(!PosFind::child<QWidget>(chat, "supportReplyRow")->isVisible());
    QCOMPARE(chat->bubbleCount(), 2);

    // A reply typed before the ticket closed is refused here, without a request.
    state()->replyDocument()->setPlainText(QStringLiteral("still there?"));
    // Called on the state because the reply row is hidden, which is the case of a ticket that
    // closed after the text was typed.
    state()->sendReply();
    QCOMPARE(PosFind::child<QLabel>(panel(), "supportError")->text(),
             QStringLiteral("التذكرة مغلقة. افتح تذكرة جديدة."));
    // Two ticks give a reply sent by mistake time to reach the server before the requests are
    // counted.
    QVERIFY(waitForPolls(2));
    QCOMPARE(m_bench->server.count("POST", ticketRoute(2987) + QStringLiteral("/reply")), 0);

    QTest::mouseClick(PosFind::child<QPushButton>(chat, "supportClosedNewTicket"), Qt::LeftButton);
    QCOMPARE(state()->view(), SupportChatState::View::compose);
    // Beginning a new ticket lets go of the closed one and of the error that was about it.
    QVERIFY(!state()->activeTicket());
    QVERIFY(!PosFind::child<QLabel>(panel(), "supportError")->isVisible());
}

// The server refuses a reply because the ticket was closed elsewhere. The chat must then load the
// ticket again and show it closed, while the error and the typed text stay.
void TestSupportChat::refusedReplyShowsTicketAsServerHasIt()
{
    open();
    openTicket(0);
    const QString route = ticketRoute(3012);
    // One refusal for the next reply; the ticket's GET is changed separately below.
    m_bench->server.enqueue(
        "POST", route + QStringLiteral("/reply"), FakeReply::error(422, QStringLiteral("مغلقة")));
    // Closed on the server in the meantime.
    QJsonObject closed = DemoBackOffice::fixture(QStringLiteral("support.json"))
                             .value(QStringLiteral("tickets"))
                             .toArray()
                             .first()
                             .toObject();
    closed.insert(QStringLiteral("is_locked"), true);
    // Polling is put off for an hour before the closed ticket is served. The closed notice can
    // then come only from the reload after the refusal, not from a chance poll.
    state()->setPollInterval(60 * 60 * 1000);
    m_bench->server.on("GET", route, FakeReply::ok(closed));

    SupportConversationView *chat
        = PosFind::child<SupportConversationView>(panel(), "supportConversation");
    QTest::keyClicks(PosFind::child<QPlainTextEdit>(chat, "supportReply"),
                     QStringLiteral("  hello  "));
    QTest::mouseClick(PosFind::child<PosIconButton>(chat, "supportReplySend"), Qt::LeftButton);
    QTRY_COMPARE(PosFind::child<QLabel>(panel(), "supportError")->text(),
                 QStringLiteral("تعذر إرسال الرسالة — ربما أُغلقت التذكرة"));
    QTRY_VERIFY(PosFind::child<QWidget>(chat, "supportClosedNotice")->isVisible());
    // Checked after the closed notice has appeared, to show that the reload does not wipe the
    // error line.
    QVERIFY(PosFind::child<QLabel>(panel(), "supportError")->isVisible());
    // The field keeps the text with its spaces, just as typed, although the request carried it
    // trimmed.
    QCOMPARE(state()->replyDocument()->toPlainText(), QStringLiteral("  hello  "));
    QCOMPARE(m_bench->server.requests("POST", route + QStringLiteral("/reply")).first().body,
             QByteArray(R"({"body":"hello"})"));
}

// A ticket or reply answered 200 with status false was not taken: nothing typed is lost, no
// ticket of nothing is shown, and the server's words are the failure.
void TestSupportChat::refusalsAnswered200KeepWhatWasTyped()
{
    open();
    m_bench->server.enqueue(
        "POST",
        QStringLiteral("support/tickets"),
        FakeReply::raw(200, "application/json", R"({"status":false,"message":"القسم مغلق"})"));
    // The first half refuses a new ticket, the second a reply. Both answers are HTTP successes, so
    // the status in the body is all that marks them as refusals.
    QTest::mouseClick(PosFind::child<PosFilledButton>(panel(), "supportNewTicket"), Qt::LeftButton);
    SupportComposeView *compose = PosFind::child<SupportComposeView>(panel(), "supportCompose");
    PosFind::child<QPlainTextEdit>(compose, "supportBody")
        ->setPlainText(QStringLiteral("the drawer does not open"));
    QTest::mouseClick(PosFind::child<PosPrimaryButton>(compose, "supportComposeSend"),
                      Qt::LeftButton);
    // The server's own message is shown here, unlike after a 500, where the chat uses its general
    // text.
    QTRY_COMPARE(PosFind::child<QLabel>(panel(), "supportError")->text(),
                 QStringLiteral("القسم مغلق"));
    QCOMPARE(state()->view(), SupportChatState::View::compose);
    QCOMPARE(PosFind::child<QPlainTextEdit>(compose, "supportBody")->toPlainText(),
             QStringLiteral("the drawer does not open"));
    QVERIFY(!PosFind::child<QLabel>(panel(), "supportNotice")->isVisible());
    // The refusal has to switch the button on again, or the kept text could not be sent a second
    // time.
    QVERIFY(PosFind::child<PosPrimaryButton>(compose, "supportComposeSend")->isEnabled());

    QTest::mouseClick(PosFind::child<PosIconButton>(panel(), "supportBack"), Qt::LeftButton);
    openTicket(0);
    SupportConversationView *chat
        = PosFind::child<SupportConversationView>(panel(), "supportConversation");
    // Remembered before the refused reply, so the conversation can be shown to be the same
    // afterwards.
    const QString title = PosFind::child<QLabel>(panel(), "supportTitle")->text();
    const int bubbles = chat->bubbleCount();
    // This refusal has no message, so the chat falls back to its own text for a failed reply.
    m_bench->server.enqueue("POST",
                            ticketRoute(3012) + QStringLiteral("/reply"),
                            FakeReply::raw(200, "application/json", R"({"status":false})"));
    QTest::keyClicks(PosFind::child<QPlainTextEdit>(chat, "supportReply"), QStringLiteral("hello"));
    QTest::mouseClick(PosFind::child<PosIconButton>(chat, "supportReplySend"), Qt::LeftButton);
    QTRY_COMPARE(PosFind::child<QLabel>(panel(), "supportError")->text(),
                 QStringLiteral("تعذر إرسال الرسالة — ربما أُغلقت التذكرة"));
    QCOMPARE(state()->replyDocument()->toPlainText(), QStringLiteral("hello"));
    QVERIFY(state()->activeTicket());
    QCOMPARE(PosFind::child<QLabel>(panel(), "supportTitle")->text(), title);
    QCOMPARE(chat->bubbleCount(), bubbles);
}

// Holds a reply's answer back while polls go on, and tries to send the same text again by the
// button and by the state.
void TestSupportChat::replyInFlightKeepsSendDisabled()
{
    open();
    openTicket(0);
    const QString replyRoute = ticketRoute(3012) + QStringLiteral("/reply");
    QJsonObject answered = ticket(3012, false, 4);
    // Six intervals, 240 ms at 40 ms each, leave room for the two refreshes awaited below before
    // the answer comes.
    m_bench->server.enqueue("POST", replyRoute, FakeReply::ok(answered).delayed(pollMs * 6));

    SupportConversationView *chat
        = PosFind::child<SupportConversationView>(panel(), "supportConversation");
    QTest::keyClicks(PosFind::child<QPlainTextEdit>(chat, "supportReply"), QStringLiteral("first"));
    QTest::mouseClick(PosFind::child<PosIconButton>(chat, "supportReplySend"), Qt::LeftButton);
    // The poll goes on meanwhile; it must not make the reply sendable twice.
    const int refreshes = m_bench->server.count("GET", ticketRoute(3012));
    // Once two refreshes have been asked for, the button is checked: a refresh that ends must not
    // switch sending on again.
    QTRY_VERIFY(m_bench->server.count("GET", ticketRoute(3012)) >= refreshes + 2);
    QVERIFY(!PosFind::child<PosIconButton>(chat, "supportReplySend")->isEnabled());
    // Only sending is held back; the field itself stays usable while the reply is on its way.
    QVERIFY(PosFind::child<QPlainTextEdit>(chat, "supportReply")->isEnabled());
    QTest::mouseClick(PosFind::child<PosIconButton>(chat, "supportReplySend"), Qt::LeftButton);
    // Calls the state directly as well, because the click above is already stopped by the disabled
    // button.
    state()->sendReply();

    // The field is emptied when the answer comes, not when the reply is sent, so this also marks
    // the end of the wait.
    QTRY_VERIFY(state()->replyDocument()->isEmpty());
    QVERIFY(PosFind::child<PosIconButton>(chat, "supportReplySend")->isEnabled());
    QCOMPARE(m_bench->server.count("POST", replyRoute), 1);
    // No exact count, because a later poll may have replaced the four messages of the answer with
    // the demo server's own copy of the ticket.
    QVERIFY(chat->bubbleCount() >= 3);
}

// Closing the chat does not throw away a load in progress: its result is there at the next
// opening.
void TestSupportChat::closingWhileLoadingStillApplies()
{
    // Delays the context by 150 ms. The list is loaded after it, so both are still outstanding
    // when the second click closes the chat.
    m_bench->server.on("GET", QStringLiteral("support/context"), [](const RecordedRequest &) {
        FakeReply reply = FakeReply::ok(DemoBackOffice::fixture(QStringLiteral("support.json"))
                                            .value(QStringLiteral("context")));
        return reply.delayed(150);
    });
    QTest::mouseClick(PosFind::child<PosIconButton>(m_overlay, "supportFab"), Qt::LeftButton);
    QTest::mouseClick(PosFind::child<PosIconButton>(m_overlay, "supportFab"), Qt::LeftButton);
    QVERIFY(!state()->isOpen());
    // The two demo tickets arrive although the chat is closed.
    QTRY_COMPARE(state()->tickets().size(), 2);
    QVERIFY(!state()->isBusy());

    // Reopening shows the list at once while it loads again.
    QTest::mouseClick(PosFind::child<PosIconButton>(m_overlay, "supportFab"), Qt::LeftButton);
    QVERIFY(state()->isBusy());
    // The spinner is for a list with nothing to show yet; here the earlier tickets stay in view
    // during the reload.
    QVERIFY(!panel()->showsSpinner());
    QCOMPARE(rows().size(), 2);
    QTRY_COMPARE(m_bench->server.count("GET", QStringLiteral("support/tickets")), 2);
}

// Leaves a ticket while it is loading and opens another. The late answer for the first one must
// not take the second one's place.
void TestSupportChat::staleTicketAnswerIsDropped()
{
    open();
    const QJsonObject slow = DemoBackOffice::fixture(QStringLiteral("support.json"))
                                 .value(QStringLiteral("tickets"))
                                 .toArray()
                                 .first()
                                 .toObject();
    m_bench->server.enqueue("GET", ticketRoute(3012), FakeReply::ok(slow).delayed(200));
    // Not openTicket(), because that would wait until the slow ticket has arrived.
    clickRow(0);
    QVERIFY(
        PosFind::child<SupportConversationView>(panel(), "supportConversation")->showsSpinner());
    QTest::mouseClick(PosFind::child<PosIconButton>(panel(), "supportBack"), Qt::LeftButton);
    QCOMPARE(state()->view(), SupportChatState::View::list);
    QTRY_VERIFY(!state()->isBusy());
    openTicket(1);
    // The first ticket's answer has been given by now. Had it been applied, the title would read
    // TCK-3012.
    QVERIFY(m_bench->server.waitUntilAnswered("GET", ticketRoute(3012)));
    QCOMPARE(PosFind::child<QLabel>(panel(), "supportTitle")->text(), QStringLiteral("TCK-2987"));
}

// The shell must have one overlay that fills it and stays on top, and the panel inside it must not
// be built before it is needed.
void TestSupportChat::shellHostsOneOverlayOnTop()
{
    PosShell shell(m_bench->registry.get());
    shell.resize(1280, 800);
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    // Searches the direct children only: to cover the pages, the overlay has to be a sibling of
    // what the shell lays out and not sit inside it.
    const QList<SupportChatOverlay *> overlays
        = shell.findChildren<SupportChatOverlay *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(overlays.size(), 1);
    QCOMPARE(overlays.first()->geometry(), shell.rect());
    // The panel comes at the first open: the shell is made in the pass of the sign-in's
    // answer, and the panel would be most of it.
    QVERIFY(!overlays.first()->findChild<SupportChatPanel *>());
    // Above everything the shell lays out, also what it adds later.
    new QWidget(&shell);
    // Qt draws later children above earlier ones, so being last means being on top. The overlay
    // comes forward again after the new widget is added, hence the wait.
    QTRY_COMPARE(shell.children().last(), overlays.first());
    // The overlay fills the shell from its top left corner, so the button's position within the
    // overlay is also its position within the shell.
    QCOMPARE(
        shell.childAt(
            PosFind::child<PosIconButton>(overlays.first(), "supportFab")->geometry().center()),
        PosFind::child<PosIconButton>(overlays.first(), "supportFab"));
    overlays.first()->state()->toggle();
    QTRY_VERIFY(!overlays.first()->state()->isBusy());
    QVERIFY(PosFind::child<SupportChatPanel>(overlays.first(), "supportPanel")->isVisible());
}

void TestSupportChat::buttonLeavesTheCheckoutFooterFree_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addRow("smallest workspace") << QSize(1100, 700);
    QTest::addRow("1280") << QSize(1280, 800);
    QTest::addRow("1600") << QSize(1600, 900);
}

// The round button floats above the pages, so on the sale page it could cover the end of the
// checkout footer. The test measures the gap at three window sizes.
void TestSupportChat::buttonLeavesTheCheckoutFooterFree()
{
    QFETCH(QSize, size);
    // Signs in before the shell is built, so the sale page opens for a signed-in session.
    QVERIFY(m_bench->signIn(DemoSignIn{}));
    PosShell shell(m_bench->registry.get());
    shell.setLayoutDirection(Qt::RightToLeft);
    shell.resize(size);
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    QVERIFY(shell.openPage(QStringLiteral("نقطة البيع")));
    QLabel *store = nullptr;
    // The label exists only once the page is built and gets its text later still, so each try
    // looks it up again and waits for all three conditions.
    QTRY_VERIFY((store = shell.findChild<QLabel *>(QStringLiteral("checkoutStoreName")))
                && store->isVisible() && !store->text().isEmpty());
    const auto *overlay = shell.findChild<SupportChatOverlay *>();
    // The store name, at the footer's end, stands clear of the button in the lower corner.
    QTRY_VERIFY(store->width() >= store->sizeHint().width());
    // The label lies deep within the page, so its corner is mapped to the shell, where the
    // button's rectangle can be compared with it.
    const QRect name(store->mapTo(&shell, QPoint()), store->size());
    const QRect button = PosFind::child<PosIconButton>(overlay, "supportFab")->geometry();
    // In this right-to-left window the footer ends on the left, beside the button. With the
    // button's right edge at 75, the name must start at 83 or further right.
    QVERIFY2(name.left() >= button.right() + 8,
             qPrintable(QStringLiteral("%1 over %2").arg(name.left()).arg(button.right())));
}

// Switches the theme under an open chat and compares pictures: after the change to dark it must
// look like a chat built in dark, and after the change back like its own earlier self. A colour
// fixed when the widgets were built would show up as a difference.
void TestSupportChat::followsALiveSwitchOfTheMode()
{
    using Mode = PosTheme::Mode;
    // QTEST_MAIN creates a QApplication for a widget test, which makes this cast valid.
    auto *app = static_cast<QApplication *>(QCoreApplication::instance());
    // The overlay from init() goes with its host, so state() and panel() must not be used in this
    // test; it works with the overlays it makes itself.
    m_host.reset();

    // A host with the chat, built in the mode of the moment, its panel open.
    const auto openChat = [this](QWidget &host) -> SupportChatOverlay * {
        host.setLayoutDirection(Qt::RightToLeft);
        host.resize(1100, 760);
        auto *overlay = new SupportChatOverlay(m_bench->registry->api(), &host);
        host.show();
        overlay->state()->toggle();
        if (!QTest::qWaitForWindowExposed(&host)
            || !QTest::qWaitFor([overlay] { return !overlay->state()->isBusy(); }))
            return nullptr;
        return overlay;
    };
    // The closed conversation shows the most of the panel's colours: the grey band, both
    // kinds of bubble, the amber band with its outlined button, and the red error line of a
    // reply it refuses.
    const auto showClosedTicket = [](SupportChatOverlay *overlay) {
        SupportChatState *chat = overlay->state();
        chat->openTicket(2987);
        // sendReply() needs the ticket loaded, since it is the closed state of the ticket that
        // brings up the error line.
        if (!QTest::qWaitFor([chat] { return chat->activeTicket() && !chat->isBusy(); }))
            return false;
        chat->replyDocument()->setPlainText(QStringLiteral("still there?"));
        chat->sendReply();
        return PosFind::child<QLabel>(PosFind::child<SupportChatPanel>(overlay, "supportPanel"),
                                      "supportError")
            ->isVisible();
    };
    const auto showCompose = [](SupportChatOverlay *overlay) {
        overlay->state()->newTicket();
        return PosFind::child<SupportComposeView>(
                   PosFind::child<SupportChatPanel>(overlay, "supportPanel"), "supportCompose")
            ->isVisible();
    };
    // What a widget shows, once it shows `image`; without a blinking caret.
    const auto shows = [](QWidget *widget, const std::function<QImage()> &image) {
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        return QTest::qWaitFor([widget, image] { return widget->grab().toImage() == image(); });
    };
    const auto textOf
        = [](const QWidget *widget) { return widget->palette().color(QPalette::WindowText); };

    // Applied before the first host is made, so that its widgets are built in light.
    PosTheme::apply(*app, Mode::light);
    QWidget lightHost;
    SupportChatOverlay *switched = openChat(lightHost);
    QVERIFY(switched);
    SupportChatPanel *panel = PosFind::child<SupportChatPanel>(switched, "supportPanel");
    QVERIFY(showClosedTicket(switched));
    // In light, the lines and bands as drawn.
    const PosColors &light = PosTheme::colors(Mode::light);
    QCOMPARE(textOf(PosFind::child<QLabel>(panel, "supportTitle")), light.onBrand);
    QCOMPARE(textOf(PosFind::child<QLabel>(panel, "supportError")), light.dangerInk);
    QCOMPARE(PosFind::child<QLabel>(panel, "supportError")->palette().color(QPalette::Window),
             light.dangerTint);
    QWidget *closedBand = PosFind::child<QWidget>(
        PosFind::child<SupportConversationView>(panel, "supportConversation"),
        "supportClosedNotice");
    QCOMPARE(closedBand->palette().color(QPalette::Window), light.amberTint);
    QCOMPARE(textOf(closedBand->findChild<QLabel *>()), light.amberInk);
    // The two light pictures are taken before the first switch. They are what the chat must return
    // to at the end.
    const QImage lightChat = panel->grab().toImage();
    QVERIFY(showCompose(switched));
    const QImage lightCompose = panel->grab().toImage();
    // Back to the closed conversation, so that the theme changes under the view with the most
    // colours in it.
    QVERIFY(showClosedTicket(switched));

    // Switched to dark, it paints what a panel built in the dark mode paints.
    PosTheme::apply(*app, Mode::dark);
    QWidget darkHost;
    // A second chat, made after the switch, serves as the model. It shows the same ticket and the
    // same refused reply, so the colours are all that could differ.
    SupportChatOverlay *built = openChat(darkHost);
    QVERIFY(built);
    QVERIFY(showClosedTicket(built));
    const auto builtLook = [built] {
        return PosFind::child<SupportChatPanel>(built, "supportPanel")->grab().toImage();
    };
    QVERIFY2(shows(panel, builtLook), "the conversation keeps a colour of the light mode");
    // The open panel's button takes the dark mode's grey.
    PosIconButton *fab = PosFind::child<PosIconButton>(switched, "supportFab");
    // Samples one pixel on the button's middle line, eight below its top edge, to read the
    // button's own colour.
    QCOMPARE(fab->grab().toImage().pixelColor(QPoint(fab->width() / 2, 8)),
             PosTheme::colors(Mode::dark).fab);
    // Both chats change view, so that the new-ticket form is compared with its dark model as well.
    QVERIFY(showCompose(switched));
    QVERIFY(showCompose(built));
    QVERIFY2(shows(panel, builtLook), "the new ticket keeps a colour of the light mode");

    // Switched back, exactly the light look it had.
    PosTheme::apply(*app, Mode::light);
    // The compose form is still on show, so it is compared first and the conversation after going
    // back to it. The text typed into the reply must be the same as in the first picture, which
    // showClosedTicket() sees to.
    QVERIFY2(shows(panel, [&] { return lightCompose; }), "the light new ticket changed");
    QVERIFY(showClosedTicket(switched));
    QVERIFY2(shows(panel, [&] { return lightChat; }), "the light conversation changed");
}

QTEST_MAIN(TestSupportChat)
#include "tst_supportchat.moc"
