#pragma once

#include <QWidget>

class CartModel;
class CartRowDelegate;
class PosScreenState;
class QLabel;
class QListView;
class QStackedLayout;
class ThumbImages;

// The cart panel: a white rounded panel with the header row of the fixed columns and one row
// per cart line, or the empty basket while the cart is empty. The lines are a list model over
// the checkout state drawn by one delegate; taps come back as requests.
class CartTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 40;

    CartTable(const PosScreenState *state, ThumbImages *images, QWidget *parent = nullptr);

    CartModel *model() const { return m_model; }
    bool showsEmptyState() const;

signals:
    void quantityRequested(int position, double qty);
    void removeRequested(int position);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void followCart();
    void refreshIcon();

    const PosScreenState *m_state;
    CartModel *m_model;
    CartRowDelegate *m_delegate;
    QListView *m_list;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QStackedLayout *m_stack;
};
