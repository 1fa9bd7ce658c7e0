/*
 * Tests a list body that shows one state at a time (loading, list, empty or error), the cards its
 * delegate paints, and the list page around it. A Load starts a request and leaves it open until
 * the test answers it or lets it fail, so a test decides in which order answers arrive. What is
 * visible is read through shownPage, and clicks are aimed with the rectangles the delegate reports
 * in viewport coordinates. Themes are set for the whole application, so the test that switches
 * them ends on the light one.
 */
#include "core/api/posaccept.h"
#include "core/api/poscall.h"
#include "core/api/posrequest.h"
#include "core/theme/postheme.h"
#include "posfind.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/poslistpage.h"
#include "shared/widgets/posrowmodel.h"
#include "testenvironment.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using State = PosListBody::State;

namespace {

// Ids run upwards from first: rows(2, 10) gives ids 10 and 11. Equal arguments give equal rows, so
// a test can build the expected list again and compare it with the model.
QList<QJsonObject> rows(int count, int first = 1)
{
    QList<QJsonObject> result;
    for (int id = first; id < first + count; ++id)
        result.append(QJsonObject{{QStringLiteral("id"), id},
                                  {QStringLiteral("name"), QStringLiteral("فرع %1").arg(id)}});
    return result;
}

// A load of `body` answered by hand: its rows are shown, a failure as the error "x".
class Load
{
public:
    // The load starts in the constructor, so the body is loading before an answer is given. The
    // handlers capture the body and not this object, which is why a temporary Load is enough when
    // the answer follows at once.
    explicit Load(PosListBody &body)
        : m_request(new PosRequest(&body))
    {
        body.load(PosCall<QJsonObject>(m_request))
            .then(
                PosAccept::asIs(),
                [&body](const QList<QJsonObject> &rows) { body.showRows(rows); },
                [&body](const PosApiError &) { body.showError(QStringLiteral("x")); });
    }

    void answer(const QList<QJsonObject> &rows)
    {
        QJsonArray list;
        for (const QJsonObject &row : rows)
            list.append(row);
        PosRequestOutcome outcome;
        outcome.ok = true;
        // The rows travel inside an object with a status and a data array, and PosAccept::asIs
        // hands them on to showRows.
        outcome.object
            = QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("data"), list}};
        m_request->finish(outcome);
    }

    void fail()
    {
        // The error carries nothing of its own; the handler ignores it and shows its fixed text.
        PosRequestOutcome outcome;
        outcome.error = PosApiError();
        m_request->finish(outcome);
    }

private:
    // Each Load finishes its request once, by answer or by fail.
    PosRequest *m_request;
};

// The one page of the body's stack that is shown.
QWidget *shownPage(PosListBody &body)
{
    QWidget *shown = nullptr;
    // The search stops at direct children because those are the stack's pages; going deeper would
    // count the widgets inside a page as pages too.
    const QList<QWidget *> pages
        = body.findChild<QStackedWidget *>()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *page : pages) {
        // isVisible is also false while a parent is hidden, so the body has to be shown before a
        // page can be found.
        if (page->isVisible()) {
            if (shown)
                return nullptr; // two at once
            shown = page;
        }
    }
    return shown;
}

// The id decides what a card can do: 1 and 4 differ in that 1 is odd and has an enabled action
// while 4 has none, 2 has no action but is clickable as a whole, and 3 has an action that is
// disabled.
PosCard plainCard(const QJsonObject &row)
{
    PosCard card;
    card.title.text = row.value(QStringLiteral("name")).toString();
    card.title.font = QFont();
    card.action = row.value(QStringLiteral("id")).toInt() % 2 ? QStringLiteral("تعطيل") : QString();
    card.actionEnabled = row.value(QStringLiteral("id")).toInt() != 3;
    card.clickable = row.value(QStringLiteral("id")).toInt() == 2;
    return card;
}

} // namespace

class TestPosListBody : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_poslistbody")); }
    void showsExactlyOneState();
    void onlyTheLatestLoadIsShown();
    void reloadKeepsTheScrollPosition();
    void cardActionsAndClicks_data();
    void cardActionsAndClicks();
    void pageRefreshAndCaption();
    void cardsRecolourOnAThemeSwitch();
    void trailingTextsSitBeforeTheAction_data();
    void trailingTextsSitBeforeTheAction();
};

