#pragma once

#include "features/dashboard/dashboardfigures.h"

#include <QStringList>
#include <QWidget>

// One painted tile of the dashboard: an operations chip (icon tile, label over value), a
// figure card (icon tile and growth badge, title, value, footer) or a mini statistic (icon,
// label, value on a light grey box). None of them reacts to the pointer.
class DashboardTile : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { chip, card, miniStat };

    explicit DashboardTile(Kind kind, QWidget *parent = nullptr);

    void setChip(const DashboardChip &chip);
    void setCard(const DashboardKpi &card);
    void setMiniStat(const DashboardMiniStat &stat);

    Kind kind() const { return m_kind; }
    QString label() const { return m_label; }
    QString value() const { return m_value; }
    QString footer() const { return m_footer; }
    // The footer as painted at the tile's width: one line, or two when it does not fit.
    QStringList footerLines() const;
    // The growth badge's text; empty when there is none.
    QString badge() const;
    DashboardTone tone() const { return m_tone; }

    // The theme's colour of a tone, as fill or icon.
    static QColor color(DashboardTone tone);
    // The same, readable as text on the card colour.
    static QColor textColor(DashboardTone tone);

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF place(const QRectF &leftToRight) const;

    Kind m_kind;
    QString m_label;
    QString m_value;
    QString m_icon;
    DashboardTone m_tone = DashboardTone::orange;
    QColor m_tint;
    std::optional<double> m_growth;
    QString m_footer;
};
