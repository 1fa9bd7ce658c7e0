/*
 * Drives the notification panel with real mouse clicks against a fake back office and checks the
 * entries it shows, the requests it sends and how its chips are painted. A test first tells the
 * server how to answer and then calls open(), because opening the center already sends the first
 * GET. open() returns once loading and the slide-in are over, so geometry and click positions are
 * settled. Entries are drawn by a delegate instead of being widgets, so cards() rebuilds them from
 * the model and clickMarkRead() clicks at the painted position. The server and the window are made
 * anew for each test.
 */
#include "animationwait.h"
#include "app/posregistry.h"
#include "core/api/tessalapiconfig.h"
#include "core/theme/postheme.h"
#include "features/notifications/notificationcenter.h"
#include "features/notifications/notificationpanel.h"
#include "posfind.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextbutton.h"

#include "demobench.h"
#include "fakebackoffice/fakebackoffice.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Rows 1 and 2 have no read_at and count as unread; row 3 has one and counts as read. Row 3 also
// lacks a type, and just row 1 belongs to the sync filter. The filter and mark-as-read tests
// depend on these differences and on the order.
QJsonArray threeRows()
{
    return QJsonArray{
        QJsonObject{{u"id"_s, 1}, {u"type"_s, u"sync_error"_s}, {u"title"_s, u"فشل المزامنة"_s}},
        QJsonObject{{u"id"_s, 2}, {u"type"_s, u"backup"_s}, {u"title"_s, u"نسخة احتياطية"_s}},
        QJsonObject{
            {u"id"_s, 3}, {u"title"_s, u"تحديث"_s}, {u"read_at"_s, u"2024-05-01T09:00:00Z"_s}},
    };
}

// Pixels of text: those far from the background's lightness.
int inkPixels(const QImage &image, const QColor &background)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Both colours are reduced to a grey value from 0 to 255, and the difference must
            // exceed 60. On a white ground (255) a pixel of grey 194 counts and one of 195 does
            // not, so the faint edges of smoothed glyphs are left out.
            if (qAbs(qGray(image.pixel(x, y)) - qGray(background.rgb())) > 60)
                ++count;
        }
    }
    return count;
}

// One entry as the panel paints it.
struct Card
{
    // Holds state for checking and cannot be clicked; clickMarkRead() does that on the list
    // itself.
    struct Button
    {
        bool enabled;
        bool isEnabled() const { return enabled; }
    };

    QString title;
    bool dot = false;
    // Empty when the entry offers no action, which is different from a button that is there but
    // disabled. markReadButton() points into this member, so the pointer is valid no longer than
    // its Card; a temporary list from cards() lasts until the end of the full expression.
    std::optional<Button> button;
    bool showsUnreadDot() const { return dot; }
    // The mark-as-read button; null when the entry cannot be marked.
    const Button *markReadButton() const { return button ? &*button : nullptr; }
};

// Takes a copy of the rows as they are now, in model order. It does not follow later changes, so
// call it again after a filter click or a reload.
QList<Card> cards(NotificationPanel *panel)
{
    QList<Card> result;
    const PosRowModel *model = PosFind::child<PosListBody>(panel, "notificationBody")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // The delegate is asked for the same card description it gives for this index: an invalid
        // dot is read as no dot, and an empty action as no button.
        const PosCard shown = panel->cardDelegate()->card(model->index(row, 0));
        Card card{shown.title.text, shown.dot.isValid(), std::nullopt};
        if (!shown.action.isEmpty())
            card.button = Card::Button{shown.actionEnabled};
        result.append(card);
    }
    return result;
}

// Clicks the mark-as-read button of an entry where it is painted.
void clickMarkRead(NotificationPanel *panel, int row)
{
    const QModelIndex index
        = PosFind::child<PosListBody>(panel, "notificationBody")->model()->index(row, 0);
    // Scrolling comes before actionRect(), so that the rectangle is asked for when the row is in
    // view and the click lands inside the viewport.
    PosFind::child<PosListBody>(panel, "notificationBody")->listView()->scrollTo(index);
    // A list view receives its mouse events through its viewport, so the click is sent there.
    QTest::mouseClick(
        PosFind::child<PosListBody>(panel, "notificationBody")->listView()->viewport(),
        Qt::LeftButton,
        {},
        panel->cardDelegate()->actionRect(index).center());
}

QStringList titles(NotificationPanel *panel)
{
    QStringList result;
    for (const Card &card : cards(panel))
        result.append(card.title);
    return result;
}

} // namespace

