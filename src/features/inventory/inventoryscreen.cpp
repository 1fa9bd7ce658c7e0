#include "features/inventory/inventoryscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posfilewrite.h"
#include "core/utils/postext.h"
#include "core/utils/productrecord.h"
#include "features/inventory/businesstypedialog.h"
#include "features/inventory/catalogpage.h"
#include "features/inventory/catalogrowdelegate.h"
#include "features/inventory/catalogrows.h"
#include "features/inventory/catalogtableheader.h"
#include "features/inventory/inventoryheader.h"
#include "features/inventory/productformdialog.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posfiledialog.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posnoticedialog.h"
#include "shared/widgets/pospagingfooter.h"
#include "shared/widgets/pospanel.h"
#include "shared/widgets/posprogressline.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/postextstyles.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/pospagecontext.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString templateName = QStringLiteral("pos-products-template.xlsx");
const QString spreadsheetFilter = QStringLiteral("Excel (*.xlsx)");

// Keys a row by its catalogue id, else by its store product: both stay while a row is
// switched on, so the view keeps its place.
QString rowKey(const QJsonObject &row)
{
    if (const std::optional<qint64> id = CatalogRows::catalogId(row))
        return QString::number(*id);
    if (const std::optional<qint64> id = CatalogRows::editLocalId(row))
        return QStringLiteral("p") + QString::number(*id);
    return {};
}

PosInventoryQuery branchQuery(const BranchProvider &scope)
{
    PosInventoryQuery query;
    query.allBranches = scope.isAllBranchesMode();
    query.branchId = scope.readBranchId();
    return query;
}

QWidget *centred(QWidget *child)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

} // namespace

