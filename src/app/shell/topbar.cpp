/*
 * Lays out the shell's top bar as a line holding the title, branch, shift, bell and employee,
 * above a scrolling row of quick actions. render copies the employee and shift state into the
 * widgets and ends in applyWidth, which alone decides what is visible, from the width class and
 * the shift together. A resize reaches applyWidth only when the class changes. The quick actions
 * take a separate path: setActions turns the given actions into pills, and a click looks up its
 * action by position. Shift and bell clicks emit a signal and then open a dialog.
 */
#include "app/shell/topbar.h"

#include "app/posregistry.h"
#include "app/shell/accentpill.h"
#include "app/shell/clampedlabel.h"
#include "app/shell/shelldialogs.h"
#include "app/shell/shellicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posoneline.h"
#include "core/utils/posrow.h"
#include "features/branch/branchselectorchip.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "state/authprovider.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace {

QColor kDarkGrey()
{
    return PosTheme::colors().bodyInk;
}

// The employee's lines take at most this much of the first line, so a long name never pushes
// the title out.
constexpr int employeeMaxWidth = 220;

AccentPill::Metrics quickActionMetrics()
{
    return {18, PosTheme::font(13, QFont::ExtraBold), 36, 14};
}

AccentPill::Metrics shiftPillMetrics()
{
    return {0, PosTheme::font(13, QFont::ExtraBold), 36, 16};
}

// Also called again from render and refreshColors, which is how a new theme or shift state reaches
// the buttons.
void styleTonal(PosIconButton *button, const QColor &iconColor)
{
    button->setFillColor(PosTheme::colors().secondaryContainer);
    button->setIconColor(iconColor);
    button->setIconPixelSize(20);
    button->setRadius(12);
    button->setSide(40);
}

} // namespace