// QtTest runs init() and cleanup() around each test function, and around each row of the ones with
// a _data() partner. All of them run on this one object, so state kept in members has to be reset
// by hand.
class TestNotificationCenter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(u"tst_notificationcenter"_s); }
    void init();
    void cleanup();

    void filtersFromTheTopBar();
    void failedLoad_data();
    void failedLoad();
    void markAsRead();
    void markAsReadFailing();
    void closing();
    void filterChipsShowTheirWholeLabel_data();
    void filterChipsShowTheirWholeLabel();

private:
    // Shows the center on m_window and returns its settled panel, or null when there is no center
    // or the transition does not finish. Callers check the result before using it.
    NotificationPanel *open(const std::optional<QJsonObject> &snapshot = {});

    // Declared before m_window so that it is destroyed after it, the same order as in cleanup().
    std::unique_ptr<DemoBench> m_bench;
    std::unique_ptr<QWidget> m_window;
    // Counts the calls of the callback that open() passes in; it adds up over several open() calls
    // within one test.
    int m_closed = 0;
};

void TestNotificationCenter::init()
{
    m_bench = std::make_unique<DemoBench>(DemoBench::Data::none);
    QVERIFY(m_bench->started());
    m_window = std::make_unique<QWidget>();
    // The expected panel rectangle and the barrier tap at (100, 300) are worked out from this
    // size.
    m_window->resize(1100, 700);
    m_window->show();
    m_closed = 0;
}

void TestNotificationCenter::cleanup()
{
    // The center shown in the window was given the API of the bench's registry, so the window goes
    // first and the registry outlives its user.
    m_window.reset();
    m_bench.reset();
}

NotificationPanel *TestNotificationCenter::open(const std::optional<QJsonObject> &snapshot)
{
    NotificationCenter *center = showNotificationCenter(
        m_window.get(), m_bench->registry->api(), snapshot, this, [this] { ++m_closed; });
    if (!center)
        return nullptr;
    NotificationPanel *panel = PosFind::child<NotificationPanel>(center, "notificationPanel");
    // On failure QTRY_VERIFY leaves the function with a plain return, which does not fit a
    // function that returns a pointer. The lambda gives it a void function to leave; the failure
    // is still recorded for the running test.
    [&] { QTRY_VERIFY(!panel->isLoading()); }();
    // The panel slides into its place over the opening transition.
    if (!AnimationWait::over(center))
        return nullptr;
    return panel;
}

void TestNotificationCenter::filtersFromTheTopBar()
{
    m_bench->server.on(
        "GET", u"notifications"_s, FakeReply::ok(QJsonObject{{u"items"_s, threeRows()}}));
    NotificationPanel *panel = open();
    QVERIFY(panel);
    // At the start edge: the right side of a right-to-left window, as high as the window.
    QCOMPARE(panel->geometry(), QRect(1100 - 420, 0, 420, 700));
    // No filter has been clicked yet, so the panel starts with all rows, the read one included.
    QCOMPARE(cards(panel).size(), 3);

    QTest::mouseClick(panel->filterChip(u"sync"_s), Qt::LeftButton);
    QCOMPARE(titles(panel), QStringList{u"فشل المزامنة"_s});
    // The system filter takes in sync entries too, so all three rows come back rather than two.
    QTest::mouseClick(panel->filterChip(u"system"_s), Qt::LeftButton);
    QCOMPARE(cards(panel).size(), 3);
    // Stock entries come from the snapshot, and this panel was opened without one, so the list is
    // empty and its label has to appear.
    QTest::mouseClick(panel->filterChip(u"low_stock"_s), Qt::LeftButton);
    QVERIFY(cards(panel).isEmpty());
    auto *empty = panel->findChild<QLabel *>(u"notificationEmpty"_s);
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->text(), u"لا توجد تنبيهات"_s);
    QVERIFY(panel->filterChip(u"low_stock"_s)->isChecked());
    QVERIFY(!panel->filterChip(u"all"_s)->isChecked());

    // The read row has neither the dot nor the button; the unread ones have both.
    QTest::mouseClick(panel->filterChip(u"all"_s), Qt::LeftButton);
    // Back under the full filter the rows have the server's order again: index 0 is the unread id
    // 1 and index 2 the read id 3.
    const QList<Card> shown = cards(panel);
    QVERIFY(shown[0].showsUnreadDot() && shown[0].markReadButton());
    QVERIFY(!shown[2].showsUnreadDot() && !shown[2].markReadButton());
}