InventoryScreen::InventoryScreen(PosPageContext *pageContext, QWidget *parent)
    : QWidget(parent)
    , m_api(pageContext->api())
    , m_auth(pageContext->auth())
    , m_scope(pageContext->branches())
    , m_images(pageContext->images())
    , m_header(new InventoryHeader)
    , m_progress(new PosProgressLine(this))
    , m_body(new QStackedWidget(this))
    , m_list(new QListView)
    , m_model(new PosRowModel(this))
    , m_delegate(new CatalogRowDelegate(m_images, m_list))
    , m_empty(new QLabel(emptyText()))
    , m_typeNeeded(new QWidget)
    , m_footer(new PosPagingFooter(this))
{
    setObjectName(QStringLiteral("inventoryScreen"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(10);
    column->addWidget(new PosPanel(m_header, QMargins()));
    column->addWidget(m_progress);

    // Loading.
    auto *spinner = new PosSpinner;
    spinner->setFixedSize(36, 36);
    m_body->addWidget(centred(spinner));

    // A business type is needed first.
    {
        auto *layout = new QVBoxLayout(m_typeNeeded);
        layout->setSpacing(12);
        auto *icon = new QLabel;
        icon->setPixmap(PosIcons::pixmap(
            QStringLiteral("storefront"), PosTheme::colors().brand, 56, devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
        auto *text = new QLabel(QStringLiteral("حدّد نوع عمل متجرك لعرض منتجات قسمك فقط"));
        text->setObjectName(QStringLiteral("inventoryTypeNeeded"));
        text->setFont(PosTextStyles::smallTitle(800));
        text->setAlignment(Qt::AlignCenter);
        auto *choose
            = new PosFilledButton(QStringLiteral("اختيار نوع العمل"), QStringLiteral("storefront"));
        choose->setObjectName(QStringLiteral("inventoryChooseType"));
        connect(choose, &QAbstractButton::clicked, this, [this] { showBusinessTypeDialog(true); });
        m_chooseType = choose;
        layout->addStretch(1);
        layout->addWidget(icon, 0, Qt::AlignHCenter);
        layout->addWidget(text, 0, Qt::AlignHCenter);
        layout->addWidget(choose, 0, Qt::AlignHCenter);
        layout->addStretch(1);
    }
    m_body->addWidget(m_typeNeeded);

    // The table in its card: the caption row over the rows.
    {
        auto *table = new QWidget;
        auto *layout = new QVBoxLayout(table);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new CatalogTableHeader(table));
        m_list->setObjectName(QStringLiteral("inventoryList"));
        m_model->setKeyFunction(rowKey);
        m_list->setModel(m_model);
        m_list->setItemDelegate(m_delegate);
        m_list->setUniformItemSizes(true);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setSelectionMode(QAbstractItemView::NoSelection);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setMouseTracking(true);
        m_list->setFocusPolicy(Qt::NoFocus);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(m_list, 1);
        // An opaque viewport in the card's colour: scrolling then moves the painted rows
        // instead of painting the whole list and the card under it again.
        m_list->viewport()->setAutoFillBackground(true);
        const auto paintCard = [list = m_list] {
            QPalette palette = list->palette();
            palette.setColor(QPalette::Base, PosTheme::colors().card);
            palette.setColor(QPalette::Window, PosTheme::colors().card);
            list->setPalette(palette);
        };
        paintCard();
        PosTheme::whenChanged(m_list, paintCard);
        auto *card = new PosPanel(table, QMargins(1, 1, 1, 1));
        m_body->addWidget(card);
    }

    m_empty->setObjectName(QStringLiteral("inventoryEmpty"));
    m_empty->setFont(PosTextStyles::smallTitle(700));
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_body->addWidget(centred(m_empty));
    column->addWidget(m_body, 1);
    column->addWidget(m_footer);

    connect(m_header, &InventoryHeader::searchRequested, this, [this] { load(1); });
    connect(
        m_header, &InventoryHeader::templateRequested, this, &InventoryScreen::downloadTemplate);
    connect(m_header, &InventoryHeader::importRequested, this, &InventoryScreen::importExcel);
    connect(m_header, &InventoryHeader::newProductRequested, this, [this] {
        openProductForm(std::nullopt);
    });
    connect(m_header, &InventoryHeader::changeTypeRequested, this, [this] {
        showBusinessTypeDialog(false);
    });
    connect(m_footer, &PosPagingFooter::previousRequested, this, [this] { load(m_page - 1); });
    connect(m_footer, &PosPagingFooter::nextRequested, this, [this] { load(m_page + 1); });
    connect(m_delegate,
            &CatalogRowDelegate::toggleClicked,
            this,
            [this](const QModelIndex &index, bool on) {
                toggleAvailable(m_model->row(index.row()), on);
            });
    connect(m_delegate, &CatalogRowDelegate::editClicked, this, [this](const QModelIndex &index) {
        editRow(m_model->row(index.row()));
    });
    connect(m_delegate, &CatalogRowDelegate::removeClicked, this, [this](const QModelIndex &index) {
        deleteLocal(m_model->row(index.row()));
    });
    // Rights and the scope line follow the signed-in state and the branch scope.
    connect(m_auth, &AuthProvider::changed, this, &InventoryScreen::render);
    connect(m_scope, &BranchProvider::changed, this, &InventoryScreen::render);

    render();
    load();
}

InventoryScreen::~InventoryScreen() = default;

InventoryScreen::Rights InventoryScreen::rights() const
{
    const bool admin = m_auth->isAdmin();
    const auto has = [this, admin](const char *key) {
        return admin || m_auth->permission(QString::fromLatin1(key));
    };
    return Rights{has("edit_products") || has("add_products"),
                  has("add_products"),
                  has("delete_products"),
                  has("import_products"),
                  admin};
}

InventoryScreen::Body InventoryScreen::body() const
{
    if (m_loading)
        return Body::loading;
    if (m_requiresBusinessType)
        return Body::businessType;
    return m_items.isEmpty() ? Body::empty : Body::table;
}

QString InventoryScreen::scopeLine() const
{
    QString line = m_businessTypeLabel && !m_businessTypeLabel->isEmpty()
                       ? *m_businessTypeLabel
                       : QStringLiteral("كل منتجات لونيث");
    if (m_scope->multiBranchEnabled()) {
        line += m_scope->isAllBranchesMode() ? QStringLiteral(" · كل الفروع")
                                             : QStringLiteral(" · ") + m_scope->currentBranchName();
    }
    return line + QStringLiteral(" · ") + posIsolateLtr(QString::number(m_total))
           + QStringLiteral(" منتج");
}

void InventoryScreen::render()
{
    const Rights can = rights();
    m_header->setRights(can.add, can.import, can.admin);
    m_header->setBusy(m_busy);
    m_header->setScopeLine(scopeLine());
    m_progress->setRunning(m_busy || !m_togglingIds.isEmpty() || !m_preparingIds.isEmpty());
    m_chooseType->setVisible(can.admin);
    m_chooseType->setEnabled(!m_busy);
    m_delegate->setRights(can.edit, can.remove);
    m_delegate->setBusyIds(m_togglingIds, m_preparingIds);
    m_body->setCurrentIndex(int(body()));
    m_footer->setCaption(QStringLiteral("الإجمالي: ") + posIsolateLtr(QString::number(m_total))
                         + QStringLiteral(" مادة"));
    m_footer->setPage(m_page, m_lastPage);
    m_footer->setLoading(m_loading);
}

void InventoryScreen::renderRows()
{
    m_model->setRows(m_items);
}

void InventoryScreen::message(const QString &text)
{
    PosMessageBar::show(this, text);
}

void InventoryScreen::setBusy(bool busy)
{
    m_busy = busy;
    render();
}

QString InventoryScreen::errorText(const PosApiError &error)
{
    if (error.body().isObject()) {
        if (const std::optional<QString> text = PosErrorText::serverMessage(error.body()))
            return *text;
    }
    return PosErrorText::of(error);
}

int InventoryScreen::rowOfCatalogId(qint64 catalogId) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (CatalogRows::editCatalogId(m_items.at(i)) == catalogId)
            return i;
    }
    return -1;
}

void InventoryScreen::updateRow(qint64 catalogId,
                                const std::function<void(QJsonObject &row)> &change)
{
    const int at = rowOfCatalogId(catalogId);
    if (at < 0)
        return;
    change(m_items[at]);
    renderRows();
}

// Loading a page --------------------------------------------------------------------------

void InventoryScreen::load(std::optional<int> toPage, std::function<void()> done)
{
    m_loading = true;
    if (done)
        m_loadWaiters.append(std::move(done));
    render();
    m_scope->ensureLoaded(m_load.startStep(),
                          [this, toPage] { requestPage(toPage.value_or(m_page)); });
}

void InventoryScreen::requestPage(int wanted)
{
    PosInventoryQuery query = branchQuery(*m_scope);
    query.catalog = true;
    // Whatever the field holds now, paging included.
    query.search = m_header->searchText();
    m_load.start(m_api->inventory(wanted, query))
        .then(
            PosAccept::asIs(),
            [this](const QJsonObject &answer) { takePage(answer); },
            [this](const PosApiError &) {
                // A failed read shows the empty list and keeps the paging; no message.
                m_items.clear();
                m_requiresBusinessType = false;
                renderRows();
                finishLoad();
            });
}

void InventoryScreen::takePage(const QJsonObject &answer)
{
    const CatalogPage page = CatalogPage::read(answer);
    m_items = page.items;
    m_businessTypes = page.businessTypes;
    m_requiresBusinessType = page.requiresBusinessType;
    m_businessType = page.businessType;
    m_businessTypeLabel = page.businessTypeLabel;
    m_page = page.page;
    m_lastPage = page.lastPage;
    m_total = page.total;
    renderRows();
    if (!page.pharmacy.isEmpty())
        m_auth->applyPharmacyProfile(page.pharmacy);
    finishLoad();
}

void InventoryScreen::finishLoad()
{
    m_loading = false;
    render();
    if (m_requiresBusinessType && !m_businessPromptShown) {
        m_businessPromptShown = true;
        QTimer::singleShot(0, this, [this] { showBusinessTypeDialog(true); });
    }
    for (const std::function<void()> &done : std::exchange(m_loadWaiters, {}))
        done();
}

// Availability ----------------------------------------------------------------------------

void InventoryScreen::toggleAvailable(const QJsonObject &row, bool available)
{
    const std::optional<qint64> id = CatalogRows::catalogId(row);
    if (!id || m_togglingIds.contains(*id))
        return;
    m_togglingIds.insert(*id);
    const bool was = CatalogRows::isAvailable(row);
    // The box moves at once; a failure puts it back.
    updateRow(*id,
              [available](QJsonObject &r) { r.insert(QStringLiteral("is_available"), available); });
    render();
    const qint64 catalogId = *id;
    const auto done = [this, catalogId] {
        m_togglingIds.remove(catalogId);
        render();
    };
    const auto failed = [this, catalogId, was, done](const QString &text) {
        updateRow(catalogId,
                  [was](QJsonObject &r) { r.insert(QStringLiteral("is_available"), was); });
        message(text);
        done();
    };
    m_api->setCatalogAvailability(available, catalogId)
        .then(
            this,
            PosAccept::only(PosAnswer::Data::any, QStringLiteral("تعذر تغيير التفعيل")),
            [this, catalogId, available, done](const PosAnswer &envelope) {
                const QJsonObject data = envelope.dataObject().value_or(QJsonObject());
                updateRow(catalogId, [&data, available](QJsonObject &r) {
                    const QJsonValue local = data.value(QLatin1String("pos_product_id"));
                    if (!local.isUndefined() && !local.isNull())
                        r.insert(QStringLiteral("pos_product_id"), local);
                    const bool now = data.value(QLatin1String("is_available")).isBool()
                                             && data.value(QLatin1String("is_available")).toBool()
                                         ? true
                                         : available;
                    r.insert(QStringLiteral("is_available"), now);
                });
                message(available ? QStringLiteral("تم التفعيل في متجري")
                                  : QStringLiteral("تم إلغاء التفعيل"));
                done();
            },
            [this, failed](const PosApiError &error) { failed(errorText(error)); });
}

// Editing a row ---------------------------------------------------------------------------

void InventoryScreen::editRow(const QJsonObject &row)
{
    const std::optional<qint64> catalogId = CatalogRows::editCatalogId(row);
    const std::optional<qint64> localId = CatalogRows::editLocalId(row);
    if (!catalogId && !localId)
        return;
    if (catalogId) {
        if (m_preparingIds.contains(*catalogId))
            return;
        m_preparingIds.insert(*catalogId);
        render();
    }
    if (!localId)
        return activateForEdit(row, *catalogId);
    lookUpStoreRecord(row, catalogId, *localId);
}

void InventoryScreen::activateForEdit(const QJsonObject &row, qint64 catalogId)
{
    m_api->setCatalogAvailability(true, catalogId)
        .then(
            this,
            PosAccept::only(PosAnswer::Data::any, QStringLiteral("تعذر تجهيز المنتج للتعديل")),
            [this, row, catalogId](const PosAnswer &envelope) {
                const QJsonObject data = envelope.dataObject().value_or(QJsonObject());
                const std::optional<qint64> localId
                    = posWholeNumber(data.value(QLatin1String("pos_product_id")));
                const auto mark = [localId](QJsonObject &r) {
                    r.insert(QStringLiteral("pos_product_id"),
                             localId ? QJsonValue(*localId) : QJsonValue());
                    r.insert(QStringLiteral("is_available"), true);
                };
                updateRow(catalogId, mark);
                render();
                if (!localId) {
                    message(QStringLiteral("تعذر تجهيز المنتج للتعديل"));
                    return finishPreparing(catalogId);
                }
                QJsonObject activated = row;
                mark(activated);
                lookUpStoreRecord(activated, catalogId, *localId);
            },
            [this, catalogId](const PosApiError &error) {
                message(errorText(error));
                finishPreparing(catalogId);
            });
}

void InventoryScreen::lookUpStoreRecord(const QJsonObject &row,
                                        std::optional<qint64> catalogId,
                                        qint64 localId)
{
    const QJsonObject prepared = CatalogRows::preparedProduct(row, localId);
    const QString term = CatalogRows::lookupTerm(row);
    // The form opens only on the product's whole record: the row lacks the carton, the
    // margin and the pricing switch, and a save would overwrite them with defaults.
    const QString unreadable
        = QStringLiteral("تعذر قراءة بيانات المنتج كاملة، فلم يُفتح التعديل. حاول مرة أخرى");
    if (term.isEmpty()) {
        message(unreadable);
        return finishPreparing(catalogId);
    }
    PosInventoryQuery query = branchQuery(*m_scope);
    query.localOnly = true;
    query.includeZero = true;
    query.search = term;
    m_api->inventory(1, query).then(
        this,
        // A refused read is no record to edit, whatever its data holds.
        PosAccept::only(PosAnswer::Data::object, unreadable),
        [this, prepared, catalogId, localId, unreadable](const PosAnswer &envelope) {
            const QJsonObject data = *envelope.dataObject();
            QJsonObject record;
            const CatalogRows::Match match = CatalogRows::findStoreRecord(
                data.value(QLatin1String("items")).toArray(), localId, &record);
            if (match != CatalogRows::Match::found) {
                message(unreadable);
                return finishPreparing(catalogId);
            }
            openProductForm(CatalogRows::completed(prepared, record, localId),
                            [this, catalogId] { finishPreparing(catalogId); });
        },
        [this, catalogId](const PosApiError &error) {
            message(errorText(error));
            finishPreparing(catalogId);
        });
}

void InventoryScreen::finishPreparing(std::optional<qint64> catalogId)
{
    if (!catalogId)
        return;
    m_preparingIds.remove(*catalogId);
    render();
}

void InventoryScreen::openProductForm(const std::optional<QJsonObject> &product,
                                      std::function<void()> closed)
{
    auto *dialog = new ProductFormDialog(window(), m_api, m_images, product);
    dialog->setBarrierDismisses(false);
    connect(dialog, &ProductFormDialog::done, this, [this, closed = std::move(closed)](bool saved) {
        if (saved)
            load();
        if (closed)
            closed();
    });
    dialog->open();
}

// Deleting --------------------------------------------------------------------------------

void InventoryScreen::deleteLocal(const QJsonObject &row)
{
    const std::optional<qint64> localId = CatalogRows::localId(row);
    if (!localId) {
        message(QStringLiteral("فعّل المنتج أولاً قبل الحذف المحلي"));
        return;
    }
    const qint64 id = *localId;
    PosConfirmDialog::ask(
        this,
        QStringLiteral("حذف / تعطيل"),
        QStringLiteral("هل تريد حذف «") + ProductRecord::tradeName(row)
            + QStringLiteral("» من مخزون المتجر؟"),
        QStringLiteral("تأكيد"),
        this,
        [this, id](bool confirmed) {
            if (!confirmed)
                return;
            m_api->deleteProduct(id).then(
                this,
                PosAccept::only(PosAnswer::Data::any, QStringLiteral("تعذر حذف المنتج")),
                [this](const QJsonObject &) { load(); },
                [this](const PosApiError &error) { message(errorText(error)); });
        });
}

// The business type -----------------------------------------------------------------------

void InventoryScreen::showBusinessTypeDialog(bool force)
{
    if (!m_auth->isAdmin()) {
        if (force) {
            PosNoticeDialog::show(
                this,
                QStringLiteral("تحديد نوع العمل"),
                QStringLiteral(
                    "يجب على مدير المتجر تحديد نوع العمل أولاً لعرض منتجات القسم المناسب."),
                false,
                this);
        }
        return;
    }
    const QList<QJsonObject> types
        = m_businessTypes.isEmpty() ? CatalogPage::builtInBusinessTypes() : m_businessTypes;
    auto *dialog
        = new BusinessTypeDialog(window(), types, m_businessType.value_or(QString()), force);
    connect(dialog,
            &BusinessTypeDialog::chosen,
            this,
            [this, force](const std::optional<QString> &key) {
                if (!key || key->isEmpty()) {
                    if (force)
                        m_businessPromptShown = false;
                    return;
                }
                saveBusinessType(*key);
            });
    dialog->open();
}

void InventoryScreen::saveBusinessType(const QString &key)
{
    setBusy(true);
    m_api->setBusinessType(key).then(
        this,
        PosAccept::only(PosAnswer::Data::any, QStringLiteral("تعذر حفظ نوع العمل")),
        [this, key](const PosAnswer &envelope) {
            const QJsonObject pharmacy = envelope.dataObject()
                                             .value_or(QJsonObject())
                                             .value(QLatin1String("pharmacy"))
                                             .toObject();
            if (!pharmacy.isEmpty())
                m_auth->applyPharmacyProfile(pharmacy);
            m_businessType = posText(pharmacy.value(QLatin1String("business_type"))).value_or(key);
            m_businessTypeLabel = posText(pharmacy.value(QLatin1String("business_type_label")));
            m_requiresBusinessType = false;
            m_businessPromptShown = false;
            const QString saved = envelope.message().value_or(QStringLiteral("تم حفظ نوع العمل"));
            load(1, [this, saved] {
                message(saved);
                setBusy(false);
            });
        },
        [this](const PosApiError &error) {
            m_businessPromptShown = false;
            message(errorText(error));
            setBusy(false);
        });
}

// The spreadsheet template and import -----------------------------------------------------

void InventoryScreen::downloadTemplate()
{
    if (m_busy)
        return;
    setBusy(true);
    m_api->downloadProductImportTemplate().then(
        this,
        [this](const QByteArray &bytes) {
            // An empty answer is no template: saving it would leave an empty file that Excel
            // refuses, reported as saved.
            if (bytes.isEmpty()) {
                message(QStringLiteral("تعذر تنزيل القالب: لم يرسل الخادم أي ملف"));
                return setBusy(false);
            }
            PosFileDialog::saveFile(this,
                                    {.title = QStringLiteral("حفظ قالب الاستيراد"),
                                     .filter = spreadsheetFilter,
                                     .suggestedName = templateName},
                                    this,
                                    [this, bytes](const std::optional<QString> &path) {
                                        if (path)
                                            writeTemplate(*path, bytes);
                                        else
                                            setBusy(false);
                                    });
        },
        [this](const PosApiError &error) {
            message(errorText(error));
            setBusy(false);
        });
}

void InventoryScreen::writeTemplate(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> failure = PosFileWrite::writeAll(path, bytes))
        message(*failure);
    else
        message(QStringLiteral("تم الحفظ: ") + posIsolateLtr(path));
    setBusy(false);
}

