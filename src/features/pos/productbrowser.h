#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

class CatChip;
class PosSpinner;
class ProductGrid;
class QLabel;
class QScrollArea;
class QStackedLayout;
class ThumbImages;

// The product panel of the checkout: the rail of quick categories at the start side and the
// grid of product cards, or a spinner while a search runs with nothing to show, or the empty
// text. A view only: it shows what it is given and reports taps.
class ProductBrowser : public QWidget
{
    Q_OBJECT

public:
    static constexpr int railWidth = 116;

    explicit ProductBrowser(ThumbImages *images, QWidget *parent = nullptr);

    void showRows(const QList<QJsonObject> &rows,
                  bool searching,
                  const QString &query,
                  const QString &category,
                  const QList<qint64> &pinned);

    QList<CatChip *> chips() const { return m_chips; }
    // "grid", "spinner" or "empty": what the grid area shows.
    QString shownPart() const;

signals:
    void addRequested(const QJsonObject &row);
    void pinToggled(qint64 productId);
    void categoryChosen(const QString &category);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<CatChip *> m_chips;
    QStringList m_keys;
    ProductGrid *m_grid;
    QScrollArea *m_scroll;
    QWidget *m_spinnerPage;
    PosSpinner *m_spinner;
    QLabel *m_empty;
    QStackedLayout *m_stack;
};
