/*
 * Builds a modal card with a coloured header band and an empty body column, keeps it centred in
 * the window, and fades and scales it as the overlay's transition runs. The base overlay drives
 * it: followWindow() leads to placeCard(), progressChanged() receives how far open the dialog is,
 * and close() ends it through finish(). The graphics effect sits on the card and exists only while
 * the dialog is less than fully open. m_effect is therefore null once the card has settled, and
 * code that uses it has to check first.
 */
#include "shared/widgets/pospaneldialog.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posiconbutton.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int headerIconSize = 24;

// The card, in the theme's card colour at paint.
class PanelCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), PosPanelDialog::radius, PosPanelDialog::radius);
        painter.fillPath(shape, PosTheme::colors().card);
    }
};

// The header band: its colour running into a deeper shade, its top corners rounded with the
// card's.
class PanelHeader : public QWidget
{
public:
    using QWidget::QWidget;
    // Names a member of the palette instead of holding a colour value; it is turned into a colour
    // at each paint.
    PosTint tint{&PosColors::brand};

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        QPainterPath shape;
        shape.addRoundedRect(area, PosPanelDialog::radius, PosPanelDialog::radius);
        // Uniting the rounded shape with a plain rectangle over its lower half squares the bottom
        // corners, where the body joins on, and leaves the top ones round. In a band 60 high the
        // rectangle starts at y = 30, clear of the 18-pixel top corners.
        QPainterPath bottom;
        bottom.addRect(area.adjusted(0, area.height() / 2, 0, 0));
        shape = shape.united(bottom);
        const QColor base = tint.color();
        QLinearGradient fill(area.topLeft(), area.bottomRight());
        fill.setColorAt(0, base);
        fill.setColorAt(1, base.darker(130));
        painter.fillPath(shape, fill);
    }
};

// The title, cut with an ellipsis at paint when it is wider than its place; text() keeps the
// whole title.
class ElidedTitle : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        // visualAlignment() turns the leading edge into a fixed side: right in a right-to-left
        // layout, left otherwise.
        painter.drawText(
            rect(),
            int(Qt::AlignVCenter | QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading)),
            shown);
    }
};

} // namespace

PosPanelDialog::PosPanelDialog(QWidget *window,
                               const QString &iconName,
                               const QString &title,
                               QSize maxSize)
    : PosModalOverlay(window, barrierOpacity, transitionMs)
    , m_maxSize(maxSize)
    , m_iconName(iconName)
    , m_card(new PanelCard(this))
    , m_header(new PanelHeader(m_card))
    , m_icon(new QLabel(m_header))
    , m_title(new ElidedTitle(title, m_header))
    , m_subtitle(new QLabel(m_header))
    , m_headerRow(new QHBoxLayout(m_header))
    , m_close(new PosIconButton(QStringLiteral("close"), m_header))
    , m_body(new QVBoxLayout)
    , m_effect(new PosElevationEffect(this))
{
    setObjectName(QStringLiteral("posPanelDialog"));
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    m_card->setObjectName(QStringLiteral("posPanelDialogCard"));
    m_effect->setShadow(PosTheme::shadowMd());
    m_effect->setRadius(radius);
    // The card takes ownership of the effect here and deletes it when another effect, or null, is
    // set.
    m_card->setGraphicsEffect(m_effect);

    m_headerRow->setContentsMargins(20, 14, 14, 14);
    m_headerRow->setSpacing(10);
    m_headerRow->addWidget(m_icon);
    m_title->setObjectName(QStringLiteral("posPanelDialogTitle"));
    m_title->setFont(PosTheme::font(18, QFont::ExtraBold));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // A long name is cut by the label's width, not allowed to widen the header.
    m_title->setMinimumWidth(1);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitle->setObjectName(QStringLiteral("posPanelDialogSubtitle"));
    m_subtitle->setFont(PosTheme::font(12, QFont::DemiBold));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_subtitle->hide();
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    m_headerRow->addLayout(titles, 1);
    m_close->setObjectName(QStringLiteral("posPanelDialogClose"));
    m_close->setToolTip(QStringLiteral("إغلاق"));
    m_close->setAccessibleName(QStringLiteral("إغلاق"));
    m_close->setIconPixelSize(22);
    m_headerRow->addWidget(m_close);
    connect(m_close, &QAbstractButton::clicked, this, &PosPanelDialog::close);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    m_body->setContentsMargins(20, 16, 20, 20);
    m_body->setSpacing(12);
    // The stretch gives the body all the height that the header leaves.
    column->addLayout(m_body, 1);

    paintHeader();
    // The icon's pixmap and the labels' palettes hold finished colours, so they have to be rebuilt
    // when the theme changes. The card and the band look theirs up at paint.
    PosTheme::whenChanged(this, [this] { paintHeader(); });
    transition()->setEasingCurve(QEasingCurve::OutCubic);
    // Disabling the button shows the busy state to the user; close() tests isBusy() as well,
    // because code can call it directly.
    connect(this, &PosModalOverlay::busyChanged, this, [this](bool busy) {
        m_close->setEnabled(!busy);
    });
    setFocusTarget(m_close);
}

