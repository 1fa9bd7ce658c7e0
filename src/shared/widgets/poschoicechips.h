#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class PosChip;
class QBoxLayout;
class QLayout;

// A set of choice chips of which one is selected: periods, sections, report types. The owner
// says which is current; a tap only reports the key (also the current one's), so what is
// shown always follows the owner's state. The chips wrap onto further lines, or stay on one
// line that scrolls sideways.
class PosChoiceChips : public QWidget
{
    Q_OBJECT

public:
    enum class Flow { wrap, scroll };
    using Choice = std::pair<QString, QString>; // key, label

    explicit PosChoiceChips(Flow flow, int gap = 8, QWidget *parent = nullptr);

    // Replaces the chips; the current key stays when it is still offered.
    void setChoices(const QList<Choice> &choices);
    QStringList keys() const;
    void setCurrent(const QString &key);
    QString current() const { return m_current; }
    // Lays `widget` out after the chips, in the same flow (a button that belongs to the row).
    void addWidget(QWidget *widget);
    // The chip of `key`; null when there is none.
    PosChip *chip(const QString &key) const;

signals:
    void chosen(const QString &key);

private:
    void applyCurrent();
    void place(QWidget *widget);

    Flow m_flow;
    QLayout *m_chips;
    QList<std::pair<QString, PosChip *>> m_entries;
    QList<QWidget *> m_extras;
    QString m_current;
};
