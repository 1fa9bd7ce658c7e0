#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

// A pill of one accent colour: an optional icon and a one-line text in the accent, on a light
// tint of it with a border of it. The quick actions of the top bar and the chips of the status
// bar are pills of different sizes; a pill without a tap action takes no focus.
class AccentPill : public QAbstractButton
{
    Q_OBJECT

public:
    struct Metrics
    {
        int iconSize = 18;
        QFont font;
        int height = 36;
        int padding = 14;
    };

    AccentPill(const Metrics &metrics, QWidget *parent = nullptr);

    // Each setter repaints only when the value changed, so a rebuild that changes nothing
    // costs nothing.
    void setIconName(const QString &iconName);
    QString iconName() const { return m_iconName; }
    void setAccent(const QColor &accent);
    QColor accent() const { return m_accent; }
    void setLabel(const QString &text);
    // Whether a tap does something: the pointer, focus and hover follow it.
    void setTappable(bool tappable);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Metrics m_metrics;
    QString m_iconName;
    QColor m_accent;
    bool m_tappable = false;
};
