/*
 * Turns typing into delayed searches and numbers them, so that late answers can be told apart. A
 * change of the trimmed text stores the query, raises the serial and restarts the timer; the timer
 * or Enter leads to searchNow(), which emits query and serial together. Callers hand that serial
 * back to isLatest() when the answer arrives.
 */
#include "shared/widgets/possearchfield.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr char searchIcon[] = "search";

} // namespace

PosSearchField::PosSearchField(const QString &placeholder, QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_debounce(new QTimer(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_edit);

    m_edit->setObjectName(QStringLiteral("posSearchEditor"));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
    m_edit->setClearButtonEnabled(true);
    m_edit->setMinimumHeight(44);
    m_icon = m_edit->addAction(PosIcons::icon(QLatin1String(searchIcon), PosTheme::colors().muted),
                               QLineEdit::LeadingPosition);
    setFocusProxy(m_edit);

    m_debounce->setSingleShot(true);
    m_debounce->setInterval(debounceMs);
    connect(m_debounce, &QTimer::timeout, this, &PosSearchField::searchNow);
    connect(m_edit, &QLineEdit::textChanged, this, &PosSearchField::noteChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &PosSearchField::searchNow);
}

QString PosSearchField::query() const
{
    return m_edit->text().trimmed();
}

void PosSearchField::setQuery(const QString &text)
{
    // Goes through textChanged like typing, so a new query set from code also starts the pause and
    // then a search.
    m_edit->setText(text);
}

bool PosSearchField::isLatest(quint64 serial) const
{
    return serial == m_serial && !m_query.isEmpty() && !isPending();
}

bool PosSearchField::isPending() const
{
    return m_debounce->isActive();
}

void PosSearchField::noteChanged()
{
    const QString current = query();
    // A space added at the end asks nothing new; the search on its way still counts.
    if (current == m_query)
        return;
    m_query = current;
    // Raised on the change, not on the search. Typing "a", "ab" and back to "a" gives serials 1, 2
    // and 3, so an answer for the first "a" is stale.
    ++m_serial;
    if (current.isEmpty()) {
        // Stopped before the signal, so isPending() is already false for whoever handles
        // cleared().
        m_debounce->stop();
        emit cleared();
        return;
    }
    // Starting a running timer begins the pause anew: changes at 0 and 150 ms lead to one search
    // at 370 ms.
    m_debounce->start();
}

void PosSearchField::searchNow()
{
    // Without this, Enter during the pause would be followed by the timer's search for the same
    // query. Enter on an unchanged query asks again under the same serial.
    m_debounce->stop();
    if (m_query.isEmpty())
        return;
    emit searchRequested(m_query, m_serial);
}

void PosSearchField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The glyph follows the theme: a light/dark switch reaches every widget as a palette change.
    if (event->type() == QEvent::PaletteChange)
        m_icon->setIcon(PosIcons::icon(QLatin1String(searchIcon), PosTheme::colors().muted));
}
