/*
 * Holds the small building blocks the hubs share. retryPage() builds the failure page and
 * showLoadState() later switches to it and fills the same label, so a hub passes one label to
 * both.
 */
#include "features/addons/addonhubparts.h"

#include "core/theme/postheme.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posspinnerpage.h"

#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace AddonHubParts {

// The page's layout takes both widgets in, so they become its children and are deleted with it.
// The page itself has no parent yet; the caller places it.
QWidget *retryPage(QLabel *label, PosFilledButton *retry)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(label);
    column->addWidget(retry, 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

void showLoadState(QStackedWidget *stack, QLabel *label, bool loading, const QString &error)
{
    // The stack's pages must be added as spinner, failure, content. Loading wins over an error
    // left from an earlier try.
    stack->setCurrentIndex(loading ? 0 : !error.isEmpty() ? 1 : 2);
    label->setText(error);
}

QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(PosTheme::font(16, QFont::ExtraBold));
    return label;
}

QPixmap statusDot(const QColor &color, qreal dpr)
{
    const int side = 12;
    // At a ratio of 1.5 this is 18 × 18 device pixels, while the painter still works in 12 × 12
    // units.
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, side, side));
    return pixmap;
}

} // namespace AddonHubParts
