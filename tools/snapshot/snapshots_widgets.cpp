/*
 * Registers pictures of the shared widgets, grouped by widget and by the state being shown. Each
 * registration pairs a name and a size with a builder that fills a themed root page and returns
 * it, plus a settle value that is larger for the entries with movement and smaller for the still
 * ones. Things that need a live window, such as toasts, the celebration and the simulated hover,
 * are started from zero timers, so they run from the event loop after the builder has returned its
 * page.
 */
#include "snapshotcatalog.h"

#include "core/theme/postheme.h"
#include "shared/widgets/highlightmatch.h"
#include "shared/widgets/metriccard.h"
#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posiconnames.h"
#include "shared/widgets/pospagetransition.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/pospulse.h"
#include "shared/widgets/posqtystepper.h"
#include "shared/widgets/posstagger.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/postextstyles.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The palette is copied, changed and set back because palette() gives read-only access. Auto fill
// makes the widget paint that Window colour even if it is placed inside another widget, where a
// plain QWidget would let its parent show through. The result has no parent, so the caller owns
// it.
QWidget *page()
{
    auto *widget = new QWidget;
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, PosTheme::colors().page);
    widget->setPalette(palette);
    return widget;
}

// The label is made without a parent, so each caller has to pass it on, either to a layout
// installed on a widget, which reparents it, or to a wrapper widget. Word wrap lets long Arabic
// lines break instead of forcing the page wider.
QLabel *text(const QString &value, int pixelSize = 14, int weight = 400)
{
    auto *label = new QLabel(value);
    label->setFont(PosTextStyles::cairo(pixelSize, weight));
    label->setWordWrap(true);
    return label;
}

// The margins are zero so the widget gets the whole picture area. The three entries below share
// this builder and differ only in size, so the form that appears depends on the space given and
// not on the content.
QWidget *emptyState()
{
    QWidget *root = page();
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *state = new PosEmptyState(QString::fromLatin1(PosIconNames::emptyList),
                                    QStringLiteral("لا توجد فواتير معلّقة"),
                                    QStringLiteral("ستظهر هنا فواتير الشراء التي تنتظر الاستلام من "
                                                   "المورّدين، مع حالة كل فاتورة وتاريخها."),
                                    PosTheme::colors().brand,
                                    root);
    // The compact form never shows its button, even with a label and an action.
    state->setAction(QStringLiteral("تحديث القائمة"), root, [] {});
    layout->addWidget(state);
    return root;
}

// At 800 by 600 there is ample room both ways.
const SnapshotRegistration emptyFull{
    SnapshotEntry{QStringLiteral("widgets-empty-state-full"),
                  QSize(800, 600),
                  [](SnapshotContext &) { return emptyState(); },
                  900}};

// This one squeezes the width to 240, so the long message has to wrap.
const SnapshotRegistration emptyCompact{
    SnapshotEntry{QStringLiteral("widgets-empty-state-compact"),
                  QSize(240, 300),
                  [](SnapshotContext &) { return emptyState(); },
                  900}};

// Here the height is the tight side, at 150, while the width is still 400.
const SnapshotRegistration emptyTiny{
    SnapshotEntry{QStringLiteral("widgets-empty-state-tiny"),
                  QSize(400, 150),
                  [](SnapshotContext &) { return emptyState(); },
                  900}};