// m_chipSlot, m_employee and m_pillRow serve as parents or owners for later members, and members
// are initialised in the order of their declaration, so they must be declared before those.
// m_firstLine and m_pillRow start without a parent and get one further down, from addLayout and
// setWidget.
TopBar::TopBar(PosRegistry *registry, QWidget *parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_auth(registry->auth())
    , m_firstLine(new QHBoxLayout)
    , m_title(new ClampedLabel(
          PosTheme::font(PosTheme::TextStyle::titleLarge, QFont::ExtraBold), 1, this))
    , m_chipSlot(new QWidget(this))
    , m_chip(new BranchSelectorChip(registry->branches(), m_chipSlot))
    , m_openShiftButton(new PosFilledButton(
          QStringLiteral("فتح وردية"), QLatin1String(ShellIcons::openLock), this))
    , m_shiftIcon(new PosIconButton(QLatin1String(ShellIcons::openLock), this))
    , m_openShiftPill(new AccentPill(shiftPillMetrics(), this))
    , m_bell(new PosIconButton(QLatin1String(ShellIcons::bell), this))
    , m_employee(new QWidget(this))
    , m_employeeName(new QLabel(m_employee))
    , m_employeeRole(new QLabel(m_employee))
    , m_pillRow(new QWidget)
    , m_pillLayout(new QHBoxLayout(m_pillRow))
{
    m_chipSlot->setObjectName(QStringLiteral("branchChipSlot"));
    setObjectName(QStringLiteral("shellTopBar"));
    m_title->setObjectName(QStringLiteral("topBarTitle"));
    // Ignored means the text's own length claims no width: the title gets its share from the
    // stretch factors, and a long one cannot squeeze out the buttons.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *chipLayout = new QHBoxLayout(m_chipSlot);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->addWidget(m_chip);
    // Lets the chip keep its own width at the leading edge instead of filling the slot.
    chipLayout->addStretch(1);
    m_chipSlot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    const PosColors &colors = PosTheme::colors();
    m_openShiftButton->setObjectName(QStringLiteral("openShiftButton"));
    m_openShiftButton->setFillColor(colors.secondaryContainer);
    m_openShiftButton->setForegroundColor(colors.onSecondaryContainer);
    m_openShiftButton->setMinimumButtonHeight(40);
    m_openShiftButton->setPadding(QMargins(14, 8, 14, 8));
    connect(m_openShiftButton, &QAbstractButton::clicked, this, &TopBar::openShift);
    m_shiftIcon->setObjectName(QStringLiteral("shiftIconButton"));
    connect(m_shiftIcon, &QAbstractButton::clicked, this, &TopBar::openShift);
    m_openShiftPill->setObjectName(QStringLiteral("openShiftPill"));
    m_openShiftPill->setLabel(QStringLiteral("وردية مفتوحة"));
    m_openShiftPill->setAccent(colors.brand);

    m_bell->setObjectName(QStringLiteral("notificationsButton"));
    styleTonal(m_bell, colors.accent);
    m_bell->setToolTip(QStringLiteral("الإشعارات"));
    m_bell->setAccessibleName(QStringLiteral("الإشعارات"));
    connect(m_bell, &QAbstractButton::clicked, this, &TopBar::openNotifications);

    m_employee->setObjectName(QStringLiteral("topBarEmployee"));
    // The same limit that render uses to cut the two texts.
    m_employee->setMaximumWidth(employeeMaxWidth);
    m_employeeName->setFont(PosTheme::font(14, QFont::ExtraBold));
    m_employeeRole->setFont(PosTheme::font(12));
    m_employeeRole->setProperty("posVariant", QStringLiteral("muted"));
    auto *employeeColumn = new QVBoxLayout(m_employee);
    employeeColumn->setContentsMargins(0, 0, 0, 0);
    employeeColumn->setSpacing(0);
    for (QLabel *line : {m_employeeName, m_employeeRole}) {
        line->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        // Names and roles come from the server and are shown literally, with no markup.
        line->setTextFormat(Qt::PlainText);
        employeeColumn->addWidget(line);
    }

    m_firstLine->setContentsMargins(0, 0, 0, 0);
    m_firstLine->setSpacing(10);
    // Title and branch slot share the spare width 2 to 3: of 500 pixels the title gets 200 and the
    // slot 300. applyWidth changes the ratio on narrower bars.
    m_firstLine->addWidget(m_title, 2);
    m_firstLine->addWidget(m_chipSlot, 3);
    m_firstLine->addWidget(m_openShiftButton);
    m_firstLine->addWidget(m_shiftIcon);
    m_firstLine->addWidget(m_openShiftPill);
    m_firstLine->addWidget(m_bell);
    m_firstLine->addWidget(m_employee);

    m_pillLayout->setContentsMargins(0, 2, 0, 2);
    m_pillLayout->setSpacing(8);
    // Stays the last item: setActions inserts each pill at its own index, in front of this
    // stretch, which keeps the pills together at the leading edge.
    m_pillLayout->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("quickActions"));
    scroll->setWidget(m_pillRow);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolled by the wheel when the window is narrow; a bar would cover the pills.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(44);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns automatic filling on for the widget it is given.
    m_pillRow->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(8);
    column->addLayout(m_firstLine);
    column->addWidget(scroll);

    connect(m_auth, &AuthProvider::changed, this, &TopBar::render);
    PosTheme::whenChanged(this, [this] { refreshColors(); });
    // Shows the present employee and shift without waiting for the first change signal.
    render();
    applyWidth();
}

// These colours were handed over as values, so a theme change does not reach them by itself. The
// shift icon is missing here because render styles it.
void TopBar::refreshColors()
{
    const PosColors &colors = PosTheme::colors();
    m_openShiftButton->setFillColor(colors.secondaryContainer);
    m_openShiftButton->setForegroundColor(colors.onSecondaryContainer);
    styleTonal(m_bell, colors.accent);
    render();
}

void TopBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString TopBar::title() const
{
    return m_title->text();
}

