#include "shared/widgets/poskeyhold.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

PosKeyHold::PosKeyHold(QWidget *area)
    : QObject(area)
    , m_area(area)
{}

PosKeyHold::~PosKeyHold()
{
    if (m_holding)
        QCoreApplication::instance()->removeEventFilter(this);
}

void PosKeyHold::hold()
{
    if (m_holding)
        return;
    m_holding = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void PosKeyHold::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    QCoreApplication::instance()->removeEventFilter(this);
    std::vector<std::unique_ptr<QKeyEvent>> keys = std::exchange(m_keys, {});
    if (!m_area)
        return;
    for (const std::unique_ptr<QKeyEvent> &key : keys) {
        // Looked up for every key: one of them may move the focus (a dialog opened by F4).
        QWidget *focus = m_area->window()->focusWidget();
        if (!focus || !m_area->isAncestorOf(focus))
            return;
        QCoreApplication::sendEvent(focus, key.get());
    }
}

bool PosKeyHold::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    if (!m_area || !m_area->isVisible() || !watched->isWidgetType())
        return false;
    QWidget *window = m_area->window();
    // Keys that went to the window itself, which it gets when no widget has the focus; and,
    // once one waits, every key after it in that window, wherever it would go: a widget that
    // takes the focus before the release (the page's last step) must not get the end of a
    // scan before its start.
    const bool unfocused = watched == window && !window->focusWidget();
    const bool behind = !m_keys.empty() && static_cast<QWidget *>(watched)->window() == window;
    if (!unfocused && !behind)
        return false;
    if (int(m_keys.size()) >= maxKeys)
        m_keys.erase(m_keys.begin());
    m_keys.push_back(std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent *>(event->clone())));
    return true;
}