// Six cards in a grid of three columns. The last constructor argument counts the cards in reading
// order, which equals row times 3 plus column: the shift card at row 1, column 2 gets 5. Keep the
// two in step when a card is moved or added.
const SnapshotRegistration metricCards{
    SnapshotEntry{QStringLiteral("widgets-metric-cards"),
                  QSize(880, 340),
                  [](SnapshotContext &) -> QWidget * {
                      QWidget *root = page();
                      auto *grid = new QGridLayout(root);
                      grid->setContentsMargins(24, 24, 24, 24);
                      grid->setSpacing(16);
                      const PosColors &colors = PosTheme::colors();
                      auto *sales = new MetricCard(QStringLiteral("مبيعات اليوم"),
                                                   QStringLiteral("1,250,000 د.ع"),
                                                   QStringLiteral("point_of_sale"),
                                                   colors.brand,
                                                   0);
                      sales->setSubtitle(QStringLiteral("42 فاتورة"));
                      // This is the one card with a tap handler. The handler is empty because only
                      // the look of a tappable card matters in a still picture.
                      sales->setOnTap(root, [] {});
                      auto *hovered = new MetricCard(QStringLiteral("الأرباح"),
                                                     QStringLiteral("310,500 د.ع"),
                                                     QStringLiteral("trending_up"),
                                                     colors.accent,
                                                     1);
                      hovered->setSubtitle(QStringLiteral("تحت المؤشر"));
                      // This card has no subtitle, and neither do the returns and shift cards, so
                      // the grid shows both layouts next to each other.
                      auto *stock = new MetricCard(QStringLiteral("أصناف قاربت على النفاد"),
                                                   QStringLiteral("17"),
                                                   QStringLiteral("inventory_2"),
                                                   colors.secondary,
                                                   2);
                      auto *returns = new MetricCard(QStringLiteral("المرتجعات"),
                                                     QStringLiteral("3"),
                                                     QStringLiteral("assignment_return"),
                                                     colors.accent,
                                                     3);
                      auto *customers = new MetricCard(QStringLiteral("ديون الزبائن"),
                                                       QStringLiteral("4,800,000 د.ع"),
                                                       QStringLiteral("people"),
                                                       colors.brand,
                                                       4);
                      customers->setSubtitle(QStringLiteral("12 زبوناً"));
                      auto *shift = new MetricCard(QStringLiteral("الوردية"),
                                                   QStringLiteral("مفتوحة"),
                                                   QStringLiteral("schedule"),
                                                   colors.secondary,
                                                   5);
                      grid->addWidget(sales, 0, 0);
                      grid->addWidget(hovered, 0, 1);
                      grid->addWidget(stock, 0, 2);
                      grid->addWidget(returns, 1, 0);
                      grid->addWidget(customers, 1, 1);
                      grid->addWidget(shift, 1, 2);
                      // No real pointer is over the window, so the enter event is made by hand to
                      // bring out the hover look. sendEvent delivers it before returning and does
                      // not take ownership, which is why the event can live on the stack. The
                      // three points are the local, scene and global positions. With the card as
                      // the timer's context, the call is dropped if the card is gone.
                      QTimer::singleShot(0, hovered, [hovered] {
                          QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
                          QApplication::sendEvent(hovered, &enter);
                      });
                      return root;
                  },
                  1000}};

const SnapshotRegistration surface{SnapshotEntry{
    QStringLiteral("widgets-surface"),
    QSize(520, 280),
    [](SnapshotContext &) -> QWidget * {
        QWidget *root = page();
        auto *layout = new QVBoxLayout(root);
        layout->setContentsMargins(32, 32, 32, 32);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(text(QStringLiteral("صيدلية النور"), 22, 800));
        // The two escapes are Unicode isolates that hold the phone number left to right. Without
        // them the plus sign and the digit groups could be reordered by the Arabic text around
        // them.
        column->addWidget(
            text(QStringLiteral("بغداد، شارع فلسطين — هاتف \u2066+964 770 123 4567\u2069"), 14));
        column->addWidget(text(QStringLiteral("بطاقة بحدّ خفيف وظل صغير وزوايا 18."), 12));
        // The content is built complete with its own zero-margin layout first, so the space around
        // the text comes from the 20 pixel margins passed to the surface.
        layout->addWidget(new PosSurface(content, QMargins(20, 20, 20, 20)));
        layout->addStretch();
        return root;
    },
    300}};

