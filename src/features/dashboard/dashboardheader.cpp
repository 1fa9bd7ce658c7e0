/*
 * Lays out the header card as one row of painted blocks, a bell and a search field, and animates
 * the width of that field. The painted blocks keep no data of their own: their functions read the
 * header's members and the theme while painting, so a setter stores its value and asks for a
 * repaint. Focus takes a detour: the event filter only emits searchFocusChanged, and the field
 * changes once someone answers with setSearchFocused. That call and each resize end in relayout,
 * which shows or hides the date and moves the field to its target width.
 */
#include "features/dashboard/dashboardheader.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/poscurves.h"

#include <QAbstractButton>
#include <QAction>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Serves both as the card's side padding and in the inner width that decides on the compact row,
// so the two cannot drift apart.
constexpr int sidePadding = 16;

// A small painted widget drawn by a function: the avatar, the two-line blocks.
class Painted : public QWidget
{
public:
    using Paint = std::function<void(QPainter &, const QRect &)>;
    Painted(Paint paint, QWidget *parent)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The function gets the widget's own rectangle, so it draws in local coordinates with
        // antialiasing already on.
        m_paint(painter, rect());
    }

private:
    Paint m_paint;
};

// The outlined bell with an orange pill of the unread count on its top right corner.
class BellButton : public QAbstractButton
{
public:
    explicit BellButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(44, 44);
        // Makes Qt repaint the button when the pointer enters or leaves; the disc drawn from
        // underMouse() depends on it.
        setAttribute(Qt::WA_Hover);
        setToolTip(QStringLiteral("الإشعارات"));
    }
    void setCount(qint64 count)
    {
        m_count = count;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const PosColors &colors = PosTheme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(PosTheme::withOpacity(colors.ink, isDown() ? 0.1 : 0.05));
            painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
        const QPixmap bell = PosIcons::pixmap(
            QStringLiteral("notifications_none"), colors.ink, 24, devicePixelRatioF());
        // The source is the whole pixmap, so it fills the 24 px square whatever its size in device
        // pixels.
        painter.drawPixmap(QRectF(10, 10, 24, 24), bell, QRectF(bell.rect()));
        if (m_count <= 0)
            return;
        const QFont font = PosTheme::font(10, QFont::Bold);
        const QString text = QString::number(m_count);
        // At least 18 px, equal to the height, so a short count sits in a circle. A text 14 px
        // wide gets 5 px on each side and makes a pill of 24.
        const qreal w = std::max<qreal>(18, QFontMetricsF(font).horizontalAdvance(text) + 10);
        // The physical top right, in both directions.
        const QRectF pill(width() - w, 2, w, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.accent);
        painter.drawRoundedRect(pill, 9, 9);
        painter.setFont(font);
        painter.setPen(PosTheme::colors().onBrand);
        painter.drawText(pill, int(Qt::AlignCenter | Qt::TextForceLeftToRight), text);
    }

private:
    qint64 m_count = 0;
};

// Stacks two lines and centres them as one block in the box: with line heights of 24 and 18 in a
// box of 48, the first starts 3 px down. Each line is cut to the box's width on its own, and the
// caller gives the physical side to align to.
void paintTwoLines(QPainter &painter,
                   const QRect &box,
                   const QString &first,
                   const QFont &firstFont,
                   const QColor &firstInk,
                   const QString &second,
                   const QFont &secondFont,
                   const QColor &secondInk,
                   Qt::Alignment align)
{
    const QFontMetricsF a(firstFont);
    const QFontMetricsF b(secondFont);
    const qreal total = a.height() + b.height();
    const qreal top = box.top() + (box.height() - total) / 2;
    painter.setFont(firstFont);
    painter.setPen(firstInk);
    painter.drawText(QRectF(box.left(), top, box.width(), a.height()),
                     int(align | Qt::AlignVCenter),
                     a.elidedText(first, Qt::ElideRight, box.width()));
    painter.setFont(secondFont);
    painter.setPen(secondInk);
    painter.drawText(QRectF(box.left(), top + a.height(), box.width(), b.height()),
                     int(align | Qt::AlignVCenter),
                     b.elidedText(second, Qt::ElideRight, box.width()));
}

