#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class BranchProvider;
class PosApi;
class PosCardDelegate;
class PosRowModel;
class PosSearchField;
class PosSpinner;
class QLabel;
class QListView;

// The product search of the supplier forms: the field (a search 220 ms after the typing
// pauses, and only for two characters or more), a small spinner while a search runs, and the
// first results under it. Only the answer of the latest search is shown; a failed search
// shows no results and says nothing. Searches carry the branch scope: the current branch, and
// the all-branches flag in the all-branches view.
class SupplierProductSearch : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumQuery = 2;

    SupplierProductSearch(PosApi *api,
                          BranchProvider *branches,
                          const QString &caption,
                          int shownResults,
                          int maxListHeight,
                          bool showBarcode,
                          QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    // Every row of the latest answer; the list shows the first shownResults of them.
    const QList<QJsonObject> &results() const { return m_results; }
    bool isSearching() const { return m_searching; }
    // Empties the results and the field without searching.
    void reset();

signals:
    void picked(const QJsonObject &product);

private:
    void search(const QString &query, quint64 serial);
    void show(const QList<QJsonObject> &rows);
    void setSearching(bool searching);

    PosApi *m_api;
    BranchProvider *m_branches;
    int m_shown;
    int m_maxHeight;
    QLabel *m_caption;
    PosSearchField *m_field;
    PosSpinner *m_spinner;
    QListView *m_view;
    PosRowModel *m_model;
    PosCardDelegate *m_cards;
    QList<QJsonObject> m_results;
    bool m_searching = false;
};
