/*
 * Keeps the cart, the typed texts, the product lists and the flags of one checkout, and works out
 * the figures and grid rows from them on request. An edit of one cart line checks the lock, stores
 * the change, emits the row signal, lets syncPaidToTotal() rewrite the paid text and then emits
 * changed(). Setters of values that feed gridProducts() end in gridChanged(). The figures build on
 * one another: subtotal() and discount() give total(), which together with paidAmount() gives
 * remaining() and change().
 */
#include "features/pos/posscreenstate.h"

#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "features/pos/posproductoffer.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// A row's id when it is a number, cut toward zero.
std::optional<qint64> numericId(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return posInt(value);
}

// The size test comes first because first(count) needs at least `count` elements: 50 ids with a
// limit of 40 keep the first 40, while 12 ids come back as they are.
template<typename T>
QList<T> firstOf(const QList<T> &list, int count)
{
    return list.size() > count ? list.first(count) : list;
}

} // namespace

PosScreenState::PosScreenState(QObject *parent)
    : QObject(parent)
{}

void PosScreenState::setSearchText(const QString &text)
{
    // An equal text emits nothing, so a view that writes the text back while handling changed()
    // does not start another round.
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit changed();
}

// Moves total() at once but leaves the paid text alone; syncPaidToTotal() has to be called for
// that to follow.
void PosScreenState::setDiscountText(const QString &text)
{
    if (text == m_discountText)
        return;
    m_discountText = text;
    emit changed();
}

// Does not mark the text as typed: without setPaidEdited(true) the next syncPaidToTotal()
// overwrites it.
void PosScreenState::setPaidText(const QString &text)
{
    if (text == m_paidText)
        return;
    m_paidText = text;
    emit changed();
}

void PosScreenState::setNotesText(const QString &text)
{
    if (text == m_notesText)
        return;
    m_notesText = text;
    emit changed();
}

// -1 means a locked cart or a refused price. NaN needs the isfinite() test, since both range
// comparisons are false for it.
int PosScreenState::addLine(const PosCartLine &line)
{
    if (m_cartLocked)
        return -1;
    // The last guard of the sale body: a price that is no price never enters the cart.
    if (!std::isfinite(line.unitPrice) || line.unitPrice < 0
        || line.unitPrice >= PosMoney::maxAmount)
        return -1;
    for (int i = 0; i < m_cart.size(); ++i) {
        PosCartLine &existing = m_cart[i];
        // The first line with both the same product and the same sale unit grows: 2 held plus 3
        // added makes 5. The same product in another sale unit gets a line of its own.
        if (existing.productId == line.productId && existing.saleUnit == line.saleUnit) {
            existing.qty += line.qty;
            emit lineChanged(i);
            syncPaidToTotal();
            emit changed();
            return i;
        }
    }
    m_cart.append(line);
    emit lineInserted(int(m_cart.size()) - 1);
    syncPaidToTotal();
    emit changed();
    return int(m_cart.size()) - 1;
}

void PosScreenState::changeQuantity(int position, double qty)
{
    if (m_cartLocked || position < 0 || position >= m_cart.size())
        return;
    // Written as a negation so that NaN also removes the line; `qty <= 0` would be false for it
    // and let it be stored.
    if (!(qty > 0)) {
        removeLine(position);
        return;
    }
    m_cart[position].qty = qty;
    emit lineChanged(position);
    syncPaidToTotal();
    emit changed();
}

void PosScreenState::removeLine(int position)
{
    if (m_cartLocked || position < 0 || position >= m_cart.size())
        return;
    m_cart.removeAt(position);
    emit lineRemoved(position);
    syncPaidToTotal();
    emit changed();
}

bool PosScreenState::removeLastLine()
{
    if (m_cartLocked || m_cart.isEmpty())
        return false;
    removeLine(int(m_cart.size()) - 1);
    return true;
}

void PosScreenState::replaceCart(const QList<PosCartLine> &lines)
{
    if (m_cartLocked)
        return;
    m_cart = lines;
    emit cartReset();
    emit changed();
}

