#pragma once

#include "core/theme/postheme.h"
#include "shared/widgets/posaction.h"
#include "shared/widgets/posfilledbutton.h"

class PosElevationEffect;
class PosSpinner;

// The main action of a screen: full width, 54 high, orange, label in Cairo 900 at 16, an
// icon at 22. Without an action, or while loading, it is disabled and filled with orange at
// 40 %; while loading a white spinner takes the icon's place. It only reports presses; the
// owner decides what they mean and sets `loading` itself.
class PosPrimaryButton : public PosFilledButton
{
    Q_OBJECT

public:
    explicit PosPrimaryButton(QWidget *parent = nullptr);
    PosPrimaryButton(const QString &label, const QString &iconName, QWidget *parent = nullptr);

    void setOnPressed(const QObject *context, std::function<void()> onPressed);
    void clearOnPressed();
    bool hasOnPressed() const { return m_onPressed.isSet(); }

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }

    void setButtonHeight(int height);
    // The spinner's colour (white by default), for buttons on a light fill.
    void setSpinnerColor(const QColor &color);

    // The shadow currently under the button (transparent without an action).
    PosShadow shadow() const;

protected:
    bool showsIconSlot() const override;
    void paintIcon(QPainter *painter, const QRectF &rect, const QColor &color) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeSpinner();

    PosAction m_onPressed;
    bool m_loading = false;
    PosSpinner *m_spinner;
    PosElevationEffect *m_effect;
};
