/*
 * Builds a modal form card over a window: a header, a scrolling content column that a spinner page
 * can replace, and a footer with Cancel and Save. Save only emits saveRequested(); the owner does
 * the work, brackets it with setSaving() and ends it with markSaved(). The busy state comes back
 * through busyChanged to refreshButtons(), which locks the buttons. However the form ends,
 * reportAnswer() emits answered() once, from the finished signal or from the destructor. The
 * card's place depends on the window size, the maximum size and the insets, and placeCard()
 * recomputes it when one of them changes.
 */
#include "shared/widgets/posformdialog.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/posbusybutton.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postoast.h"
#include "shared/widgets/postoasthost.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

namespace {

constexpr int headerHeight = 64;
constexpr int bandHeight = 72;
constexpr int padding = 20;

// The card, painted in the page colour at paint time with its rounded corners; the header
// above it paints its own bar or band into the top corners.
class FormCard : public QWidget
{
public:
    explicit FormCard(QWidget *parent)
        : QWidget(parent)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), PosFormDialog::radius, PosFormDialog::radius);
        painter.fillPath(shape, PosTheme::colors().page);
    }
};

// Paints the header as a plain bar with a bottom line or as a coloured band. It asks the callback
// at each paint, so it holds no copy of the band flag that could go stale; a change needs only an
// update().
class FormHeader : public QWidget
{
public:
    FormHeader(std::function<bool()> band, QWidget *parent)
        : QWidget(parent)
        , m_band(std::move(band))
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const qreal r = PosFormDialog::radius;
        // Rounded at the card's top corners only.
        QPainterPath shape;
        // Runs up the left side, round two quarter circles and down the right side. Qt counts
        // angles anticlockwise from three o'clock, so 180 with a sweep of -90 goes clockwise from
        // the left edge to the top.
        shape.moveTo(box.left(), box.bottom());
        shape.lineTo(box.left(), box.top() + r);
        shape.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        shape.lineTo(box.right() - r, box.top());
        shape.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        shape.lineTo(box.right(), box.bottom());
        shape.closeSubpath();
        const PosColors &colors = PosTheme::colors();
        if (m_band()) {
            QLinearGradient fill(box.topRight(), box.bottomLeft());
            fill.setColorAt(0, colors.brand.darker(135));
            fill.setColorAt(1, colors.brand);
            painter.fillPath(shape, fill);
            return;
        }
        painter.fillPath(shape, colors.card);
        painter.setPen(QPen(PosTheme::withOpacity(colors.line, 0.6), 1));
        // Half a pixel up centres the 1 px pen on the last pixel row: in a header 64 high the line
        // lies at 63.5 and covers 63 to 64.
        painter.drawLine(box.bottomLeft() + QPointF(0, -0.5), box.bottomRight() + QPointF(0, -0.5));
    }

private:
    std::function<bool()> m_band;
};

} // namespace

