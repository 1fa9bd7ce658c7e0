/*
 * Shows the shell's side bar from a SidebarState and reports clicks as signals; a click changes
 * neither the width nor the selection until the owner answers with setState. That call sets the
 * width, fills in the texts, rebuilds the entries if their labels differ and ends with
 * applyLayout. The wide or narrow form follows the bar's actual width, not the expanded flag: each
 * animation step resizes the bar, resizeEvent calls applyLayout, and the form switches where the
 * width crosses wideFrom.
 */
#include "app/shell/sidebar.h"

#include "app/shell/clampedlabel.h"
#include "app/shell/pharmacyavatar.h"
#include "app/shell/shellicons.h"
#include "app/shell/sidebarentry.h"
#include "app/shell/sidemeta.h"
#include "core/theme/postheme.h"
#include "shared/widgets/poscurves.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posiconbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int kWideAvatar = 42;
constexpr int kNarrowAvatar = 36;

// These are functions, not constants, so that each setState reads the colours of the theme in
// force at that moment.
QColor green()
{
    return PosTheme::colors().brand;
}
QColor orange()
{
    return PosTheme::colors().accent;
}
QColor blue()
{
    return PosTheme::colors().secondary;
}

} // namespace

Sidebar::Sidebar(int animationMs, QWidget *parent)
    : QWidget(parent)
    , m_animationMs(animationMs)
    , m_toggle(new PosIconButton(QLatin1String(ShellIcons::menuOpen), this))
    , m_card(new QWidget(this))
    , m_avatar(new PharmacyAvatar(kWideAvatar, m_card))
    , m_cardText(new QWidget(m_card))
    , m_storeName(new ClampedLabel(PosTheme::font(15, QFont::Bold), 2, m_cardText))
    , m_brand(new QLabel(QStringLiteral("LUNETH POS"), m_cardText))
    , m_employee(new SideMeta(this))
    , m_shift(new SideMeta(this))
    , m_opening(new SideMeta(this))
    , m_sales(new SideMeta(this))
    , m_entryList(new QWidget)
    , m_entryLayout(new QVBoxLayout(m_entryList))
    , m_signOut(new SidebarEntry(QStringLiteral("تسجيل الخروج"),
                                 QLatin1String(ShellIcons::logout),
                                 QLatin1String(ShellIcons::logout),
                                 this))
    , m_widthAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("shellSidebar"));
    m_storeName->setObjectName(QStringLiteral("sidebarStoreName"));
    setAutoFillBackground(false);
    setFixedWidth(expandedWidth);

    m_toggle->setObjectName(QStringLiteral("sidebarToggle"));
    m_toggle->setIconPixelSize(22);
    m_toggle->setIconColor(PosTheme::colors().muted);
    PosTheme::whenChanged(m_toggle,
                          [toggle = m_toggle] { toggle->setIconColor(PosTheme::colors().muted); });
    connect(m_toggle, &QAbstractButton::clicked, this, &Sidebar::toggleRequested);

    m_brand->setFont(PosTheme::font(11, QFont::ExtraBold));
    m_brand->setProperty("posVariant", QStringLiteral("muted"));
    m_brand->setLayoutDirection(Qt::LeftToRight);
    // The label is fixed left to right, so its trailing edge is the right one, which is the start
    // side in the Arabic layout. Inheriting right to left would flip the alignment to the left.
    m_brand->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);

    auto *textColumn = new QVBoxLayout(m_cardText);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(2);
    textColumn->addWidget(m_storeName);
    textColumn->addWidget(m_brand);

    auto *cardRow = new QHBoxLayout(m_card);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(10);
    cardRow->addWidget(m_avatar, 0, Qt::AlignVCenter);
    cardRow->addWidget(m_cardText, 1);

    m_entryLayout->setContentsMargins(0, 0, 0, 0);
    m_entryLayout->setSpacing(6);
    // Stays last and takes the spare height, so the entries keep to the top; rebuildEntries
    // inserts in front of it.
    m_entryLayout->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarEntries"));
    scroll->setWidget(m_entryList);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // A click on an entry leaves the keyboard focus where it was (a scan typed next goes to the
    // page, not here); the entries themselves take it by Tab.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Must come after setWidget, which turns the background fill on. Without it the list would
    // cover the card colour that paintEvent lays down.
    m_entryList->setAutoFillBackground(false);

    m_signOut->setObjectName(QStringLiteral("sidebarSignOut"));
    connect(m_signOut, &QAbstractButton::clicked, this, &Sidebar::signOutRequested);

    auto *topRow = new QHBoxLayout;
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addStretch(1);
    topRow->addWidget(m_toggle);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addLayout(topRow);
    column->addWidget(m_card);
    column->addWidget(m_employee);
    column->addWidget(m_shift);
    column->addWidget(m_opening);
    column->addWidget(m_sales);
    column->addSpacing(6);
    column->addWidget(scroll, 1);
    column->addWidget(m_signOut);

    m_widthAnimation->setEasingCurve(PosCurves::easeOut());
    connect(m_widthAnimation,
            &QVariantAnimation::valueChanged,
            this,
            [this](const QVariant &value) { setFixedWidth(value.toInt()); });
    applyLayout();
}

// By applyLayout's rules this gives no lines in the narrow form, two in the wide form without an
// open shift and four with one.
QList<SideMeta *> Sidebar::metaLines() const
{
    QList<SideMeta *> lines;
    for (SideMeta *line : {m_employee, m_shift, m_opening, m_sales}) {
        // isHidden reports what applyLayout set even before the bar is on screen, when isVisible
        // would be false for every line.
        if (!line->isHidden())
            lines.append(line);
    }
    return lines;
}

