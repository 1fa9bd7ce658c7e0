#pragma once

#include "shared/widgets/posfeedback.h"

#include <QWidget>

class PosTextButton;

// One floating message bar: the kind's colour, corners of 14, the kind's icon in white,
// a gap of 10 and the message in white, weight 700; with an action label, a white action
// at the end that dismisses the bar.
class PosToast : public QWidget
{
    Q_OBJECT

public:
    PosToast(PosToastKind kind,
             const QString &message,
             const QString &actionLabel,
             QWidget *parent);

    PosToastKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString actionLabel() const { return m_actionLabel; }

    // Messages often come from the server: beyond this many characters the rest is cut off
    // with an ellipsis, so no text, however long, can hold the window up while it is laid out.
    static constexpr qsizetype maxMessageChars = 300;
    static QString capped(const QString &message);

    // Another message in the bar as it stands, when it takes the same height and the bar has
    // no action: only where the text lies is painted again, so a burst of products added
    // repaints nothing under the bar. False (nothing changed) otherwise.
    bool replaceMessage(const QString &message);

    static QColor colorOf(PosToastKind kind);
    static QString iconOf(PosToastKind kind);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The action was pressed (the bar is dismissed right after).
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF messageRect(int width) const;
    // Where the message is painted, in the widget's own coordinates.
    QRectF paintedMessageRect() const;

    PosToastKind m_kind;
    QString m_message;
    QString m_actionLabel;
    PosTextButton *m_action = nullptr;
};
