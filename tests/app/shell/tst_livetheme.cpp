#include "animationwait.h"
#include "app/shell/posshell.h"
#include "app/shell/topbar.h"
#include "core/theme/postheme.h"
#include "features/branch/branchactivebanner.h"
#include "features/notifications/notificationcenter.h"
#include "features/notifications/notificationpanel.h"
#include "features/support/supportchatoverlay.h"
#include "features/support/supportchatpanel.h"
#include "features/support/supportchatstate.h"
#include "posfind.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"
#include "shelltestbench.h"
#include "testenvironment.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <memory>

namespace {

using Mode = PosTheme::Mode;

QApplication &app()
{
    return *static_cast<QApplication *>(QCoreApplication::instance());
}

// The colour of one pixel of what `widget` shows now.
QColor pixel(QWidget *widget, const QPoint &at)
{
    return widget->grab().toImage().pixelColor(at * widget->devicePixelRatioF());
}

} // namespace

// The whole shell open with the support chat, the notification center and a dialog over it;
// the mode changes under them, as a desktop switching to dark would do.
class TestLiveTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_livetheme")); }
    void cleanup() { PosTheme::apply(app(), Mode::light); }

    void switchRecoloursOpenScreensAndOverlays();
};

void TestLiveTheme::switchRecoloursOpenScreensAndOverlays()
{
    PosTheme::apply(app(), Mode::light);
    ShellTestBench bench;
    bench.answerMultiBranch(true);
    DemoSignIn administrator;
    administrator.permissions = DemoBench::permissions(true);
    QVERIFY(bench.signIn(administrator));
    auto shell = std::make_unique<PosShell>(bench.registry.get(), PosShellOptions{0});
    shell->resize(1400, 800);
    shell->show();
    QVERIFY(bench.waitForBranches());

    auto *support = shell->findChild<SupportChatOverlay *>();
    QVERIFY(support);
    support->state()->toggle();
    NotificationCenter *center = showNotificationCenter(shell.get(), bench.registry->api());
    QVERIFY(center);
    auto *dialog = new PosConfirmDialog(shell.get(),
                                        QStringLiteral("حذف الصنف"),
                                        QStringLiteral("سيُحذف الصنف من الفاتورة."),
                                        QStringLiteral("حذف"));
    dialog->open();
    TopBar *top = PosFind::child<TopBar>(shell.get(), "shellTopBar");
    auto *banner = shell->findChild<BranchActiveBanner *>();
    QVERIFY(banner);
    QTRY_VERIFY(banner->isVisible());
    // Every overlay has come in.
    QVERIFY(AnimationWait::over(center));
    QVERIFY(AnimationWait::over(dialog));

    for (const Mode mode : {Mode::dark, Mode::light}) {
        PosTheme::apply(app(), mode);
        QCoreApplication::processEvents();
        const PosColors &c = PosTheme::colors(mode);
        const QString name = mode == Mode::dark ? QStringLiteral("dark") : QStringLiteral("light");

        // The dialog card and the notification panel paint the new card colour.
        QCOMPARE(pixel(dialog->card(), QPoint(dialog->card()->width() / 2, 6)), c.card);
        NotificationPanel *panel = PosFind::child<NotificationPanel>(center, "notificationPanel");
        QCOMPARE(pixel(panel, QPoint(panel->width() / 2, panel->height() - 4)), c.card);
        // Between two filter chips: the chip row stands on the panel's card colour.
        const QList<PosChip *> chips = panel->findChildren<PosChip *>();
        QVERIFY(chips.size() >= 2);
        const QRect first = chips.at(0)->geometry();
        const QRect second = chips.at(1)->geometry();
        const QPoint gap((qMin(first.right(), second.right()) + qMax(first.left(), second.left()))
                             / 2,
                         first.center().y());
        QCOMPARE(pixel(panel, chips.at(0)->parentWidget()->mapTo(panel, gap)), c.card);
        // The dialog's green text and the top bar's tonal button take the new roles.
        QCOMPARE(dialog->cancelButton()->color(), c.brandText);
        QVERIFY2(PosTheme::contrast(dialog->cancelButton()->color(), c.card) >= 4.5,
                 qPrintable(name));
        QCOMPARE(PosFind::child<PosFilledButton>(top, "openShiftButton")->fillColor(),
                 c.secondaryContainer);
        // The banner's ground follows the mode: a dim tint on dark, pale green on light.
        const qreal groundLightness = pixel(banner, QPoint(2, 2)).lightnessF();
        QVERIFY2(mode == Mode::dark ? groundLightness < 0.3 : groundLightness > 0.8,
                 qPrintable(name));
        // The support panel's ground is the card of the mode.
        SupportChatPanel *chat = PosFind::child<SupportChatPanel>(support, "supportPanel");
        QCOMPARE(pixel(chat, QPoint(chat->width() / 2, chat->height() - 6)), c.card);
    }
}

QTEST_MAIN(TestLiveTheme)
#include "tst_livetheme.moc"
