/*
 * Shows one stored sale in a bottom sheet and prints or previews its medication labels. The
 * constructor builds three pages, opens the overlay and calls load(), whose answer fills m_data or
 * m_error. render() turns that state into the visible page, and place() then recomputes the card's
 * size and position, as it also does on animation steps, window resizes and message changes. Both
 * buttons build their job from m_data through labelJob(). A reprint is handed to a separate object
 * owned by the printer service, which reports back through finishReprint() while the sheet still
 * lives.
 */
#include "features/sales/saledetailsheet.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/services/posprinterservice.h"
#include "core/theme/postheme.h"
#include "core/utils/posdate.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "features/sales/saleitemdelegate.h"
#include "features/sales/saleitemsmodel.h"
#include "shared/widgets/poscurves.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posretrydialog.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/postextstyles.h"
#include "state/authprovider.h"
#include "state/pospagecontext.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTimer>

namespace {

const QString printedText = QStringLiteral("تمت طباعة تعليمات الأدوية بنجاح");
const QString noInstructionsText = QStringLiteral("لا توجد تعليمات استخدام محفوظة لهذه الفاتورة");
const QString previewFailedText = QStringLiteral("تعذر فتح معاينة الطباعة");

// A key that is missing reads as undefined and passes, so a sale without a customer is fine; a
// string, number or array in its place does not pass and makes labelJobOf() report a malformed
// answer.
bool isMapOrNothing(const QJsonValue &value)
{
    return value.isObject() || value.isNull() || value.isUndefined();
}

// "created_at" as the label's date: ISO 8601 (a blank for the "T" is taken too), shown in
// local time as dd/MM/yyyy; none when it cannot be read.
std::optional<QString> printedDate(const QJsonValue &value)
{
    std::optional<QString> text = posText(value);
    if (!text)
        return std::nullopt;
    QString iso = text->trimmed();
    // Index 10 is the place just after yyyy-MM-dd, so "2024-03-05 14:30:00" becomes
    // "2024-03-05T14:30:00". A bare date has ten characters and is left as it is.
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(iso, Qt::ISODate);
    if (!when.isValid())
        return std::nullopt;
    // The conversion comes before the date is taken because it can change the day:
    // 2024-03-05T22:30:00Z is already 06/03/2024 at UTC+3. A text without a zone is read as local
    // time and keeps its day.
    return PosDate::toPrinted(when.toLocalTime().date());
}

// The sheet's top-rounded card.
class SheetCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The outline starts at the bottom left and runs clockwise. Each upper corner is a curve whose
    // control point is the corner itself, while the lower corners stay square because they rest on
    // the window's edge.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal r = SaleDetailSheet::radius;
        const QRectF area(rect());
        QPainterPath shape;
        shape.moveTo(area.left(), area.bottom());
        shape.lineTo(area.left(), area.top() + r);
        shape.quadTo(area.topLeft(), QPointF(area.left() + r, area.top()));
        shape.lineTo(area.right() - r, area.top());
        shape.quadTo(area.topRight(), QPointF(area.right(), area.top() + r));
        shape.lineTo(area.bottomRight());
        shape.closeSubpath();
        painter.fillPath(shape, PosTheme::colors().card);
    }
};

// A filled button that shows a small white spinner in place of its icon while busy.
class BusyButton : public PosFilledButton
{
public:
    BusyButton(const QString &text, const QString &icon, QWidget *parent)
        : PosFilledButton(text, icon, parent)
        , m_spinner(new PosSpinner(this))
    {
        m_spinner->setColor(PosTheme::colors().onBrand);
        m_spinner->setStrokeWidth(2);
        m_spinner->hide();
    }

    // m_busy is set before update() so that the repaint already leaves the icon out. Disabling the
    // button also stops further clicks while the work runs.
    void setBusy(bool busy)
    {
        m_busy = busy;
        setEnabled(!busy);
        m_spinner->setVisible(busy);
        placeSpinner();
        update();
    }

protected:
    void paintIcon(QPainter *painter, const QRectF &rect, const QColor &color) override
    {
        if (!m_busy)
            PosFilledButton::paintIcon(painter, rect, color);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        PosFilledButton::resizeEvent(event);
        placeSpinner();
    }

private:
    // The spinner is a child widget with no layout to move it, so it has to be put over the icon's
    // rectangle again after a resize and when the busy state changes.
    void placeSpinner() { m_spinner->setGeometry(iconRect().toAlignedRect()); }

