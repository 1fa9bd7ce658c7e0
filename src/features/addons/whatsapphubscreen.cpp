/*
 * Puts a band of tabs over an outer stack that holds a spinner page, a failure page and the
 * content, which is itself a stack with one page per tab. The tab bar drives the inner stack
 * directly, while render() has the outer page chosen from the state's loading flag and error, so a
 * reload or a failure leaves the chosen tab as it was. Signals are connected before the first load
 * starts, because load() emits changed() at once.
 */
#include "features/addons/whatsapphubscreen.h"

#include "core/theme/postheme.h"
#include "features/addons/addonhubparts.h"
#include "features/addons/whatsappconnectiontab.h"
#include "features/addons/whatsapphubstate.h"
#include "features/addons/whatsappmessagestab.h"
#include "features/addons/whatsappstatstab.h"
#include "features/addons/whatsapptemplatestab.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The band under the header that carries the tabs: the header's deeper green, its labels
// white and the chosen one underlined in the accent orange.
class BandTabBar : public QTabBar
{
public:
    explicit BandTabBar(QWidget *parent = nullptr)
        : QTabBar(parent)
    {
        setExpanding(true);
        setDrawBase(false);
        setDocumentMode(true);
        setUsesScrollButtons(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    // Measures in the heaviest weight the band paints, so a label still fits when its tab becomes
    // the chosen one and the tabs keep their widths. A label 60 pixels wide gives a hint of 92 by
    // 46.
    QSize tabSizeHint(int index) const override
    {
        const int width
            = QFontMetrics(PosTheme::font(14, QFont::ExtraBold)).horizontalAdvance(tabText(index));
        return QSize(width + 32, 46);
    }
    void paintEvent(QPaintEvent *) override
    {
        const PosColors &colors = PosTheme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), colors.brand.darker(130));
        for (int i = 0; i < count(); ++i) {
            const QRect tab = tabRect(i);
            const bool selected = i == currentIndex();
            painter.setFont(PosTheme::font(14, selected ? QFont::ExtraBold : QFont::DemiBold));
            painter.setPen(selected ? colors.onBrand : PosTheme::withOpacity(colors.onBrand, 0.72));
            painter.drawText(tab.adjusted(8, 0, -8, -3), Qt::AlignCenter, tabText(i));
            if (selected) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colors.accent);
                // The bar fills the last three pixel rows of the tab: with a top of 0 and a height
                // of 46, bottom() is 45 and the bar starts at 43. The label's rectangle above ends
                // 3 pixels short to leave this room.
                painter.drawRoundedRect(
                    QRectF(tab.left() + 12, tab.bottom() - 2, tab.width() - 24, 3), 1.5, 1.5);
            }
        }
    }
};

} // namespace

WhatsAppHubScreen::WhatsAppHubScreen(QWidget *window, PosApi *api)
    : PosPanelDialog(
        window, QStringLiteral("qr_code_2"), QStringLiteral("واتساب — ربط بالجوال"), hubSize)
    , m_state(new WhatsAppHubState(api, this))
    , m_tabBar(new BandTabBar)
    , m_stack(new QStackedWidget)
    , m_spinner(new PosSpinner)
    , m_errorLabel(new QLabel)
    , m_retry(new PosFilledButton(QStringLiteral("إعادة المحاولة"), QStringLiteral("refresh")))
{
    setObjectName(QStringLiteral("whatsappHub"));
    setWindowMargin(28);

    // The tabs ride in the band under the header and stay usable whatever the body shows.
    body()->setContentsMargins(0, 0, 0, 0);
    body()->setSpacing(0);
    m_tabBar->setObjectName(QStringLiteral("whatsappTabs"));
    // The labels, the Tab enum and the pages added to the inner stack share one order, since the
    // tab index is passed on unchanged as the page index.
    for (const char *label : {"الاتصال", "القوالب", "السجل", "الإحصائيات"})
        m_tabBar->addTab(QString::fromUtf8(label));
    body()->addWidget(m_tabBar);
    auto *below = new QWidget;
    auto *belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(20, 14, 20, 18);
    belowLayout->addWidget(m_stack);
    body()->addWidget(below, 1);

    // showLoadState() receives this stack without being told which page is which, so keep the
    // order of spinner, failure, content.
    m_stack->addWidget(new PosSpinnerPage(m_spinner));
    m_errorLabel->setObjectName(QStringLiteral("whatsappError"));
    m_retry->setObjectName(QStringLiteral("whatsappRetry"));
    m_stack->addWidget(AddonHubParts::retryPage(m_errorLabel, m_retry));
    auto *pages = new QStackedWidget;
    pages->addWidget(scrollable(new WhatsAppConnectionTab(m_state)));
    pages->addWidget(new WhatsAppTemplatesTab(m_state));
    pages->addWidget(new WhatsAppMessagesTab(m_state));
    pages->addWidget(new WhatsAppStatsTab(m_state));
    m_stack->addWidget(pages);

    // Both sides already stand at index 0 after their first insertion, so no initial
    // synchronisation is needed.
    connect(m_tabBar, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
    connect(m_retry, &QAbstractButton::clicked, m_state, &WhatsAppHubState::load);
    connect(m_state, &WhatsAppHubState::changed, this, &WhatsAppHubScreen::render);
    connect(m_state, &WhatsAppHubState::told, this, [this](const QString &text) {
        PosMessageBar::show(this, text);
    });
    // No poll outlives the hub, whichever way it closes.
    connect(this, &PosModalOverlay::finished, m_state, &WhatsAppHubState::close);
    PosTheme::whenChanged(this, [this] { render(); });
    render();
    m_state->load();
}

// A finished() emitted while the base classes are torn down no longer calls close() on the state.
// The state itself goes as a child of this window.
WhatsAppHubScreen::~WhatsAppHubScreen()
{
    disconnect(this, &PosModalOverlay::finished, m_state, nullptr);
}

// Colours given to the spinner are copies, so they are set again after a theme change; the band
// reads its colours while painting and only needs an update.
void WhatsAppHubScreen::render()
{
    setHeaderTint(PosTint(&PosColors::brand));
    m_spinner->setColor(PosTheme::colors().brand);
    AddonHubParts::showLoadState(m_stack, m_errorLabel, m_state->isLoading(), m_state->error());
    m_tabBar->update();
}
