#pragma once

#include <QWidget>

class PosFilledButton;
class PosOutlinedButton;
class PosTextButton;
class QLabel;
class QLineEdit;

// The catalogue's header card: the title and the scope line, the business-type and new-product
// buttons, the search field with its button, and the template and import buttons. It only asks;
// the page decides and tells it what to show.
class InventoryHeader : public QWidget
{
    Q_OBJECT

public:
    explicit InventoryHeader(QWidget *parent = nullptr);

    void setScopeLine(const QString &text);
    void setRights(bool add, bool import, bool admin);
    void setBusy(bool busy);

    // The search text with the blanks around it removed.
    QString searchText() const;

signals:
    void searchRequested();
    void templateRequested();
    void importRequested();
    void newProductRequested();
    void changeTypeRequested();

private:
    QLabel *m_scope;
    PosTextButton *m_changeType;
    PosFilledButton *m_newProduct;
    QLineEdit *m_search;
    PosFilledButton *m_searchButton;
    PosOutlinedButton *m_template;
    PosOutlinedButton *m_import;
};
