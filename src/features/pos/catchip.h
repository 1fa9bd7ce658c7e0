#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// A category tile of the product rail: icon above a centred label; the selected tile is
// filled in orange with white content, the others light grey. The colours change over 200 ms.
class CatChip : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 200;

    CatChip(const char *icon, const QString &label, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    bool m_selected = false;
    qreal m_progress = 0; // 0 plain, 1 selected
    QVariantAnimation *m_animation;
};