void TestNotificationCenter::failedLoad_data()
{
    QTest::addColumn<bool>("withSnapshot");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QStringList>("shown");
    // Titles of the alerts made from the snapshot in failedLoad(). They need no server answer, so
    // they must survive each kind of failed load.
    const QStringList derived{u"فواتير استلام معلّقة"_s, u"منتجات منتهية الصلاحية"_s};
    QTest::addRow("server error, snapshot") << true << FakeReply::error(500, u"خطأ"_s) << derived;
    QTest::addRow("no answer, snapshot") << true << FakeReply::dropped() << derived;
    // One bad element rejects the whole answer. If the valid empty object beside it were kept, it
    // would show up as an additional system message after the two derived titles.
    QTest::addRow("a row that is not an object")
        << true << FakeReply::ok(QJsonObject{{u"items"_s, QJsonArray{QJsonObject(), 3}}})
        << derived;
    QTest::addRow("server error, no snapshot")
        << false << FakeReply::error(500, u"خطأ"_s) << QStringList();
}

void TestNotificationCenter::failedLoad()
{
    QFETCH(bool, withSnapshot);
    QFETCH(FakeReply, reply);
    QFETCH(QStringList, shown);
    m_bench->server.on("GET", u"notifications"_s, reply);
    std::optional<QJsonObject> snapshot;
    // One count is a number and the other a numeric string; both must give an alert.
    if (withSnapshot)
        snapshot = QJsonObject{{u"pending_receiving"_s, 2}, {u"expired_products"_s, u"3"_s}};
    NotificationPanel *panel = open(snapshot);
    QVERIFY(panel);
    QCOMPARE(titles(panel), shown);
    auto *empty = panel->findChild<QLabel *>(u"notificationEmpty"_s);
    // The label must be visible exactly when there are no entries: a failed load with derived
    // alerts keeps it hidden.
    QCOMPARE(empty->isVisible(), shown.isEmpty());
}

void TestNotificationCenter::markAsRead()
{
    // Shared by both handlers, so a change made by the POST is seen by the next GET. The handlers
    // hold their own references because the server keeps them after this function has returned.
    auto rows = std::make_shared<QJsonArray>(threeRows());
    m_bench->server.on("GET", u"notifications"_s, [rows](const RecordedRequest &) {
        return FakeReply::ok(QJsonObject{{u"items"_s, *rows}});
    });
    // The star stands for the id in the route. The handler marks row 0 whatever the id is; the
    // request checks further down prove that id 1 was asked for.
    m_bench->server.on("POST", u"notifications/*/read"_s, [rows](const RecordedRequest &) {
        QJsonObject first = rows->at(0).toObject();
        first.insert(u"read_at"_s, u"2024-05-02T10:00:00Z"_s);
        rows->replace(0, first);
        return FakeReply::ok();
    });
    NotificationPanel *panel = open();
    QVERIFY(panel);
    clickMarkRead(panel, 0);

    // One GET from open() and a second one from the reload that follows a successful mark.
    QTRY_COMPARE(m_bench->server.count("GET", u"notifications"_s), 2);
    const QList<RecordedRequest> marks
        = m_bench->server.requests("POST", u"notifications/1/read"_s);
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first().route, u"notifications/1/read"_s);
    QCOMPARE(marks.first().body, QByteArray());
    // The second GET is counted when the server receives it, which can be before the panel has its
    // answer, so loading must end before the cards are read.
    QTRY_VERIFY(!panel->isLoading());
    QVERIFY(!cards(panel).first().showsUnreadDot());
    QVERIFY(!cards(panel).first().markReadButton());
}

void TestNotificationCenter::markAsReadFailing()
{
    m_bench->server.on(
        "GET", u"notifications"_s, FakeReply::ok(QJsonObject{{u"items"_s, threeRows()}}));
    m_bench->server.on("POST", u"notifications/*/read"_s, FakeReply::error(500, u"خطأ"_s));
    NotificationPanel *panel = open();
    QVERIFY(panel);
    clickMarkRead(panel, 0);
    QTRY_COMPARE(m_bench->server.count("POST", u"notifications/1/read"_s), 1);
    // Nothing changes: no reload, and the entry can be marked again.
    QTRY_VERIFY(cards(panel).first().markReadButton()
                && cards(panel).first().markReadButton()->isEnabled());
    // The one GET is the load made by open(). A successful mark would have raised it to 2, as in
    // markAsRead().
    QCOMPARE(m_bench->server.count("GET", u"notifications"_s), 1);
    QVERIFY(cards(panel).first().showsUnreadDot());
}

