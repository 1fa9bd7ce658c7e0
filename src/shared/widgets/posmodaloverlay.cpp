#include "shared/widgets/posmodaloverlay.h"

#include "core/theme/postheme.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariantAnimation>

#include <utility>

PosModalOverlay::PosModalOverlay(QWidget *window, qreal barrierOpacity, int transitionMs)
    : PosWindowOverlay(window, Layer::dialogs)
    , m_barrierOpacity(barrierOpacity)
    , m_transition(new QVariantAnimation(this))
{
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
    // The window going away closes the overlay too, so whoever awaits it is not left waiting.
    // A window tells before it deletes its children, while this dialog is still whole: its
    // own handlers of finished() may still use what they are. The window itself is no longer
    // what it was (a screen that is its own window has run its destructor): its handlers are
    // not called.
    connect(window, &QObject::destroyed, this, [this, window] {
        if (m_closing)
            return;
        m_closing = true;
        qApp->removeEventFilter(this);
        disconnect(this, nullptr, window, nullptr);
        emit finished(Result::none);
        emit closed();
    });
}

PosModalOverlay::~PosModalOverlay()
{
    qApp->removeEventFilter(this);
    if (m_closing)
        return;
    m_closing = true;
    // Deleted while open, without its window: what made it a typed dialog is gone already,
    // so only listeners outside it hear the answer.
    disconnect(this, nullptr, this, nullptr);
    emit finished(Result::none);
    emit closed();
}

void PosModalOverlay::open()
{
    if (m_opened)
        return;
    m_opened = true;
    static quint64 openings = 0;
    m_opening = ++openings;
    QWidget *window = hostWindow();
    followWindow(window->size());
    applyProgress(0);
    m_previousFocus = window->focusWidget();
    qApp->installEventFilter(this);
    show();
    raise();
    QWidget *target = m_focusTarget ? m_focusTarget.data() : this;
    target->setFocus(Qt::OtherFocusReason);
    m_transition->start();
}

void PosModalOverlay::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

void PosModalOverlay::dismiss()
{
    if (!m_busy)
        finish(Result::none);
}

void PosModalOverlay::finish(Result result)
{
    if (m_closing)
        return;
    m_closing = true;
    m_result = result;
    qApp->removeEventFilter(this);
    // From now on the window below is live again while the content goes out.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
    if (m_opened) {
        m_transition->setDirection(QAbstractAnimation::Backward);
        if (m_transition->state() != QAbstractAnimation::Running)
            m_transition->start();
    } else {
        // Never shown: nothing to animate out.
        hide();
        deleteLater();
    }
    emit finished(result);
    emit closed();
}

void PosModalOverlay::applyProgress(qreal t)
{
    m_barrier = barrierLevel(t);
    progressChanged(t);
    update();
}

void PosModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(
        rect(), PosTheme::withOpacity(PosTheme::colors().shadow, m_barrierOpacity * m_barrier));
}

void PosModalOverlay::mousePressEvent(QMouseEvent *event)
{
    m_pressOnBarrier = event->button() == Qt::LeftButton
                       && !contentGeometry().contains(event->position().toPoint());
    event->accept();
}

void PosModalOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressOnBarrier && m_barrierDismisses && event->button() == Qt::LeftButton
                     && !contentGeometry().contains(event->position().toPoint());
    m_pressOnBarrier = false;
    event->accept();
    if (tap)
        dismiss();
}

void PosModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    event->accept();
    // A held Return presses once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        pressForReturn();
}

void PosModalOverlay::setDefaultButton(QAbstractButton *button)
{
    m_defaultButton = button;
}

void PosModalOverlay::pressForReturn()
{
    // The widget the key was pressed on, not the focus now: a field that acted on its Return
    // (and let it pass on) may have moved the focus to a button meanwhile.
    m_returnEvent = nullptr;
    QWidget *focus = std::exchange(m_returnOrigin, nullptr);
    if (!focus)
        focus = window() ? window()->focusWidget() : nullptr;
    if (focus && isAncestorOf(focus)) {
        // A field's Enter was its own to use (a search, a line break); it came here unused.
        if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus)
            || qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus)
            || qobject_cast<QComboBox *>(focus))
            return;
        auto *button = qobject_cast<QAbstractButton *>(focus);
        if (button && !button->isCheckable()) {
            if (button->isEnabled() && button->isVisible())
                button->click();
            return;
        }
    }
    if (m_defaultButton && m_defaultButton->isEnabled() && m_defaultButton->isVisible())
        m_defaultButton->click();
}

bool PosModalOverlay::isOutside(QObject *object) const
{
    for (QObject *o = object; o; o = o->parent()) {
        if (o == this)
            return false;
        // A dialog opened over this one (the new-customer form over the customer picker)
        // has the keys and the focus until it closes.
        const auto *other = qobject_cast<const PosModalOverlay *>(o);
        if (other && other->m_opening > m_opening && !other->m_closing)
            return false;
    }
    return true;
}

bool PosModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut: {
        // Keys and shortcuts meant for the window under the overlay stop here. A key first
        // reaches the platform window (a QWindow, not a widget), which hands it on to the
        // focus widget: only that second delivery tells where it is going.
        if (watched->isWindowType())
            break;
        QWidget *owner = nullptr;
        for (QObject *o = watched; o && !owner; o = o->parent())
            owner = qobject_cast<QWidget *>(o);
        const bool sameWindow
            = owner ? owner->window() == window() : QApplication::activeWindow() == window();
        if (sameWindow && isOutside(watched))
            return true;
        // The first widget a Return is delivered to is where it was pressed; the same event
        // then travels up to this overlay when that widget leaves it unused.
        const bool keyEvent
            = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        const auto *key = keyEvent ? static_cast<QKeyEvent *>(event) : nullptr;
        if (key && owner && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (event->type() == QEvent::KeyRelease) {
                m_returnEvent = nullptr;
            } else if (event->type() == QEvent::KeyPress && event != m_returnEvent) {
                m_returnEvent = event;
                m_returnOrigin = owner;
            }
        }
        break;
    }
    case QEvent::FocusIn: {
        QWidget *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == window() && isOutside(widget) && !m_closing) {
            QWidget *target = m_focusTarget ? m_focusTarget.data() : this;
            QMetaObject::invokeMethod(
                target, [target] { target->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        }
        break;
    }
    default:
        break;
    }
    return PosWindowOverlay::eventFilter(watched, event);
}
