#include "core/theme/postheme.h"
#include "shared/widgets/poselevationeffect.h"
#include "testenvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

// A drop-down on a card that is fading in (its effect pictures it, with a painter that knows no
// direction) shows its text at the reading start of the field, as it does once at rest.
class TestPosStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnvironment::prepare(QStringLiteral("tst_posstyle"));
        PosTheme::apply(*qApp, PosTheme::Mode::light);
    }
    void dropDownTextKeepsItsSideUnderAnEffect_data();
    void dropDownTextKeepsItsSideUnderAnEffect();
};

void TestPosStyle::dropDownTextKeepsItsSideUnderAnEffect_data()
{
    QTest::addColumn<qreal>("opacity");
    QTest::addRow("at rest") << 1.0;
    QTest::addRow("fading in") << 0.9;
}

void TestPosStyle::dropDownTextKeepsItsSideUnderAnEffect()
{
    QFETCH(qreal, opacity);
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto *outer = new QVBoxLayout(&window);
    auto *card = new QWidget(&window);
    outer->addWidget(card);
    auto *effect = new PosElevationEffect(card);
    effect->setOpacity(opacity);
    card->setGraphicsEffect(effect);
    auto *column = new QVBoxLayout(card);
    auto *choice = new QComboBox(card);
    choice->addItem(QStringLiteral("الفرع الرئيسي"));
    column->addWidget(choice);
    window.resize(420, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect box(choice->mapTo(&window, QPoint(0, 0)), choice->size());
    const QImage shot = window.grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    // The ink of the text, right of the drop-down arrow (36 wide, at the left in this direction)
    // and inside the rounded border.
    int left = shot.width();
    int right = -1;
    for (int y = 8; y < shot.height() - 8; ++y) {
        for (int x = 44; x < shot.width() - 8; ++x) {
            if (QColor(shot.pixel(x, y)).lightness() < 110) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    QVERIFY2(right >= 0, "no text drawn");
    QVERIFY2(left > shot.width() / 2,
             qPrintable(QStringLiteral("the text stands at %1..%2 of %3, not at the right")
                            .arg(left)
                            .arg(right)
                            .arg(shot.width())));
}

QTEST_MAIN(TestPosStyle)
#include "tst_posstyle.moc"