void TestNotificationCenter::closing()
{
    m_bench->server.on(
        "GET", u"notifications"_s, FakeReply::ok(QJsonObject{{u"items"_s, threeRows()}}));
    NotificationPanel *panel = open();
    QVERIFY(panel);
    // Turns null by itself when the center is deleted, which lets the test watch for the deletion
    // without touching a dead object.
    QPointer<NotificationCenter> center = NotificationCenter::openOn(m_window.get());
    // Asking again while open gives the same center, not a second one.
    QCOMPARE(showNotificationCenter(m_window.get(), m_bench->registry->api()), center.data());

    // A tap inside the panel keeps it; a tap on the barrier closes it.
    QTest::mouseClick(center, Qt::LeftButton, {}, panel->geometry().center());
    QCOMPARE(m_closed, 0);
    // The panel begins at x = 1100 - 420 = 680, so x = 100 is on the barrier.
    QTest::mouseClick(center, Qt::LeftButton, {}, QPoint(100, 300));
    QCOMPARE(m_closed, 1);
    // The callback has already run at this point, while the deletion may come later from the event
    // loop, hence the wait.
    QTRY_VERIFY(!center);

    // And the close button of the header.
    panel = open();
    QTest::mouseClick(PosFind::child<PosIconButton>(panel, "notificationClose"), Qt::LeftButton);
    // The second center got its own callback from open(), and the counter still holds the 1 from
    // the first closing.
    QCOMPARE(m_closed, 2);
}

void TestNotificationCenter::filterChipsShowTheirWholeLabel_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    // The state the chip is measured in. Checked and unchecked chips differ in ground and text
    // colour, so the same label is tried in both.
    QTest::addColumn<bool>("checked");
    // Final meem and yeh run below the line; the meem's tail also runs past the word's start.
    QTest::addRow("final meem") << u"receiving"_s << u"استلام"_s << false;
    QTest::addRow("final meem, short word") << u"system"_s << u"نظام"_s << false;
    QTest::addRow("final meem, checked") << u"system"_s << u"نظام"_s << true;
    QTest::addRow("teh marbuta") << u"sync"_s << u"مزامنة"_s << false;
    QTest::addRow("no descender") << u"all"_s << u"الكل"_s << true;
}

void TestNotificationCenter::filterChipsShowTheirWholeLabel()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(bool, checked);
    // As the application draws them: with the theme's style.
    PosTheme::apply(*qApp, PosTheme::Mode::light);
    m_bench->server.on(
        "GET", u"notifications"_s, FakeReply::ok(QJsonObject{{u"items"_s, QJsonArray()}}));
    NotificationPanel *panel = open();
    QVERIFY(panel);
    QAbstractButton *chip = panel->filterChip(key);
    QVERIFY(chip);
    QCOMPARE(chip->text(), label);
    // The chip for all entries is checked from the start and needs no click; the system chip has
    // to be clicked for its checked row.
    if (chip->isChecked() != checked)
        QTest::mouseClick(chip, Qt::LeftButton);
    QCOMPARE(chip->isChecked(), checked);

    // The chip's picture holds as much ink as the label drawn alone with room to spare.
    const PosColors &colors = PosTheme::colors();
    const QColor ground = checked ? colors.accent : colors.chip;
    const QImage shot = chip->grab().toImage();
    // The additional 80 pixels leave 40 on each side of the centred text, so no tail is cut off in
    // the reference picture.
    QImage free(chip->size() + QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and inkPixels() would count them as text.
    free.fill(ground);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&free);
        painter.setFont(chip->font());
        painter.setPen(checked ? QColor(Qt::white) : colors.chipDelete);
        painter.setLayoutDirection(Qt::RightToLeft);
        painter.drawText(free.rect(), Qt::AlignCenter | Qt::TextDontClip, label);
    }
    const int whole = inkPixels(free, ground);
    // Guards the comparison below: if the reference came out blank, a blank chip would pass as
    // well.
    QVERIFY(whole > 20);
    // Only the text is far from the ground: the outline is a light grey (or the ground).
    const int shown = inkPixels(shot, ground);
    // Allows 3 percent for differences in glyph smoothing. With 200 reference pixels at least 194
    // must be shown; the integer division rounds the limit down.
    QVERIFY2(shown >= whole * 97 / 100,
             qPrintable(u"%1 of %2 text pixels shown"_s.arg(shown).arg(whole)));

    // And the label's ink box lies inside the chip with its padding.
    QRect ink = QFontMetrics(chip->font()).boundingRect(label);
    // boundingRect() is measured from the text's baseline origin, so the box is moved to the
    // chip's centre before the two can be compared.
    ink.moveCenter(chip->rect().center());
    QVERIFY(chip->rect().adjusted(1, 1, -1, -1).contains(ink));
}

// Creates a QApplication, which the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
