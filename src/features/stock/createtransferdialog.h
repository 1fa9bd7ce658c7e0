#pragma once

#include "core/api/poscallslot.h"
#include "features/stock/transferdraft.h"
#include "shared/widgets/posdialog.h"

#include <QJsonObject>
#include <QList>

#include <optional>

class PosApi;
class PosFilledButton;
class PosFormField;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TransferProductsModel;

// "إنشاء تحويل بين الفروع": the source and destination branches, the source's products in
// stock (searched and paged as the server pages them), a quantity per chosen product and
// notes. It checks the draft and hands it back through submitted(); the page posts it.
class CreateTransferDialog : public PosDialog
{
    Q_OBJECT

public:
    CreateTransferDialog(QWidget *window,
                         PosApi *api,
                         const QList<QJsonObject> &branches,
                         std::optional<qint64> initialFromId);

    std::optional<qint64> fromId() const { return m_fromId; }
    std::optional<qint64> toId() const { return m_toId; }
    int currentPage() const { return m_currentPage; }
    int lastPage() const { return m_lastPage; }
    bool isLoading() const { return m_loading; }
    QString loadError() const { return m_loadError; }
    QLineEdit *notesField() const;
    // What the product box shows now: the spinner, the error, the rows or the empty text.
    enum class Box { loading, error, rows, empty };
    Box box() const;

    void chooseSource(qint64 id);
    void chooseDestination(qint64 id);
    // Loads a page of the source's products (the current one when none is given).
    void loadProducts(std::optional<int> page = std::nullopt);

    static QString emptyText() { return QStringLiteral("لا توجد منتجات بمخزون في فرع المصدر"); }

signals:
    // Once, as the dialog closes: the draft, or none when it was closed without one.
    void submitted(const std::optional<TransferDraft> &draft);

public slots:
    void confirm() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBranchesRow(QVBoxLayout *column);
    PosFilledButton *buildSearchRow(QVBoxLayout *column);
    void buildHint(QVBoxLayout *column);
    void buildProductBox(QVBoxLayout *column);
    QWidget *buildListPage();
    QHBoxLayout *buildListHeader();
    void setUpTable();
    void buildPager(QVBoxLayout *column);
    void buildFooter(QVBoxLayout *column);
    std::optional<qint64> firstOtherThan(std::optional<qint64> id) const;
    void fillBranchBoxes();
    void render();
    void warn(const QString &text);

    PosApi *m_api;
    QList<QJsonObject> m_branches;
    std::optional<qint64> m_fromId;
    std::optional<qint64> m_toId;
    bool m_loading = false;
    QString m_loadError;
    int m_currentPage = 1;
    int m_lastPage = 1;
    bool m_submitting = false;
    PosCallSlot m_load;
    QString m_searched;
    std::optional<TransferDraft> m_draft;

    QComboBox *m_source;
    QComboBox *m_destination;
    QLineEdit *m_search;
    QStackedWidget *m_box;
    QLabel *m_error;
    QCheckBox *m_all;
    QTableView *m_table;
    TransferProductsModel *m_products;
    QToolButton *m_previous;
    QToolButton *m_next;
    QLabel *m_pageLabel;
    QWidget *m_pager;
    PosFormField *m_notes;
    QLabel *m_selection;
    QToolButton *m_close;
};