// Builds the list in display order. Reports, employees and settings appear only when their action
// is set; the other seven entries are always there, so the list has from seven to ten. Entries may
// share an action: the stock and count entries both use inventory, the new sale and the product
// search both use checkout.
QList<QuickAction> TopBar::quickActions(const TopBarActions &given)
{
    const PosColors &colors = PosTheme::colors();
    const QColor orange = colors.accent;
    const QColor blue = colors.secondary;
    const QColor green = colors.brand;
    QList<QuickAction> actions{
        {QLatin1String(ShellIcons::cartPlus), QStringLiteral("بيع جديد"), given.checkout, orange},
        {QLatin1String(ShellIcons::deliveryTruck),
         QStringLiteral("استلام شحنة"),
         given.receiving,
         orange},
        {QLatin1String(ShellIcons::stockBox), QStringLiteral("المخزون"), given.inventory, blue},
        // The stock page, not the stocktake: a count starts from the catalogue.
        {QLatin1String(ShellIcons::tickedList), QStringLiteral("جرد"), given.inventory, blue},
    };
    if (given.reports.isSet())
        actions.append(
            {QLatin1String(ShellIcons::analytics), QStringLiteral("تقارير"), given.reports, green});
    actions.append(
        {QLatin1String(ShellIcons::people), QStringLiteral("عملاء"), given.customers, blue});
    if (given.employees.isSet())
        actions.append({QLatin1String(ShellIcons::nameBadge),
                        QStringLiteral("موظفون"),
                        given.employees,
                        green});
    actions.append(
        {QLatin1String(ShellIcons::magnifier), QStringLiteral("بحث منتج"), given.checkout, green});
    if (given.settings.isSet())
        actions.append({QLatin1String(ShellIcons::gear),
                        QStringLiteral("إعدادات"),
                        given.settings,
                        kDarkGrey()});
    // Always offered: without a reports action it leads to the checkout instead.
    actions.append({QLatin1String(ShellIcons::printer),
                    QStringLiteral("طباعة تقارير"),
                    given.reports.isSet() ? given.reports : given.checkout,
                    blue});
    return actions;
}

void TopBar::setActions(const TopBarActions &actions)
{
    // One bit for each optional action: employees and settings without reports give 1 + 4 = 5.
    // These three alone decide which pills exist.
    const int signature = (actions.employees.isSet() ? 1 : 0) | (actions.reports.isSet() ? 2 : 0)
                          | (actions.settings.isSet() ? 4 : 0);
    // With the same set of optional actions the present pills stay, along with the actions stored
    // for them. The member has to start outside 0 to 7, or a first call with a matching signature
    // would build nothing.
    if (signature == m_actionSignature)
        return;
    m_actionSignature = signature;
    m_actions = quickActions(actions);

    for (QWidget *pill : std::as_const(m_pills))
        PosDispose::widget(pill);
    // Cleared at once, so triggerQuickAction cannot reach a pill that has been disposed of.
    m_pills.clear();
    for (int i = 0; i < m_actions.size(); ++i) {
        const QuickAction &action = m_actions.at(i);
        auto *pill = new AccentPill(quickActionMetrics(), m_pillRow);
        pill->setIconName(action.icon);
        pill->setLabel(action.label);
        pill->setAccent(action.accent);
        pill->setTappable(true);
        // Captures the index and not the reference, which would dangle once m_actions is replaced.
        // The index fits because the pills and m_actions are always rebuilt together.
        connect(
            pill, &QAbstractButton::clicked, this, [this, i] { m_actions.at(i).action.trigger(); });
        m_pillLayout->insertWidget(i, pill);
        m_pills.append(pill);
    }
}

// Finds the pill by its exact label and clicks it, so the action runs the same way as for a user's
// click. Returns false when no pill has that label, for instance that of an optional action that
// is not set.
bool TopBar::triggerQuickAction(const QString &label) const
{
    for (AccentPill *pill : m_pills) {
        if (pill->text() == label) {
            pill->click();
            return true;
        }
    }
    return false;
}