    PosSpinner *m_spinner;
    bool m_busy = false;
};

// One reprint of a sale's labels. It belongs to the printer service, not to the sheet, so a
// reprint goes on to its end after the sheet closes; it then only forgets to report.
class MedicationReprint : public QObject
{
public:
    // The printer is the QObject parent, so the service's lifetime bounds this object's. It
    // normally ends sooner, by its own deleteLater() in printed(). The sheet is held through a
    // QPointer because it may be deleted between any two of the asynchronous steps.
    MedicationReprint(SaleDetailSheet *sheet,
                      PosApi *api,
                      PosPrinterService *printer,
                      const MedicationInstructionJob &job,
                      qint64 saleId,
                      std::function<void(const QString &message)> report)
        : QObject(printer)
        , m_sheet(sheet)
        , m_api(api)
        , m_printer(printer)
        , m_job(job)
        , m_saleId(saleId)
        , m_report(std::move(report))
    {}

    // The settings are read again first so that the labels are printed with current ones. Success
    // and failure both go on to print(false), the first attempt.
    void start()
    {
        // A failed refresh leaves the settings as they are.
        m_api->settings().then(
            this,
            PosAccept::asIs(),
            [this](const QJsonObject &answer) {
                m_printer->applySettingsAnswer(answer);
                print(false);
            },
            [this](const PosApiError &) { print(false); });
    }

private:
    // The flag travels with the attempt into its result callback, where it decides whether a
    // failure may still be offered for retry.
    void print(bool retried)
    {
        m_printer->printMedicationInstructions(
            m_job, m_saleId, this, [this, retried](const PrintResult &r) { printed(r, retried); });
    }

    // Ends the reprint or offers one more attempt. A first failure asks the user; a second
    // failure, a refusal or a success is reported, after which the object deletes itself.
    void printed(const PrintResult &result, bool retried)
    {
        if (!m_sheet) {
            deleteLater();
            return;
        }
        if (!result.ok && !retried) {
            PosRetryDialog::ask(
                m_sheet, PrintResult::failureMessage, QString(), this, [this, result](bool retry) {
                    // The sheet can close while the question is open. In that case, as on a
                    // refusal, the old result is passed on as final: printed() then either finds
                    // the sheet gone and just cleans up, or reports the failure.
                    if (retry && m_sheet)
                        print(true);
                    else
                        printed(result, true);
                });
            return;
        }
        // The text stays empty when the service succeeded with medicationDisabled, since no label
        // was printed and a success message would be wrong. The report is still made, because the
        // sheet needs it to leave its printing state.
        QString message;
        if (!result.ok)
            message = result.message.value_or(PrintResult::failureMessage);
        else if (result.message != PrintResult::medicationDisabled)
            message = printedText;
        m_report(message);
        deleteLater();
    }

    QPointer<SaleDetailSheet> m_sheet;
    PosApi *m_api;
    PosPrinterService *m_printer;
    MedicationInstructionJob m_job;
    qint64 m_saleId;
    std::function<void(const QString &)> m_report;
};

} // namespace

