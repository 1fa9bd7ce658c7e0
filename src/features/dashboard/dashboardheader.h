#pragma once

#include "features/dashboard/dashboardpanel.h"

#include <QDateTime>

class QAbstractButton;
class QLineEdit;
class QVariantAnimation;
class QWidget;

// The dashboard's header card: the employee's avatar and name over the role (or store) and
// branch, the notification bell with its unread count, the search field and, when there is
// room, the date and time of the last redraw. The field grows from 168 to 320 px while it has
// the focus; below 720 px inside the card the row is compact: no date block and a field of
// 28 % of that width, 120 to 168 px.
class DashboardHeader : public DashboardPanel
{
    Q_OBJECT

public:
    static constexpr int compactBelow = 720;
    static constexpr int growMs = 220;

    explicit DashboardHeader(QWidget *parent = nullptr);

    void setIdentity(const QString &name, const QString &subline);
    void setUnread(qint64 count);
    void setSearchFocused(bool focused);
    void setStamp(const QDateTime &moment);

    QString name() const { return m_name; }
    QString subline() const { return m_subline; }
    QString avatarLetter() const;
    qint64 unread() const { return m_unread; }
    QLineEdit *searchField() const { return m_search; }
    bool isCompact() const;
    // The width the field is heading for at the current size and focus.
    int searchTargetWidth() const;
    static int searchWidthFor(int innerWidth, bool focused);

signals:
    void searchSubmitted(const QString &text);
    void searchFocusChanged(bool focused);
    void bellClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void restyle();

    QString m_name;
    QString m_subline;
    qint64 m_unread = 0;
    bool m_focused = false;
    QWidget *m_avatar;
    QWidget *m_nameBlock;
    QAbstractButton *m_bell;
    QLineEdit *m_search;
    QWidget *m_dateIcon;
    QWidget *m_dateBlock;
    QVariantAnimation *m_grow;
    QDateTime m_stamp;
};
