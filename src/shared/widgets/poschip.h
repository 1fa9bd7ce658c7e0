#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

// A filter chip of the theme: a pill of chip grey with a thin outline, orange with a white
// label when checked. Its box is measured from the label's ink, not only its advance, so an
// Arabic final letter whose tail runs below the line or past the word's start ("استلام",
// "نظام") is never cut.
class PosChip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PosChip(const QString &text, QWidget *parent = nullptr);

    // The label's colour while not checked (the mode's ink by default).
    void setTextColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int paddingX = 14;
    static constexpr int paddingY = 6;
    static constexpr int minimumHeight = 40;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_textColor;
};
