/*
 * Lets the user pick two branches and quantities of the source branch's products, and emits the
 * result as a draft; the transfer itself is not sent from here. The members hold the state, and
 * render() redraws the controls from it after a change of branch, page or selection. Products come
 * one page at a time through loadProducts(), which shows a spinner, then rows, an error or the
 * empty text. confirm() checks everything and stores the draft before it accepts, because the
 * handler of finished reads that draft when it emits submitted.
 */
#include "features/stock/createtransferdialog.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/stock/stockicons.h"
#include "features/stock/stocknumbers.h"
#include "features/stock/transferproductdelegate.h"
#include "features/stock/transferproductsmodel.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posfieldcelldelegate.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postextstyles.h"
#include "state/branchprovider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both for the titles above the list and for the table's columns, which is what keeps each
// title over its column.
constexpr int availableWidth = 140;
constexpr int quantityWidth = 170;

} // namespace

// Builds the whole form once, then draws it from the state. Widgets created without a parent, such
// as the table and the error label, are adopted when they are put into their layouts.
CreateTransferDialog::CreateTransferDialog(QWidget *window,
                                           PosApi *api,
                                           const QList<QJsonObject> &branches,
                                           std::optional<qint64> initialFromId)
    : PosDialog(window, QStringLiteral("إنشاء تحويل بين الفروع"))
    , m_api(api)
    , m_branches(branches)
    , m_source(new QComboBox(card()))
    , m_destination(new QComboBox(card()))
    , m_search(new QLineEdit(card()))
    , m_box(new QStackedWidget(card()))
    , m_error(new QLabel)
    , m_all(new QCheckBox)
    , m_table(new QTableView)
    , m_products(new TransferProductsModel(this))
    , m_previous(new QToolButton(card()))
    , m_next(new QToolButton(card()))
    , m_pageLabel(new QLabel(card()))
    , m_pager(new QWidget(card()))
    , m_notes(new PosFormField(QStringLiteral("ملاحظات (اختياري)"), card()))
    , m_selection(new QLabel(card()))
    , m_close(new QToolButton(card()))
{
    m_products->setObjectName(QStringLiteral("transferProductsModel"));
    m_pageLabel->setObjectName(QStringLiteral("transferPage"));
    setObjectName(QStringLiteral("createTransferDialog"));
    // Typed quantities must not be lost to a stray click beside the card.
    setBarrierDismisses(false);
    // Takes the window's width less 96, kept between 480 and 872: a window of 700 gives 604, one
    // of 500 gives 480 and one of 1000 gives 872. Without a window it is 872.
    const int width = std::min(872, std::max(480, window ? window->width() - 96 : 872));
    setContentWidth(width);

    m_fromId = initialFromId;
    // With no source given, the first branch is taken. The destination is then the first branch
    // that differs from it, and stays empty when there is only one branch, which confirm()
    // refuses.
    if (!m_fromId && !m_branches.isEmpty())
        m_fromId = PosRow::id(m_branches.first().value(QStringLiteral("id")));
    m_toId = firstOtherThan(m_fromId);

    QVBoxLayout *column = body();
    column->setSpacing(10);
    // Each build step appends to the same column, so the order of these calls is the order of the
    // parts on screen.
    buildBranchesRow(column);
    PosFilledButton *searchButton = buildSearchRow(column);
    buildHint(column);
    buildProductBox(column);
    buildPager(column);
    buildFooter(column);

    connect(
        m_products, &TransferProductsModel::selectionChanged, this, &CreateTransferDialog::render);
    // Icons are pixmaps painted in a fixed colour and do not follow the theme by themselves, so
    // this runs once now and again at each change of theme.
    const auto paintIcons = [this, searchButton] {
        // The search button is tonal: the secondary container of the theme in force.
        searchButton->setFillColor(PosTheme::colors().secondaryContainer);
        searchButton->setForegroundColor(PosTheme::colors().onSecondaryContainer);
        const QColor ink = PosTheme::colors().ink;
        m_close->setIcon(PosIcons::pixmap(QLatin1String(StockIcons::close), ink, 22));
        m_previous->setIcon(PosIcons::pixmap(QLatin1String(StockIcons::previousPage), ink, 22));
        m_next->setIcon(PosIcons::pixmap(QLatin1String(StockIcons::nextPage), ink, 22));
    };
    paintIcons();
    PosTheme::whenChanged(this, paintIcons);

    // submitted is emitted however the dialog ends: with the draft after a confirmation, and with
    // no value after any other result, so a receiver can tell a cancel from a transfer.
    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        emit submitted(result == Result::yes ? m_draft : std::nullopt);
    });
    setFocusTarget(m_search);
    render();
    // The first read waits for the event loop, so it starts after the constructor has returned and
    // the caller has had the chance to connect its signals. It is dropped if the dialog is deleted
    // first.
    QTimer::singleShot(0, this, [this] { loadProducts(1); });
}

