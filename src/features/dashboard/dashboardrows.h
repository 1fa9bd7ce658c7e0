/*
 * Declares one widget that holds typed row lists and paints them itself, so no child widget is
 * needed for each row. The kind is fixed at construction and chooses the panel's subject; each
 * setter takes the matching list. The row count is kept apart from the lists, and both rowCount()
 * and isEmptyShown() answer from it. Hover and press are tracked as row indexes between the mouse
 * handlers and the painting.
 */
#pragma once

#include "features/dashboard/dashboardfigures.h"

#include <QWidget>

// The rows of one dashboard panel, painted (at most six, so no model): best sellers with their
// bars, low stock, recent invoices or the alerts feed; or the panel's centred empty text.
// Only an invoice row with a sale id reacts to the pointer: it highlights and, clicked, asks
// for that sale.
class DashboardRows : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { bestSellers, lowStock, invoices, alerts };

    DashboardRows(Kind kind, const QString &emptyText, QWidget *parent = nullptr);

    void setBestSellers(const QList<DashboardBestSeller> &rows);
    void setLowStock(const QList<DashboardLowStock> &rows);
    void setInvoices(const QList<DashboardInvoice> &rows);
    void setAlerts(const QList<DashboardAlert> &rows);

    Kind kind() const { return m_kind; }
    int rowCount() const { return m_count; }
    // Also true before the first setter call, because the count starts at 0.
    bool isEmptyShown() const { return m_count == 0; }
    QString emptyText() const { return m_emptyText; }
    QRect rowRect(int row) const;
    // A reference into the widget: it lives no longer than the widget, and its contents change
    // with the next list set.
    const QList<DashboardInvoice> &invoices() const { return m_invoices; }
    const QList<DashboardAlert> &alerts() const { return m_alerts; }

    QSize sizeHint() const override;
    // The minimum height equals the preferred height, so a narrow layout may squeeze the rows down
    // to 160 px across without cutting any of them off at the bottom.
    QSize minimumSizeHint() const override { return QSize(160, sizeHint().height()); }

signals:
    // DashboardScreen connects this on its invoices rows and opens the detail sheet of the sale.
    void saleRequested(qint64 saleId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int rowHeight() const;
    int rowAt(const QPoint &pos) const;
    bool opens(int row) const;
    void setCount(qsizetype count);
    QRectF place(const QRectF &leftToRight) const;
    void paintRow(QPainter &painter, int row, const QRectF &box) const;
    void paintBestSeller(QPainter &painter, int row, const QRectF &box) const;
    void paintLowStock(QPainter &painter, int row, const QRectF &box) const;
    void paintInvoice(QPainter &painter, int row, const QRectF &box) const;
    void paintAlert(QPainter &painter, int row, const QRectF &box) const;
    Qt::Alignment leading() const;
    Qt::Alignment trailing() const;
    void paintText(QPainter &painter,
                   const QRectF &r,
                   const QString &value,
                   const QFont &font,
                   const QColor &ink,
                   Qt::Alignment align) const;
    void paintIcon(QPainter &painter,
                   const QString &name,
                   const QColor &tone,
                   const QRectF &at,
                   bool disc) const;

    Kind m_kind;
    QString m_emptyText;
    int m_count = 0;
    QList<DashboardBestSeller> m_sellers;
    QList<DashboardLowStock> m_lowStock;
    QList<DashboardInvoice> m_invoices;
    QList<DashboardAlert> m_alerts;
    // Row 0 is a real row, so -1 stands for no row here and in m_pressed.
    int m_hovered = -1;
    int m_pressed = -1;
};