void TestPosListBody::showsExactlyOneState()
{
    PosListBody body;
    body.resize(400, 500);
    body.show();
    QCOMPARE(body.state(), State::loading);
    QCOMPARE(shownPage(body)->findChild<QWidget *>(QStringLiteral("listSpinner"))->isVisible(),
             true);

    // No empty widget: an empty answer shows the (empty) list.
    Load(body).answer({});
    QCOMPARE(body.state(), State::list);
    QCOMPARE(shownPage(body), PosFind::child<QAbstractItemView>(body, "listView"));

    // Asking for the empty state changes what an empty answer does: the same answer that showed
    // the bare list above now shows this widget.
    PosEmptyState *empty = body.emptyState();
    empty->setTitle(QStringLiteral("لا توجد فروع"));
    Load emptyLoad(body);
    QCOMPARE(body.state(), State::loading);
    emptyLoad.answer({});
    QCOMPARE(body.state(), State::empty);
    QCOMPARE(shownPage(body), empty);

    body.loadStep();
    body.showError(QStringLiteral("تعذر الاتصال بالخادم"));
    QCOMPARE(body.state(), State::error);
    QCOMPARE(shownPage(body), PosFind::child<PosEmptyState>(body, "listError"));
    QCOMPARE(body.errorText(), QStringLiteral("تعذر الاتصال بالخادم"));

    Load(body).answer(rows(3));
    QCOMPARE(body.state(), State::list);
    QCOMPARE(shownPage(body), PosFind::child<QAbstractItemView>(body, "listView"));
    QCOMPARE(body.model()->rowCount(), 3);
    // A good answer also clears the text of the error shown before it.
    QCOMPARE(body.errorText(), QString());
}

void TestPosListBody::onlyTheLatestLoadIsShown()
{
    PosListBody body;
    QSignalSpy states(&body, &PosListBody::stateChanged);
    Load first(body);
    Load firstFailing(body);
    Load second(body);
    // The newest of the three loads answers first, with ids 10 and 11. The two older ones follow,
    // one with five rows and one failing, and neither may touch the list or the state.
    second.answer(rows(2, 10));
    // The older answers come last: dropped, whatever they carry.
    first.answer(rows(5));
    firstFailing.fail();
    QCOMPARE(body.state(), State::list);
    QCOMPARE(body.model()->rows(), rows(2, 10));

    // A later load still running when the answer of an older one comes: still loading.
    Load older(body);
    Load third(body);
    older.answer(rows(1));
    QCOMPARE(body.state(), State::loading);
    // Rows set directly (a filter over rows held) make the running load stale.
    body.setRows(rows(1, 20));
    third.answer(rows(4));
    QCOMPARE(body.model()->rows(), rows(1, 20));
    // The dropped answers and the load started while another was running add no signal, since the
    // state stays the same.
    QCOMPARE(states.size(), 3); // (it starts loading) list → loading → list
}

void TestPosListBody::reloadKeepsTheScrollPosition()
{
    PosListBody body;
    body.resize(400, 300);
    body.listView()->setItemDelegate(new PosCardDelegate(body.listView(), plainCard));
    body.show();
    Load(body).answer(rows(200));
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    QScrollBar *bar = body.listView()->verticalScrollBar();
    // The scroll range grows only when the view has laid out its cards, so the test waits for it
    // before using the maximum.
    QTRY_VERIFY(bar->maximum() > 1000);
    // The middle is used because at either end a jump to the top or a cut to the range could go
    // unnoticed.
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();
    const QModelIndex top = body.listView()->indexAt(QPoint(10, 10));

    QList<QJsonObject> next = rows(200);
    // Ten names change, at rows 0, 20 and so on up to 180. Ids and row count stay the same, so the
    // old position still has a meaning.
    for (int i = 0; i < 200; i += 20)
        next[i].insert(QStringLiteral("name"), QStringLiteral("مغيّر"));
    // While the reload runs the rows stay in view (loading all the same).
    Load reload(body);
    QCOMPARE(body.state(), State::loading);
    QCOMPARE(shownPage(body), PosFind::child<QAbstractItemView>(body, "listView"));
    reload.answer(next);
    // Lets layout work queued by the new rows run first; a position read earlier could still be
    // the old one by chance.
    QCoreApplication::processEvents();
    QCOMPARE(shownPage(body), PosFind::child<QAbstractItemView>(body, "listView"));
    QCOMPARE(bar->value(), position);
    QCOMPARE(body.listView()->indexAt(QPoint(10, 10)), top);

    // A slow answer: the spinner comes after a moment, and the rows come back with the answer.
    Load slow(body);
    QTRY_VERIFY(shownPage(body) != PosFind::child<QAbstractItemView>(body, "listView"));
    QVERIFY(shownPage(body)->findChild<QWidget *>(QStringLiteral("listSpinner"))->isVisible());
    slow.answer(next);
    QCOMPARE(shownPage(body), PosFind::child<QAbstractItemView>(body, "listView"));
    QCOMPARE(body.model()->rowCount(), 200);
}

