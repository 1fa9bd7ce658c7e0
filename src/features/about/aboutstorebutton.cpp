/*
 * Builds and paints a store listing button. The constructor fills one row with child widgets
 * (glyph, two text labels, open mark), and paintEvent draws only the rounded block behind them.
 * The children let the mouse through, so press, hover and click are handled by QAbstractButton on
 * the button itself.
 */
#include "features/about/aboutstorebutton.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/postextstyles.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

AboutStoreButton::AboutStoreButton(const QString &title,
                                   const QString &subtitle,
                                   const PosTint &color,
                                   QWidget *leadingGlyph,
                                   QWidget *parent)
    : QAbstractButton(parent)
    , m_subtitle(subtitle)
    , m_color(color)
    , m_glyph(leadingGlyph)
{
    // paintEvent doesn't draw this text; the big label below shows the title, while text() still
    // returns it.
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() tint in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(60);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 14, 8);
    row->setSpacing(12);
    // The button takes over the caller's glyph and deletes it with its other children. It must not
    // be null, as it is used at once.
    m_glyph->setParent(this);
    m_glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_glyph, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *small = new QLabel(subtitle, this);
    small->setFont(PosTextStyles::cairo(11, 500));
    auto *big = new QLabel(title, this);
    big->setFont(PosTextStyles::cairo(16, 800));
    for (QLabel *label : {small, big}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                 .arg(PosTheme::colors().onBrand.name()));
        // Store names read left to right; the block keeps the page's direction.
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    }
    // Replaces the sheet set in the loop above, so it has to come after it: the subtitle is the
    // same colour at 210 of 255, about 82 %.
    small->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(PosTheme::cssColor(
                                 PosTheme::withOpacity(PosTheme::colors().onBrand, 210 / 255.0))));
    texts->addWidget(small);
    texts->addWidget(big);
    row->addLayout(texts, 1);
    auto *open = new QLabel(this);
    open->setAttribute(Qt::WA_TransparentForMouseEvents);
    open->setPixmap(PosIcons::pixmap(
        QStringLiteral("open_in_new"), PosTheme::colors().onBrand, 18, devicePixelRatioF()));
    row->addWidget(open, 0, Qt::AlignVCenter);
}

QSize AboutStoreButton::sizeHint() const
{
    return QSize(220, 60);
}

void AboutStoreButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // fillOpacity() moves between 1.0 and 0.6 with the enabled state, so the block has to be
    // painted anew.
    if (event->type() == QEvent::EnabledChange)
        update();
}

void AboutStoreButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    QColor fill = m_color.color();
    fill.setAlphaF(fillOpacity());
    painter.fillPath(shape, fill);
    // A press wins over hover: 0.16 while down, 0.09 when only pointed at, and no tint at all
    // while disabled.
    if (isEnabled() && (isDown() || underMouse()))
        painter.fillPath(shape,
                         PosTheme::withOpacity(PosTheme::colors().onBrand, isDown() ? 0.16 : 0.09));
}
