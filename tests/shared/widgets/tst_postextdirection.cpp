/*
 * Shows real widgets and judges from their pixels on which side the text stands once
 * PosTextDirection is installed on the application. The first table holds a maker function per
 * row, so one test body can build labels, line fields and multi-line fields, turn them to the
 * wanted direction and measure them. The other tests cover alignments chosen in code, a direction
 * changed while the widget is shown, and a document made apart from its field. All of them measure
 * with inkSide and need the install done in initTestCase.
 */
#include "shared/widgets/postextdirection.h"
#include "testenvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace {

enum class Side { right, left, centre };

// Where the text of a shown widget stands: the middle of its dark pixels, against the middle
// of the widget (inside its frame).
Side inkSide(QWidget *widget)
{
    // Five pixels are cut off each edge so that a dark frame line is not taken for text.
    const QImage image = widget->grab(widget->rect().adjusted(5, 5, -5, -5)).toImage();
    // Both bounds start outside the image: the first dark pixel sets them together, and last stays
    // -1 when there is none.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 110) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    // A widget that painted nothing dark counts as centre, so a row that expects a side fails on
    // it.
    if (last < 0)
        return Side::centre;
    const int middle = (first + last) / 2;
    // Text must stand clearly off the middle to count as a side. A 300 pixel widget grabbed at
    // scale 1 gives 290 columns: the middle is 145 and the slack 36, so ink centred beyond 181 is
    // right and below 109 is left.
    const int slack = image.width() / 8;
    if (middle > image.width() / 2 + slack)
        return Side::right;
    if (middle < image.width() / 2 - slack)
        return Side::left;
    return Side::centre;
}

using Maker = std::function<QWidget *(const QString &text)>;

// The makers return widgets without a parent; the calling test owns them.
QWidget *label(const QString &text)
{
    return new QLabel(text);
}

QWidget *wrappedLabel(const QString &text)
{
    auto *widget = new QLabel(text);
    widget->setWordWrap(true);
    return widget;
}

QWidget *lineField(const QString &text)
{
    return new QLineEdit(text);
}

QWidget *plainField(const QString &text)
{
    auto *widget = new QPlainTextEdit;
    widget->setPlainText(text);
    return widget;
}

QWidget *richField(const QString &text)
{
    auto *widget = new QTextEdit;
    widget->setPlainText(text);
    return widget;
}

} // namespace

// QTest columns hold their values as QVariant, which needs these types declared, at global scope
// and after their definition.
Q_DECLARE_METATYPE(Maker)
Q_DECLARE_METATYPE(Side)

class TestPosTextDirection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void followsTheLayoutDirection_data();
    void followsTheLayoutDirection();
    void codeChosenAlignmentsStay_data();
    void codeChosenAlignmentsStay();
    void followsALaterChangeOfDirection();
    void sharedDocumentTypesFromTheRight();
};

void TestPosTextDirection::initTestCase()
{
    TestEnvironment::prepare(QStringLiteral("tst_postextdirection"));
    PosTextDirection::install(*qApp);
    PosTextDirection::install(*qApp); // once only
}

