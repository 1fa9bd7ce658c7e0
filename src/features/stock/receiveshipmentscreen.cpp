/*
 * Shows one purchase invoice as an editable table and posts what was received. The constructor
 * builds three stacked pages and queues load(); the answer goes through showInvoice() into the
 * model, and setState() switches page, title and confirm button together. submit() runs the
 * model's check, waits for the branches, then lets PosResendCheck choose between reading the
 * pending list back, posting and finishing. m_busy covers the waits of a submission and stops a
 * second one, while m_intent carries the key and the outcome from one attempt to the next.
 * received() ends the path by emitting finished().
 */
#include "features/stock/receiveshipmentscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/stock/receiptlinesmodel.h"
#include "features/stock/stockicons.h"
#include "features/stock/stocklinesdelegate.h"
#include "shared/widgets/posfieldcelldelegate.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/posresendcheck.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/postextstyles.h"
#include "shared/widgets/poswrapheaderview.h"
#include "state/branchprovider.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A box painted in one fixed tint with rounded corners, for the branch card and the footer.
class TintBox : public QWidget
{
public:
    TintBox(QColor light, qreal darkOpacity, QWidget *parent)
        : QWidget(parent)
        , m_light(light)
        , m_darkOpacity(darkOpacity)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The light colour is handed over once, while the dark one is taken from the theme at each
        // paint, so it follows the theme's current brand colour.
        painter.setBrush(PosTheme::isDark()
                             ? PosTheme::withOpacity(PosTheme::colors().brand, m_darkOpacity)
                             : m_light);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }

private:
    QColor m_light;
    qreal m_darkOpacity;
};

// Used both as the table's fixed row height and as the height the product delegate reports, so the
// three product texts have to fit in it.
constexpr int shipmentRowHeight = 80;

QString refusedText()
{
    return QStringLiteral("تعذر تأكيد الاستلام");
}

} // namespace

QString ReceiveShipmentScreen::footer()
{
    return QStringLiteral("بعد التأكيد يزيد المخزون بالوحدات الأساسية، ويُحسب متوسط التكلفة وسعر "
                          "البيع من هامش المتجر عند تفعيل التسعير التلقائي.");
}