PosFormDialog::PosFormDialog(QWidget *window,
                             const QString &title,
                             const QString &iconName,
                             const QString &saveLabel)
    : PosModalOverlay(window, barrierOpacity, transitionMs)
    , m_card(new FormCard(this))
    , m_iconName(iconName)
    , m_effect(new PosElevationEffect(this))
{
    setObjectName(QStringLiteral("posFormDialog"));
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    m_effect->setShadow(PosTheme::shadowMd());
    m_effect->setRadius(radius);
    // The card takes ownership of the effect here; progressChanged() goes on driving it through
    // m_effect.
    m_card->setGraphicsEffect(m_effect);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new FormHeader([this] { return m_band; }, m_card);
    m_header->setObjectName(QStringLiteral("posFormHeader"));
    m_header->setFixedHeight(headerHeight);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(padding, 0, padding - 8, 0);
    headerRow->setSpacing(10);
    m_icon = new QLabel(m_header);
    headerRow->addWidget(m_icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = new QLabel(title, m_header);
    m_title->setObjectName(QStringLiteral("posFormTitle"));
    m_title->setFont(PosTheme::font(18, QFont::ExtraBold));
    // Plain text, so a title containing markup characters is shown as it is.
    m_title->setTextFormat(Qt::PlainText);
    titles->addWidget(m_title);
    m_subtitle = new QLabel(m_header);
    m_subtitle->setObjectName(QStringLiteral("posFormSubtitle"));
    m_subtitle->setFont(PosTheme::font(12, QFont::DemiBold));
    m_subtitle->setTextFormat(Qt::PlainText);
    // Hidden while empty so it takes no room under the title; setSubtitle() keeps to the same
    // rule.
    m_subtitle->hide();
    titles->addWidget(m_subtitle);
    headerRow->addLayout(titles, 1);
    m_close = new PosIconButton(QStringLiteral("close"), m_header);
    m_close->setObjectName(QStringLiteral("posFormClose"));
    m_close->setToolTip(QStringLiteral("إغلاق"));
    m_close->setAccessibleName(QStringLiteral("إغلاق"));
    headerRow->addWidget(m_close);
    column->addWidget(m_header);

    m_states = new QStackedWidget(m_card);
    auto *waiting = new QWidget(m_states);
    auto *waitingLayout = new QVBoxLayout(waiting);
    m_spinner = new PosSpinner(waiting);
    m_spinner->setObjectName(QStringLiteral("posFormSpinner"));
    m_spinner->setFixedSize(36, 36);
    waitingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The order of the two pages matters: setLoading() picks the spinner as index 0 and the form
    // as index 1.
    m_states->addWidget(waiting);

    m_scroll = new QScrollArea(m_states);
    m_scroll->setObjectName(QStringLiteral("posFormScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the form scrolls only vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("posFormContent"));
    // The card's page colour shows through the scrolling column.
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea#posFormScroll, QScrollArea#posFormScroll > "
                       "QWidget, #posFormContent { background: transparent; }"));
    m_content = new QVBoxLayout(inner);
    m_content->setContentsMargins(padding, padding - 4, padding, padding - 4);
    m_content->setSpacing(2); // the cards' shadows keep them apart
    // The scroll area takes ownership of inner, which was created without a parent. Its layout is
    // set before this call, as QScrollArea requires.
    m_scroll->setWidget(inner);
    m_states->addWidget(m_scroll);
    m_states->setCurrentWidget(m_scroll);
    // The stretch gives the spare height to the content, so the header and footer stay in view
    // while the form scrolls.
    column->addWidget(m_states, 1);

    auto *footer = new QWidget(m_card);
    footer->setObjectName(QStringLiteral("posFormFooter"));
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(padding, 10, padding, 14);
    footerRow->setSpacing(10);
    // An empty slot at the footer's leading side; the stretch after it pushes Cancel and Save to
    // the other end.
    m_footerLead = new QHBoxLayout;
    m_footerLead->setSpacing(6);
    footerRow->addLayout(m_footerLead);
    footerRow->addStretch(1);
    m_cancel = new PosTextButton(QStringLiteral("إلغاء"), footer);
    m_cancel->setObjectName(QStringLiteral("posFormCancel"));
    footerRow->addWidget(m_cancel);
    m_save = new PosBusyButton(saveLabel, QStringLiteral("check"), footer);
    m_save->setObjectName(QStringLiteral("posFormSave"));
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        if (!isSaving())
            emit saveRequested();
    });
    footerRow->addWidget(m_save);
    column->addWidget(footer);

    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (!isSaving())
            reject();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (!isSaving())
            reject();
    });
    connect(this, &PosModalOverlay::busyChanged, this, &PosFormDialog::refreshButtons);
    connect(this, &PosModalOverlay::finished, this, [this](Result) { reportAnswer(); });

    transition()->setEasingCurve(QEasingCurve::OutCubic);
    // The icon pixmap and the label palettes hold fixed colours, so they are set once here and
    // again after each theme change. The card and the header background read the theme as they
    // paint.
    repaintHeader();
    PosTheme::whenChanged(this, [this] { repaintHeader(); });
}

PosFormDialog::~PosFormDialog()
{
    // Deleted while open (a window going away answers before this): whoever waits outside
    // hears "none" now, while this is still a form. What derives from it is gone already, so
    // its own handlers are not called.
    disconnect(this, nullptr, this, nullptr);
    // The disconnect above cuts only this object's connections to itself, so outside receivers of
    // answered() still hear it. If the answer has already gone out, this does nothing.
    reportAnswer();
}

void PosFormDialog::reportAnswer()
{
    if (m_answered)
        return;
    // Set before the signal, so a slot that closes or deletes the form cannot cause a second
    // answer.
    m_answered = true;
    emit answered(answer());
}

void PosFormDialog::setMaximumCardSize(const QSize &size)
{
    m_maxSize = size;
    placeCard();
}

// The insets are the least free space kept around the card; a card that reaches its maximum size
// first leaves more.
void PosFormDialog::setWindowInsets(int sides, int topAndBottom)
{
    m_insets = QMargins(sides, topAndBottom, sides, topAndBottom);
    placeCard();
}