const SnapshotRegistration primaryButtons{SnapshotEntry{
    QStringLiteral("widgets-primary-button"),
    QSize(480, 300),
    [](SnapshotContext &) -> QWidget * {
        QWidget *root = page();
        auto *layout = new QVBoxLayout(root);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(18);
        auto *ready = new PosPrimaryButton(QStringLiteral("إتمام البيع"),
                                           QString::fromLatin1(PosIconNames::confirm));
        ready->setOnPressed(root, [] {});
        auto *loading = new PosPrimaryButton(QStringLiteral("جاري الحفظ"),
                                             QString::fromLatin1(PosIconNames::confirm));
        loading->setOnPressed(root, [] {});
        // The loading button has a handler just like the ready one, so the loading flag is the
        // only difference in state between them.
        loading->setLoading(true);
        // No handler is set and setEnabled is not called either, so the look of this button rests
        // entirely on PosPrimaryButton's treatment of a button with nothing to run. Adding a
        // handler here would turn it into a second ready button.
        auto *disabled = new PosPrimaryButton(QStringLiteral("إتمام البيع"),
                                              QString::fromLatin1(PosIconNames::confirm));
        layout->addWidget(ready);
        layout->addWidget(loading);
        layout->addWidget(disabled);
        layout->addStretch();
        return root;
    },
    400}};

const SnapshotRegistration steppers{SnapshotEntry{
    QStringLiteral("widgets-qty-stepper-and-highlight"),
    QSize(420, 220),
    [](SnapshotContext &) -> QWidget * {
        QWidget *root = page();
        auto *layout = new QVBoxLayout(root);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
        auto *row = new QHBoxLayout;
        // The three steppers cover a whole quantity, a fractional one and zero, with the same
        // second argument of 0, so the zero case sits exactly at that value.
        row->addWidget(new PosQtyStepper(3, 0));
        row->addWidget(new PosQtyStepper(2.5, 0));
        row->addWidget(new PosQtyStepper(0, 0));
        row->addStretch();
        layout->addLayout(row);
        // Each pair tests a different part of matching. The first query has spaces around it and a
        // different letter case from the name. The second occurs three times in banana, and its
        // name holds markup characters that should appear as plain text. The third falls in the
        // middle of an Arabic word, where the letters are joined.
        for (const auto &[name, query] :
             {std::pair{QStringLiteral("Vitamin C 1000mg"), QStringLiteral(" vit ")},
              std::pair{QStringLiteral("banana <b>&</b>"), QStringLiteral("a")},
              std::pair{QStringLiteral("باراسيتامول 500 ملغ"), QStringLiteral("سيتا")}}) {
            auto *label = new QLabel(highlightMatch(name, query).toHtml());
            // The format is forced to rich text, as the default setting makes the label guess from
            // the string whether it is markup.
            label->setTextFormat(Qt::RichText);
            layout->addWidget(label);
        }
        layout->addStretch();
        return root;
    },
    200}};

// Showing the toast is put off until the event loop runs, after the root has been returned to the
// caller. The lambda copies the message and the action, because the references passed in may be
// dead by then. An omitted action becomes an empty string, and the root as context cancels the
// call if the page is destroyed first.
QWidget *toastWindow(PosToastKind kind, const QString &message, const QString &action = {})
{
    QWidget *root = page();
    auto *layout = new QVBoxLayout(root);
    layout->addWidget(text(QStringLiteral("شاشة البيع"), 22, 800), 0, Qt::AlignTop);
    QTimer::singleShot(
        0, root, [root, kind, message, action] { PosFeedback::show(root, message, kind, action); });
    return root;
}

const SnapshotRegistration toastSuccess{
    SnapshotEntry{QStringLiteral("widgets-toast-success"),
                  QSize(640, 200),
                  [](SnapshotContext &) {
                      return toastWindow(PosToastKind::success,
                                         QStringLiteral("تمت إضافة باراسيتامول إلى السلة"));
                  },
                  500}};

