#pragma once

#include "shared/widgets/posaction.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The placeholder of an empty or failed list: an icon in a tinted circle, a title, a message
// and an optional action button. It picks its form from the space it is given (W × H):
// tiny when H < 160 (circle and title), compact when H < 220 or W < 260 or when forced
// (adds up to 4 lines of message), full otherwise (larger, up to 8 lines and the button).
// The content is centred and scaled down, never up, when it does not fit. It fades in
// once, over 700 ms, the first time it is shown.
class PosEmptyState : public QWidget
{
    Q_OBJECT

public:
    enum class Form { tiny, compact, full };
    Q_ENUM(Form)

    explicit PosEmptyState(QWidget *parent = nullptr);
    PosEmptyState(const QString &iconName,
                  const QString &title,
                  const QString &message,
                  const QColor &color,
                  QWidget *parent = nullptr);

    void setIconName(const QString &iconName);
    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setMessage(const QString &message);
    QString message() const { return m_message; }
    void setColor(const QColor &color);
    void setCompact(bool compact);
    // The button shows only in the full form, and only with both a label and an action.
    void setAction(const QString &label, const QObject *context, std::function<void()> onAction);
    void setActionLabel(const QString &label);
    // The glyph before the button's label; a bolt unless the owner names another.
    void setActionIcon(const QString &iconName);
    QString actionIcon() const { return m_actionIcon; }

    static Form formFor(const QSize &space, bool forceCompact);
    Form form() const;

    // What the current form shows, for owners and tests.
    struct Layout
    {
        Form form = Form::full;
        int circle = 0;
        int icon = 0;
        bool message = false;
        int messageLines = 0;
        bool button = false;
        qreal scale = 1;
        QRectF content;    // the column before scaling, in widget coordinates
        QRectF buttonRect; // where the button is drawn, in widget coordinates
    };
    Layout currentLayout() const;
    qreal contentOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Layout layoutFor(const QSize &space) const;
    bool buttonShown() const;
    void contentChanged();
    void setHovered(bool hovered);

    QString m_iconName;
    QString m_title;
    QString m_message;
    QColor m_color;
    bool m_compact = false;
    QString m_actionLabel;
    QString m_actionIcon;
    PosAction m_onAction;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_faded = false;
    QVariantAnimation *m_fade;
};
