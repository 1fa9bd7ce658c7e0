#pragma once

#include "core/api/poscallslot.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AuthProvider;
class BranchProvider;
class CatalogRowDelegate;
class InventoryHeader;
class PosApi;
class PosAnswer;
class PosApiError;
class PosImageLoader;
class PosPagingFooter;
class PosProgressLine;
class PosPageContext;
class PosRowModel;
class QLabel;
class QListView;
class QStackedWidget;

// "المخزون": the store's product catalogue, one server page at a time in the branch scope of
// the top bar. From it catalogue products are switched on and off in the store, the store's
// products are edited (switched on first when needed), created and deleted, the store's
// business type is chosen, and products are imported from a spreadsheet or its template saved.
// The shell makes a new page whenever the scope changes, so every scope starts at page 1.
class InventoryScreen : public QWidget
{
    Q_OBJECT

public:
    enum class Body { loading, businessType, table, empty };

    explicit InventoryScreen(PosPageContext *pageContext, QWidget *parent = nullptr);
    ~InventoryScreen() override;

    // State, as the page shows it.
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    Body body() const;
    const QList<QJsonObject> &items() const { return m_items; }
    int page() const { return m_page; }
    int lastPage() const { return m_lastPage; }
    int total() const { return m_total; }
    bool requiresBusinessType() const { return m_requiresBusinessType; }
    std::optional<QString> businessType() const { return m_businessType; }
    std::optional<QString> businessTypeLabel() const { return m_businessTypeLabel; }
    const QSet<qint64> &togglingIds() const { return m_togglingIds; }
    const QSet<qint64> &preparingIds() const { return m_preparingIds; }
    QString scopeLine() const;

    CatalogRowDelegate *rowDelegate() const { return m_delegate; }
    PosRowModel *model() const { return m_model; }

    // The steps behind the controls, so the shell or a test can run them directly.
    // Loads `toPage` (the current page when none); `done` runs when the answer came, or the
    // answer of a newer load that replaced this one.
    void load(std::optional<int> toPage = std::nullopt, std::function<void()> done = {});
    void showBusinessTypeDialog(bool force);
    void toggleAvailable(const QJsonObject &row, bool available);
    void editRow(const QJsonObject &row);
    void openProductForm(const std::optional<QJsonObject> &product,
                         std::function<void()> closed = {});
    void deleteLocal(const QJsonObject &row);
    void downloadTemplate();
    void importExcel();
    // The import once a file is chosen.
    void importFile(const QString &path);

    // The line shown for a failure: the server's `message` when its answer said one, else the
    // one error text of the application.
    static QString errorText(const PosApiError &error);

    static QString emptyText() { return QStringLiteral("لا توجد منتجات مطابقة في قسمك"); }

private:
    struct Rights
    {
        bool edit = false, add = false, remove = false, import = false, admin = false;
    };
    Rights rights() const;
    void render();
    void renderRows();
    void message(const QString &text);
    void setBusy(bool busy);
    // The row of `catalogId` in the current page, -1 when it is no longer there.
    int rowOfCatalogId(qint64 catalogId) const;
    void updateRow(qint64 catalogId, const std::function<void(QJsonObject &row)> &change);

    // The steps of editing a row, one each.
    void activateForEdit(const QJsonObject &row, qint64 catalogId);
    void lookUpStoreRecord(const QJsonObject &row, std::optional<qint64> catalogId, qint64 localId);
    void finishPreparing(std::optional<qint64> catalogId);

    // The steps of loading a page: the branch scope first, then the page.
    void requestPage(int wanted);
    void takePage(const QJsonObject &answer);
    void finishLoad();

    void saveBusinessType(const QString &key);
    void writeTemplate(const QString &path, const QByteArray &bytes);
    void showImportResult(const PosAnswer &envelope);

    PosApi *m_api;
    AuthProvider *m_auth;
    BranchProvider *m_scope;
    PosImageLoader *m_images;

    QList<QJsonObject> m_items;
    QList<QJsonObject> m_businessTypes;
    bool m_loading = true;
    bool m_busy = false;
    bool m_requiresBusinessType = false;
    std::optional<QString> m_businessType;
    std::optional<QString> m_businessTypeLabel;
    int m_page = 1;
    int m_lastPage = 1;
    int m_total = 0;
    QSet<qint64> m_togglingIds;
    QSet<qint64> m_preparingIds;
    bool m_businessPromptShown = false;
    PosCallSlot m_load;
    QList<std::function<void()>> m_loadWaiters; // the callers of the loads not yet answered

    InventoryHeader *m_header;
    PosProgressLine *m_progress;
    QStackedWidget *m_body;
    QListView *m_list;
    PosRowModel *m_model;
    CatalogRowDelegate *m_delegate;
    QLabel *m_empty;
    QWidget *m_typeNeeded;
    QWidget *m_chooseType;
    PosPagingFooter *m_footer;
};