// Safe to repeat at any time: it reads everything from the auth provider and adds no widgets or
// connections.
void TopBar::render()
{
    const QJsonObject employee = m_auth->employee();
    for (const auto &[line, key] : {std::pair{m_employeeName, QStringLiteral("name")},
                                    std::pair{m_employeeRole, QStringLiteral("role_label")}}) {
        // A server text for one of the bar's lines: cut before it is laid out.
        const QString text = posOneLine(PosRow::string(employee.value(key)));
        // Measured with the line's own font, since name and role differ in size; the tooltip keeps
        // the text that the ellipsis cuts off.
        line->setText(line->fontMetrics().elidedText(text, Qt::ElideRight, employeeMaxWidth));
        line->setToolTip(text);
    }

    const bool shiftOpen = m_auth->hasOpenShift();
    const PosColors &colors = PosTheme::colors();
    styleTonal(m_shiftIcon, shiftOpen ? colors.brand : colors.accent);
    m_shiftIcon->setToolTip(shiftOpen ? QStringLiteral("وردية مفتوحة")
                                      : QStringLiteral("فتح وردية"));
    // The button shows only an icon, so its tooltip text also serves as its name for screen
    // readers.
    m_shiftIcon->setAccessibleName(m_shiftIcon->toolTip());
    // With an open shift the icon only reports the state and cannot ask for another one.
    m_shiftIcon->setEnabled(!shiftOpen);
    m_openShiftButton->setIconName(QLatin1String(ShellIcons::openLock));
    // The shift may have opened or closed, which swaps the button and the pill on a wide bar.
    applyWidth();
}

void TopBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    // Both limits are exclusive: a bar exactly narrowBelow wide is still wide.
    const Width next = width < veryNarrowBelow ? Width::veryNarrow
                       : width < narrowBelow   ? Width::narrow
                                               : Width::wide;
    // Within one class the layout does the resizing by itself; fonts, stretch and visibility
    // change only when a limit is crossed.
    if (next == m_width)
        return;
    m_width = next;
    applyWidth();
}

void TopBar::applyWidth()
{
    // The very narrow class counts as narrow too, so it gets the smaller title and the shift icon
    // as well.
    const bool narrow = m_width != Width::wide;
    const bool veryNarrow = m_width == Width::veryNarrow;
    m_title->setTextFont(narrow
                             ? PosTheme::font(18, QFont::ExtraBold)
                             : PosTheme::font(PosTheme::TextStyle::titleLarge, QFont::ExtraBold));
    // The title gains room at the slot's expense: of 500 spare pixels it now gets 300 instead of
    // 200.
    m_firstLine->setStretchFactor(m_title, narrow ? 3 : 2);
    m_firstLine->setStretchFactor(m_chipSlot, narrow ? 2 : 3);
    m_chipSlot->setVisible(!veryNarrow);
    m_employee->setVisible(!veryNarrow);

    const bool shiftOpen = m_auth->hasOpenShift();
    // Exactly one of the three shift widgets is shown: the icon on a narrow bar, otherwise the
    // pill with an open shift and the button without one.
    m_shiftIcon->setVisible(narrow);
    m_openShiftButton->setVisible(!narrow && !shiftOpen);
    m_openShiftPill->setVisible(!narrow && shiftOpen);
}

void TopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const PosColors &colors = PosTheme::colors();
    painter.fillRect(rect(), colors.card);
    // The dividing line lies on the last pixel row, inside the bar's bottom margin, so no child
    // covers it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), PosTheme::withOpacity(colors.line, 0.6));
}

// The signal goes first, so directly connected receivers have finished before the dialog is asked
// for. Both the wide button and the narrow icon end up here.
void TopBar::openShift()
{
    emit openShiftRequested();
    ShellDialogs::openShift(this, m_registry);
}

void TopBar::openNotifications()
{
    emit notificationCenterRequested();
    ShellDialogs::openNotificationCenter(this, m_registry);
}
