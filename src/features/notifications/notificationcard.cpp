/*
 * Builds the card of one notification from child widgets and paints the tinted frame behind them.
 * The constructor copies the item and creates the dot, the time line and the button only when the
 * item calls for them. Nothing here updates those children afterwards, so a changed entry needs a
 * new card. A tap on the button leaves as markReadRequested() with the server's id, and the
 * receiver does the rest.
 */
#include "features/notifications/notificationcard.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/notifications/notificationfeed.h"
#include "shared/widgets/postextbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int padding = 12;
constexpr qreal radius = 14;
constexpr int badgeSide = 40;
constexpr int iconSize = 20;
constexpr int dotSide = 8;

// Secondary text: the fixed grey-blue on light cards, a softened ink on dark ones.
QColor bodyColor()
{
    return PosTheme::isDark() ? PosTheme::withOpacity(PosTheme::colors().ink, 0.78)
                              : QColor(0x37, 0x41, 0x51);
}

// The entry's icon on a round badge of its colour at 12 %.
class Badge : public QWidget
{
public:
    Badge(const QString &icon, const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_color(color)
    {
        setFixedSize(badgeSide, badgeSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::withOpacity(m_color, 0.12));
        painter.drawEllipse(QRectF(rect()));
        // The icon is centred: (40 - 20) / 2 leaves 10 pixels on each side.
        const QPointF corner((width() - iconSize) / 2.0, (height() - iconSize) / 2.0);
        painter.drawPixmap(corner,
                           PosIcons::pixmap(m_icon, m_color, iconSize, devicePixelRatioF()));
    }

private:
    QString m_icon;
    QColor m_color;
};

class Dot : public QWidget
{
public:
    Dot(const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(dotSide, dotSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// Makes a wrapping label for the card's texts. Alignment and colour are worked out once here, so
// the parent needs its layout direction before this call, and a later change of direction is not
// followed.
QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    // Titles and bodies can come from the server. Left to its default, QLabel would render text
    // that looks like HTML as rich text instead of showing it literally.
    label->setTextFormat(Qt::PlainText);
    // Anchored to the card's start even when the text itself reads left to right ("07:45").
    const Qt::Alignment start
        = parent->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    // AlignAbsolute stops Qt from mirroring the side chosen above. Without it, AlignRight in a
    // right-to-left label would end up on the left.
    label->setAlignment(start | Qt::AlignAbsolute | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

NotificationCard::NotificationCard(const NotificationItem &item, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
{
    setObjectName(QStringLiteral("notificationCard"));
    const PosColors &colors = PosTheme::colors();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(10);
    // Held at the top, the badge stays beside the title however many lines the body wraps to.
    row->addWidget(new Badge(item.icon, item.color, this), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    // The gaps between the texts come from the addSpacing() calls, so an entry without a time
    // leaves no gap behind.
    column->setSpacing(0);
    row->addLayout(column, 1);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // 13.5 logical pixels: pixel sizes are whole, so the size goes in points (96 per inch).
    QFont titleFont = PosTheme::font(14, QFont::Black);
    // 13.5 * 72 / 96 gives 10.125 points, which replaces the 14 pixels asked for above.
    titleFont.setPointSizeF(13.5 * 72.0 / 96.0);
    QLabel *title = textLabel(item.title, titleFont, colors.ink, this);
    title->setObjectName(QStringLiteral("notificationTitle"));
    titleRow->addWidget(title, 1);
    // For a read entry m_dot stays null, which is what showsUnreadDot() tests.
    if (item.unread) {
        m_dot = new Dot(item.color, this);
        m_dot->setObjectName(QStringLiteral("notificationUnreadDot"));
        titleRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    }
    column->addLayout(titleRow);

    column->addSpacing(2);
    QLabel *body = textLabel(item.body, PosTheme::font(12), bodyColor(), this);
    body->setObjectName(QStringLiteral("notificationBody"));
    column->addWidget(body);

    if (item.createdAt) {
        column->addSpacing(4);
        QLabel *time = textLabel(
            NotificationFeed::timeText(*item.createdAt), PosTheme::font(11), colors.muted, this);
        time->setObjectName(QStringLiteral("notificationTime"));
        column->addWidget(time);
    }

    // Derived alerts are unread but have no id, so they get the dot and no button.
    if (item.canMarkRead()) {
        m_markRead = new PosTextButton(QStringLiteral("تعيين كمقروء"), colors.secondary, this);
        m_markRead->setObjectName(QStringLiteral("notificationMarkRead"));
        column->addWidget(m_markRead, 0, Qt::AlignLeading);
        // canMarkRead() has established that the id is present, so it can be dereferenced. The
        // handler keeps its own copy of the number.
        const qint64 id = *item.id;
        connect(m_markRead, &QAbstractButton::clicked, this, [this, id] {
            // One request per tap: the list is rebuilt once the server has answered.
            m_markRead->setEnabled(false);
            emit markReadRequested(id);
        });
    }
}

void NotificationCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres and inside the widget: a card
    // 300 wide is outlined from 0.5 to 299.5. On whole coordinates the line would blur and lose
    // its outer half.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, PosTheme::colors().inputFill);
    painter.setPen(QPen(PosTheme::withOpacity(m_item.color, 0.22), 1));
    painter.drawPath(shape);
}
