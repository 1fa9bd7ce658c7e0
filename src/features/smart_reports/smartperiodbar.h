#pragma once

#include <QWidget>

class PosChoiceChips;

// The period selector of the smart reports: "اليوم", "الأسبوع", "الشهر", "السنة" and "مخصص",
// wrapping with 8 px between chips and lines. The chip of `value` is selected. A tap on a fixed
// period reports its key, also when it is the one shown; "مخصص" asks for a range instead.
class SmartPeriodBar : public QWidget
{
    Q_OBJECT

public:
    explicit SmartPeriodBar(const QString &value, QWidget *parent = nullptr);

    void setValue(const QString &value);

signals:
    void periodChosen(const QString &key);
    void customChosen();

private:
    PosChoiceChips *m_chips;
};
