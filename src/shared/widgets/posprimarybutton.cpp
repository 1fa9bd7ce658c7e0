/*
 * Adds an action, a loading state and a shadow to a filled button. setOnPressed(),
 * clearOnPressed() and setLoading() store their value and call refresh(), which works out the
 * enabled state, the shadow and the spinner from the action and the loading flag together. The
 * spinner is a child widget lying over the base class's icon slot, so the icon is not painted
 * while loading and the spinner is placed again after each resize.
 */
#include "shared/widgets/posprimarybutton.h"

#include "core/theme/postheme.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posshadowpainter.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/postextstyles.h"

PosPrimaryButton::PosPrimaryButton(QWidget *parent)
    : PosFilledButton(parent)
    , m_spinner(new PosSpinner(this))
    , m_effect(new PosElevationEffect(this))
{
    const PosColors &colors = PosTheme::colors();
    setFillColor(colors.accent);
    setForegroundColor(PosTheme::colors().onBrand);
    setDisabledFillColor(PosTheme::withOpacity(colors.accent, 0.40));
    setLabelFont(PosTextStyles::cairo(16, 900));
    setIconPixelSize(22);
    setRadius(14);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setButtonHeight(54);
    m_spinner->setColor(PosTheme::colors().onBrand);
    m_spinner->setStrokeWidth(2.4);
    m_spinner->hide();
    m_effect->setRadius(14);
    setGraphicsEffect(m_effect);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Loading is tested here as well as through the disabled state, so a click emitted
        // meanwhile does not start the action again.
        if (!m_loading)
            m_onPressed.trigger();
    });
    // No action is set yet, so the button starts disabled and at elevation 0.
    refresh();
}

PosPrimaryButton::PosPrimaryButton(const QString &label, const QString &iconName, QWidget *parent)
    : PosPrimaryButton(parent)
{
    setText(label);
    setIconName(iconName);
}

void PosPrimaryButton::setOnPressed(const QObject *context, std::function<void()> onPressed)
{
    m_onPressed = PosAction(context, std::move(onPressed));
    refresh();
}

void PosPrimaryButton::clearOnPressed()
{
    m_onPressed = PosAction();
    refresh();
}

void PosPrimaryButton::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    refresh();
}

void PosPrimaryButton::setButtonHeight(int height)
{
    setMinimumButtonHeight(height);
    setFixedHeight(height);
}

void PosPrimaryButton::setSpinnerColor(const QColor &color)
{
    m_spinner->setColor(color);
}

PosShadow PosPrimaryButton::shadow() const
{
    return m_effect->shadow();
}

void PosPrimaryButton::refresh()
{
    setEnabledKeepingFocus(m_onPressed.isSet() && !m_loading);
    // Elevation depends on the action alone: a loading button is disabled but keeps its shadow.
    m_effect->setShadow(PosShadowPainter::elevation(
        m_onPressed.isSet() ? 2 : 0, PosTheme::withOpacity(PosTheme::colors().accent, 0.40)));
    m_spinner->setVisible(m_loading);
    placeSpinner();
    update();
}

void PosPrimaryButton::placeSpinner()
{
    const QRectF slot = iconRect();
    m_spinner->setGeometry(
        QRect(slot.topLeft().toPoint(), QSize(iconPixelSize(), iconPixelSize())));
}

// Keeps a slot open while loading even on a button without an icon, so the spinner has a place.
// This can change iconRect(), which is why refresh() calls placeSpinner().
bool PosPrimaryButton::showsIconSlot() const
{
    return m_loading || PosFilledButton::showsIconSlot();
}

void PosPrimaryButton::paintIcon(QPainter *painter, const QRectF &rect, const QColor &color)
{
    // While loading the spinner child sits in the icon's place.
    if (!m_loading)
        PosFilledButton::paintIcon(painter, rect, color);
}

void PosPrimaryButton::resizeEvent(QResizeEvent *event)
{
    PosFilledButton::resizeEvent(event);
    placeSpinner();
}
