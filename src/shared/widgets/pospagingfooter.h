#pragma once

#include <QWidget>

class PosIconButton;
class QLabel;

// The footer of a paged list: a caption at the start ("الإجمالي: 2,140 مادة"), and in the
// middle the previous-page button, the page pill "صفحة p / l" and the next-page button.
// The buttons ask; the list loads and then says which page it shows.
class PosPagingFooter : public QWidget
{
    Q_OBJECT

public:
    explicit PosPagingFooter(QWidget *parent = nullptr);

    void setCaption(const QString &text);
    QString caption() const;
    // Previous is enabled from page 2, next below the last page; neither while loading.
    void setPage(int current, int last);
    void setLoading(bool loading);
    int currentPage() const { return m_current; }
    int lastPage() const { return m_last; }
    QString pillText() const;

signals:
    void previousRequested();
    void nextRequested();

private:
    void refresh();

    QLabel *m_caption;
    PosIconButton *m_previous;
    QLabel *m_pill;
    PosIconButton *m_next;
    int m_current = 1;
    int m_last = 1;
    bool m_loading = false;
};