void PosScreenState::setSearchResults(const QList<QJsonObject> &rows)
{
    if (rows.isEmpty() && m_searchResults.isEmpty())
        return;
    m_searchResults = rows;
    gridChanged();
}

void PosScreenState::setQuickProducts(const QList<QJsonObject> &rows)
{
    m_quickProducts = rows;
    gridChanged();
}

void PosScreenState::setBestSellers(const QList<QJsonObject> &rows)
{
    m_bestSellers = rows;
    gridChanged();
}

void PosScreenState::setPinnedIds(const QList<qint64> &ids)
{
    m_pinnedIds = firstOf(ids, maxPinned);
    gridChanged();
}

void PosScreenState::setRecentSoldIds(const QList<qint64> &ids)
{
    m_recentSoldIds = firstOf(ids, maxRecentSold);
    gridChanged();
}

void PosScreenState::setRecentSearches(const QStringList &searches)
{
    if (searches == m_recentSearches)
        return;
    m_recentSearches = searches;
    emit changed();
}

void PosScreenState::noteSold(qint64 productId)
{
    // With 5, 7, 9 held, selling 7 gives 7, 5, 9. A new id on a full list makes 25, and
    // setRecentSoldIds() drops the last, oldest one.
    QList<qint64> ids{productId};
    for (qint64 id : std::as_const(m_recentSoldIds)) {
        if (id != productId)
            ids.append(id);
    }
    setRecentSoldIds(ids);
}

// Only computes the list; it takes effect once passed to setPinnedIds(). With 4, 8 pinned,
// toggling 8 gives 4 and toggling 6 gives 6, 4, 8.
QList<qint64> PosScreenState::pinsToggled(qint64 productId) const
{
    QList<qint64> ids = m_pinnedIds;
    if (ids.contains(productId))
        ids.removeAll(productId);
    else
        ids.prepend(productId);
    return firstOf(ids, maxPinned);
}

void PosScreenState::setQuickCategory(const QString &category)
{
    if (category == m_quickCategory)
        return;
    m_quickCategory = category;
    gridChanged();
}

void PosScreenState::setPaymentMethod(const QString &method)
{
    if (method == m_paymentMethod)
        return;
    m_paymentMethod = method;
    emit changed();
}

void PosScreenState::setCustomer(std::optional<qint64> id, std::optional<QString> name)
{
    m_customerId = id;
    m_customerName = std::move(name);
    emit changed();
}

void PosScreenState::setSearching(bool searching)
{
    if (searching == m_searching)
        return;
    m_searching = searching;
    emit changed();
}

void PosScreenState::setSubmitting(bool submitting)
{
    if (submitting == m_submitting)
        return;
    m_submitting = submitting;
    emit changed();
}

void PosScreenState::setPaidEdited(bool edited)
{
    if (edited == m_paidEdited)
        return;
    m_paidEdited = edited;
    emit changed();
}

void PosScreenState::setLastInvoiceNumber(const std::optional<QString> &number)
{
    if (number == m_lastInvoiceNumber)
        return;
    m_lastInvoiceNumber = number;
    emit changed();
}

double PosScreenState::subtotal() const
{
    double sum = 0;
    for (const PosCartLine &line : m_cart)
        sum += line.total();
    return sum;
}

double PosScreenState::discount() const
{
    return PosMoney::parseAmount(m_discountText).value_or(0.0);
}

double PosScreenState::total() const
{
    return std::max(0.0, subtotal() - discount());
}

double PosScreenState::paidAmount() const
{
    return PosMoney::parseAmount(m_paidText).value_or(total());
}

bool PosScreenState::paidReadable() const
{
    return m_paidText.trimmed().isEmpty() || PosMoney::parseAmount(m_paidText).has_value();
}

// With a total of 80, a paid 50 leaves 30 remaining and no change; a paid 100 leaves 0 remaining
// and 20 change. Unreadable paid text counts as the total, so both are 0.
double PosScreenState::remaining() const
{
    return std::max(0.0, total() - paidAmount());
}

