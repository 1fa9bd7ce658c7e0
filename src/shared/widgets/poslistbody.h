#pragma once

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

// The body of a list screen: exactly one of loading (a spinner), empty (a placeholder), error
// (a message) and the list, over one PosRowModel. Each load takes a serial from beginLoad();
// only the answer of the latest load is shown, so an older answer arriving last is dropped.
//
//     const int load = m_body->beginLoad();
//     m_api->customers().then(this, PosAccept::only(PosAnswer::Data::rows),
//         [this, load](const QList<QJsonObject> &rows) { m_body->showRows(load, rows); },
//         [this, load](const PosApiError &error) { m_body->showError(load, errorText(error)); });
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

    // Starts a load and returns its serial; shows the spinner. Rows already in view stay shown
    // for a short while (the state is loading meanwhile): a quick reload replaces them in place.
    int beginLoad();
    bool isLatest(int serial) const { return serial == m_serial; }
    // The answer of load `serial`: shown when it is the latest load, dropped otherwise.
    // Returns whether it was shown.
    bool showRows(int serial, const QList<QJsonObject> &rows);
    bool showError(int serial, const QString &text);
    // Rows already at hand (a filter over the rows held): shown now, and any load still
    // running is forgotten.
    void setRows(const QList<QJsonObject> &rows);

signals:
    void stateChanged(PosListBody::State state);

protected:
    void changeEvent(QEvent *event) override;

private:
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
    int m_serial = 0;
};