// The source and destination branches, side by side.
void CreateTransferDialog::buildBranchesRow(QVBoxLayout *column)
{
    auto *branchesRow = new QHBoxLayout;
    branchesRow->setSpacing(12);
    auto *sourceField = new PosFormField(QStringLiteral("من الفرع (المصدر)"), m_source, card());
    auto *destinationField
        = new PosFormField(QStringLiteral("إلى الفرع (الوجهة)"), m_destination, card());
    m_source->setObjectName(QStringLiteral("transferSource"));
    m_destination->setObjectName(QStringLiteral("transferDestination"));
    branchesRow->addWidget(sourceField, 1);
    branchesRow->addWidget(destinationField, 1);
    column->addLayout(branchesRow);
    // Both boxes must hold their items before the first render(), which finds the chosen branches
    // by the ids stored in them.
    fillBranchBoxes();
    // activated is emitted only for a choice made by the user. render() sets the current index
    // itself, and with currentIndexChanged that would call back into the choice and load again.
    connect(m_source, &QComboBox::activated, this, [this](int index) {
        chooseSource(m_source->itemData(index).toLongLong());
    });
    connect(m_destination, &QComboBox::activated, this, [this](int index) {
        chooseDestination(m_destination->itemData(index).toLongLong());
    });
}

// The search among the source branch's products; returns its button for the theme's tint.
PosFilledButton *CreateTransferDialog::buildSearchRow(QVBoxLayout *column)
{
    auto *searchRow = new QHBoxLayout;
    m_search->setObjectName(QStringLiteral("transferSearch"));
    m_search->setPlaceholderText(QStringLiteral("بحث في منتجات فرع المصدر"));
    m_search->setClearButtonEnabled(true);
    auto *searchButton = new PosFilledButton(QStringLiteral("بحث"), QString(), card());
    searchButton->setObjectName(QStringLiteral("transferSearchButton"));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(searchButton);
    column->addLayout(searchRow);
    // A search always starts from page 1, because the page shown now may not exist in the new
    // result.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { loadProducts(1); });
    connect(searchButton, &PosFilledButton::clicked, this, [this] { loadProducts(1); });
    // The clear button inside the field empties it and lists everything again.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // m_searched is the text of the last read. Text that was typed but never searched for can
        // be erased without a reload, as the full list is still the one on show.
        if (text.isEmpty() && !m_searched.isEmpty())
            loadProducts(1);
    });
    return searchButton;
}

// Explains the two steps to the user: choose products of the source branch, then set the
// quantities.
void CreateTransferDialog::buildHint(QVBoxLayout *column)
{
    auto *hint
        = new QLabel(QStringLiteral("اختر المنتجات الموجودة في مخزن فرع المصدر، ثم حدد الكمية "
                                    "المراد تحويلها إلى فرع الوجهة."),
                     card());
    hint->setWordWrap(true);
    hint->setFont(PosTextStyles::smallBody());
    hint->setProperty("posVariant", QStringLiteral("muted"));
    column->addWidget(hint);
}

