/*
 * Shows one line of text on a coloured bar and turns clicks on its two buttons into signals; it
 * never hides itself, so the receiver of closeRequested has to do that. setText settles m_offline,
 * which picks both the cloud icon and the fill colour in paintEvent. The label itself holds the
 * current text, and no second copy is kept.
 */
#include "app/shell/statusbanner.h"

#include "app/shell/shellicons.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/postextbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

StatusBanner::StatusBanner(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
    , m_action(new PosTextButton(QString(), PosTint(&PosColors::onBrand), this))
    , m_close(new PosIconButton(QLatin1String(ShellIcons::close), this))
{
    setObjectName(QStringLiteral("statusBanner"));
    setFixedHeight(barHeight);
    // It fills itself: a repaint of it (its pulse above all) never reaches what lies behind.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_text->setFont(PosTheme::font(14, QFont::ExtraBold));
    // Keeps markup in a message from being interpreted; it is shown literally.
    m_text->setTextFormat(Qt::PlainText);
    QPalette white = m_text->palette();
    white.setColor(QPalette::WindowText, PosTheme::colors().onBrand);
    m_text->setPalette(white);
    m_close->setObjectName(QStringLiteral("statusBannerClose"));
    m_close->setIconColor(PosTheme::colors().onBrand);
    m_close->setSide(28);
    m_close->setToolTip(QStringLiteral("إغلاق"));
    connect(m_close, &QAbstractButton::clicked, this, &StatusBanner::closeRequested);
    m_action->setObjectName(QStringLiteral("statusBannerAction"));
    m_action->setMaximumHeight(barHeight);
    // Stays hidden until setAction gives it a label.
    m_action->hide();
    connect(m_action, &QAbstractButton::clicked, this, &StatusBanner::actionRequested);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(m_icon);
    row->addWidget(m_text, 1);
    row->addWidget(m_action);
    row->addWidget(m_close);
}

bool StatusBanner::isOfflineText(const QString &text)
{
    return text.contains(QLatin1String("OFFLINE"));
}

void StatusBanner::setText(const QString &text, bool warning)
{
    // The flag can only add the warning look: a text holding "OFFLINE" gets it even when warning
    // is false.
    const bool offline = warning || isOfflineText(text);
    // Both are compared because the same text may return with a different warning flag.
    if (text == m_text->text() && offline == m_offline)
        return;
    m_text->setText(text);
    m_offline = offline;
    m_icon->setPixmap(
        PosIcons::pixmap(QLatin1String(m_offline ? ShellIcons::cloudOff : ShellIcons::cloudDone),
                         PosTheme::colors().onBrand,
                         20,
                         devicePixelRatioF()));
    update();
}

void StatusBanner::setAction(const QString &label)
{
    m_action->setText(label);
    m_action->setVisible(!label.isEmpty());
}

QString StatusBanner::actionLabel() const
{
    // Asks about the button's own hidden state, so the answer is right even while the whole banner
    // is hidden.
    return m_action->isVisibleTo(this) ? m_action->text() : QString();
}

QString StatusBanner::text() const
{
    return m_text->text();
}

// Has to cover the whole rectangle, since WA_OpaquePaintEvent tells Qt not to clear it first.
void StatusBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const PosColors &colors = PosTheme::colors();
    painter.fillRect(rect(), m_offline ? colors.accent : colors.brand);
}
