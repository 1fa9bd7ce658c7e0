#pragma once

#include <QWidget>

class QLabel;

// Stands in for a page whose screen is not part of the application yet: it shows the page's
// label and nothing else.
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderPage(const QString &label, QWidget *parent = nullptr);

    QString label() const;

private:
    QLabel *m_label;
};