PosPanelDialog::~PosPanelDialog() = default;

QString PosPanelDialog::title() const
{
    return m_title->text();
}

void PosPanelDialog::setTitle(const QString &title)
{
    setAccessibleName(title);
    // The full text for the ellipsis to be drawn from; the label elides at paint.
    m_title->setText(title);
    // A title cut short on screen can still be read whole in the tooltip.
    m_title->setToolTip(title);
}

void PosPanelDialog::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString PosPanelDialog::subtitle() const
{
    return m_subtitle->text();
}

void PosPanelDialog::setHeaderTint(const PosTint &tint)
{
    // m_header is declared as a plain QWidget because PanelHeader is local to this source file.
    // The cast holds as long as the constructor creates a PanelHeader for it. The tint is a bare
    // field, so the repaint has to be asked for separately.
    static_cast<PanelHeader *>(m_header)->tint = tint;
    m_header->update();
}

void PosPanelDialog::setWindowMargin(int margin)
{
    m_windowMargin = margin;
    placeCard();
}

void PosPanelDialog::addHeaderAction(QWidget *action)
{
    // Inserting at the close button's own index pushes that button one place along, so it stays
    // last. With the icon, the titles and the close button at 0, 1 and 2, the first action goes in
    // at 2 and the second at 3.
    m_headerRow->insertWidget(m_headerRow->indexOf(m_close), action);
}

// This hides QWidget::close(), which is not virtual: a call through a QWidget pointer reaches the
// base version and not this one.
void PosPanelDialog::close()
{
    if (!isBusy())
        finish(m_closeResult);
}

// Pushes the theme's on-brand colour into the icon, both labels and the close button. One palette,
// copied from the title, serves both labels: it is set at full strength for the title, then
// changed to 85 % opacity for the subtitle. The role must stay WindowText, since ElidedTitle reads
// that one when it paints.
void PosPanelDialog::paintHeader()
{
    const QColor onBrand = PosTheme::colors().onBrand;
    m_icon->setPixmap(PosIcons::pixmap(m_iconName, onBrand, headerIconSize, devicePixelRatioF()));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, onBrand);
    m_title->setPalette(palette);
    palette.setColor(QPalette::WindowText, PosTheme::withOpacity(onBrand, 0.85));
    m_subtitle->setPalette(palette);
    m_close->setIconColor(onBrand);
}

void PosPanelDialog::placeCard()
{
    const QSize area = size();
    // With the default size and margin, an 800 × 600 window gives min(960, 768) = 768 by min(740,
    // 568) = 568, placed at (16, 16). A window smaller than its two margins gives 0 and not a
    // negative size.
    const int width = qMax(0, qMin(m_maxSize.width(), area.width() - 2 * m_windowMargin));
    const int height = qMax(0, qMin(m_maxSize.height(), area.height() - 2 * m_windowMargin));
    const QRect place((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    if (m_card->geometry() != place)
        m_card->setGeometry(place);
}

void PosPanelDialog::followWindow(const QSize &windowSize)
{
    // The base class goes first, so that placeCard() measures the size this call leaves the
    // overlay with.
    PosWindowOverlay::followWindow(windowSize);
    placeCard();
}

QRect PosPanelDialog::contentGeometry() const
{
    return m_card->geometry();
}

void PosPanelDialog::progressChanged(qreal t)
{
    // The effect lives only while the card moves: a scroll area inside a card under a
    // graphics effect is not repainted when it first shows, so once open the card is plain.
    if (t >= 1) {
        // Progress may be reported at 1 more than once; the effect is removed the first time and
        // the pointer cleared with it, since it would otherwise dangle.
        if (m_effect) {
            m_card->setGraphicsEffect(nullptr); // deletes it
            m_effect = nullptr;
        }
        return;
    }
    // The effect was deleted when the card became fully open, so a fall below 1 needs a new one
    // with the same shadow and radius as in the constructor.
    if (!m_effect) {
        m_effect = new PosElevationEffect(this);
        m_effect->setShadow(PosTheme::shadowMd());
        m_effect->setRadius(radius);
        m_card->setGraphicsEffect(m_effect);
    }
    m_effect->setOpacity(t);
    // Halfway, at t = 0.5, the scale is 0.94 + 0.06 × 0.5 = 0.97.
    m_effect->setScale(startScale + (1 - startScale) * t);
}

// The scroll area takes ownership of `content`, but is itself returned without a parent: the
// caller owns it until it is put into a layout or given a parent.
QScrollArea *PosPanelDialog::scrollable(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // This has to follow setWidget(), which turns the content's background filling on.
    content->setAutoFillBackground(false);
    // The card's colour shows through the frame and the viewport; the content keeps its own.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#qt_scrollarea_viewport "
                                         "{ background: transparent; }"));
    return scroll;
}
