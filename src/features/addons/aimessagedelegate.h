#pragma once

#include <QJsonObject>
#include <QStyledItemDelegate>

// Paints one message of the AI assistant's conversation as a bubble at most 560 wide: the
// user's own at the left edge on light blue, the assistant's at the right edge on light grey,
// whatever the text direction; inside, the source label of an assistant's message in small
// bold blue, the text, and "📷 " with the attached file's name.
class AiMessageDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int maxBubbleWidth = 560;
    static constexpr int padding = 12;
    static constexpr int radius = 12;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The texts a message shows, top to bottom: label, content, image line (each may be empty).
    struct Texts
    {
        QString label;
        QString content;
        QString image;
    };
    static Texts textsOf(const QJsonObject &message);
    static bool isUsers(const QJsonObject &message);

private:
    struct Layout
    {
        QRect bubble;
        QRect label;
        QRect content;
        QRect image;
    };
    static Layout layout(const QJsonObject &message, const QRect &row);
};
