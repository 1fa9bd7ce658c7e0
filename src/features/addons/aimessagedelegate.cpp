/*
 * Draws one conversation message as a rounded bubble and tells the view how tall its row must be.
 * sizeHint() and paint() both read the message from the model's RowRole and hand it to layout(),
 * which measures the texts from textsOf() and stacks them. No measurement is kept between calls,
 * so both must go on using layout() with the same fonts, or the text would no longer fit its row.
 */
#include "features/addons/aimessagedelegate.h"

#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "shared/widgets/posrowmodel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int rowGap = 8;

QFont labelFont()
{
    return PosTheme::font(11, QFont::Bold);
}
QFont contentFont()
{
    return PosTheme::font(14);
}
QFont imageFont()
{
    return PosTheme::font(11);
}

// The size of `text` wrapped to `width`; the height of 100000 is just a ceiling for long messages.
// Empty text gives a null rectangle, which layout() takes as a part to leave out.
QRect measure(const QFont &font, const QString &text, int width)
{
    if (text.isEmpty())
        return {};
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
}

} // namespace

bool AiMessageDelegate::isUsers(const QJsonObject &message)
{
    return message.value(QLatin1String("role")).toString() == QLatin1String("user");
}

AiMessageDelegate::Texts AiMessageDelegate::textsOf(const QJsonObject &message)
{
    Texts texts;
    if (!isUsers(message))
        texts.label = posText(message.value(QLatin1String("source_label_ar"))).value_or(QString());
    texts.content = posText(message.value(QLatin1String("content"))).value_or(QString());
    if (const auto image = posText(message.value(QLatin1String("local_image"))))
        texts.image = QStringLiteral("📷 ") + *image;
    return texts;
}

AiMessageDelegate::Layout AiMessageDelegate::layout(const QJsonObject &message, const QRect &row)
{
    const Texts texts = textsOf(message);
    // A row 600 wide gives min(560, 584) - 24 = 536 for the text. The floor of 40 keeps the
    // wrapping width positive in a very narrow row.
    const int inner = qMax(40, qMin(maxBubbleWidth, row.width() - 16) - 2 * padding);
    const QRect label = measure(labelFont(), texts.label, inner);
    // Empty content is measured as one space, so the bubble keeps the height of a line.
    const QRect content = measure(
        contentFont(), texts.content.isEmpty() ? QStringLiteral(" ") : texts.content, inner);
    const QRect image = measure(imageFont(), texts.image, inner);
    const int textWidth = std::max({label.width(), content.width(), image.width()});
    const int width = textWidth + 2 * padding;
    int y = row.top() + padding;
    Layout shape;
    const bool left = isUsers(message);
    // right() is the last pixel inside the row, hence the + 1: in a row from 0 to 599, a bubble
    // 200 wide covers 392 to 591 and leaves 8 free.
    const int x = left ? row.left() + 8 : row.right() - 8 - width + 1;
    const auto place = [&](const QRect &measured) {
        if (measured.isNull())
            return QRect();
        const QRect at(x + padding, y, textWidth, measured.height());
        y += measured.height() + 4;
        return at;
    };
    shape.label = place(label);
    shape.content = place(content);
    shape.image = place(image);
    // Takes back the gap after the last part and adds the bottom padding: parts 14 and 20 high
    // give 12 + 14 + 4 + 20 + 12 = 62.
    shape.bubble = QRect(x, row.top(), width, y - 4 + padding - row.top());
    return shape;
}

QSize AiMessageDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QJsonObject message = index.data(PosRowModel::RowRole).toJsonObject();
    // The height depends on the wrapping width, so a width is assumed while the option carries
    // none.
    const QRect row(0, 0, option.rect.width() > 0 ? option.rect.width() : 600, 0);
    return QSize(row.width(), layout(message, row).bubble.height() + rowGap);
}

void AiMessageDelegate::paint(QPainter *painter,
                              const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QJsonObject message = index.data(PosRowModel::RowRole).toJsonObject();
    const Layout shape = layout(message, option.rect);
    const Texts texts = textsOf(message);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(shape.bubble), radius, radius);
    // Light bubbles in both themes, with dark text on them.
    painter->fillPath(bubble,
                      isUsers(message) ? PosTheme::colors().blueTint : PosTheme::colors().chip);
    const int align
        = Qt::TextWordWrap | int(QStyle::visualAlignment(option.direction, Qt::AlignLeading));
    if (!shape.label.isNull()) {
        painter->setFont(labelFont());
        painter->setPen(PosTheme::colors().secondary);
        painter->drawText(shape.label, align, texts.label);
    }
    painter->setFont(contentFont());
    painter->setPen(PosTheme::colors().ink);
    painter->drawText(shape.content, align, texts.content);
    if (!shape.image.isNull()) {
        painter->setFont(imageFont());
        painter->setPen(PosTheme::colors().muted);
        painter->drawText(shape.image, align, texts.image);
    }
    painter->restore();
}