void TestPosTextDirection::followsTheLayoutDirection_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<Side>("side");

    // Latin text runs left to right by itself, digits have no strong direction and Arabic runs
    // right to left. In a right-to-left widget all of them must stand on the right.
    const QString ticket = QStringLiteral("TCK-3012");
    const QString pin = QStringLiteral("PIN");
    const QString zero = QStringLiteral("0");
    const QString arabic = QStringLiteral("أرقام");
    const auto rtl = Qt::RightToLeft;
    const auto ltr = Qt::LeftToRight;
    QTest::addRow("label, Latin") << Maker(label) << ticket << rtl << Side::right;
    QTest::addRow("label, caption") << Maker(label) << pin << rtl << Side::right;
    QTest::addRow("label, digits") << Maker(label) << QStringLiteral("3012") << rtl << Side::right;
    QTest::addRow("label, Arabic") << Maker(label) << arabic << rtl << Side::right;
    QTest::addRow("wrapped label, Latin") << Maker(wrappedLabel) << ticket << rtl << Side::right;
    QTest::addRow("line field, digit") << Maker(lineField) << zero << rtl << Side::right;
    QTest::addRow("line field, Latin") << Maker(lineField) << pin << rtl << Side::right;
    QTest::addRow("plain field, Latin") << Maker(plainField) << ticket << rtl << Side::right;
    QTest::addRow("plain field, Arabic") << Maker(plainField) << arabic << rtl << Side::right;
    QTest::addRow("rich field, Latin") << Maker(richField) << ticket << rtl << Side::right;
    // A widget laid out left to right (a code or phone field) keeps its text on the left,
    // Arabic included.
    QTest::addRow("label, left to right") << Maker(label) << arabic << ltr << Side::left;
    QTest::addRow("line field, left to right") << Maker(lineField) << zero << ltr << Side::left;
    QTest::addRow("plain field, left to right") << Maker(plainField) << arabic << ltr << Side::left;
}

void TestPosTextDirection::followsTheLayoutDirection()
{
    QFETCH(Maker, make);
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(Side, side);
    const std::unique_ptr<QWidget> widget(make(text));
    // The direction is set after the text, so a widget has to follow the change and not just what
    // held when it was made.
    widget->setLayoutDirection(direction);
    widget->resize(300, 60);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QCOMPARE(inkSide(widget.get()), side);
}

void TestPosTextDirection::codeChosenAlignmentsStay_data()
{
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<Side>("side");
    QTest::addRow("centred") << Qt::Alignment(Qt::AlignCenter) << Side::centre;
    // AlignAbsolute stops Qt from mirroring left to right in a right-to-left widget.
    QTest::addRow("absolute left")
        << (Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter) << Side::left;
    // Trailing: the left side in a right-to-left widget.
    QTest::addRow("trailing") << (Qt::AlignTrailing | Qt::AlignVCenter) << Side::left;
}

void TestPosTextDirection::codeChosenAlignmentsStay()
{
    QFETCH(Qt::Alignment, alignment);
    QFETCH(Side, side);
    // The label sets no direction and takes the application's. The trailing row ends on the left
    // only if that is right to left.
    QLabel widget(QStringLiteral("TCK-3012"));
    widget.setAlignment(alignment);
    widget.resize(300, 40);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(inkSide(&widget), side);
}

void TestPosTextDirection::followsALaterChangeOfDirection()
{
    QLineEdit field(QStringLiteral("0"));
    field.resize(300, 40);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QCOMPARE(inkSide(&field), Side::right);
    field.setLayoutDirection(Qt::LeftToRight);
    // Grabbing paints the widget at once, so no wait is needed after the change.
    QCOMPARE(inkSide(&field), Side::left);
    field.setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(inkSide(&field), Side::right);
}

void TestPosTextDirection::sharedDocumentTypesFromTheRight()
{
    // A document owned by a state object and shown by a field that comes and goes.
    QTextDocument document;
    // QPlainTextEdit accepts only a document with this kind of layout, so it must be set before
    // setDocument.
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    PosTextDirection::direct(&document, Qt::RightToLeft);
    // Declared after the document, so the field is destroyed first and never shows a deleted one.
    QPlainTextEdit field;
    field.setDocument(&document);
    field.resize(300, 60);
    field.show();
    field.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // An empty field has its caret at the right.
    QVERIFY(field.cursorRect().center().x() > field.viewport()->width() / 2);
    QTest::keyClicks(&field, QStringLiteral("PIN 1234"));
    QCOMPARE(inkSide(&field), Side::right);
    // The direction must come from the layout, with no marks added to the text itself.
    QCOMPARE(document.toPlainText(), QStringLiteral("PIN 1234"));
}

QTEST_MAIN(TestPosTextDirection)
#include "tst_postextdirection.moc"
