#pragma once

#include "features/pos/poscartline.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The sale being rung up at the checkout, held in memory only: it lives as long as the
// checkout page and goes with it. Plain values and the figures derived from them; the
// operations that talk to the server or open dialogs live on PosScreen, which re-renders
// from this state whenever it notifies.
//
// Notifications: changed() after every change of any field; the cart also reports which line
// changed (lineInserted / lineChanged / lineRemoved, or cartReset for a whole new cart) so
// that its view updates one row, and gridSourcesChanged() fires when what gridProducts()
// returns may have changed.
class PosScreenState : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxPinned = 40;
    static constexpr int maxRecentSold = 24;
    static constexpr int maxGridCards = 40;

    static QString categoryBest() { return QStringLiteral("best"); }
    static QString categoryRecent() { return QStringLiteral("recent"); }
    static QString categoryPinned() { return QStringLiteral("pinned"); }
    static QString categoryAll() { return QStringLiteral("all"); }

    explicit PosScreenState(QObject *parent = nullptr);

    // Texts of the fields, as typed.
    QString searchText() const { return m_searchText; }
    QString discountText() const { return m_discountText; } // starts "0"
    QString paidText() const { return m_paidText; }
    QString notesText() const { return m_notesText; }
    void setSearchText(const QString &text);
    void setDiscountText(const QString &text);
    void setPaidText(const QString &text);
    void setNotesText(const QString &text);

    // The cart, in the order in which lines were first made.
    const QList<PosCartLine> &cart() const { return m_cart; }
    bool cartEmpty() const { return m_cart.isEmpty(); }
    // Merges one line: a line of the same product and sale unit grows by `line.qty` (its price
    // stays the one it was made with); otherwise `line` is appended. Returns the position,
    // or -1 while the cart is locked.
    int addLine(const PosCartLine &line);
    // A value above 0 becomes the line's quantity; 0 or less removes the line. Then the paid
    // field follows the total (unless typed). Positions out of range do nothing.
    void changeQuantity(int position, double qty);
    void removeLine(int position);
    // The Delete key: drops the last line of a non-empty cart. False on an empty cart.
    bool removeLastLine();
    // A whole new cart (emptied, or a held invoice resumed); the paid field is not touched.
    void replaceCart(const QList<PosCartLine> &lines);

    // Product rows (server rows, unchanged).
    const QList<QJsonObject> &searchResults() const { return m_searchResults; }
    const QList<QJsonObject> &quickProducts() const { return m_quickProducts; }
    const QList<QJsonObject> &bestSellers() const { return m_bestSellers; }
    void setSearchResults(const QList<QJsonObject> &rows);
    void setQuickProducts(const QList<QJsonObject> &rows);
    void setBestSellers(const QList<QJsonObject> &rows);

    const QList<qint64> &pinnedIds() const { return m_pinnedIds; }         // newest first, ≤ 40
    const QList<qint64> &recentSoldIds() const { return m_recentSoldIds; } // newest first, ≤ 24
    const QStringList &recentSearches() const { return m_recentSearches; }
    void setPinnedIds(const QList<qint64> &ids);     // cut to 40
    void setRecentSoldIds(const QList<qint64> &ids); // cut to 24
    void setRecentSearches(const QStringList &searches);
    // `id` first, then the earlier ids other than it, 24 kept.
    void noteSold(qint64 productId);
    // The pins after a tap on the heart of `id`: unpinned when pinned, else pinned first; 40 kept.
    QList<qint64> pinsToggled(qint64 productId) const;

    QString quickCategory() const { return m_quickCategory; } // "best", "recent", "pinned", "all"
    void setQuickCategory(const QString &category);

    QString paymentMethod() const { return m_paymentMethod; } // starts "cash"
    void setPaymentMethod(const QString &method);
    // The chosen customer; none for the walk-in customer.
    std::optional<QString> customerName() const { return m_customerName; }
    std::optional<qint64> customerId() const { return m_customerId; }
    void setCustomer(std::optional<qint64> id, std::optional<QString> name);

    bool searching() const { return m_searching; }
    void setSearching(bool searching);
    bool submitting() const { return m_submitting; }
    void setSubmitting(bool submitting);
    // The cashier typed a paid amount, so the paid field no longer follows the total.
    bool paidEdited() const { return m_paidEdited; }
    void setPaidEdited(bool edited);

    // While a sale's post awaits its answer the cart is what was posted: adding, changing,
    // removing and replacing lines do nothing until it is unlocked.
    bool cartLocked() const { return m_cartLocked; }
    void setCartLocked(bool locked);

    std::optional<QString> lastInvoiceNumber() const { return m_lastInvoiceNumber; }
    void setLastInvoiceNumber(const std::optional<QString> &number);

    // The figures, computed afresh on every read.
    double subtotal() const;   // sum of the line totals
    double discount() const;   // the discount text read leniently; 0 when unreadable
    double total() const;      // subtotal − discount, never below 0
    double paidAmount() const; // the paid text read leniently; the total when unreadable
    // The paid field is empty (it follows the total) or holds an amount that can be read.
    bool paidReadable() const;
    double remaining() const; // total − paid, never below 0
    double change() const;    // paid − total, never below 0
    int itemCount() const;    // quantities rounded half away from zero, summed

    // Makes the paid field follow the total: emptied (and no longer typed) on an empty cart;
    // otherwise, when forced or not typed by the cashier, the total without separators.
    void syncPaidToTotal(bool force = false);

    // The rows the product grid shows: the search results when there are any, else the
    // chosen quick category. Not cut to the 40 cards.
    QList<QJsonObject> gridProducts() const;

signals:
    void changed();
    void lineInserted(int position);
    void lineChanged(int position);
    void lineRemoved(int position);
    void cartReset();
    void gridSourcesChanged();

private:
    std::optional<QJsonObject> quickProduct(qint64 id) const;
    void gridChanged();

    QString m_searchText;
    QString m_discountText = QStringLiteral("0");
    QString m_paidText;
    QString m_notesText;
    QList<PosCartLine> m_cart;
    QList<QJsonObject> m_searchResults;
    QList<QJsonObject> m_quickProducts;
    QList<QJsonObject> m_bestSellers;
    QList<qint64> m_pinnedIds;
    QList<qint64> m_recentSoldIds;
    QStringList m_recentSearches;
    QString m_quickCategory = categoryBest();
    QString m_paymentMethod = QStringLiteral("cash");
    std::optional<QString> m_customerName;
    std::optional<qint64> m_customerId;
    bool m_searching = false;
    bool m_submitting = false;
    bool m_paidEdited = false;
    bool m_cartLocked = false;
    std::optional<QString> m_lastInvoiceNumber;
};
