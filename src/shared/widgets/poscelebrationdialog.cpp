/*
 * Builds the success dialog from a hand-painted card and a real child button, and turns the
 * overlay's progress into motion. The card measures its wrapped texts to give a size hint;
 * followWindow() centres it at that size, and the resulting resize places the button. Painting
 * walks down the same column with the same heights, so measuring and drawing must change together.
 * One progress value drives the card's opacity and scale through the effect, and the barrier
 * through a curve of its own.
 */
#include "shared/widgets/poscelebrationdialog.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/poscurves.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconnames.h"
#include "shared/widgets/postextpaint.h"
#include "shared/widgets/postextstyles.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int cardWidth = 340;
constexpr int cardPadding = 24;
constexpr qreal cardRadius = 22;
constexpr int circle = 72;
constexpr int checkSize = 40;
constexpr int gapUnderCircle = 14;
constexpr int gapUnderTitle = 6;
constexpr int gapUnderMessage = 16;

QFont titleFont()
{
    return PosTextStyles::cairo(20, 900);
}

QFont messageFont()
{
    return PosTextStyles::body();
}

// The card's column: the tinted check, the title, the message and, below, the button.
class CelebrationCard : public QWidget
{
public:
    CelebrationCard(const QString &title, const QString &message, QWidget *parent)
        : QWidget(parent)
        , m_title(title)
        , m_message(message)
        , m_button(new PosFilledButton(QStringLiteral("متابعة"), QString(), this))
    {}

    PosFilledButton *button() const { return m_button; }

    // Taken from the constant and not from width(), so the texts can be measured before the card
    // has a size: 340 - 2 * 24 = 292.
    qreal textWidth() const { return cardWidth - 2 * cardPadding; }
    qreal titleHeight() const
    {
        return PosTextPaint::wrappedHeight(m_title, titleFont(), textWidth());
    }
    qreal messageHeight() const
    {
        return PosTextPaint::wrappedHeight(m_message, messageFont(), textWidth());
    }

    QSize sizeHint() const override
    {
        // The fixed parts add up to 156 (24 + 72 + 14 + 6 + 16 + 24); the two text heights and the
        // button come on top. A gap changed here must also change in paintEvent().
        const qreal height = cardPadding + circle + gapUnderCircle + titleHeight() + gapUnderTitle
                             + messageHeight() + gapUnderMessage + m_button->sizeHint().height()
                             + cardPadding;
        // Rounded up, since wrapped heights can be fractional and rounding down would take space
        // from the column.
        return QSize(cardWidth, int(std::ceil(height)));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // No layout manages the button. It is placed from the bottom edge, which leaves
        // gapUnderMessage above it only while the card has its hinted height.
        const QSize button = m_button->sizeHint();
        m_button->setGeometry((width() - button.width()) / 2,
                              height() - cardPadding - button.height(),
                              button.width(),
                              button.height());
    }

    void paintEvent(QPaintEvent *) override
    {
        const PosColors &colors = PosTheme::colors();
        const QColor green = PosTheme::colors().brand;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cardRadius, cardRadius);
        painter.fillPath(shape, colors.card);

        // On a card 340 wide the circle starts at x = 134 and spans y = 24 to 96.
        const QRectF ring((width() - circle) / 2.0, cardPadding, circle, circle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::withOpacity(green, 0.14));
        painter.drawEllipse(ring);
        // Half the icon's size back from the centre (170, 60) puts its corner at (150, 40).
        painter.drawPixmap(ring.center() - QPointF(checkSize, checkSize) / 2.0,
                           PosIcons::pixmap(QString::fromLatin1(PosIconNames::taskDone),
                                            green,
                                            checkSize,
                                            devicePixelRatioF()));

        // QRectF::bottom() is top plus height, without the one-pixel offset of QRect, so the title
        // starts at 96 + 14 = 110.
        qreal y = ring.bottom() + gapUnderCircle;
        // Only the left edge and width of this rectangle are used; each text supplies its own top
        // and height.
        const QRectF column(cardPadding, 0, textWidth(), 0);
        painter.setPen(colors.ink);
        PosTextPaint::paintWrapped(&painter,
                                   QRectF(column.left(), y, column.width(), titleHeight()),
                                   m_title,
                                   titleFont(),
                                   0,
                                   Qt::AlignHCenter,
                                   layoutDirection());
        y += titleHeight() + gapUnderTitle;
        PosTextPaint::paintWrapped(&painter,
                                   QRectF(column.left(), y, column.width(), messageHeight()),
                                   m_message,
                                   messageFont(),
                                   0,
                                   Qt::AlignHCenter,
                                   layoutDirection());
    }

private:
    QString m_title;
    QString m_message;
    PosFilledButton *m_button;
};

} // namespace

PosCelebrationDialog::PosCelebrationDialog(QWidget *window,
                                           const QString &title,
                                           const QString &message)
    : PosModalOverlay(window, barrierOpacity, transitionMs)
    , m_title(title)
    , m_message(message)
    , m_effect(new PosElevationEffect(this))
{
    setObjectName(QStringLiteral("posCelebrationDialog"));
    setAccessibleName(QStringLiteral("success"));
    setFocusPolicy(Qt::StrongFocus);
    auto *card = new CelebrationCard(title, message, this);
    // contentGeometry() and followWindow() dereference m_card without a check, so neither may run
    // before this assignment.
    m_card = card;
    m_card->setObjectName(QStringLiteral("celebrationCard"));
    m_button = card->button();
    m_button->setObjectName(QStringLiteral("continueButton"));
    // The card takes ownership of the effect here; m_effect remains only a handle for
    // progressChanged() and must not be deleted separately.
    m_card->setGraphicsEffect(m_effect);
    connect(m_button, &QAbstractButton::clicked, this, &PosCelebrationDialog::dismiss);
    setFocusTarget(m_button);
    setDefaultButton(m_button);
}

PosCelebrationDialog::~PosCelebrationDialog() = default;

QRect PosCelebrationDialog::contentGeometry() const
{
    // The card's laid-out place in the overlay. The effect's scale changes only the drawing, so
    // this rectangle stays the same during the transition.
    return m_card->geometry();
}

void PosCelebrationDialog::progressChanged(qreal t)
{
    m_effect->setOpacity(t);
    // Runs from 0.85 at t = 0 to 1 at t = 1. The curve overshoots on the way, so the card is
    // briefly larger than its final size; opacity uses plain t and stays within 0 to 1.
    m_effect->setScale(startScale
                       + (1 - startScale) * PosCurves::easeOutBack().valueForProgress(t));
}

qreal PosCelebrationDialog::barrierLevel(qreal t) const
{
    return PosCurves::ease().valueForProgress(t);
}

void PosCelebrationDialog::followWindow(const QSize &windowSize)
{
    PosWindowOverlay::followWindow(windowSize);
    const QSize size = m_card->sizeHint();
    // Setting the size triggers the card's resizeEvent(), which positions the button. In a window
    // 1000 wide the card starts at x = 330; in one narrower than the card the offset is negative
    // and both sides are cut about equally.
    m_card->setGeometry((windowSize.width() - size.width()) / 2,
                        (windowSize.height() - size.height()) / 2,
                        size.width(),
                        size.height());
}
