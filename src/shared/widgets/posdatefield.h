#pragma once

#include "shared/widgets/posformfield.h"

#include <QDate>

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
    // "yyyy-MM-dd", the form the server reads.
    QString serverText() const;

    // Arabic names with Western digits, for the editor and its calendar.
    static QLocale editorLocale();
};