void InventoryScreen::importExcel()
{
    if (m_busy)
        return;
    PosFileDialog::openFile(
        this, {.filter = spreadsheetFilter}, this, [this](const std::optional<QString> &path) {
            if (path)
                importFile(*path);
        });
}

void InventoryScreen::importFile(const QString &path)
{
    if (m_busy)
        return;
    setBusy(true);
    // The file goes as it is: the server reads the spreadsheet.
    m_api->importProducts(path).then(
        this,
        PosAccept::only(PosAnswer::Data::any, QStringLiteral("تعذر استيراد الملف")),
        [this](const PosAnswer &answer) { showImportResult(answer); },
        [this](const PosApiError &error) {
            message(errorText(error));
            setBusy(false);
        });
}

void InventoryScreen::showImportResult(const PosAnswer &envelope)
{
    const QJsonObject stats
        = envelope.dataObject().value_or(QJsonObject()).value(QLatin1String("stats")).toObject();
    const auto count = [&stats](const char *key) {
        return posIsolateLtr(
            posText(stats.value(QLatin1String(key))).value_or(QStringLiteral("0")));
    };
    const QString lines = QStringList{QStringLiteral("الإجمالي: ") + count("total_rows"),
                                      QStringLiteral("جديد: ") + count("imported"),
                                      QStringLiteral("تحديث: ") + count("updated"),
                                      QStringLiteral("أخطاء: ") + count("errors")}
                              .join(QLatin1Char('\n'));
    PosNoticeDialog::show(this, QStringLiteral("نتيجة الاستيراد"), lines, true, this, [this] {
        load(std::nullopt, [this] { setBusy(false); });
    });
}