void TestPosListBody::cardActionsAndClicks_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addRow("right to left") << Qt::RightToLeft;
    QTest::addRow("left to right") << Qt::LeftToRight;
}

void TestPosListBody::cardActionsAndClicks()
{
    QFETCH(Qt::LayoutDirection, direction);
    PosListBody body;
    body.setLayoutDirection(direction);
    body.resize(400, 400);
    // Kept in a variable because the test needs its signals and its rectangles as well as its
    // painting.
    auto *delegate = new PosCardDelegate(body.listView(), plainCard);
    body.listView()->setItemDelegate(delegate);
    body.setRows(rows(4));
    body.show();
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    QSignalSpy actions(delegate, &PosCardDelegate::actionClicked);
    QSignalSpy cards(delegate, &PosCardDelegate::cardClicked);
    // An item view receives its mouse events on the viewport, and the delegate's rectangles are
    // measured there.
    QWidget *viewport = body.listView()->viewport();
    const auto index = [&body](int row) { return body.model()->index(row, 0); };

    // The action sits at the trailing end: the left of a right-to-left card.
    const QRect card = delegate->cardRect(index(0));
    const QRect action = delegate->actionRect(index(0));
    QVERIFY(card.contains(action));
    // One comparison serves both directions: the action is left of the centre exactly when the
    // layout runs right to left.
    QCOMPARE(action.center().x() < card.center().x(), direction == Qt::RightToLeft);

    QTest::mouseClick(viewport, Qt::LeftButton, {}, action.center());
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.first().first().toModelIndex().row(), 0);
    // Outside the action, a card that is not clickable does nothing; row 2 has no action.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, card.center());
    QVERIFY(delegate->actionRect(index(1)).isNull());
    // A disabled action does nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, delegate->actionRect(index(2)).center());
    // The counts cover both clicks above, the one on the first card's centre and the one on the
    // third card's disabled action.
    QCOMPARE(actions.size(), 1);
    QCOMPARE(cards.size(), 0);
    // A clickable card answers anywhere on it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, delegate->cardRect(index(1)).center());
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards.first().first().toModelIndex().row(), 1);
    // Pressed on one card, released on another: no click.
    QTest::mousePress(viewport, Qt::LeftButton, {}, action.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, delegate->actionRect(index(3)).center());
    QCOMPARE(actions.size(), 1);
}

void TestPosListBody::pageRefreshAndCaption()
{
    PosListPage page(QStringLiteral("إدارة الفروع"));
    QSignalSpy refresh(&page, &PosListPage::refreshRequested);
    // There is no caption widget until a text is set.
    QVERIFY(!page.caption());
    page.setCaption(QStringLiteral("الفروع المتعددة مفعّلة"));
    // The caption counts as visible only once the page around it is shown.
    page.show();
    QTest::mouseClick(page.refreshButton(), Qt::LeftButton);
    QCOMPARE(refresh.size(), 1);
    QVERIFY(page.caption()->isVisible());
    QCOMPARE(page.caption()->text(), QStringLiteral("الفروع المتعددة مفعّلة"));
}