// This is the only toast entry that passes an action label, so it shows how the message shares the
// row with a button.
const SnapshotRegistration toastWarning{SnapshotEntry{
    QStringLiteral("widgets-toast-warning"),
    QSize(640, 200),
    [](SnapshotContext &) {
        return toastWindow(PosToastKind::warning,
                           QStringLiteral("تعذر إرسال الفاتورة، حُفظت وستُرسل عند عودة الاتصال"),
                           QStringLiteral("حسناً"));
    },
    500}};

const SnapshotRegistration toastError{SnapshotEntry{
    QStringLiteral("widgets-toast-error"),
    QSize(640, 200),
    [](SnapshotContext &) {
        return toastWindow(PosToastKind::error, QStringLiteral("رمز الدخول غير صحيح"));
    },
    500}};

// The message is deliberately too long for one line in a 640 wide window, which brings out the
// wrapped form of the toast.
const SnapshotRegistration toastInfo{
    SnapshotEntry{QStringLiteral("widgets-toast-info"),
                  QSize(640, 200),
                  [](SnapshotContext &) {
                      return toastWindow(
                          PosToastKind::info,
                          QStringLiteral("جاري تسجيل الخروج... رسالة أطول قليلاً لترى كيف يلتف النص "
                                         "على أكثر من سطر داخل الشريط العائم في أسفل النافذة"));
                  },
                  500}};

const SnapshotRegistration celebration{SnapshotEntry{
    QStringLiteral("widgets-celebration"),
    QSize(800, 600),
    [](SnapshotContext &) -> QWidget * {
        // The page from toastWindow is reused, so this entry asks for a success toast and the
        // celebration on the same root and shows how the two look together.
        QWidget *root
            = toastWindow(PosToastKind::success, QStringLiteral("تمت إضافة باراسيتامول إلى السلة"));
        QTimer::singleShot(0, root, [root] {
            PosFeedback::celebrate(root,
                                   QStringLiteral("تمت عملية البيع"),
                                   QStringLiteral("تم حفظ الفاتورة رقم \u2066#1042\u2069 بنجاح"));
        });
        return root;
    },
    900}};

const SnapshotRegistration motion{SnapshotEntry{
    QStringLiteral("widgets-motion"),
    QSize(520, 360),
    [](SnapshotContext &) -> QWidget * {
        QWidget *root = page();
        auto *layout = new QVBoxLayout(root);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(12);
        auto *banner = text(QStringLiteral("الخادم غير متصل — تُحفظ المبيعات وتُرسل لاحقاً"), 14, 700);
        // A label inside another widget does not paint its own background by default, so the tint
        // set below would not appear without this. At 0.15 opacity the accent colour blends with
        // the page colour behind it.
        banner->setAutoFillBackground(true);
        QPalette palette = banner->palette();
        palette.setColor(QPalette::Window, PosTheme::withOpacity(PosTheme::colors().accent, 0.15));
        banner->setPalette(palette);
        banner->setContentsMargins(12, 8, 12, 8);
        layout->addWidget(new PosPulse(banner, true));
        for (int i = 0; i < 3; ++i) {
            // The stagger gets the zero-based index and the text the one-based number, so index 2
            // holds the row numbered 3.
            layout->addWidget(
                new PosStagger(i,
                               new PosSurface(text(QStringLiteral("فاتورة شراء رقم %1").arg(i + 1)),
                                              QMargins(16, 12, 16, 12))));
        }
        auto *pages = new PosPageTransition;
        // Only one page is ever set, so there is no earlier page for it to replace. The stretch of
        // 1 below gives it the height left over by the banner and the rows.
        pages->setPage(text(QStringLiteral("الصفحة الأولى"), 18, 800), QStringLiteral("first"));
        layout->addWidget(pages, 1);
        return root;
    },
    900}};

} // namespace
