#pragma once

#include <QFrame>
#include <QJsonObject>

class QLabel;
class QAbstractButton;

// One branch on the branches page: its icon (the main branch has its own), name, code and
// state, and for administrators a button that suspends or activates any branch but the main.
class BranchCard : public QFrame
{
    Q_OBJECT

public:
    BranchCard(const QJsonObject &record, bool administrator, QWidget *parent = nullptr);

    QJsonObject record() const { return m_record; }
    QString title() const;
    QString subtitle() const;
    // None on the main branch and for non-administrators.
    QAbstractButton *toggleButton() const { return m_toggle; }

    // Only the boolean true counts: 1 or "1" are not taken for it.
    static bool isMain(const QJsonObject &record);
    static bool isActive(const QJsonObject &record);

signals:
    void toggleRequested(const QJsonObject &record);

private:
    QJsonObject m_record;
    QLabel *m_title;
    QLabel *m_subtitle;
    QAbstractButton *m_toggle = nullptr;
};