// The widgets made here without a parent are adopted when they enter the layouts and the stack.
// The list's model belongs to the sheet and its delegate to the list.
SaleDetailSheet::SaleDetailSheet(QWidget *window, PosPageContext *pageContext, qint64 saleId)
    : PosModalOverlay(window, barrierOpacity, transitionMs)
    , m_api(pageContext->api())
    , m_printer(pageContext->printer())
    , m_pageContext(pageContext)
    , m_saleId(saleId)
    , m_sheet(new SheetCard(this))
    , m_states(new QStackedWidget(m_sheet))
    , m_errorLabel(new QLabel)
    , m_title(new QLabel)
    , m_total(new QLabel)
    , m_items(new QListView)
    , m_model(new SaleItemsModel(this))
    , m_reprint(new BusyButton(
          QStringLiteral("إعادة طباعة تعليمات الاستخدام"), QStringLiteral("medication"), nullptr))
    , m_preview(new PosOutlinedButton(QStringLiteral("معاينة"), QStringLiteral("preview")))
    , m_buttons(new QBoxLayout(QBoxLayout::LeftToRight))
    , m_messageBar(new QLabel(m_sheet))
    , m_messageTimer(new QTimer(this))
{
    m_reprint->setObjectName(QStringLiteral("saleReprint"));
    m_preview->setObjectName(QStringLiteral("salePreview"));
    m_items->setObjectName(QStringLiteral("saleItems"));
    setObjectName(QStringLiteral("saleDetailSheet"));
    setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(16, 12, 16, 20);
    column->setSpacing(0);
    column->addWidget(m_states);

    auto *loading = new PosSpinnerPage;
    loading->setFixedHeight(180);
    // The order of the addWidget() calls on m_states is fixed by render(), which selects by index:
    // 0 for loading, 1 for failure, 2 for the sale.
    m_states->addWidget(loading);

    auto *failed = new QWidget;
    failed->setFixedHeight(160);
    auto *failedLayout = new QVBoxLayout(failed);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setFont(PosTextStyles::body());
    failedLayout->addWidget(m_errorLabel);
    m_states->addWidget(failed);

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    m_title->setFont(PosTextStyles::cairo(18, 900));
    contentLayout->addWidget(m_title);
    contentLayout->addSpacing(4);
    m_total->setObjectName(QStringLiteral("saleTotal"));
    m_total->setFont(PosTextStyles::body());
    contentLayout->addWidget(m_total);
    contentLayout->addSpacing(12);
    auto *itemsCaption = new QLabel(QStringLiteral("الأصناف"));
    itemsCaption->setFont(PosTextStyles::body(800));
    contentLayout->addWidget(itemsCaption);
    contentLayout->addSpacing(6);
    m_items->setModel(m_model);
    m_items->setItemDelegate(new SaleItemDelegate(m_items));
    m_items->setFrameShape(QFrame::NoFrame);
    // All rows share the delegate's fixed height, so the view need not measure them one by one.
    m_items->setUniformItemSizes(true);
    m_items->setSelectionMode(QAbstractItemView::NoSelection);
    m_items->setFocusPolicy(Qt::NoFocus);
    m_items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_items->viewport()->setAutoFillBackground(false);
    m_items->setStyleSheet(QStringLiteral("background: transparent;"));
    contentLayout->addWidget(m_items);
    contentLayout->addSpacing(12);
    m_buttons->setSpacing(8);
    m_buttons->addWidget(m_reprint);
    m_buttons->addWidget(m_preview);
    // The stretch takes the spare room, so the buttons keep their natural width at the leading
    // side.
    m_buttons->addStretch();
    contentLayout->addLayout(m_buttons);
    m_states->addWidget(content);

    m_messageBar->setObjectName(QStringLiteral("saleSheetMessage"));
    m_messageBar->setFont(PosTextStyles::body(600));
    m_messageBar->setContentsMargins(14, 10, 14, 10);
    m_messageBar->setWordWrap(true);
    m_messageBar->hide();
    // This gap stays when the message bar is hidden, while the bar itself then takes no height.
    // With a page 180 high the card is 12 + 180 + 8 + 20 = 220 high.
    column->addSpacing(8);
    column->addWidget(m_messageBar);
    m_messageTimer->setSingleShot(true);
    m_messageTimer->setInterval(4000);
    // Hiding the bar lowers the layout's height hint, so place() must follow or the card would
    // keep the room the message needed.
    connect(m_messageTimer, &QTimer::timeout, this, [this] {
        m_messageBar->hide();
        place();
    });

    connect(m_reprint, &QAbstractButton::clicked, this, &SaleDetailSheet::reprintMedication);
    connect(m_preview, &QAbstractButton::clicked, this, &SaleDetailSheet::preview);

    // m_loading starts as true, so this first pass selects the spinner page and gives the card a
    // geometry before the overlay opens.
    render();
    setFocusTarget(m_preview);
    open();
    load();
}

SaleDetailSheet::~SaleDetailSheet() = default;

void SaleDetailSheet::load()
{
    m_loading = true;
    m_error.reset();
    render();
    m_api->getSale(m_saleId).then(
        this,
        PosAccept::asIs(),
        [this](const QJsonObject &answer) {
            // An answer without a data object is stored as an empty sale. The sheet then shows the
            // sale page with a blank invoice number and no rows, not the failure page.
            m_data = PosAnswer(answer).dataObject().value_or(QJsonObject());
            m_loading = false;
            render();
        },
        [this](const PosApiError &) {
            m_error = QStringLiteral("تعذر تحميل الفاتورة");
            m_loading = false;
            render();
        });
}