void Sidebar::setState(const SidebarState &state)
{
    const bool expandedChanged = state.expanded != m_expanded;
    m_expanded = state.expanded;
    // The first state always sets the width, and without animation, so the bar appears in its
    // final form. Later states leave a running animation alone unless the expanded flag changes.
    if (m_firstState || expandedChanged)
        applyWidth(!m_firstState);
    m_firstState = false;

    m_toggle->setIconName(QLatin1String(m_expanded ? ShellIcons::menuOpen : ShellIcons::menu));
    m_toggle->setToolTip(m_expanded ? QStringLiteral("طي القائمة")
                                    : QStringLiteral("توسيع القائمة"));

    m_storeName->setText(state.storeName);
    m_avatar->setLogoUrl(state.logoUrl);
    // The name serves as tooltip only while the text beside the avatar is hidden. applyLayout sets
    // it again when the form changes, reading the name stored just above.
    m_avatar->setToolTip(m_wide ? QString() : state.storeName);
    m_employee->set(QLatin1String(ShellIcons::person),
                    state.employeeName.isEmpty() ? QStringLiteral("—") : state.employeeName,
                    QColor());
    m_shift->set(QLatin1String(ShellIcons::timer),
                 state.shiftOpen ? QStringLiteral("وردية مفتوحة") : QStringLiteral("لا توجد وردية"),
                 state.shiftOpen ? green() : orange());
    m_opening->set(QLatin1String(ShellIcons::wallet),
                   QStringLiteral("افتتاح: ") + state.openingBalance,
                   blue());
    m_sales->set(QLatin1String(ShellIcons::receipt),
                 QStringLiteral("مبيعات: ") + state.totalSales,
                 orange());
    m_shiftOpen = state.shiftOpen;

    rebuildEntries(state.items);
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries.at(i)->setSelected(i == state.current);
    // Needed even when the width stays the same: a shift that opened or closed shows or hides the
    // opening and sales lines, and no resize event would come for that.
    applyLayout();
}

// Runs at every setState, so an unchanged list keeps its widgets, along with any keyboard focus on
// them. Only the labels and their order are compared; a new icon under an old label would not be
// noticed.
void Sidebar::rebuildEntries(const QList<NavItem> &items)
{
    QStringList labels;
    for (const NavItem &item : items)
        labels.append(item.label);
    if (labels == m_labels)
        return;
    m_labels = labels;
    for (QWidget *entry : std::as_const(m_entries))
        PosDispose::widget(entry);
    m_entries.clear();
    for (int i = 0; i < items.size(); ++i) {
        const NavItem &item = items.at(i);
        auto *entry = new SidebarEntry(item.label, item.icon, item.selectedIcon, m_entryList);
        // applyLayout passes the form to entries only when it changes, so a new entry has to be
        // told the present one here.
        entry->setWide(m_wide);
        // The captured position stays right because any change in the labels or their order
        // rebuilds all entries. A click on the third entry sends 2.
        connect(entry, &QAbstractButton::clicked, this, [this, i] { emit positionSelected(i); });
        m_entryLayout->insertWidget(i, entry);
        m_entries.append(entry);
    }
}

void Sidebar::applyWidth(bool animate)
{
    const int target = m_expanded ? expandedWidth : collapsedWidth;
    // An animation still running would go on writing its own widths over the new target.
    m_widthAnimation->stop();
    if (!animate || m_animationMs <= 0 || width() == target) {
        setFixedWidth(target);
        return;
    }
    m_widthAnimation->setDuration(m_animationMs);
    // Starts from the width reached so far, so a toggle halfway turns back from there without a
    // jump.
    m_widthAnimation->setStartValue(width());
    m_widthAnimation->setEndValue(target);
    m_widthAnimation->start();
}

void Sidebar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void Sidebar::applyLayout()
{
    const bool wide = width() >= wideFrom;
    const bool changed = wide != m_wide;
    m_wide = wide;
    m_cardText->setVisible(wide);
    m_employee->setVisible(wide);
    m_shift->setVisible(wide);
    m_opening->setVisible(wide && m_shiftOpen);
    m_sales->setVisible(wide && m_shiftOpen);
    // The lines above run on every call because the shift can change within one form; the rest
    // matters only when the form itself switches.
    if (!changed)
        return;
    m_avatar->setSide(wide ? kWideAvatar : kNarrowAvatar);
    m_avatar->setToolTip(wide ? QString() : m_storeName->text());
    auto *cardRow = static_cast<QHBoxLayout *>(m_card->layout());
    // With the text hidden the avatar is alone in the row and is centred both ways.
    cardRow->setAlignment(m_avatar, wide ? Qt::AlignVCenter : Qt::AlignCenter);
    for (SidebarEntry *entry : std::as_const(m_entries))
        entry->setWide(wide);
    m_signOut->setWide(wide);
}

void Sidebar::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.fillRect(rect(), colors.card);
    // The edge towards the page, at the end side.
    const int edgeX = layoutDirection() == Qt::RightToLeft ? 0 : width() - 1;
    // The line is one pixel wide. In right to left the page lies to the left, so x is 0; in left
    // to right a bar 200 wide has it at x 199.
    painter.fillRect(QRect(edgeX, 0, 1, height()), PosTheme::withOpacity(colors.line, 0.6));
}
