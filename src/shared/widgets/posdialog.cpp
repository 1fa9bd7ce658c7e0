/*
 * Lays a card with a title, a body and a row of buttons over a window, and sizes it to its content
 * within the window's margins. The constructor builds the empty frame; the body and the buttons
 * are filled in afterwards. The card's geometry is set only in placeCard(), which runs when the
 * window, the content width, the layout direction or the card's content changes. Results, the busy
 * state and the transition come from the overlay base, and progressChanged() turns progress into
 * the card's opacity and scale.
 */
#include "shared/widgets/posdialog.h"

#include "core/theme/postheme.h"
#include "shared/widgets/poscurves.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/postextbutton.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

namespace {

constexpr int windowMargin = 16;
constexpr int gapUnderTitle = 16;
constexpr int gapAboveActions = 24;

// The card: painted in the theme's card colour at paint time; tells its dialog when its
// content asks for another size.
class DialogCard : public QWidget
{
public:
    DialogCard(std::function<void()> relayout, QWidget *parent)
        : QWidget(parent)
        , m_relayout(std::move(relayout))
    {}

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        // The card sits in no layout of the dialog, so nothing else would resize it when, say, a
        // text in the body grows by a line.
        if (event->type() == QEvent::LayoutRequest)
            m_relayout();
        return handled;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), PosDialog::radius, PosDialog::radius);
        painter.fillPath(shape, PosTheme::colors().card);
    }

private:
    std::function<void()> m_relayout;
};

} // namespace

PosDialog::PosDialog(QWidget *window, const QString &title)
    : PosModalOverlay(window, barrierOpacity, transitionMs)
    , m_effect(new PosElevationEffect(this))
{
    setObjectName(QStringLiteral("posDialog"));
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);

    m_card = new DialogCard([this] { placeCard(); }, this);
    m_card->setObjectName(QStringLiteral("posDialogCard"));
    m_effect->setShadow(PosTheme::shadowMd());
    m_effect->setRadius(radius);
    // The card takes ownership of the effect here; m_effect stays a plain pointer for
    // progressChanged().
    m_card->setGraphicsEffect(m_effect);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(padding, padding - 2, padding, padding - 6);
    column->setSpacing(0);
    m_title = new QLabel(title, m_card);
    m_title->setObjectName(QStringLiteral("posDialogTitle"));
    m_title->setFont(PosTheme::font(20, QFont::ExtraBold));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    // By the layout's direction, not by the title's first letter.
    m_title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    column->addWidget(m_title);
    column->addSpacing(gapUnderTitle);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body);
    column->addSpacing(gapAboveActions);
    m_actions = new QHBoxLayout;
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(8);
    // Buttons go between two stretches: the first pushes them to the end edge, the second
    // grows too when they are centred.
    m_actions->addStretch(1);
    m_actions->addStretch(0);
    column->addLayout(m_actions);

    transition()->setEasingCurve(QEasingCurve::OutCubic);
    connect(this, &PosModalOverlay::busyChanged, this, &PosDialog::refreshActions);
}

PosDialog::~PosDialog() = default;

QString PosDialog::title() const
{
    return m_title->text();
}

void PosDialog::setContentWidth(int width)
{
    // The width is that of the content alone; placeCard() adds the padding on both sides.
    m_contentWidth = width;
    placeCard();
}

void PosDialog::setActionsCentered(bool centered)
{
    m_centered = centered;
    // The last item is the closing stretch. With 200 spare pixels, factors 1 and 1 leave 100 on
    // each side of the buttons, while 1 and 0 put all 200 in front of them.
    m_actions->setStretch(m_actions->count() - 1, centered ? 1 : 0);
}

PosTextButton *PosDialog::addCancelButton(const QString &text)
{
    m_cancel = new PosTextButton(text, m_card);
    m_cancel->setObjectName(QStringLiteral("posDialogCancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, &PosModalOverlay::reject);
    // In reading order before the confirm button, whichever is added first.
    const int at = m_confirm ? m_actions->indexOf(m_confirm) : m_actions->count() - 1;
    // Alone in the row, the button goes between the two stretches, at 2 - 1 = 1. With the confirm
    // button already at 1, it takes that place and the confirm button moves to 2.
    m_actions->insertWidget(at, m_cancel);
    return m_cancel;
}

PosFilledButton *PosDialog::addConfirmButton(const QString &text, const QString &iconName)
{
    return addConfirmButton(new PosFilledButton(text, iconName, m_card));
}

// Takes a button made by the caller, which must not be null. The card becomes its parent, and so
// its owner, whatever parent it came with.
PosFilledButton *PosDialog::addConfirmButton(PosFilledButton *button)
{
    m_confirm = button;
    if (m_confirm->parentWidget() != m_card)
        m_confirm->setParent(m_card);
    m_confirm->setObjectName(QStringLiteral("posDialogConfirm"));
    connect(m_confirm, &QAbstractButton::clicked, this, &PosDialog::confirm);
    setDefaultButton(m_confirm);
    // Goes in front of the closing stretch, which has to stay last because setActionsCentered()
    // finds it by that position.
    m_actions->insertWidget(m_actions->count() - 1, m_confirm);
    return m_confirm;
}

void PosDialog::confirm()
{
    accept();
}

void PosDialog::refreshActions()
{
    // Either pointer can be null, as a dialog may have one button or none.
    for (QWidget *button : {static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_confirm)}) {
        if (button)
            button->setEnabled(!isBusy());
    }
}

void PosDialog::placeCard()
{
    const QSize area = size();
    // In a window 500 wide the card gets at most 500 - 2 * 16 = 468. The outer qMax keeps the
    // width from going negative in a window narrower than the two margins.
    const int width = qMax(0, qMin(m_contentWidth + 2 * padding, area.width() - 2 * windowMargin));
    QLayout *layout = m_card->layout();
    // Wrapped text such as the title needs more height in a narrower card, so the height is asked
    // for the width just chosen.
    const int wanted = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalSizeHint().height();
    // Content taller than the window is held to the window's height less its margins, so the card
    // never reaches past them.
    const int height = qMin(wanted, qMax(0, area.height() - 2 * windowMargin));
    const QRect place((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    // A layout request that leaves size and place as they were ends here, without setting the
    // geometry again.
    if (m_card->geometry() != place)
        m_card->setGeometry(place);
}

void PosDialog::followWindow(const QSize &windowSize)
{
    PosWindowOverlay::followWindow(windowSize);
    // After the base call, because placeCard() centres the card in the overlay's own size.
    placeCard();
}

QRect PosDialog::contentGeometry() const
{
    return m_card->geometry();
}

void PosDialog::progressChanged(qreal t)
{
    m_effect->setOpacity(t);
    // Runs from startScale at t = 0 to full size at t = 1; at t = 0.5 the card is halfway between
    // the two.
    m_effect->setScale(startScale + (1 - startScale) * t);
}

bool PosDialog::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        placeCard();
    return PosModalOverlay::event(event);
}
