#pragma once

#include "shared/widgets/poscarddelegate.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class PosEmptyState;
class PosListBody;
class QListView;

// One list of the supplier pages: server rows shown as cards (PosCardDelegate over the list
// body's model), or a placeholder when there are none. The page that owns it knows when its
// rows are loading, so the list only ever shows rows or its placeholder. Inside a scrolling
// column it can grow to show every row instead of scrolling itself.
class SupplierRowList : public QWidget
{
    Q_OBJECT

public:
    explicit SupplierRowList(PosCardDelegate::Builder builder, QWidget *parent = nullptr);

    PosCardDelegate *cards() const { return m_cards; }
    QListView *view() const;

    // The placeholder of an empty list, always compact when `compact`.
    PosEmptyState *
    setEmpty(const QString &icon, const QString &title, const QString &message, bool compact);
    PosEmptyState *emptyState() const { return m_empty; }

    void setRows(const QList<QJsonObject> &rows);
    QList<QJsonObject> rows() const;
    bool isEmptyShown() const;

    // Takes the height of all its rows (or of the placeholder) and never scrolls.
    void setFitToRows(bool fit);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    PosListBody *m_body;
    PosCardDelegate *m_cards;
    PosEmptyState *m_empty = nullptr;
    bool m_fitToRows = false;
};
