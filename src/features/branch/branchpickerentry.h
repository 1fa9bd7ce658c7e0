#pragma once

#include <QAbstractButton>
#include <QString>

// One line of the branch picker: an icon, a title over a subtitle and, when it is the scope
// in use, a check mark. The header line is the same shape without an icon and a tap.
class BranchPickerEntry : public QAbstractButton
{
    Q_OBJECT

public:
    BranchPickerEntry(const QString &iconName,
                      const QString &title,
                      const QString &subtitle,
                      bool marked,
                      QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool isMarked() const { return m_marked; }
    // A header line: bold title, no icon, not a button.
    void setHeader(bool header);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    QString m_title;
    QString m_subtitle;
    bool m_marked;
    bool m_header = false;
};
