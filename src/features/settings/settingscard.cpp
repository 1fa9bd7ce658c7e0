#include "features/settings/settingscard.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posshadowpainter.h"
#include "shared/widgets/postextstyles.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

QMargins SettingsCard::shadowRoom()
{
    const QMarginsF reach = PosShadowPainter::reach(PosTheme::shadowSm());
    return QMargins(int(std::ceil(reach.left())),
                    int(std::ceil(reach.top())),
                    int(std::ceil(reach.right())),
                    int(std::ceil(reach.bottom())));
}

SettingsCard::SettingsCard(const QString &heading, const QString &note, QWidget *parent)
    : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    const QMargins room = shadowRoom();
    m_column->setContentsMargins(room + QMargins(20, 18, 20, 20));
    m_column->setSpacing(12);
    m_heading = new QLabel(heading, this);
    m_heading->setFont(PosTextStyles::cairo(17, 800));
    m_column->addWidget(m_heading);
    if (!note.isEmpty()) {
        auto *line = new QLabel(note, this);
        line->setWordWrap(true);
        line->setFont(PosTextStyles::smallBody());
        line->setProperty("posVariant", QStringLiteral("muted"));
        m_column->addWidget(line);
    }
}

QRectF SettingsCard::box() const
{
    return QRectF(rect().marginsRemoved(shadowRoom())).adjusted(0.5, 0.5, -0.5, -0.5);
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = box();
    PosShadowPainter::paint(&painter, card, radius, PosTheme::shadowSm());
    const PosColors &colors = PosTheme::colors();
    painter.setPen(QPen(colors.cardOutline, 1));
    painter.setBrush(colors.card);
    painter.drawRoundedRect(card, radius - 0.5, radius - 0.5);
}
