#pragma once

#include <QStringList>
#include <QWidget>

class ActionBtn;
class PosSpinner;
class QAction;
class QHBoxLayout;
class QLineEdit;

// The checkout's top row: five action buttons (at the right in right-to-left), then the
// search and barcode field; under them, while there are any, chips of the first five recent
// searches. A view only: it shows what it is given and reports taps.
class TopActions : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxRecentChips = 5;

    explicit TopActions(QWidget *parent = nullptr);

    QLineEdit *searchEdit() const { return m_search; }

    void setSearching(bool searching);
    // Hold and clear ignore taps while the cart is empty.
    void setCartEmpty(bool empty);
    void setRecentSearches(const QStringList &searches);
    QStringList recentChips() const { return m_recent; }

signals:
    // Enter in the field or the search icon: search the field's text now.
    void searchNow();
    // The cashier changed the text (programmatic changes do not report).
    void searchEdited(const QString &text);
    void customerRequested();
    void discountRequested();
    void notesRequested();
    void holdRequested();
    void clearRequested();
    void recentChosen(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSpinner();
    void refreshIcons();

    ActionBtn *m_customer;
    ActionBtn *m_discount;
    ActionBtn *m_notes;
    ActionBtn *m_hold;
    ActionBtn *m_clear;
    QLineEdit *m_search;
    QAction *m_scanIcon;
    QAction *m_searchAction;
    PosSpinner *m_spinner;
    QWidget *m_chipLine;
    QHBoxLayout *m_chips;
    QStringList m_recent;
};
