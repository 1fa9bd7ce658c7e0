#pragma once

#include <QWidget>

class PosListBody;
class QHBoxLayout;
class QLabel;
class QToolButton;

// A list page: a title row (the title, a refresh button, then the page's own actions), an
// optional caption under it, and a PosListBody filling the rest.
//
//     auto *page = new PosListPage(QStringLiteral("العملاء"), this);
//     page->addAction(newCustomerButton);
//     connect(page, &PosListPage::refreshRequested, this, &CustomersScreen::load);
//     page->body()->listView()->setItemDelegate(new PosCardDelegate(page->body()->listView(),
//     card));
class PosListPage : public QWidget
{
    Q_OBJECT

public:
    explicit PosListPage(const QString &title, QWidget *parent = nullptr);

    QToolButton *refreshButton() const { return m_refresh; }
    // Puts `action` at the end of the title row, after the refresh button and earlier actions.
    void addAction(QWidget *action);
    // The caption under the title row; made by the first call.
    QLabel *setCaption(const QString &text);
    QLabel *caption() const { return m_caption; }
    PosListBody *body() const { return m_body; }

signals:
    void refreshRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void paintIcons();

    QHBoxLayout *m_bar;
    QLabel *m_title;
    QToolButton *m_refresh;
    QLabel *m_caption = nullptr;
    PosListBody *m_body;
};