// The products' box: loading, failure, the list, or nothing to transfer.
void CreateTransferDialog::buildProductBox(QVBoxLayout *column)
{
    // The pages have to be added in the order of the Box values, since render() and box() convert
    // directly between a Box and the page index. A page put in between would make the wrong one
    // appear.
    m_box->addWidget(new PosSpinnerPage);
    m_error->setObjectName(QStringLiteral("transferProductsError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_box->addWidget(m_error);
    m_box->addWidget(buildListPage());

    auto *empty = new QLabel(emptyText());
    empty->setObjectName(QStringLiteral("transferProductsEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    m_box->addWidget(empty);
    // Keeps the box from shrinking when a page with little content, such as the spinner or a
    // one-line text, is in front.
    m_box->setMinimumHeight(300);
    column->addWidget(m_box, 1);
}

// The list page: the select-all box over the column titles, then the table.
QWidget *CreateTransferDialog::buildListPage()
{
    auto *listPage = new QWidget;
    auto *listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    listColumn->addLayout(buildListHeader());
    // Fills in the table that already exists as a member; adding it to the column afterwards gives
    // it its parent.
    setUpTable();
    listColumn->addWidget(m_table, 1);
    return listPage;
}

// The select-all box and the titles over the table's columns.
QHBoxLayout *CreateTransferDialog::buildListHeader()
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(10, 4, 0, 4);
    m_all->setObjectName(QStringLiteral("transferSelectAll"));
    // The third state is needed for a partial selection, which render() takes from the model's
    // allState().
    m_all->setTristate(true);
    // Pressing it chooses every row when none is chosen, and clears them otherwise.
    connect(m_all, &QCheckBox::clicked, this, [this] {
        // The model's count decides, not the box's own state, which Qt has already moved on by the
        // time clicked is emitted. With 2 of 10 rows chosen a press clears the 2, and the next
        // press chooses all 10.
        m_products->toggleAll(m_products->selectedCount() == 0);
    });
    header->addWidget(m_all);
    // The titles stand over the table's columns: the product's stretches, the others are fixed.
    const struct
    {
        const char *title;
        int width; // 0: the rest
    } titles[] = {{"المنتج", 0},
                  {"الكمية الحالية", availableWidth},
                  {"الكمية المراد تحويلها", quantityWidth}};
    for (const auto &title : titles) {
        auto *label = new QLabel(QString::fromUtf8(title.title));
        label->setFont(PosTextStyles::smallBody(700));
        label->setProperty("posVariant", QStringLiteral("muted"));
        // A width of 0 marks the product title: it keeps its default alignment and takes the
        // remaining space through the stretch factor below. The other titles are fixed and centred
        // like labels over narrow columns.
        if (title.width > 0) {
            label->setAlignment(Qt::AlignCenter);
            label->setFixedWidth(title.width);
        }
        header->addWidget(label, title.width > 0 ? 0 : 1);
    }
    return header;
}

void CreateTransferDialog::setUpTable()
{
    m_table->setObjectName(QStringLiteral("transferProducts"));
    m_table->setModel(m_products);
    // The header is hidden because the titles are separate labels above the table, but its
    // sections still set the widths of the columns.
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have the height the product delegate is made for, and the fixed mode keeps them from
    // being resized to anything else.
    m_table->verticalHeader()->setDefaultSectionSize(TransferProductDelegate::rowHeight);
    // A view does not take ownership of its delegates, so both are parented to the table and go
    // with it.
    m_table->setItemDelegateForColumn(TransferProductsModel::productColumn,
                                      new TransferProductDelegate(m_table));
    m_table->setItemDelegateForColumn(TransferProductsModel::quantityColumn,
                                      new PosFieldCellDelegate(m_table));
    // An editor opens on any of the view's triggers, such as a single click or moving to the cell,
    // so a quantity can be typed without a double click first.
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // This is the view's current cell only. The products to transfer are marked by the selected
    // flag of the model's rows, and many can be marked at once.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setMinimumHeight(260);
    // On the card's own fill, as the dialog's other lists are.
    m_table->viewport()->setAutoFillBackground(false);
    m_table->setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    QHeaderView *columns = m_table->horizontalHeader();
    // This call without a column sets every section, so it has to come before the stretch of the
    // product column, which it would otherwise undo.
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionResizeMode(TransferProductsModel::productColumn, QHeaderView::Stretch);
    columns->resizeSection(TransferProductsModel::availableColumn, availableWidth);
    columns->resizeSection(TransferProductsModel::quantityColumn, quantityWidth);
}

void CreateTransferDialog::buildPager(QVBoxLayout *column)
{
    // The layout belongs to m_pager itself, so hiding that one widget hides the buttons and the
    // page label together.
    auto *pagerRow = new QHBoxLayout(m_pager);
    pagerRow->setContentsMargins(0, 0, 0, 0);
    m_previous->setObjectName(QStringLiteral("transferPrevious"));
    m_next->setObjectName(QStringLiteral("transferNext"));
    for (QToolButton *button : {m_previous, m_next}) {
        button->setAutoRaise(true);
        button->setIconSize(QSize(22, 22));
    }
    pagerRow->addStretch(1);
    pagerRow->addWidget(m_previous);
    pagerRow->addWidget(m_pageLabel);
    pagerRow->addWidget(m_next);
    pagerRow->addStretch(1);
    column->addWidget(m_pager);
    // Neither handler checks the range: render() disables the previous button on page 1 and the
    // next button on the last page, and both of them during a read.
    connect(m_previous, &QToolButton::clicked, this, [this] { loadProducts(m_currentPage - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { loadProducts(m_currentPage + 1); });
}

// The notes, the selection's summary and the buttons.
void CreateTransferDialog::buildFooter(QVBoxLayout *column)
{
    m_notes->lineEdit()->setObjectName(QStringLiteral("transferNotes"));
    // The notes are optional; confirm() reads them and leaves them out of the draft when they are
    // blank.
    column->addWidget(m_notes);
    m_selection->setObjectName(QStringLiteral("transferSelection"));
    m_selection->setFont(PosTextStyles::body(700));
    column->addWidget(m_selection);

    addCancelButton(QStringLiteral("إلغاء"))->setObjectName(QStringLiteral("transferCancel"));
    addConfirmButton(QStringLiteral("تحويل الكميات المختارة"), QLatin1String(StockIcons::swap))
        ->setObjectName(QStringLiteral("transferSubmit"));
}

QLineEdit *CreateTransferDialog::notesField() const
{
    return m_notes->lineEdit();
}

CreateTransferDialog::Box CreateTransferDialog::box() const
{
    // The reverse of the conversion in render(), so it too relies on the pages being in the order
    // of the Box values.
    return Box(m_box->currentIndex());
}

// Walks the branches in list order and skips those without a readable id. With ids 4 and 7, asking
// for other than 4 gives 7 and other than 7 gives 4. With no id given, the first readable one is
// returned.
std::optional<qint64> CreateTransferDialog::firstOtherThan(std::optional<qint64> id) const
{
    for (const QJsonObject &branch : m_branches) {
        const std::optional<qint64> other = PosRow::id(branch.value(QStringLiteral("id")));
        if (other && other != id)
            return other;
    }
    return std::nullopt;
}

// Puts the same branches in the same order in both boxes, with the id as the item's data. A branch
// without a readable id is still listed, but carries no data.
void CreateTransferDialog::fillBranchBoxes()
{
    m_source->clear();
    m_destination->clear();
    for (const QJsonObject &branch : m_branches) {
        const std::optional<qint64> id = PosRow::id(branch.value(QStringLiteral("id")));
        const QString name = posText(branch.value(QStringLiteral("name"))).value_or(QString());
        m_source->addItem(name, id ? QVariant(*id) : QVariant());
        m_destination->addItem(name, id ? QVariant(*id) : QVariant());
    }
}

void CreateTransferDialog::chooseSource(qint64 id)
{
    m_fromId = id;
    // The two branches must differ. With a transfer from 4 to 7, choosing 7 as the source moves
    // the destination to the first other branch, which is 4 when there are only those two.
    if (m_toId == m_fromId)
        m_toId = firstOtherThan(m_fromId);
    render();
    // The products are those of the source branch, so a new source needs a new list, from its
    // first page.
    loadProducts(1);
}

void CreateTransferDialog::chooseDestination(qint64 id)
{
    // render() disables the source's entry in this box, and this check keeps the rule here as
    // well. Nothing is reloaded after a change, as the list does not depend on the destination.
    if (id == m_fromId)
        return;
    m_toId = id;
    render();
}

// Without a page it reads the current one again. Without a source branch it does nothing, and what
// is on screen stays as it was.
void CreateTransferDialog::loadProducts(std::optional<int> page)
{
    if (!m_fromId)
        return;
    // Set and drawn before the request goes out, so the spinner shows and the page buttons are
    // disabled for the whole time of the read. Clearing the old error keeps it from coming back
    // after a success.
    m_loading = true;
    m_loadError.clear();
    render();
    m_searched = m_search->text().trimmed();
    // Only the latest read is shown: a slow page must not replace a newer search.
    m_load
        .start(m_api->inventory(
            page.value_or(m_currentPage),
            {.search = m_searched, .localOnly = true, .includeZero = true, .branchId = m_fromId}))
        .then(
            PosAccept::asIs(),
            [this](const QJsonObject &answer) {
                const PosAnswer envelope(answer);
                const QJsonObject meta = envelope.meta().value_or(QJsonObject());
                m_products->merge(envelope.rows().value_or(QList<QJsonObject>()));
                // The page numbers come from the answer, not from the request. If they are missing
                // both become 1, and the pager is then hidden because there is no second page.
                m_currentPage
                    = int(posWholeNumber(meta.value(QStringLiteral("current_page"))).value_or(1));
                m_lastPage
                    = int(posWholeNumber(meta.value(QStringLiteral("last_page"))).value_or(1));
                m_loading = false;
                render();
            },
            [this](const PosApiError &error) {
                m_products->clear();
                // The message from the server comes first, and the general text for the error is
                // used when it has none. A text that is not empty is what makes render() show the
                // error page.
                m_loadError
                    = PosErrorText::serverMessage(error.body()).value_or(PosErrorText::of(error));
                m_loading = false;
                render();
            });
}

// Draws the form from the members and changes none of them, so it can be called after any change
// and as often as needed. Setting indexes and check states here does not emit the user signals
// activated and clicked, so it does not trigger itself.
void CreateTransferDialog::render()
{
    // With no source, -1 stands in for the id. An item without data reads as 0, so it does not
    // match that -1 either.
    for (int i = 0; i < m_source->count(); ++i) {
        if (m_source->itemData(i).toLongLong() == m_fromId.value_or(-1))
            m_source->setCurrentIndex(i);
    }
    // The standard model behind a combo box is a QStandardItemModel, and its items can be disabled
    // one by one, which the box itself has no call for. With another kind of model this step is
    // skipped.
    auto *destinations = qobject_cast<QStandardItemModel *>(m_destination->model());
    // Cleared first, so that the box is blank when there is no destination instead of keeping an
    // earlier choice.
    m_destination->setCurrentIndex(-1);
    for (int i = 0; i < m_destination->count(); ++i) {
        const qint64 id = m_destination->itemData(i).toLongLong();
        if (destinations)
            destinations->item(i)->setEnabled(id != m_fromId.value_or(-1));
        if (id == m_toId.value_or(-1))
            m_destination->setCurrentIndex(i);
    }
    m_source->setEnabled(!m_submitting);
    m_close->setEnabled(!m_submitting);
    m_destination->setEnabled(!m_submitting);

    // Loading comes before an error, and an error before rows, so a reload shows the spinner even
    // though rows of the last page are still in the model. The empty text is left for a finished
    // read without rows.
    Box shown = Box::empty;
    if (m_loading)
        shown = Box::loading;
    else if (!m_loadError.isEmpty())
        shown = Box::error;
    else if (m_products->rowCount() > 0)
        shown = Box::rows;
    m_error->setText(m_loadError);
    m_box->setCurrentIndex(int(shown));

    // Depends on the rows and not on the loading state, so while a further page is read the pager
    // can stay in place with its buttons disabled.
    m_pager->setVisible(m_products->rowCount() > 0 && m_lastPage > 1);
    m_pageLabel->setText(posIsolateLtr(QString::number(m_currentPage) + QStringLiteral(" / ")
                                       + QString::number(m_lastPage)));
    m_previous->setEnabled(m_currentPage > 1 && !m_loading);
    m_next->setEnabled(m_currentPage < m_lastPage && !m_loading);

    m_all->setCheckState(m_products->allState());
    const int chosen = m_products->selectedCount();
    m_selection->setText(chosen == 0
                             ? QStringLiteral("لم يتم اختيار منتجات")
                             : QStringLiteral("المحدد: ") + posIsolateLtr(QString::number(chosen))
                                   + QStringLiteral(" منتج"));
}

// Keeps the close button in the card's top corner. It is not part of the body's layout, so it has
// to be moved by hand each time the card changes size.
bool CreateTransferDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == card() && event->type() == QEvent::Resize) {
        const QRect inside = card()->rect().adjusted(padding - 8, padding - 8, -(padding - 8), 0);
        // QRect::right() is one less than left plus width, hence the + 1. If the inside starts at
        // 16 and is 800 wide, right() is 815 and the button starts at 780, ending flush with the
        // edge.
        const QRect end(inside.right() + 1 - 36, inside.top(), 36, 36);
        // Mirrors the place within the inset area when the layout runs right to left: the button
        // at 780 in that example moves to 16.
        m_close->setGeometry(QStyle::visualRect(card()->layoutDirection(), inside, end));
        m_close->raise();
    }
    // The resize is only observed and then passed on, so the base class still handles every event.
    return PosDialog::eventFilter(watched, event);
}

void CreateTransferDialog::warn(const QString &text)
{
    // Only shows the message; the caller has to stop by itself, which confirm() does by returning
    // the call.
    PosFeedback::show(this, text, PosToastKind::warning);
}

// Checks the branches, the selection and then each quantity, and stops with a warning at the first
// failure. Until all have passed the dialog stays open with its input unchanged, as the draft is a
// local one.
void CreateTransferDialog::confirm()
{
    // After a confirmation has gone through, a second press is ignored, so only one draft is
    // handed over.
    if (m_submitting)
        return;
    if (!m_fromId || !m_toId || m_fromId == m_toId)
        return warn(QStringLiteral("اختر فرع المصدر وفرع الوجهة بشكل صحيح"));
    if (m_products->selectedCount() == 0)
        return warn(QStringLiteral("اختر منتجاً واحداً على الأقل للتحويل"));
    TransferDraft draft;
    draft.fromBranchId = *m_fromId;
    draft.toBranchId = *m_toId;
    for (const TransferProductsModel::Row &row : m_products->rows()) {
        if (!row.selected)
            continue;
        const double quantity = StockNumbers::typed(row.qty).value_or(0.0);
        // Empty or unreadable text has become 0.0 and is refused here together with zero and
        // negative amounts. Written as a negation, the test would also refuse a value that is not
        // a number.
        if (!(quantity > 0))
            return warn(QStringLiteral("أدخل كمية صحيحة لـ «") + row.tradeName
                        + QStringLiteral("»"));
        // The small margin lets a quantity equal to the stock pass despite floating-point
        // rounding: with 5 available, 5.00005 is accepted and 5.001 is refused.
        if (quantity > row.available + 0.0001)
            return warn(QStringLiteral("الكمية المراد تحويلها لـ «") + row.tradeName
                        + QStringLiteral("» أكبر من المتوفر (")
                        + posIsolateLtr(StockNumbers::withDecimal(row.available))
                        + QStringLiteral(")"));
        draft.items.append({row.productId, quantity});
    }
    const QString notes = m_notes->text().trimmed();
    // Notes of nothing but spaces count as none and leave the field of the draft unset.
    if (!notes.isEmpty())
        draft.notes = notes;
    m_submitting = true;
    m_products->setLocked(true);
    // Has to be stored before accept(), since the handler of finished takes the draft from this
    // member; set later, the dialog would report no transfer.
    m_draft = draft;
    accept();
}
