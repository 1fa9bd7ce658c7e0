/*
 * Switches one QStackedWidget between a spinner, an empty placeholder, an error page and an item
 * view, all driven by m_state. A load goes through beginLoad(), which enters the loading state,
 * and ends in showRows() or showError(), which fill their page and then call setState().
 * setState() picks the page and emits stateChanged(), except that beginLoad() bypasses it for a
 * reload, so the old rows stay visible while the state is already loading. m_load decides which
 * answer still counts, and m_spinnerDelay when a slow reload loses its rows to the spinner.
 */
#include "shared/widgets/poslistbody.h"

#include "shared/widgets/posemptystate.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/posspinner.h"

#include <QEvent>
#include <QListView>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// How long rows in view stay shown while they are loaded again, before the spinner replaces them.
constexpr int reloadSpinnerDelayMs = 300;
} // namespace

PosListBody::PosListBody(QWidget *parent)
    : QWidget(parent)
    , m_model(new PosRowModel(this))
    , m_stack(new QStackedWidget(this))
    , m_spinnerDelay(new QTimer(this))
{
    m_spinnerDelay->setSingleShot(true);
    m_spinnerDelay->setInterval(reloadSpinnerDelayMs);
    // The state is already loading here, so setState() emits nothing and only turns the stack to
    // the spinner page.
    connect(m_spinnerDelay, &QTimer::timeout, this, [this] {
        if (m_state == State::loading)
            setState(State::loading);
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_stack);

    m_spinnerPage = new QWidget(m_stack);
    auto *spinnerBox = new QVBoxLayout(m_spinnerPage);
    m_spinner = new PosSpinner(m_spinnerPage);
    m_spinner->setObjectName(QStringLiteral("listSpinner"));
    m_spinner->setFixedSize(32, 32);
    m_spinner->setColor(m_spinnerTint.color());
    spinnerBox->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(m_spinnerPage);

    m_error = new PosEmptyState(
        QStringLiteral("cloud_off"), QString(), QString(), PosTheme::colors().muted, m_stack);
    m_error->setObjectName(QStringLiteral("listError"));
    m_stack->addWidget(m_error);

    // Cards scroll by the pixel, never sideways, and leave selection to the page.
    auto *list = new QListView;
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setResizeMode(QListView::Adjust);
    list->setFocusPolicy(Qt::NoFocus);
    list->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // setView() clears m_listView, so the pointer is set after it.
    setView(list);
    m_listView = list;
    setState(State::loading);
}

void PosListBody::setView(QAbstractItemView *view)
{
    if (m_view) {
        m_stack->removeWidget(m_view);
        m_view->deleteLater();
    }
    m_listView = nullptr;
    m_view = view;
    m_view->setParent(m_stack);
    m_view->setObjectName(QStringLiteral("listView"));
    m_view->setModel(m_model);
    m_stack->addWidget(m_view);
    // Taking the current page out makes the stack choose another by itself; applying the state
    // again puts the right one back.
    setState(m_state);
}

void PosListBody::setEmptyWidget(QWidget *widget)
{
    if (m_empty) {
        m_stack->removeWidget(m_empty);
        m_empty->deleteLater();
    }
    m_empty = widget;
    if (m_empty)
        m_stack->addWidget(m_empty);
    setState(m_state);
}

PosEmptyState *PosListBody::emptyState()
{
    // An empty widget of another type fails the cast and is replaced by a new PosEmptyState.
    if (auto *placeholder = qobject_cast<PosEmptyState *>(m_empty))
        return placeholder;
    auto *placeholder = new PosEmptyState;
    placeholder->setObjectName(QStringLiteral("listEmpty"));
    setEmptyWidget(placeholder);
    return placeholder;
}

void PosListBody::setSpinnerTint(const PosTint &tint)
{
    m_spinnerTint = tint;
    m_spinner->setColor(tint.color());
}

QString PosListBody::errorText() const
{
    // The title outlives the error it was set for, so it counts only in the error state.
    return m_state == State::error ? m_error->title() : QString();
}

QObject *PosListBody::loadStep()
{
    QObject *step = m_load.startStep();
    beginLoad();
    return step;
}

void PosListBody::beginLoad()
{
    // Only a filled list gets the delay. A second load begun while a reload is still pending finds
    // the state loading, not list, and shows the spinner at once.
    if (m_state != State::list || m_model->rowCount() == 0) {
        m_spinnerDelay->stop();
        setState(State::loading);
        return;
    }
    // A reload of rows in view: they stay until the answer replaces them in place, so a quick
    // answer hides and repaints nothing; only a slow one brings the spinner.
    m_state = State::loading;
    emit stateChanged(m_state);
    m_spinnerDelay->start();
}

void PosListBody::showRows(const QList<QJsonObject> &rows)
{
    m_spinnerDelay->stop();
    // The model is filled before the state changes, so a listener of stateChanged() already finds
    // the new rows in it.
    m_model->setRows(rows);
    setState(rows.isEmpty() && m_empty ? State::empty : State::list);
}

void PosListBody::showError(const QString &text)
{
    m_spinnerDelay->stop();
    m_error->setTitle(text);
    setState(State::error);
}

void PosListBody::setRows(const QList<QJsonObject> &rows)
{
    // Dropped first, so a late answer cannot replace these rows.
    m_load.drop();
    showRows(rows);
}

void PosListBody::setState(State state)
{
    // Compared before m_state is overwritten. The page is set even when the state is the same,
    // which setView(), setEmptyWidget() and the spinner timer rely on.
    const bool changed = state != m_state;
    m_state = state;
    switch (state) {
    case State::loading:
        m_stack->setCurrentWidget(m_spinnerPage);
        break;
    case State::empty:
        m_stack->setCurrentWidget(m_empty);
        break;
    case State::error:
        m_stack->setCurrentWidget(m_error);
        break;
    case State::list:
        m_stack->setCurrentWidget(m_view);
        break;
    }
    if (changed)
        emit stateChanged(state);
}

void PosListBody::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Both pages were handed a finished colour, so a theme switch has to hand them the new
        // one.
        m_spinner->setColor(m_spinnerTint.color());
        m_error->setColor(PosTheme::colors().muted);
    }
}
