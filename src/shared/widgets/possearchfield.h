#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;
class QTimer;

// A search box that asks for a search once the typing pauses for 220 ms (at once on Enter),
// and tells which answer is still wanted, so only the latest one is shown:
//
//     connect(search, &PosSearchField::searchRequested, this,
//             [this](const QString &query, quint64 serial) {
//                 m_api->customers(query).then(this, PosAccept::asIs(),
//                     [this, serial](const QJsonObject &a) {
//                         if (!m_search->isLatest(serial))
//                             return; // typed on, or emptied, since
//                         showRows(a);
//                     });
//             });
//     connect(search, &PosSearchField::cleared, this, &CustomersPage::showAll);
//
// Every change of the query makes earlier serials stale at once, also before the next
// search is asked for, and emptying the field makes every answer stale.
class PosSearchField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int debounceMs = 220;

    explicit PosSearchField(const QString &placeholder, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    // The text with white space around removed.
    QString query() const;
    void setQuery(const QString &text);

    // Whether an answer to the search of `serial` is still wanted.
    bool isLatest(quint64 serial) const;
    // A search waits for the typing to pause.
    bool isPending() const;
    // Asks for the waiting search now (Enter does this).
    void searchNow();

signals:
    void searchRequested(const QString &query, quint64 serial);
    // The query became empty: the caller shows its unfiltered state.
    void cleared();

protected:
    void changeEvent(QEvent *event) override;

private:
    void noteChanged();

    QLineEdit *m_edit;
    QAction *m_icon;
    QTimer *m_debounce;
    QString m_query; // the query the current serial stands for
    quint64 m_serial = 0;
};