ReceiveShipmentScreen::ReceiveShipmentScreen(PosApi *api,
                                             BranchProvider *branches,
                                             qint64 invoiceId,
                                             QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_branches(branches)
    , m_invoiceId(invoiceId)
    , m_back(new QToolButton(this))
    , m_title(new QLabel(this))
    , m_confirm(new PosPrimaryButton(
          QStringLiteral("تأكيد الاستلام"), QLatin1String(StockIcons::confirmAll), this))
    , m_body(new QStackedWidget(this))
    , m_failure(new QLabel(QStringLiteral("تعذر تحميل الفاتورة")))
    , m_branchCard(new TintBox(PosTheme::colors(PosTheme::Mode::light).greenTint, 0.16, nullptr))
    , m_branchName(new QLabel)
    , m_table(new QTableView)
    , m_footer(new QLabel(footer()))
    , m_model(new ReceiptLinesModel(this))
{
    setObjectName(QStringLiteral("receiveShipmentScreen"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    column->addLayout(buildBar());

    // Pages are added in the order of State (loading 0, failed 1, ready 2), because setState()
    // uses the enum value as the page index. A page inserted between them would make the states
    // show the wrong page.
    m_body->addWidget(new PosSpinnerPage);

    m_failure->setObjectName(QStringLiteral("receiveFailure"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setFont(PosTextStyles::body(600));
    m_body->addWidget(m_failure);

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(10);
    QLabel *branchIcon = buildBranchCard();
    // The card and the table were created without a parent; adding them to this layout gives them
    // one, and with it an owner that deletes them.
    contentColumn->addWidget(m_branchCard);
    buildTable();
    contentColumn->addWidget(m_table, 1);
    contentColumn->addWidget(buildFooter(content));
    m_body->addWidget(content);
    column->addWidget(m_body, 1);

    // The colour is drawn into the pixmaps, so they have to be made again when the theme changes:
    // one call now, and one at each change.
    const auto paintIcons = [this, branchIcon] {
        const PosColors &colors = PosTheme::colors();
        m_back->setIcon(PosIcons::pixmap(QLatin1String(StockIcons::back), colors.ink, 24));
        branchIcon->setPixmap(
            PosIcons::pixmap(QLatin1String(StockIcons::branch), colors.brandText, 26));
    };
    paintIcons();
    PosTheme::whenChanged(this, paintIcons);

    connect(m_branches, &BranchProvider::changed, this, &ReceiveShipmentScreen::followBranch);
    // Comes after the card has its parent: setState() may show the card, and a widget shown
    // without a parent opens as a window of its own.
    setState(State::loading);
    // The zero timer holds the request back until control returns to the event loop, so the
    // creator can connect to the page first. With the page as context, nothing runs if it is
    // destroyed before then.
    QTimer::singleShot(0, this, &ReceiveShipmentScreen::load);
}

// Back, the invoice's title and the confirm button.
QHBoxLayout *ReceiveShipmentScreen::buildBar()
{
    auto *bar = new QHBoxLayout;
    m_back->setObjectName(QStringLiteral("receiveBack"));
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(24, 24));
    m_back->setToolTip(QStringLiteral("رجوع"));
    // The click is passed straight on as finished(), the same signal a completed receipt ends
    // with, so a listener cannot tell the two apart by the signal.
    connect(m_back, &QToolButton::clicked, this, &ReceiveShipmentScreen::finished);
    m_title->setObjectName(QStringLiteral("receiveTitle"));
    m_title->setFont(PosTextStyles::largeTitle(900));
    m_confirm->setObjectName(QStringLiteral("receiveConfirm"));
    m_confirm->setButtonHeight(44);
    m_confirm->setOnPressed(this, [this] { submit(); });
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);
    bar->addWidget(m_confirm);
    return bar;
}

// The receiving branch's card; returns its icon for the theme's tint.
QLabel *ReceiveShipmentScreen::buildBranchCard()
{
    m_branchCard->setObjectName(QStringLiteral("receiveBranchCard"));
    auto *branchRow = new QHBoxLayout(m_branchCard);
    branchRow->setContentsMargins(16, 10, 16, 10);
    branchRow->setSpacing(12);
    auto *branchIcon = new QLabel(m_branchCard);
    branchIcon->setObjectName(QStringLiteral("receiveBranchIcon"));
    branchRow->addWidget(branchIcon);
    auto *branchTexts = new QVBoxLayout;
    branchTexts->setSpacing(2);
    auto *branchTitle = new QLabel(QStringLiteral("الفرع المستلم"), m_branchCard);
    branchTitle->setFont(PosTextStyles::smallBody(600));
    branchTitle->setProperty("posVariant", QStringLiteral("muted"));
    m_branchName->setFont(PosTextStyles::label(800));
    m_branchName->setObjectName(QStringLiteral("receiveBranchName"));
    branchTexts->addWidget(branchTitle);
    branchTexts->addWidget(m_branchName);
    branchRow->addLayout(branchTexts, 1);
    return branchIcon;
}

void ReceiveShipmentScreen::buildTable()
{
    // One row per line, painted; only the cell being typed in holds an editor, so an
    // invoice of hundreds of lines opens and scrolls like a short one.
    m_table->setObjectName(QStringLiteral("receiveLines"));
    // The model has its full column count even without lines, so setting it here gives the header
    // its sections. The per-column modes and widths below need those sections to act on.
    m_table->setModel(m_model);
    m_table->setHorizontalHeader(new PosWrapHeaderView(m_table));
    m_table->verticalHeader()->hide();
    // With fixed rows the height comes from the default section size and not from the contents of
    // the cells.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(shipmentRowHeight);
    m_table->setItemDelegate(new PosFieldCellDelegate(m_table));
    // A column's own delegate takes precedence over the table-wide one, so the product column is
    // painted as stacked texts while the other columns stay fields.
    m_table->setItemDelegateForColumn(
        ReceiptLinesModel::productColumn,
        new StockLinesDelegate(
            {{ReceiptLinesModel::NameRole, PosTextStyles::label(800), &PosColors::ink},
             {ReceiptLinesModel::InfoRole, PosTextStyles::smallBody(), &PosColors::muted},
             {ReceiptLinesModel::PreviewRole,
              PosTextStyles::smallBody(700),
              &PosColors::brandText}},
            shipmentRowHeight,
            m_table));
    // This includes CurrentChanged, so a field opens for typing as soon as it becomes the current
    // cell, without a double click.
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fetched after setHorizontalHeader(), so that the modes and widths land on the header in use.
    QHeaderView *header = m_table->horizontalHeader();
    header->setMinimumSectionSize(60);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The product column takes whatever width the fixed columns leave.
    header->setSectionResizeMode(ReceiptLinesModel::productColumn, QHeaderView::Stretch);
    const struct
    {
        ReceiptLine::Field field;
        int width;
    } widths[] = {
        {ReceiptLine::unit, 132},
        {ReceiptLine::factor, 104},
        {ReceiptLine::price, 104},
        {ReceiptLine::received, 100},
        {ReceiptLine::damaged, 76},
        {ReceiptLine::batch, 104},
        {ReceiptLine::expiry, 122},
        {ReceiptLine::notes, 140},
    };
    for (const auto &entry : widths)
        header->resizeSection(ReceiptLinesModel::columnOf(entry.field), entry.width);
    // The expiry field's hint, "تاريخ الانتهاء YYYY-MM-DD", is read whole in its empty box
    // (its padding 9 px a side) rather than cut to "تاريخ الانتهاء Y…".
    const int expiryHint = QFontMetrics(m_table->font())
                               .horizontalAdvance(ReceiptLinesModel::caption(ReceiptLine::expiry))
                           + 2 * 9 + 2 * PosFieldCellDelegate::inset + 2;
    const int expiryColumn = ReceiptLinesModel::columnOf(ReceiptLine::expiry);
    // The column starts at 122 px and grows only if the hint needs it: a caption measuring 130 px
    // asks for 130 + 18 + 2 = 150 px plus both insets, while a caption of 80 px with small insets
    // leaves it at 122.
    header->resizeSection(expiryColumn, std::max(header->sectionSize(expiryColumn), expiryHint));
    m_table->setMinimumWidth(400);
}

// The tinted box under the lines with what the confirmation will do.
QWidget *ReceiveShipmentScreen::buildFooter(QWidget *content)
{
    auto *footerBox = new TintBox(PosTheme::colors(PosTheme::Mode::light).greenTint, 0.10, content);
    auto *footerRow = new QHBoxLayout(footerBox);
    footerRow->setContentsMargins(16, 10, 16, 10);
    m_footer->setObjectName(QStringLiteral("receiveFooter"));
    m_footer->setWordWrap(true);
    m_footer->setFont(PosTextStyles::smallBody(600));
    footerRow->addWidget(m_footer);
    return footerBox;
}

QString ReceiveShipmentScreen::title() const
{
    return m_title->text();
}

bool ReceiveShipmentScreen::showsBranchCard() const
{
    // isHidden() tells whether the card itself was hidden, where isVisible() would also be false
    // while the window is not yet on screen. The state is tested too, because the card keeps its
    // own flag while another page is in front.
    return m_state == State::ready && !m_branchCard->isHidden();
}

QString ReceiveShipmentScreen::branchName() const
{
    return m_branchName->text();
}

QString ReceiveShipmentScreen::footerText() const
{
    return m_footer->text();
}

QString ReceiveShipmentScreen::failureText() const
{
    // The label holds its text from construction on, so the state decides whether there is a
    // failure to report.
    return m_state == State::failed ? m_failure->text() : QString();
}

void ReceiveShipmentScreen::load()
{
    setState(State::loading);
    m_api->invoiceDetails(m_invoiceId)
        .then(
            this,
            // Lines of a refused or malformed read are not the invoice's: receiving them would
            // post stock the server never confirmed.
            PosAccept::only(PosAnswer::Data::object),
            [this](const PosAnswer &answer) { showInvoice(*answer.dataObject()); },
            [this](const PosApiError &) {
                // Dropped so that an invoice from an earlier load does not outlive a failed one.
                m_invoice.reset();
                setState(State::failed);
            });
}

void ReceiveShipmentScreen::showInvoice(const QJsonObject &invoice)
{
    std::optional<QList<ReceiptLine>> lines = ReceiptLine::fromInvoice(invoice);
    // Without usable lines the model is left as it was, but the failed page covers the table and
    // submit() returns early in that state.
    if (!lines) {
        m_invoice.reset();
        setState(State::failed);
        return;
    }
    // Stored before setState(), which reads the invoice number from it for the title.
    m_invoice = invoice;
    m_model->setLines(std::move(*lines));
    setState(State::ready);
}

void ReceiveShipmentScreen::setState(State state)
{
    m_state = state;
    m_body->setCurrentIndex(int(state));
    m_confirm->setVisible(state == State::ready);
    if (state == State::ready) {
        // When posText() gives nothing, the title is the prefix alone.
        const QString number
            = m_invoice
                  ? posText(m_invoice->value(QStringLiteral("invoice_number"))).value_or(QString())
                  : QString();
        m_title->setText(QStringLiteral("استلام ") + number);
    } else {
        m_title->setText(QStringLiteral("استلام شحنة"));
    }
    // The branch is read again at each state change as well as on the provider's signal, so the
    // card is up to date when its page appears.
    followBranch();
}

void ReceiveShipmentScreen::followBranch()
{
    m_branchCard->setVisible(m_branches->multiBranchEnabled());
    m_branchName->setText(m_branches->currentBranchName());
}

void ReceiveShipmentScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_confirm->setLoading(busy);
    // What is being posted stays as it is on screen until the answer comes.
    m_table->setEditTriggers(busy ? QAbstractItemView::NoEditTriggers
                                  : QAbstractItemView::AllEditTriggers);
}

void ReceiveShipmentScreen::submit()
{
    // A press during a running submission is dropped, and outside the ready state there is no
    // loaded invoice to send.
    if (m_busy || m_state != State::ready)
        return;
    // The text being typed is already in the model: the editor writes every keystroke.
    const int firstError = m_model->check();
    if (firstError >= 0) {
        QString text = QStringLiteral("راجع الحقول المعلّمة قبل تأكيد الاستلام");
        // A factor that is not positive outranks the general message, and the first such line
        // gives the product name.
        for (const ReceiptLine &line : m_model->lines()) {
            if (line.factorNotPositive()) {
                text = QStringLiteral("معامل التحويل غير صالح للمنتج: ") + line.tradeName;
                break;
            }
        }
        m_table->scrollTo(m_model->index(firstError, 0));
        PosMessageBar::show(this, text);
        return;
    }
    // Busy covers the wait for the branches, which have to be there before post() reads the
    // current branch's id.
    setBusy(true);
    m_branches->ensureLoaded(this, [this] {
        // Busy is taken down again before the check, since the steps that go on waiting raise it
        // themselves: readBack() on entry, and the send step just before post().
        setBusy(false);
        // The first callback asks the server whether an earlier attempt went through, the second
        // posts, and the third finishes without posting when that attempt turns out to have been
        // received.
        PosResendCheck::beforeSend(
            this,
            &m_intent,
            [this](const PosResendCheck::Found &found) { readBack(found); },
            [this] {
                setBusy(true);
                post();
            },
            [this] { received(); });
    });
}

void ReceiveShipmentScreen::post()
{
    // The items and the branch are read at this moment, after the waits, so they are the values
    // current when the request leaves.
    m_api
        ->receiveInvoice(
            m_invoiceId, m_model->items(), m_branches->currentBranchId(), m_intent.key())
        .then(
            this,
            // A refusal receives no goods: it is told, and every typed value kept.
            PosAccept::only(PosAnswer::Data::any, refusedText()),
            [this](const QJsonObject &) {
                // The intent is settled and busy cleared before received(), whose signal may lead
                // to the page being closed.
                m_intent.answered();
                setBusy(false);
                received();
            },
            [this](const PosApiError &error) {
                // The intent is told of the error because the next confirm depends on it:
                // beforeSend() works from what m_intent recorded. The page stays open for that
                // retry.
                m_intent.failed(error);
                setBusy(false);
                PosMessageBar::show(this, BranchProvider::friendlyError(error));
            });
}

// Answers through found with three values: true when the invoice has left the pending list, false
// when it is still there, and nullopt when the read gives no verdict. With pending ids 4 and 9,
// invoice 7 gives true and invoice 9 gives false.
void ReceiveShipmentScreen::readBack(const std::function<void(std::optional<bool>)> &found)
{
    setBusy(true);
    m_api->pendingInvoices().then(
        this,
        PosAccept::only(PosAnswer::Data::any),
        [this, found](const PosAnswer &answer) {
            // Busy ends before found is called, because found may go straight on to the send step,
            // which raises it again; in the other order the flag would be cleared while the post
            // is running.
            setBusy(false);
            const std::optional<QList<QJsonObject>> rows = answer.rows();
            // Unreadable rows differ from an empty list: an empty list means the invoice is no
            // longer pending and counts as received, while this leaves the question open.
            if (!rows) {
                found(std::nullopt);
                return;
            }
            // Received, the invoice leaves the pending list.
            const bool pending
                = std::any_of(rows->cbegin(), rows->cend(), [this](const QJsonObject &row) {
                      return PosRow::id(row.value(QLatin1String("id"))) == m_invoiceId;
                  });
            found(!pending);
        },
        [this, found](const PosApiError &) {
            setBusy(false);
            found(std::nullopt);
        });
}

void ReceiveShipmentScreen::received()
{
    // The bar lies on the window, so it is still read over the list this page returns to.
    PosMessageBar::show(this,
                        m_branches->multiBranchEnabled()
                            ? QStringLiteral("تم الاستلام في: ") + m_branches->currentBranchName()
                            : QStringLiteral("تم استلام الشحنة وتحديث المخزون"));
    // Emitted last, after the branch name has been read for the message, since a listener may
    // close the page in response.
    emit finished();
}
