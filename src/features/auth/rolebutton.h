#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

// One of the lock screen's two large role buttons: a coloured, rounded bar with an icon, a
// title above a subtitle, and an arrow; it grows slightly under the mouse.
class RoleButton : public QAbstractButton
{
    Q_OBJECT

public:
    RoleButton(const QString &title,
               const QString &subtitle,
               const QColor &color,
               const QString &iconName,
               QWidget *parent = nullptr);

    QString title() const { return text(); }
    QString subtitle() const { return m_subtitle; }
    bool isHovered() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setHover(bool hover);

    QString m_subtitle;
    QColor m_color;
    QString m_iconName;
    bool m_hover = false;
    bool m_focusShown = false; // the focus ring, while the keys are what moved the focus
    QVariantAnimation *m_grow;
};
