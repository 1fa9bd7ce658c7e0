#pragma once

#include <QAbstractButton>

class PosElevationEffect;
class QVariantAnimation;

// One entry of the side bar: its icon and, in the wide layout, its label. Selected, it shows
// the filled icon in white, slightly enlarged, and a bold white label on an orange gradient
// with a soft shadow; otherwise the outlined icon in the muted colour, the label in the text
// colour, and an orange tint under the mouse. Both changes of look are animated.
class SidebarEntry : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int lookMs = 180;
    static constexpr int iconScaleMs = 160;
    static constexpr int entryHeight = 48;

    SidebarEntry(const QString &label,
                 const QString &icon,
                 const QString &selectedIcon,
                 QWidget *parent = nullptr);

    QString label() const { return text(); }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Whether the label is shown next to the icon.
    void setWide(bool wide);
    bool isWide() const { return m_wide; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QString m_selectedIcon;
    bool m_selected = false;
    bool m_wide = true;
    qreal m_look = 0; // 0 resting, 1 selected
    qreal m_iconScale = 1;
    QVariantAnimation *m_lookAnimation;
    QVariantAnimation *m_scaleAnimation;
    PosElevationEffect *m_effect;
};
