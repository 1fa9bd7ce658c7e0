#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// A titled group of a long form: a card with a bold title, a grey subtitle under it and the
// group's fields below, stretched to the card's width.
//
//     auto *units = new PosFormSection(QStringLiteral("وحدات التعبئة"), subtitle, this);
//     units->addRow({carton, storage, base});   // side by side, equal widths
//     units->addWidget(note);
class PosFormSection : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowGap = 12; // between the widgets of a row, and between rows

    PosFormSection(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    // One widget across the card.
    void addWidget(QWidget *widget);
    // Widgets side by side in equal widths, aligned at their tops.
    void addRow(const QList<QWidget *> &widgets);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QVBoxLayout *m_column;
};
