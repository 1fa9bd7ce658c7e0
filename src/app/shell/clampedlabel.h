#pragma once

#include <QFont>
#include <QWidget>

// A text wrapped to the width and cut after a number of lines with an ellipsis, aligned to the
// start side, in the palette's text colour.
class ClampedLabel : public QWidget
{
    Q_OBJECT

public:
    ClampedLabel(const QFont &font, int maxLines, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setTextFont(const QFont &font);
    QFont textFont() const { return m_font; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    int m_maxLines;
};
