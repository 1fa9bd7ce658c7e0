#pragma once

#include "core/api/poscallslot.h"
#include "core/theme/postint.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class PosEmptyState;
class PosRowModel;
class PosSpinner;
class QAbstractItemView;
class QListView;
class QStackedWidget;
class QTimer;

// The body of a list screen: exactly one of loading (a spinner), empty (a placeholder), error
// (a message) and the list, over one PosRowModel. The body holds its load in a PosCallSlot:
// a new load drops the one before, so an older answer arriving last is never heard.
//
//     m_body->load(m_api->customers())
//         .then(PosAccept::only(PosAnswer::Data::rows),
//               [this](const QList<QJsonObject> &rows) { m_body->showRows(rows); },
//               [this](const PosApiError &error) { m_body->showError(errorText(error)); });
//
// Rows come in through a diff (PosRowModel::setRows), so a reload keeps the selection and the
// scroll position. Without an empty widget, an empty answer shows the empty list.
class PosListBody : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, empty, error, list };
    Q_ENUM(State)

    explicit PosListBody(QWidget *parent = nullptr);

    PosRowModel *model() const { return m_model; }
    // The card list made with the body; null after setView() with another view.
    QListView *listView() const { return m_listView; }
    // Shows the rows in `view` (a table, say) instead of the card list; the body takes it.
    void setView(QAbstractItemView *view);

    // What an empty answer shows; the body takes the widget. None: the empty list.
    void setEmptyWidget(QWidget *widget);
    // A PosEmptyState as the empty widget, made on first use.
    PosEmptyState *emptyState();
    // The error page: a placeholder whose title is the error text.
    void setSpinnerTint(const PosTint &tint);

    State state() const { return m_state; }
    bool isLoading() const { return m_state == State::loading; }
    QString errorText() const;

    // Starts a load with `call`, dropping the load before, and shows the spinner. Rows already
    // in view stay shown for a short while (the state is loading meanwhile): a quick reload
    // replaces them in place.
    template<typename T>
    PosCallSlot::Started<T> load(const PosCall<T> &call)
    {
        const PosCallSlot::Started<T> started = m_load.start(call);
        beginLoad();
        return started;
    }
    // The same for a load that is no request (a shared object's reload): what is bound to the
    // context handed back is dropped by the next load.
    QObject *loadStep();
    // The next request of the load under way (its first answer asks for more): dropped by the
    // next load like the first.
    template<typename T>
    PosCallSlot::Started<T> loadNext(const PosCall<T> &call)
    {
        return m_load.start(call);
    }
    // The answer of the load: call these from its handlers, which run only for the latest load.
    void showRows(const QList<QJsonObject> &rows);
    void showError(const QString &text);
    // Rows already at hand (a filter over the rows held): shown now, and any load still
    // running is dropped.
    void setRows(const QList<QJsonObject> &rows);

signals:
    void stateChanged(PosListBody::State state);

protected:
    void changeEvent(QEvent *event) override;

private:
    void beginLoad();
    void setState(State state);

    PosRowModel *m_model;
    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QWidget *m_spinnerPage;
    QWidget *m_empty = nullptr;
    PosEmptyState *m_error;
    QAbstractItemView *m_view = nullptr;
    QListView *m_listView = nullptr;
    PosTint m_spinnerTint{&PosColors::brand};
    State m_state = State::loading;
    QTimer *m_spinnerDelay; // a reload of rows in view brings the spinner only when it is slow
    PosCallSlot m_load;
};
