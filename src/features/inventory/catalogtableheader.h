#pragma once

#include <QWidget>

// The caption row over the catalogue's rows: "تفعيل", "المادة", "الكمية", "الانتهاء",
// "الحالة", "سعر البيع" and "إجراءات" over their columns.
class CatalogTableHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 40;

    explicit CatalogTableHeader(QWidget *parent = nullptr);

    static QStringList captions();

    QSize sizeHint() const override { return QSize(800, rowHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