void PosFormDialog::setHeaderBand(bool band)
{
    m_band = band;
    m_header->setFixedHeight(band ? bandHeight : headerHeight);
    // The band changes the ink as well as the background, so the icon, titles and close button are
    // recoloured too.
    repaintHeader();
}

void PosFormDialog::setSubtitle(const QString &text)
{
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

QString PosFormDialog::subtitle() const
{
    return m_subtitle->text();
}

void PosFormDialog::setLoading(bool loading)
{
    m_loading = loading;
    // Only the page changes; the footer buttons follow the busy state, not this one.
    m_states->setCurrentIndex(loading ? 0 : 1);
}

void PosFormDialog::setSaving(bool saving)
{
    setBusy(saving);
    m_save->setBusy(saving);
}

void PosFormDialog::notify(const QString &message, PosToastKind kind)
{
    QWidget *window = hostWindow();
    PosFeedback::show(window, message, kind);
    // The form's own outcome must be readable while it is open; the next restack of the
    // window puts the toasts back under the dialogs.
    if (!isClosing()) {
        if (PosToastHost *host = PosToastHost::of(window, false)) {
            host->raise();
            // The window's first toast makes its host just now, and that schedules a restack
            // after the frame, which would put this one under the form: raise it again then.
            QTimer::singleShot(0, this, [this, host = QPointer<PosToastHost>(host)] {
                // Both are checked again because the host may be gone, or the form closing, by the
                // time the timer fires. With the form as its context, the timer does not fire once
                // the form is destroyed.
                if (host && !isClosing())
                    host->raise();
            });
        }
    }
}

void PosFormDialog::markSaved()
{
    // The save is over: the form may close now.
    setSaving(false);
    accept();
}

// Three outcomes: true for yes, false for no, and an empty optional for none. A "no" still holds a
// value, so callers have to look at the value and not just test whether there is one.
std::optional<bool> PosFormDialog::answer() const
{
    switch (result()) {
    case Result::yes:
        return true;
    case Result::no:
        return false;
    case Result::none:
        break;
    }
    return std::nullopt;
}

// Locks all three buttons together; their click handlers check isSaving() as well.
void PosFormDialog::refreshButtons()
{
    const bool idle = !isBusy();
    m_close->setEnabled(idle);
    m_cancel->setEnabled(idle);
    m_save->setEnabled(idle);
}

void PosFormDialog::repaintHeader()
{
    const PosColors &colors = PosTheme::colors();
    const QColor ink = m_band ? colors.onBrand : colors.ink;
    const QColor iconInk = m_band ? colors.onBrand : colors.brandText;
    // Drawn at the current device pixel ratio, in the band's label colour or the brand text
    // colour.
    m_icon->setPixmap(PosIcons::pixmap(m_iconName, iconInk, 24, devicePixelRatioF()));
    QPalette titles = m_title->palette();
    titles.setColor(QPalette::WindowText, ink);
    m_title->setPalette(titles);
    QPalette second = m_subtitle->palette();
    second.setColor(QPalette::WindowText, PosTheme::withOpacity(ink, 0.85));
    m_subtitle->setPalette(second);
    m_close->setIconColor(m_band ? colors.onBrand : colors.muted);
    m_spinner->setColor(colors.brand);
    // The header's background is painted from m_band, so it needs its own repaint besides the
    // recoloured children.
    m_header->update();
}

// Centres the card at its maximum size or at what the insets leave, whichever is smaller. With a
// maximum of 720 by 600 and insets of 24, an area of 1000 by 500 gives a card of 720 by 452 at
// (140, 24). An area smaller than the insets gives zero, not a negative size.
void PosFormDialog::placeCard()
{
    const QSize area = size();
    const int width
        = qMax(0, qMin(m_maxSize.width(), area.width() - m_insets.left() - m_insets.right()));
    const int height
        = qMax(0, qMin(m_maxSize.height(), area.height() - m_insets.top() - m_insets.bottom()));
    const QRect place((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    if (m_card->geometry() != place)
        m_card->setGeometry(place);
}

void PosFormDialog::followWindow(const QSize &windowSize)
{
    // The base goes first because placeCard() works from this widget's own size().
    PosModalOverlay::followWindow(windowSize);
    placeCard();
}

QRect PosFormDialog::contentGeometry() const
{
    return m_card->geometry();
}

void PosFormDialog::progressChanged(qreal t)
{
    m_effect->setOpacity(t);
    m_effect->setScale(startScale + (1 - startScale) * t);
}

bool PosFormDialog::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        placeCard();
    return PosModalOverlay::event(event);
}