// Brings the widgets in line with m_loading, m_error, m_data and m_printing, so it must run after
// any of them changes. Loading wins over an error, and an error over the sale. It ends with
// place(), because another page or row count changes the card's height.
void SaleDetailSheet::render()
{
    if (m_loading) {
        m_states->setCurrentIndex(0);
    } else if (m_error) {
        m_errorLabel->setText(*m_error);
        m_states->setCurrentIndex(1);
    } else {
        const QJsonObject sale = m_data.value_or(QJsonObject());
        m_title->setText(
            QStringLiteral("فاتورة ")
            + posIsolateLtr(
                posText(sale.value(QStringLiteral("invoice_number"))).value_or(QString())));
        m_total->setText(
            QStringLiteral("الإجمالي: ")
            + posIsolateLtr(PosMoney::formatNumber(posDouble(sale.value(QStringLiteral("total")))))
            + QStringLiteral(" د.ع"));
        QPalette muted = m_total->palette();
        muted.setColor(QPalette::WindowText, PosTheme::colors().muted);
        m_total->setPalette(muted);
        QList<QJsonObject> items;
        // Entries that are not objects are skipped, and a missing or wrongly typed "items" reads
        // as an empty array, which gives the list a height of 0.
        for (const QJsonValue &item : sale.value(QStringLiteral("items")).toArray()) {
            if (item.isObject())
                items.append(item.toObject());
        }
        m_model->setItems(items);
        // Three rows give 3 * 48 = 144; four would give 192 and are held at 180, where the list
        // scrolls.
        m_items->setFixedHeight(
            std::min<int>(maxItemsHeight, int(items.size()) * SaleItemDelegate::rowHeight));
        m_states->setCurrentIndex(2);
    }
    // The cast holds because the constructor creates m_reprint as a BusyButton. The header can
    // name just the base class, as BusyButton is local to this file.
    static_cast<BusyButton *>(m_reprint)->setBusy(m_printing);
    place();
}

// isVisible() is false while a parent is hidden even if the bar was told to show, so a running
// timer also counts as a message being up.
QString SaleDetailSheet::message() const
{
    return m_messageBar->isVisible() || m_messageTimer->isActive() ? m_messageBar->text()
                                                                   : QString();
}

// Starting the timer again restarts it, so a message that replaces another gets the full four
// seconds.
void SaleDetailSheet::showMessage(const QString &text)
{
    m_messageBar->setText(text);
    QPalette palette = m_messageBar->palette();
    palette.setColor(QPalette::WindowText, PosTheme::colors().onBrand);
    palette.setColor(QPalette::Window, PosTheme::colors().chipDelete);
    m_messageBar->setPalette(palette);
    m_messageBar->setAutoFillBackground(true);
    m_messageBar->show();
    m_messageTimer->start();
    place();
}

SaleDetailSheet::LabelJob SaleDetailSheet::labelJob() const
{
    if (!m_data)
        return {};
    return labelJobOf(*m_data, m_pageContext->auth()->pharmacyName());
}

// Static and free of sheet state, so a job can be built from any sale object. Wrong kinds are
// checked before emptiness: a sale with a malformed customer is reported as malformed even when it
// has no instructions to print.
SaleDetailSheet::LabelJob SaleDetailSheet::labelJobOf(const QJsonObject &sale,
                                                      const QString &signedInStore)
{
    const QJsonValue pharmacy = sale.value(QStringLiteral("pharmacy"));
    const QJsonValue customer = sale.value(QStringLiteral("customer"));
    const std::optional<QList<MedicationInstructionItem>> items
        = MedicationInstructionItem::withContentOf(sale);
    if (!isMapOrNothing(pharmacy) || !isMapOrNothing(customer) || !items)
        return {std::nullopt, true};
    if (items->isEmpty())
        return {};
    MedicationInstructionJob job;
    job.items = *items;
    const QJsonObject store = pharmacy.toObject();
    // The sale's own pharmacy name comes first, then the signed-in store's, then a general word
    // for a store. Phone, date and patient stay unset when they cannot be read, while a missing
    // invoice number becomes an empty text.
    job.pharmacyName
        = posText(store.value(QStringLiteral("name")))
              .value_or(signedInStore.isEmpty() ? QStringLiteral("متجر") : signedInStore);
    job.phone = posText(store.value(QStringLiteral("phone")));
    job.invoiceNumber = posText(sale.value(QStringLiteral("invoice_number"))).value_or(QString());
    job.date = printedDate(sale.value(QStringLiteral("created_at")));
    job.patientName = posText(customer.toObject().value(QStringLiteral("name")));
    return {job, false};
}