void TestPosListBody::cardsRecolourOnAThemeSwitch()
{
    // QTEST_MAIN creates a QApplication in a widgets test, so the cast holds.
    auto *app = static_cast<QApplication *>(QCoreApplication::instance());
    // The starting theme is set here so that the first colour does not depend on what ran before.
    PosTheme::apply(*app, PosTheme::Mode::light);
    PosListBody body;
    body.resize(400, 300);
    auto *delegate = new PosCardDelegate(body.listView(), plainCard);
    body.listView()->setItemDelegate(delegate);
    body.setRows(rows(2, 2)); // the first card has no action
    body.show();
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    // A point of the card's own fill, clear of its border and texts.
    const QRect card = delegate->cardRect(body.model()->index(0, 0));
    // The card's rectangle belongs to the viewport but the picture is taken of the whole body, so
    // the point is mapped across.
    const QPoint ground
        = body.listView()->viewport()->mapTo(&body, QPoint(card.left() + 40, card.top() + 4));
    // Every call grabs the body anew and so paints the cards again, which is how the second
    // reading can see the new theme.
    const auto fillAt = [&body, ground] { return body.grab().toImage().pixelColor(ground); };
    QCOMPARE(fillAt(), PosTheme::colors(PosTheme::Mode::light).card);

    // Nothing is rebuilt: the cards read their colours from the theme when they are painted.
    PosTheme::apply(*app, PosTheme::Mode::dark);
    QCOMPARE(fillAt(), PosTheme::colors(PosTheme::Mode::dark).card);
    // The theme outlives the body, so it is put back for the tests that follow.
    PosTheme::apply(*app, PosTheme::Mode::light);
}

void TestPosListBody::trailingTextsSitBeforeTheAction_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addRow("right to left") << Qt::RightToLeft;
    QTest::addRow("left to right") << Qt::LeftToRight;
}

// An amount over what is left of it, at the trailing end: between the texts and the action,
// and as tall as it needs.
void TestPosListBody::trailingTextsSitBeforeTheAction()
{
    QFETCH(Qt::LayoutDirection, direction);
    const QColor red(255, 0, 0);
    PosListBody body;
    body.setLayoutDirection(direction);
    body.resize(420, 300);
    // Both cards get the same action, but only id 1 gets the four red lines; the other serves as
    // the height to compare with.
    const auto build = [red](const QJsonObject &row) {
        PosCard card;
        card.title.text = row.value(QStringLiteral("name")).toString();
        card.title.font = QFont();
        card.action = QStringLiteral("خيارات");
        card.actionIcon = QStringLiteral("more_vert");
        card.border = PosTint();
        if (row.value(QStringLiteral("id")).toInt() == 1) {
            for (int line = 0; line < 4; ++line) {
                PosCard::Text amount;
                // Full blocks fill their cells with solid colour, which the pixel search below
                // finds more surely than thin strokes.
                amount.text = QStringLiteral("██████");
                amount.font = QFont();
                amount.color = PosTint(red);
                card.trailing.append(amount);
            }
        }
        return card;
    };
    auto *delegate = new PosCardDelegate(body.listView(), build);
    body.listView()->setItemDelegate(delegate);
    body.setRows(rows(2));
    body.show();
    QVERIFY(QTest::qWaitForWindowExposed(&body));

    const QModelIndex withTexts = body.model()->index(0, 0);
    const QRect card = delegate->cardRect(withTexts);
    const QRect action = delegate->actionRect(withTexts);
    // Four lines make the card taller than one without them.
    QVERIFY(card.height() > delegate->cardRect(body.model()->index(1, 0)).height() + 30);
    QCOMPARE(action.width(), 34); // a glyph button, not a text one

    const QImage shot = body.listView()->viewport()->grab().toImage();
    // The picture counts device pixels and the rectangles logical ones. At a ratio of 2 a card
    // starting at 10 is searched from pixel row 20, and a hit in column 100 counts as 50.
    const qreal dpr = shot.devicePixelRatio();
    // Starting from opposite extremes lets the first red pixel set both edges. If right is still
    // -1 after the search, nothing red was painted.
    int left = shot.width();
    int right = -1;
    for (int y = int(card.top() * dpr); y < int(card.bottom() * dpr); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // The limits leave room for softened edges, so a pixel need not be pure red to count.
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    QVERIFY(right >= 0);
    // Both edge columns belong to the text, hence the added one: at a ratio of 1, columns 100 to
    // 139 are 40 wide.
    const QRect texts(int(left / dpr), card.top(), int((right - left) / dpr) + 1, card.height());
    QVERIFY(!texts.intersects(action));
    // From the card's outer trailing edge inwards come the action, then the texts, and both stay
    // in that half of the card.
    if (direction == Qt::RightToLeft) {
        QVERIFY(texts.left() > action.right());
        QVERIFY(texts.right() < card.center().x());
    } else {
        QVERIFY(texts.right() < action.left());
        QVERIFY(texts.left() > card.center().x());
    }
}

QTEST_MAIN(TestPosListBody)
#include "tst_poslistbody.moc"
