/*
 * Fetches the returns report as soon as the page is built and shows it as a summary chip and a
 * list. `load()` sets `m_loading` and `m_data`, and `render()` derives the whole page from them,
 * before the request and again after either outcome. Two nested stacks pick the view: the outer
 * one chooses between spinner and card, the inner one between the empty text and the list.
 */
#include "features/returns/returnsscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/returns/returnrowdelegate.h"
#include "features/returns/returnsmodel.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/postextstyles.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The summary chip: dark text on light orange with an orange border.
class SummaryChip : public QLabel
{
public:
    explicit SummaryChip(QWidget *parent)
        : QLabel(parent)
    {
        setFont(PosTextStyles::label(800));
        setContentsMargins(12, 6, 12, 6);
        // The mode's ink on the mode's pale orange, again on a switch.
        const auto paintInk = [this] {
            QPalette palette = this->palette();
            palette.setColor(QPalette::WindowText, PosTheme::colors().ink);
            setPalette(palette);
        };
        paintInk();
        PosTheme::whenChanged(this, paintInk);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QColor orange = PosTheme::colors().accent;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(orange, 1));
        painter.setBrush(PosTheme::colors().peachTint);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // The base class opens its own painter on this widget, so this one must end first. The
        // text is drawn last, on top of the fill.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

// Page order matters: `render()` uses the plain indexes 0 and 1, with the spinner and the empty
// text added first in their stacks. The first `render()` puts the widgets in a defined state, and
// `load()` then switches to the spinner.
ReturnsScreen::ReturnsScreen(PosApi *api, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_chip(new SummaryChip(this))
    , m_body(new QStackedWidget(this))
    , m_spinner(new PosSpinner)
    , m_card(new QStackedWidget)
    , m_list(new QListView)
    , m_model(new ReturnsModel(this))
{
    setObjectName(QStringLiteral("returnsScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("المرتجعات"), this);
    title->setFont(PosTextStyles::largeTitle(900));
    header->addWidget(title);
    header->addStretch();
    header->addWidget(m_chip);
    column->addLayout(header);

    m_body->addWidget(new PosSpinnerPage(m_spinner));

    auto *empty = new QLabel(emptyText);
    empty->setObjectName(QStringLiteral("returnsEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setFont(PosTextStyles::body());
    m_card->addWidget(empty);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ReturnRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("background: transparent;"));
    m_card->addWidget(m_list);
    m_body->addWidget(new PosSurface(m_card, QMargins(0, 4, 0, 4)));
    column->addWidget(m_body, 1);

    render();
    load();
}

void ReturnsScreen::load()
{
    m_loading = true;
    render();
    // No branch parameter: returns are listed for the whole store.
    m_api->report(QStringLiteral("returns"))
        .then(
            this,
            PosAccept::asIs(),
            [this](const QJsonObject &answer) {
                // An answer without a `data` object becomes an empty report, which has no summary
                // and no rows.
                m_data = PosAnswer(answer).dataObject().value_or(QJsonObject());
                m_loading = false;
                render();
            },
            [this](const PosApiError &) {
                // After a failure there is no data, so the chip is hidden and the card shows the
                // empty text.
                m_data.reset();
                m_loading = false;
                render();
            });
}

// Gives an empty text when there is no report or its `summary` isn't an object, which `render()`
// takes as the sign to hide the chip. With count 3 and total 4500, both figures follow their
// labels, parted by a bar; a missing figure leaves just its label.
QString ReturnsScreen::summaryText() const
{
    if (!m_data)
        return {};
    const QJsonValue summary = m_data->value(QStringLiteral("summary"));
    if (!summary.isObject())
        return {};
    const QJsonObject object = summary.toObject();
    return QStringLiteral("العدد: ")
           + posIsolateLtr(posText(object.value(QStringLiteral("count"))).value_or(QString()))
           + QStringLiteral(" | الإجمالي: ")
           + posIsolateLtr(posText(object.value(QStringLiteral("total"))).value_or(QString()));
}

bool ReturnsScreen::isEmptyShown() const
{
    // The inner stack keeps its page while the spinner covers it, so its index alone doesn't tell
    // what the user sees.
    return !m_loading && m_card->currentIndex() == 0;
}

// Also fills the model and the inner stack while loading, so on a repeated load the earlier rows
// stay behind the spinner until the answer replaces them.
void ReturnsScreen::render()
{
    m_body->setCurrentIndex(m_loading ? 0 : 1);
    const QString summary = summaryText();
    m_chip->setText(summary);
    m_chip->setVisible(!m_loading && !summary.isEmpty());

    QList<QJsonObject> rows;
    if (m_data) {
        for (const QJsonValue &row : m_data->value(QStringLiteral("rows")).toArray()) {
            // Entries that aren't objects are dropped before the count, so a list holding nothing
            // else also shows the empty text.
            if (row.isObject())
                rows.append(row.toObject());
        }
    }
    m_model->setRows(rows);
    m_card->setCurrentIndex(rows.isEmpty() ? 0 : 1);
}
