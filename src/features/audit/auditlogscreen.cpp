/*
 * Shows an audit log as a table with a refresh button. The constructor builds the header and the
 * table and schedules the first load(), which asks the API for the log and passes the outcome to
 * the list body. The body's model keeps the entries as raw JSON, and each column turns a row into
 * text through one AuditEntryText function. Success and failure both end in showRows(), so a read
 * replaces what was shown either way.
 */
#include "features/audit/auditlogscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/audit/auditdetailsdelegate.h"
#include "features/audit/auditentrytext.h"
#include "shared/widgets/poscelldelegate.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextstyles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// An answer without a data object, or whose items are no array, gives an empty list. An item that
// is no object becomes an empty one and still takes a row.
QList<QJsonObject> entriesOf(const QJsonObject &answer)
{
    QList<QJsonObject> entries;
    const QJsonObject data = PosAnswer(answer).dataObject().value_or(QJsonObject());
    for (const QJsonValue &entry : data.value(QStringLiteral("items")).toArray())
        entries.append(entry.toObject());
    return entries;
}

// Dates, addresses and codes read left to right inside the right-to-left table.
PosRowModel::Column column(const char *title, QString (*text)(const QJsonObject &))
{
    // The lambda copies a plain function pointer, so the column holds nothing that could expire.
    // The isolate marks added here are taken out again by the details delegate before it wraps the
    // text.
    return PosRowModel::Column{QString::fromUtf8(title), QString(), [text](const QJsonObject &row) {
                                   return posIsolateLtrRuns(text(row));
                               }};
}

} // namespace

AuditLogScreen::AuditLogScreen(PosApi *api, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_body(new PosListBody)
    , m_table(new QTableView)
    , m_refresh(new PosFilledButton(QStringLiteral("تحديث"), QStringLiteral("refresh")))
{
    setObjectName(QStringLiteral("auditLogScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("سجل التدقيق"), this);
    title->setFont(PosTextStyles::largeTitle(900));
    header->addWidget(title);
    header->addStretch(1);
    m_refresh->setObjectName(QStringLiteral("auditRefresh"));
    // The button receives plain colour values, so they are set once now and again at each theme
    // change.
    const auto tonal = [this] {
        const PosColors &c = PosTheme::colors();
        m_refresh->setFillColor(c.primaryContainer);
        m_refresh->setForegroundColor(c.onPrimaryContainer);
    };
    tonal();
    PosTheme::whenChanged(m_refresh, tonal);
    header->addWidget(m_refresh);
    layout->addLayout(header);

    // The order here fixes the column numbers. The details delegate and the fixed section below
    // refer to column 5, and the widths array and its loop count on six, so a new column means
    // changing those too.
    m_body->model()->setColumns({
        column("الوقت", &AuditEntryText::when),
        column("المستخدم", &AuditEntryText::who),
        column("الإجراء", &AuditEntryText::action),
        column("IP", &AuditEntryText::address),
        column("الجهاز", &AuditEntryText::device),
        column("التفاصيل", &AuditEntryText::details),
    });
    m_body->setView(m_table);
    m_table->setObjectName(QStringLiteral("auditTable"));
    // A view does not own its delegates; the table as parent is what deletes them. The delegate
    // set for column 5 takes precedence over this one there.
    m_table->setItemDelegate(new PosCellDelegate(m_table));
    m_table->setItemDelegateForColumn(5, new AuditDetailsDelegate(m_table));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    // Lets the card behind the table show through.
    m_table->viewport()->setAutoFillBackground(false);
    m_table->setWordWrap(false);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    // The details delegate takes 4 pixels off the top and bottom, which leaves 44 for its two
    // lines.
    m_table->verticalHeader()->setDefaultSectionSize(52);
    // Leading follows the layout direction, so titles sit on the right in a right-to-left layout.
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_table->horizontalHeader()->setHighlightSections(false);
    // Stretching would widen the details column beyond detailsWidth.
    m_table->horizontalHeader()->setStretchLastSection(false);
    // Together 1150 pixels; a narrower viewport scrolls sideways.
    const int widths[] = {230, 150, 240, 130, 180, detailsWidth};
    for (int i = 0; i < 6; ++i)
        m_table->setColumnWidth(i, widths[i]);
    m_table->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Fixed);
    // A card of the theme, so the table follows the light and dark modes.
    auto *card = new QFrame(this);
    card->setProperty("posVariant", QStringLiteral("card"));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(8, 8, 8, 8);
    cardLayout->addWidget(m_body);
    layout->addWidget(card, 1);

    connect(m_refresh, &QAbstractButton::clicked, this, &AuditLogScreen::load);
    // Runs the first read from the event loop, after the constructor has returned. With this
    // screen as the context, the call is dropped if the screen is destroyed before then.
    QTimer::singleShot(0, this, &AuditLogScreen::load);
}

bool AuditLogScreen::isLoading() const
{
    return m_body->isLoading();
}

QList<QJsonObject> AuditLogScreen::entries() const
{
    // The entries as JSON rows, not the texts shown in the cells.
    return m_body->model()->rows();
}

void AuditLogScreen::load()
{
    // A failed read passes an empty list, so rows from an earlier read do not stay and look
    // current.
    m_body->load(m_api->auditLogs())
        .then(
            PosAccept::asIs(),
            [this](const QJsonObject &answer) { m_body->showRows(entriesOf(answer)); },
            [this](const PosApiError &) { m_body->showRows({}); });
}
