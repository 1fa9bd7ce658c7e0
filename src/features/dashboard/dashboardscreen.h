#pragma once

#include "features/dashboard/dashboardfigures.h"

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

#include <optional>

class AuthProvider;
class BranchProvider;
class DashboardHeader;
class DashboardPanel;
class DashboardRows;
class DashboardSalesOverview;
class DashboardTileGrid;
class PosEmptyState;
class PosPageContext;
class QBoxLayout;
class QScrollArea;
class QStackedWidget;

// "لوحة التحكم": the store's day in one view, from one dashboard request. While it loads the
// whole page is one spinner; a failed load shows the fixed failure view with its retry; else
// the header, the operations chips, the figure cards, the sales overview beside the best
// sellers and the low stock, recent invoices and alerts panels. Every figure is drawn again
// from the stored copy of the answer at each redraw. The shell makes a new page after each
// change of the branch scope, so it loads again then.
class DashboardScreen : public QWidget
{
    Q_OBJECT

public:
    enum class View { loading, failed, shown };

    static inline const QString failureTitle = QStringLiteral("تعذر تحديث اللوحة");
    static inline const QString failureMessage = QStringLiteral("تعذر تحميل لوحة التحكم");
    static constexpr int sidePadding = 18;
    static constexpr int panelsSideBySide = 1100;
    static constexpr int cardsInOneRow = 1200;
    static constexpr int shownRecentSearches = 6;

    explicit DashboardScreen(PosPageContext *pageContext, QWidget *parent = nullptr);

    // Loads the figures again; the page is the spinner until the answer has come.
    void load();
    void setPeriod(DashboardPeriod period);
    // What a load does with its answer once decoded: an answer without "data" (or with null)
    // is an empty day, a "data" that is not an object a failed load.
    void applyAnswer(const QJsonObject &answer);

    View view() const;
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const QJsonObject &figures() const { return m_figures; }
    DashboardPeriod period() const { return m_period; }
    const QStringList &recentSearches() const { return m_recentSearches; }
    bool isSearchFocused() const { return m_searchFocused; }
    // The width the sections are laid out for: the page's less its side padding.
    int contentWidth() const;

    DashboardHeader *header() const { return m_header; }
    // Whether the two rows of panels stand side by side at the current width.
    bool panelsSideBySideNow() const;

    // The header's figures.
    static QString employeeName(const AuthProvider *auth);
    static QString subline(const AuthProvider *auth, const BranchProvider *branches);

signals:
    // The page has been drawn again from its state (after a load, a period change, …).
    void rendered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void failLoad();
    void render();
    void renderHeader();
    void renderRecentSearches();
    void arrange();
    void submitSearch(const QString &text);
    void readRecentSearches();
    void openSale(qint64 saleId);
    void openNotifications();
    QWidget *buildContent();

    PosPageContext *m_pageContext;
    QJsonObject m_figures;
    bool m_loading = true;
    bool m_requestRunning = false;
    std::optional<QString> m_error;
    DashboardPeriod m_period = DashboardPeriod::week;
    QStringList m_recentSearches;
    QStringList m_shownRecent;
    bool m_searchFocused = false;
    int m_pull = 0;

    QStackedWidget *m_stack;
    PosEmptyState *m_failure;
    QScrollArea *m_scroll;
    QWidget *m_content = nullptr;
    DashboardHeader *m_header = nullptr;
    QWidget *m_recentChips = nullptr;
    DashboardTileGrid *m_chips = nullptr;
    DashboardTileGrid *m_cards = nullptr;
    DashboardSalesOverview *m_overview = nullptr;
    DashboardPanel *m_bestSellersPanel = nullptr;
    DashboardRows *m_bestSellers = nullptr;
    DashboardRows *m_lowStock = nullptr;
    DashboardRows *m_invoices = nullptr;
    DashboardRows *m_alerts = nullptr;
    QBoxLayout *m_overviewRow = nullptr;
    QBoxLayout *m_panelsRow = nullptr;
};
