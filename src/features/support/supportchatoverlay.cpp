#include "features/support/supportchatoverlay.h"

#include "core/theme/postheme.h"
#include "features/support/supportchatpanel.h"
#include "features/support/supportchatstate.h"
#include "features/support/supportlook.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posmodaloverlay.h"
#include "shared/widgets/posshadowpainter.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace {

PosShadow fabShadow()
{
    return PosShadowPainter::elevation(6, PosTheme::withOpacity(SupportLook::accent(), 0.55));
}

PosShadow panelShadow()
{
    return PosShadow{PosTheme::withOpacity(PosTheme::colors().shadow, 0.22), QPointF(0, 14), 36};
}

} // namespace

SupportChatOverlay::SupportChatOverlay(PosApi *api, QWidget *parent)
    : QWidget(parent)
    , m_state(new SupportChatState(api, this))
    , m_fab(new PosIconButton(QLatin1String(SupportLook::iconSupport), this))
    , m_fabColor(new QVariantAnimation(this))
{
    m_fab->setObjectName(QStringLiteral("supportFab"));
    m_fab->setSide(fabSize);
    m_fab->setRadius(fabSize / 2.0);
    m_fab->setIconPixelSize(28);
    m_fab->setIconColor(PosTheme::colors().onBrand);
    m_fab->setFillColor(SupportLook::accent());
    m_fab->setCursor(Qt::PointingHandCursor);
    m_fab->setToolTip(QStringLiteral("الدعم الفني"));
    connect(m_fab, &PosIconButton::clicked, m_state, &SupportChatState::toggle);

    m_fabColor->setDuration(200);
    connect(m_fabColor, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fab->setFillColor(value.value<QColor>());
        update();
    });

    // The open panel's grey follows the mode; a switch during the colour change lets the
    // animation run on to the new end.
    PosTheme::whenChanged(this, [this] {
        if (!m_renderedOpen)
            return;
        m_fabColor->setEndValue(SupportLook::fabOpen());
        if (m_fabColor->state() != QAbstractAnimation::Running)
            m_fab->setFillColor(SupportLook::fabOpen());
    });

    connect(m_state, &SupportChatState::changed, this, &SupportChatOverlay::render);
    parent->installEventFilter(this);
    place();
    scheduleRaise();
    show();
}

SupportChatOverlay::~SupportChatOverlay()
{
    if (QWidget *host = parentWidget())
        host->removeEventFilter(this);
    qApp->removeEventFilter(this);
}

void SupportChatOverlay::render()
{
    const bool open = m_state->isOpen();
    if (open != m_renderedOpen) {
        m_renderedOpen = open;
        m_fab->setIconName(QLatin1String(open ? SupportLook::iconClose : SupportLook::iconSupport));
        m_fabColor->stop();
        m_fabColor->setStartValue(open ? SupportLook::accent() : SupportLook::fabOpen());
        m_fabColor->setEndValue(open ? SupportLook::fabOpen() : SupportLook::accent());
        m_fabColor->start();
        if (open)
            makePanel();
        m_panel->setVisible(open);
        place();
        // While open the panel has the keys: Escape closes it, and nothing typed reaches the
        // page under the backdrop (the checkout would take Escape as clearing its cart). The
        // focus goes back where it was once it closes.
        if (open) {
            qApp->installEventFilter(this);
            QWidget *focus = window()->focusWidget();
            m_focusBefore = focus;
            if (!focus || !m_panel->isAncestorOf(focus))
                m_panel->setFocus(Qt::OtherFocusReason);
        } else {
            qApp->removeEventFilter(this);
            if (m_focusBefore && m_focusBefore->isVisible())
                m_focusBefore->setFocus(Qt::OtherFocusReason);
            m_focusBefore.clear();
        }
        // Narrowing the mask to the button does not repaint what the backdrop covered: the
        // shell below paints that area again itself, or the dimming stays behind.
        if (!open)
            parentWidget()->update();
    }
    // The panel keeps what it shows while closed, so it reopens on the same view.
    if (m_panel)
        m_panel->render();
}

void SupportChatOverlay::makePanel()
{
    if (m_panel)
        return;
    // Made at the first open, not with the shell: it is the costliest part of the shell, and
    // the shell is made in the pass of the sign-in's answer.
    m_panel = new SupportChatPanel(m_state, this);
    m_panel->setObjectName(QStringLiteral("supportPanel"));
    m_panel->stackUnder(m_fab);
    // It holds the focus while open when none of its controls has it.
    m_panel->setFocusPolicy(Qt::ClickFocus);
}

void SupportChatOverlay::place()
{
    const QWidget *host = parentWidget();
    setGeometry(QRect(QPoint(), host->size()));
    const int bottom = height() - bottomInset;
    const bool open = m_state->isOpen();
    // One column anchored at the lower left, its children aligned on its right side: the
    // panel, then the button.
    const int columnWidth = open ? SupportChatPanel::panelWidth : fabSize;
    const int columnRight = leftInset + columnWidth;
    m_fab->setGeometry(columnRight - fabSize, bottom - fabSize, fabSize, fabSize);
    if (open) {
        m_panel->move(leftInset, m_fab->y() - gap - SupportChatPanel::panelHeight);
        clearMask();
    } else {
        // Only the button and its shadow take the mouse and get painted.
        const QMarginsF reach = PosShadowPainter::reach(fabShadow());
        setMask(QRegion(m_fab->geometry().marginsAdded(QMargins(qCeil(reach.left()),
                                                                qCeil(reach.top()),
                                                                qCeil(reach.right()),
                                                                qCeil(reach.bottom())))));
    }
    update();
}

void SupportChatOverlay::scheduleRaise()
{
    if (m_raisePending)
        return;
    m_raisePending = true;
    // After the frame: the child being added is not fully constructed yet.
    QTimer::singleShot(0, this, [this] {
        m_raisePending = false;
        raise();
    });
}

bool SupportChatOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_state->isOpen()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // A dialog over the window (one the panel opened) closes first, with its own Escape.
        bool inDialog = false;
        for (QWidget *w = widget; w && !inDialog; w = w->parentWidget())
            inDialog = qobject_cast<PosModalOverlay *>(w) != nullptr;
        if (widget && widget->window() == window() && !inDialog
            && widget == (window()->focusWidget() ? window()->focusWidget() : window())) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                m_state->toggle();
            return true;
        }
    }
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::ChildAdded)
            scheduleRaise();
    }
    return QWidget::eventFilter(watched, event);
}

void SupportChatOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_state->isOpen()) {
        painter.fillRect(rect(), PosTheme::withOpacity(PosTheme::colors().shadow, 0.18));
        PosShadowPainter::paint(
            &painter, m_panel->geometry(), SupportChatPanel::radius, panelShadow());
    }
    PosShadowPainter::paint(&painter, m_fab->geometry(), fabSize / 2.0, fabShadow());
}

void SupportChatOverlay::mousePressEvent(QMouseEvent *event)
{
    // The backdrop takes every click, so nothing underneath reacts while the panel is open.
    event->accept();
}

void SupportChatOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_state->isOpen() && rect().contains(event->position().toPoint()))
        m_state->toggle();
}