// The side on which reading starts, taken from the widget's own layout direction.
Qt::Alignment leadingOf(const QWidget *widget)
{
    return widget->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace

// The widgets are added in reading order and the layout mirrors them for right-to-left. Only the
// name and date blocks stretch, sharing spare width 2 to 1. The painting functions capture `this`
// and first run when a widget is painted, so they may use members that are set further down, such
// as m_stamp.
DashboardHeader::DashboardHeader(QWidget *parent)
    : DashboardPanel(QString(), parent)
    , m_grow(new QVariantAnimation(this))
{
    setPadding(sidePadding, 12);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    body()->addLayout(row);

    m_avatar = new Painted(
        [this](QPainter &painter, const QRect &box) {
            const QColor orange = PosTheme::colors().accent;
            painter.setPen(Qt::NoPen);
            painter.setBrush(PosTheme::withOpacity(orange, 0.14));
            painter.drawEllipse(QRectF(box));
            painter.setFont(PosTheme::font(18, QFont::ExtraBold));
            painter.setPen(PosTheme::readableOn(orange, PosTheme::colors().card));
            painter.drawText(box, Qt::AlignCenter, avatarLetter());
        },
        this);
    m_avatar->setFixedSize(48, 48);
    row->addWidget(m_avatar);

    m_nameBlock = new Painted(
        [this](QPainter &painter, const QRect &box) {
            const PosColors &colors = PosTheme::colors();
            paintTwoLines(painter,
                          box,
                          m_name,
                          PosTheme::font(16, QFont::ExtraBold),
                          colors.ink,
                          m_subline,
                          PosTheme::font(12),
                          colors.muted,
                          leadingOf(m_nameBlock));
        },
        this);
    m_nameBlock->setMinimumHeight(48);
    m_nameBlock->setMinimumWidth(80);
    row->addWidget(m_nameBlock, 2);

    auto *bell = new BellButton(this);
    m_bell = bell;
    m_bell->setObjectName(QStringLiteral("dashboardBell"));
    connect(m_bell, &QAbstractButton::clicked, this, &DashboardHeader::bellClicked);
    row->addWidget(m_bell);

    m_search = new QLineEdit(this);
    m_search->setFixedWidth(168);
    m_search->setFixedHeight(40);
    m_search->setPlaceholderText(QStringLiteral("بحث"));
    m_search->setFont(PosTheme::font(13));
    // QLineEdit has no signal for gaining or losing focus, so eventFilter watches for it.
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        emit searchSubmitted(m_search->text());
    });
    row->addWidget(m_search);

    m_dateIcon = new Painted(
        [](QPainter &painter, const QRect &box) {
            const QPixmap glyph = PosIcons::pixmap(QStringLiteral("calendar_today"),
                                                   PosTheme::colors().muted,
                                                   20,
                                                   painter.device()->devicePixelRatioF());
            painter.drawPixmap(QRectF(box.center().x() - 10, box.center().y() - 10, 20, 20),
                               glyph,
                               QRectF(glyph.rect()));
        },
        this);
    m_dateIcon->setFixedSize(24, 48);
    row->addWidget(m_dateIcon);

    m_dateBlock = new Painted(
        [this](QPainter &painter, const QRect &box) {
            const PosColors &colors = PosTheme::colors();
            const QLocale arabic(QLocale::Arabic);
            // The date stands at the far end of the row, so its text is aligned to the side
            // opposite the name's.
            const Qt::Alignment end
                = leadingOf(m_dateBlock) == Qt::AlignRight ? Qt::AlignLeft : Qt::AlignRight;
            paintTwoLines(painter,
                          box,
                          arabic.toString(m_stamp, QStringLiteral("dddd d MMMM yyyy")),
                          PosTheme::font(13, QFont::Bold),
                          colors.ink,
                          arabic.toString(m_stamp, QStringLiteral("h:mm AP")),
                          PosTheme::font(12),
                          colors.muted,
                          end);
        },
        this);
    m_dateBlock->setMinimumHeight(48);
    m_dateBlock->setMinimumWidth(60);
    row->addWidget(m_dateBlock, 1);

    m_grow->setDuration(growMs);
    m_grow->setEasingCurve(PosCurves::easeOutCubic());
    // The start and end values are ints, so each step is a whole pixel width. Fixing the width
    // makes the layout give the difference to the stretching blocks.
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_search->setFixedWidth(value.toInt());
    });

    // Gives the date block a moment to show until setStamp is called; no timer here moves it on.
    m_stamp = QDateTime::currentDateTime();
    restyle();
    PosTheme::whenChanged(this, [this] { restyle(); });
}

