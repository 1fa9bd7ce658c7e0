#pragma once

#include "core/theme/postint.h"

#include <QAbstractButton>
#include <QColor>

// A store listing button of the About page: a filled block in its colour holding a leading
// glyph, a small subtitle above the bold white title, and an open-in-new mark at the end.
// Disabled, it shows its colour at 60 % and ignores taps.
class AboutStoreButton : public QAbstractButton
{
    Q_OBJECT

public:
    AboutStoreButton(const QString &title,
                     const QString &subtitle,
                     const PosTint &color,
                     QWidget *leadingGlyph,
                     QWidget *parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    QColor color() const { return m_color.color(); }
    // The opacity the block is painted at now.
    qreal fillOpacity() const { return isEnabled() ? 1.0 : 0.6; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_subtitle;
    PosTint m_color;
    QWidget *m_glyph;
};
