/*
 * Lays out one add-on's details in a panel dialog and reports the chosen step. The state, version
 * and description sit in a scroll area that takes the spare height, so the main button under it
 * stays in view. A click finishes the dialog and then emits a signal carrying the item; the dialog
 * itself changes nothing about the add-on.
 */
#include "features/addons/addondetaildialog.h"

#include "core/theme/postheme.h"
#include "features/addons/addoncard.h"
#include "features/addons/addonitem.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posoutlinedbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

AddonDetailDialog::AddonDetailDialog(QWidget *window, const QJsonObject &item)
    : PosPanelDialog(window, AddonItem::iconName(item), AddonItem::name(item), maxDialogSize)
    , m_item(item)
{
    setObjectName(QStringLiteral("addonDetailDialog"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *meta = new QHBoxLayout;
    auto *badge = new QLabel(AddonItem::stateLabel(item), content);
    badge->setObjectName(QStringLiteral("addonDetailState"));
    badge->setFont(PosTheme::font(12, QFont::Bold));
    badge->setContentsMargins(10, 3, 10, 3);
    AddonCard::styleBadge(badge, AddonItem::stateCode(item));
    // Unlike the card's badge, this one doesn't fall back to the state code: without a label it is
    // hidden.
    badge->setVisible(!badge->text().isEmpty());
    meta->addWidget(badge);
    auto *version = new QLabel(QStringLiteral("v") + AddonItem::version(item), content);
    version->setProperty("posVariant", QStringLiteral("muted"));
    meta->addWidget(version);
    meta->addStretch(1);
    column->addLayout(meta);
    auto *text = new QLabel(AddonItem::longText(item), content);
    text->setObjectName(QStringLiteral("addonDetailText"));
    // Keeps markup in the description from being interpreted; it appears as written.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(PosTheme::font(14));
    text->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    column->addWidget(text);
    column->addStretch(1);

    QScrollArea *scroll = scrollable(content);
    // QScrollArea turns the background fill on for the widget it is given, so this has to come
    // after scrollable().
    content->setAutoFillBackground(false);
    body()->addWidget(scroll, 1);

    const bool enabled = AddonItem::isEnabled(item);
    if (enabled)
        m_main = new PosOutlinedButton(QStringLiteral("Disable"), QString(), card());
    else
        m_main = new PosFilledButton(QStringLiteral("Enable"), QString(), card());
    m_main->setObjectName(QStringLiteral("addonDetailMain"));
    if (!enabled)
        m_main->setFillColor(PosTheme::colors().brand);
    body()->addWidget(m_main);
    // The enabled state is captured with the button, so its label and its signal agree. The result
    // is none for both steps; a caller learns the choice from the signals.
    connect(m_main, &QAbstractButton::clicked, this, [this, enabled] {
        finish(Result::none);
        if (enabled)
            emit disableRequested(m_item);
        else
            emit enableRequested(m_item);
    });
}