// Renews what has the theme's colours built in: the field's style sheet and its search icon. The
// painted blocks read their colours when they paint and need only the repaint.
void DashboardHeader::restyle()
{
    const PosColors &colors = PosTheme::colors();
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none;"
                                           " border-radius: 20px; padding: 0 12px; }"
                                           "QLineEdit:focus { border: none; padding: 0 12px; }")
                                .arg(colors.inputFill.name(), colors.ink.name()));
    // The icon was made in the old accent colour, so it is taken out before a new one is added;
    // without this, each theme change would add another icon. The loop runs over a copy of the
    // list because removeAction changes the original.
    const QList<QAction *> actions = m_search->actions();
    for (QAction *action : actions)
        m_search->removeAction(action);
    m_search->addAction(PosIcons::icon(QStringLiteral("search"), colors.accent),
                        QLineEdit::LeadingPosition);
    update();
}

void DashboardHeader::setIdentity(const QString &name, const QString &subline)
{
    m_name = name;
    m_subline = subline;
    m_avatar->update();
    m_nameBlock->update();
}

QString DashboardHeader::avatarLetter() const
{
    if (m_name.isEmpty())
        return QStringLiteral("؟");
    // Takes a whole grapheme rather than one QChar, so a letter with combining marks or a
    // surrogate pair is not split.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, m_name);
    const qsizetype end = graphemes.toNextBoundary();
    return m_name.left(end > 0 ? end : 1);
}

void DashboardHeader::setUnread(qint64 count)
{
    m_unread = count;
    // The constructor always stores a BellButton in m_bell, which makes this cast valid.
    // BellButton has no Q_OBJECT, so qobject_cast cannot be used.
    static_cast<BellButton *>(m_bell)->setCount(count);
}

// The only place where m_focused changes. It does not move the keyboard focus; it sets the
// placeholder and the width that go with the given state.
void DashboardHeader::setSearchFocused(bool focused)
{
    m_focused = focused;
    m_search->setPlaceholderText(focused ? QStringLiteral("بحث فوري / باركود...")
                                         : QStringLiteral("بحث"));
    relayout();
}

void DashboardHeader::setStamp(const QDateTime &moment)
{
    m_stamp = moment;
    m_dateBlock->update();
}

// Measured inside the padding: a header 752 px wide has 720 inside and is not compact, one of 751
// is.
bool DashboardHeader::isCompact() const
{
    return width() - 2 * sidePadding < compactBelow;
}

// Focus makes no difference in the compact row. There, 500 px inside gives 140, while 400 would
// give 112 and is raised to 120, and 700 would give 196 and is held at 168.
int DashboardHeader::searchWidthFor(int innerWidth, bool focused)
{
    if (innerWidth < compactBelow)
        return std::clamp(int(std::lround(innerWidth * 0.28)), 120, 168);
    return focused ? 320 : 168;
}

int DashboardHeader::searchTargetWidth() const
{
    return searchWidthFor(width() - 2 * sidePadding, m_focused);
}

void DashboardHeader::resizeEvent(QResizeEvent *event)
{
    DashboardPanel::resizeEvent(event);
    relayout();
}

// Safe to call repeatedly: it works out the target afresh and does nothing to the field when that
// target is already reached or being approached.
void DashboardHeader::relayout()
{
    const bool compact = isCompact();
    m_dateIcon->setVisible(!compact);
    m_dateBlock->setVisible(!compact);
    const int target = searchTargetWidth();
    // A resize during the animation often leaves the target as it was; restarting then would begin
    // the full duration again each time.
    if (m_grow->state() == QAbstractAnimation::Running && m_grow->endValue().toInt() == target)
        return;
    // Stopped before the width is set directly, or a running animation would overwrite it with its
    // next step.
    m_grow->stop();
    // A hidden header takes its width at once, so it does not open with the field still moving.
    if (!isVisible() || m_search->width() == target) {
        m_search->setFixedWidth(target);
        return;
    }
    // Starts from the present width, so a reversal is smooth: focus lost at 250 px shrinks the
    // field from 250 to 168, without a jump to 320 first.
    m_grow->setStartValue(m_search->width());
    m_grow->setEndValue(target);
    m_grow->start();
}

bool DashboardHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        // Reports only a state that differs from the one last set, so setting the flag before the
        // field gains focus causes no second signal. The event itself is passed on, as the field
        // still needs it.
        if (focused != m_focused)
            emit searchFocusChanged(focused);
    }
    return DashboardPanel::eventFilter(watched, event);
}
