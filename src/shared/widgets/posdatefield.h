#pragma once

#include "shared/widgets/posformfield.h"

#include <QDate>

#include <optional>

class QDateEdit;

// A form field for a date: Qt's date edit with its calendar (right to left), Arabic names
// and Western digits, shown as "dd/MM/yyyy" and handed to the server as "yyyy-MM-dd":
//
//     auto *from = new PosDateField(QStringLiteral("من تاريخ"), this);
//     query.insert(QStringLiteral("start_date"), from->serverText());
class PosDateField : public PosFormField
{
    Q_OBJECT

public:
    explicit PosDateField(const QString &caption, QWidget *parent = nullptr);

    QDateEdit *dateEdit() const;
    QDate date() const;
    void setDate(const QDate &date);
    void setDateRange(const QDate &first, const QDate &last);
    // "yyyy-MM-dd", the form the server reads; empty while the field is empty.
    QString serverText() const;

    // Lets the field be empty (an optional date): it then shows `placeholder`, reads as no
    // date, and its calendar opens on `suggested`. The field starts empty.
    void allowEmpty(const QString &placeholder, const QDate &suggested);
    bool isEmpty() const;
    // The day picked; none while empty.
    std::optional<QDate> chosenDate() const;
    void clear();

    // Arabic names with Western digits, for the editor and its calendar.
    static QLocale editorLocale();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The day before the first allowed one stands for "no date" (the edit's special value).
    QDate emptyDay() const { return m_first.addDays(-1); }

    bool m_emptyAllowed = false;
    QDate m_first;
    QDate m_suggested;
};