// A malformed sale ends here without a word; a sale with nothing to print, or one not loaded yet,
// gets a message. The m_printing check also covers direct calls, which the disabled button cannot
// stop.
void SaleDetailSheet::reprintMedication()
{
    if (m_printing)
        return;
    const LabelJob read = labelJob();
    if (read.malformed)
        return;
    if (!read.job) {
        showMessage(noInstructionsText);
        return;
    }
    // Set and rendered before start(), so the button is already busy when the first request goes
    // out. finishReprint() is what clears it.
    m_printing = true;
    render();
    // The callback is kept by an object that can outlive the sheet, so it captures a guarded
    // pointer instead of the bare this.
    const QPointer<SaleDetailSheet> self(this);
    auto *reprint = new MedicationReprint(
        this, m_api, m_printer, *read.job, m_saleId, [self](const QString &message) {
            if (self)
                self->finishReprint(message);
        });
    reprint->start();
}

void SaleDetailSheet::finishReprint(const QString &message)
{
    if (!message.isEmpty())
        showMessage(message);
    m_printing = false;
    render();
}

// Unlike a reprint, it stays silent when there is no job, whether the sale is malformed, not
// loaded or without instructions. It also leaves m_printing alone.
void SaleDetailSheet::preview()
{
    const LabelJob read = labelJob();
    if (!read.job)
        return;
    // The settings the service holds, without a refresh; label printing may be off.
    if (!m_printer->showPreview(m_printer->buildMedicationPreview(*read.job), hostWindow()))
        showMessage(previewFailedText);
}

QRect SaleDetailSheet::contentGeometry() const
{
    return m_sheet->geometry();
}

void SaleDetailSheet::progressChanged(qreal t)
{
    m_progress = PosCurves::ease().valueForProgress(t);
    place();
}

// place() works from size(), so the base class has to handle the new window size first.
void SaleDetailSheet::followWindow(const QSize &windowSize)
{
    PosWindowOverlay::followWindow(windowSize);
    place();
}

// Centres the card and lets it rise from the bottom edge by the eased progress. The steps depend
// on each other: the button direction affects the page's hint, the page's height affects the
// layout's hint, and that gives the card's height.
void SaleDetailSheet::place()
{
    const QSize window = size();
    if (window.isEmpty())
        return;
    const int width = std::min(maxWidth, window.width());
    // Buttons side by side, one under the other when the sheet is too narrow for both.
    const int needed = m_reprint->sizeHint().width() + 8 + m_preview->sizeHint().width();
    // The 32 is the column's two side margins of 16 and the 8 is the gap between the buttons. A
    // card 400 wide leaves 368, so buttons of 250 and 120 need 378 and are stacked.
    m_buttons->setDirection(needed > width - 32 ? QBoxLayout::TopToBottom
                                                : QBoxLayout::LeftToRight);
    // A page of fixed height (the failure text's 160) is that high whatever its hint says.
    const QWidget *page = m_states->currentWidget();
    // Left to itself, the stack would ask for the height of its tallest page even while a lower
    // one is showing.
    m_states->setFixedHeight(page->sizeHint().expandedTo(page->minimumSize()).height());
    // At least 24 pixels of the window stay free above the card: in a window 800 high, content of
    // 900 is cut to 776.
    const int height = std::min(window.height() - 24, m_sheet->layout()->sizeHint().height());
    // At progress 0 the card lies just below the window. With a height of 400 in a window of 800,
    // half progress puts its top at 600 and full progress at 400.
    const int top = window.height() - int(std::round(height * m_progress));
    m_sheet->setGeometry((window.width() - width) / 2, top, width, height);
}

SaleDetailSheet *showSaleDetailSheet(QWidget *context,
                                     PosPageContext *pageContext,
                                     qint64 saleId,
                                     const QObject *receiver,
                                     std::function<void()> closed)
{
    // Without a window no sheet is made, yet closed still runs so that the caller's flow goes on.
    // It is deferred to the event loop, so it never runs before this function has returned, and is
    // dropped if the receiver is destroyed first.
    if (!context || !context->window()) {
        if (receiver && closed)
            QTimer::singleShot(0, receiver, std::move(closed));
        return nullptr;
    }
    auto *sheet = new SaleDetailSheet(context->window(), pageContext, saleId);
    if (receiver && closed)
        QObject::connect(
            sheet, &PosModalOverlay::closed, receiver, std::move(closed), Qt::SingleShotConnection);
    return sheet;
}
