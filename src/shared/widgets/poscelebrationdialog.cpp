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
        const qreal height = cardPadding + circle + gapUnderCircle + titleHeight() + gapUnderTitle
                             + messageHeight() + gapUnderMessage + m_button->sizeHint().height()
                             + cardPadding;
        return QSize(cardWidth, int(std::ceil(height)));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QSize button = m_button->sizeHint();
        m_button->setGeometry((width() - button.width()) / 2,
                              height() - cardPadding - button.height(),
                              button.width(),
                              button.height());
    }

    void paintEvent(QPaintEvent *) override
    {
        const PosColors &colors = PosTheme::colors();
        const QColor green(0x0B, 0x6E, 0x4F);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cardRadius, cardRadius);
        painter.fillPath(shape, colors.card);

        const QRectF ring((width() - circle) / 2.0, cardPadding, circle, circle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::withOpacity(green, 0.14));
        painter.drawEllipse(ring);
        painter.drawPixmap(ring.center() - QPointF(checkSize, checkSize) / 2.0,
                           PosIcons::pixmap(QString::fromLatin1(PosIconNames::taskDone),
                                            green,
                                            checkSize,
                                            devicePixelRatioF()));

        qreal y = ring.bottom() + gapUnderCircle;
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
    : PosWindowOverlay(window, Layer::dialogs)
    , m_title(title)
    , m_message(message)
    , m_effect(new PosElevationEffect(this))
    , m_transition(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("posCelebrationDialog"));
    setAccessibleName(QStringLiteral("success"));
    setFocusPolicy(Qt::StrongFocus);
    auto *card = new CelebrationCard(title, message, this);
    m_card = card;
    m_button = card->button();
    m_card->setGraphicsEffect(m_effect);
    connect(m_button, &QAbstractButton::clicked, this, &PosCelebrationDialog::dismiss);

    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    m_transition->setDuration(transitionMs);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        applyProgress(value.toReal());
    });
    connect(m_transition, &QAbstractAnimation::finished, this, [this] {
        if (m_closing)
            deleteLater();
    });

    followWindow(window->size());
    applyProgress(0);
    m_previousFocus = window->focusWidget();
    qApp->installEventFilter(this);
    show();
    raise();
    m_button->setFocus(Qt::OtherFocusReason);
    m_transition->start();
}

PosCelebrationDialog::~PosCelebrationDialog()
{
    qApp->removeEventFilter(this);
    // The window going away closes the dialog too: whoever awaits it is not left waiting.
    if (!m_completed) {
        m_completed = true;
        emit closed();
    }
}

void PosCelebrationDialog::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    qApp->removeEventFilter(this);
    // From now on the window below is live again while the card fades out.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
    m_transition->setDirection(QAbstractAnimation::Backward);
    if (m_transition->state() != QAbstractAnimation::Running)
        m_transition->start();
    m_completed = true;
    emit closed();
}

void PosCelebrationDialog::applyProgress(qreal t)
{
    m_effect->setOpacity(t);
    m_effect->setScale(startScale
                       + (1 - startScale) * PosCurves::easeOutBack().valueForProgress(t));
    m_barrier = PosCurves::ease().valueForProgress(t);
    update();
}

void PosCelebrationDialog::followWindow(const QSize &windowSize)
{
    PosWindowOverlay::followWindow(windowSize);
    const QSize size = m_card->sizeHint();
    m_card->setGeometry((windowSize.width() - size.width()) / 2,
                        (windowSize.height() - size.height()) / 2,
                        size.width(),
                        size.height());
}

void PosCelebrationDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PosTheme::withOpacity(Qt::black, barrierOpacity * m_barrier));
}

void PosCelebrationDialog::mousePressEvent(QMouseEvent *event)
{
    m_pressOnBarrier = event->button() == Qt::LeftButton
                       && !m_card->geometry().contains(event->position().toPoint());
    event->accept();
}

void PosCelebrationDialog::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressOnBarrier && event->button() == Qt::LeftButton
                     && !m_card->geometry().contains(event->position().toPoint());
    m_pressOnBarrier = false;
    event->accept();
    if (tap)
        dismiss();
}

void PosCelebrationDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    event->accept();
}

bool PosCelebrationDialog::isOutside(QObject *object) const
{
    for (QObject *o = object; o; o = o->parent()) {
        if (o == this)
            return false;
    }
    return true;
}

bool PosCelebrationDialog::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut: {
        // Keys and shortcuts meant for the window under the dialog stop here.
        QWidget *owner = nullptr;
        for (QObject *o = watched; o && !owner; o = o->parent())
            owner = qobject_cast<QWidget *>(o);
        const bool sameWindow
            = owner ? owner->window() == window() : QApplication::activeWindow() == window();
        if (sameWindow && isOutside(watched))
            return true;
        break;
    }
    case QEvent::FocusIn: {
        // Focus that wanders behind the dialog comes back to its button.
        QWidget *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == window() && isOutside(widget) && !m_closing) {
            QMetaObject::invokeMethod(
                m_button,
                [button = m_button] { button->setFocus(Qt::OtherFocusReason); },
                Qt::QueuedConnection);
        }
        break;
    }
    default:
        break;
    }
    return PosWindowOverlay::eventFilter(watched, event);
}