double PosScreenState::change() const
{
    return std::max(0.0, paidAmount() - total());
}

int PosScreenState::itemCount() const
{
    // Rounded per line before adding: quantities 0.5 and 1.5 count 1 + 2 = 3, though they add up
    // to 2.
    double count = 0;
    for (const PosCartLine &line : m_cart)
        count += std::round(line.qty); // halves away from zero
    return int(count);
}

// Reads total(), so it must run after the cart has changed. A forced call rewrites the text but
// leaves m_paidEdited as it was, so after a typed amount later unforced calls still keep away from
// it.
void PosScreenState::syncPaidToTotal(bool force)
{
    if (m_cart.isEmpty()) {
        m_paidText.clear();
        m_paidEdited = false;
    } else if (force || !m_paidEdited) {
        m_paidText = PosMoney::plainAmount(total());
    }
    emit changed();
}

std::optional<QJsonObject> PosScreenState::quickProduct(qint64 id) const
{
    for (const QJsonObject &row : m_quickProducts) {
        if (numericId(row.value(QLatin1String("id"))) == id)
            return row;
    }
    return std::nullopt;
}

QList<QJsonObject> PosScreenState::gridProducts() const
{
    if (!m_searchResults.isEmpty())
        return m_searchResults;

    const auto lookUp = [this](const QList<qint64> &ids) {
        QList<QJsonObject> rows;
        for (qint64 id : ids) {
            if (std::optional<QJsonObject> row = quickProduct(id))
                rows.append(*row);
        }
        return rows;
    };

    if (m_quickCategory == categoryBest()) {
        QList<QJsonObject> rows;
        for (const QJsonObject &seller : m_bestSellers) {
            // The first of the three keys that holds a number wins; a seller with none is left
            // out.
            std::optional<qint64> id = numericId(seller.value(QLatin1String("pos_product_id")));
            if (!id)
                id = numericId(seller.value(QLatin1String("product_id")));
            if (!id)
                id = numericId(seller.value(QLatin1String("id")));
            if (!id)
                continue;
            if (std::optional<QJsonObject> row = quickProduct(*id)) {
                rows.append(*row);
                continue;
            }
            // Not on the first page: a row made from the best seller itself. Its `revenue` is
            // what it earned, never the price of a unit: without its own price the row says
            // so, and the product's row is fetched when it is tapped.
            QJsonObject made{
                {QStringLiteral("id"), *id},
                {QStringLiteral("trade_name"), seller.value(QLatin1String("trade_name"))},
                {QStringLiteral("image"), seller.value(QLatin1String("image"))},
                {QStringLiteral("barcode"), seller.value(QLatin1String("barcode"))}};
            const QJsonValue price = seller.value(QLatin1String("selling_price"));
            if (price.isUndefined() || price.isNull())
                made.insert(PosProductOffer::priceUnknownKey(), true);
            else
                made.insert(QStringLiteral("selling_price"), price);
            rows.append(made);
        }
        return rows.isEmpty() ? m_quickProducts : rows;
    }
    if (m_quickCategory == categoryRecent()) {
        const QList<QJsonObject> rows = lookUp(m_recentSoldIds);
        return rows.isEmpty() ? m_quickProducts : rows;
    }
    // Unlike the two lists above, no pins found means an empty grid rather than the quick
    // products.
    if (m_quickCategory == categoryPinned())
        return lookUp(m_pinnedIds);
    return m_quickProducts;
}

void PosScreenState::gridChanged()
{
    // Sent first, so a listener that marks its grid stale here has done so when changed() makes it
    // redraw.
    emit gridSourcesChanged();
    emit changed();
}

// The lock has to be lifted before replaceCart() can empty the cart after a sale.
void PosScreenState::setCartLocked(bool locked)
{
    if (m_cartLocked == locked)
        return;
    m_cartLocked = locked;
    emit changed();
}
