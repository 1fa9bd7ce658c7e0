#include "core/services/pospdfrenderer.h"

#include "core/utils/postext.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

constexpr qreal unitsPerPoint = PosPdfRenderer::resolution / 72.0;

// Paper is printed in the document's fonts, which hold no pictographs: an emoji in a product
// name would come out as an empty box (or as a colour bitmap a thermal head cannot print).
// It is left off, with the joiners, variation selectors and modifiers that belong to it.
QString withoutPictographs(const QString &text)
{
    const auto pictograph = [](char32_t c) {
        return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF)
               || (c >= 0x2B00 && c <= 0x2BFF) || c == 0x231A || c == 0x231B
               || (c >= 0x23E9 && c <= 0x23FA);
    };
    const auto attached = [](char32_t c) {
        return c == 0xFE0E || c == 0xFE0F || c == 0x200D || c == 0x20E3
               || (c >= 0xE0020 && c <= 0xE007F);
    };
    bool any = false;
    for (const char32_t c : text.toUcs4())
        any = any || pictograph(c);
    if (!any)
        return text;
    QString out;
    bool dropping = false;
    for (const char32_t c : text.toUcs4()) {
        if (pictograph(c) || (dropping && attached(c))) {
            dropping = true;
            continue;
        }
        dropping = false;
        out.append(QString::fromUcs4(&c, 1));
    }
    // The space that stood beside the emoji goes with it.
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    return out.replace(spaces, QStringLiteral(" ")).trimmed();
}

// Noto Naskh Arabic draws lam-alef as two glyphs that no character of its character map
// reaches, and the PDF writer names each glyph of the text layer by a character that the font
// maps to it, so "الإجمالي" read back as "ا جمالي". The font's lam-alef presentation forms are
// mapped glyphs of the same shape: each pair is set as its form, isolated or final, with a
// joiner before a final form so the letter before it keeps joining.
QString withLamAlefForms(const QString &text)
{
    const auto isolatedForm = [](QChar alef) -> char16_t {
        switch (alef.unicode()) {
        case 0x0622:
            return 0xFEF5;
        case 0x0623:
            return 0xFEF7;
        case 0x0625:
            return 0xFEF9;
        case 0x0627:
            return 0xFEFB;
        default:
            return 0;
        }
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t form
            = i + 1 < text.size() && text.at(i) == QChar(0x0644) ? isolatedForm(text.at(i + 1)) : 0;
        if (!form) {
            out.append(text.at(i));
            continue;
        }
        qsizetype before = i - 1;
        while (before >= 0 && text.at(before).joiningType() == QChar::Joining_Transparent)
            --before;
        const QChar::JoiningType joining
            = before >= 0 ? text.at(before).joiningType() : QChar::Joining_None;
        const bool joined = joining == QChar::Joining_Dual || joining == QChar::Joining_Left
                            || joining == QChar::Joining_Causing;
        if (joined)
            out.append(QChar(0x200D)).append(QChar(char16_t(form + 1)));
        else
            out.append(QChar(form));
        ++i;
    }
    return out;
}

// One laid-out text: wrapped lines positioned from its own top.
struct Paragraph
{
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
    qreal naturalWidth = 0;
};

Paragraph layOut(const QString &source,
                 const QFont &font,
                 QPaintDevice *device,
                 qreal width,
                 Qt::Alignment alignment)
{
    Paragraph paragraph;
    const QString text = withLamAlefForms(withoutPictographs(source));
    // Each left-to-right run is isolated and set in the Latin font first, so "x3.0" or a
    // phone number is one run of one font; Arabic stays in the Arabic font.
    QString isolated;
    QList<QTextLayout::FormatRange> formats;
    QFont latin = font;
    QStringList families = font.families();
    std::reverse(families.begin(), families.end());
    latin.setFamilies(families);
    qsizetype done = 0;
    for (const auto &[start, length] : posLtrRuns(text)) {
        isolated.append(QStringView(text).mid(done, start - done));
        QTextLayout::FormatRange range;
        range.start = int(isolated.size());
        range.length = int(length + 2);
        range.format.setFont(latin);
        formats.append(range);
        isolated.append(posIsolateLtr(text.mid(start, length)));
        done = start + length;
    }
    isolated.append(QStringView(text).mid(done));
    paragraph.layout = std::make_unique<QTextLayout>(isolated, font, device);
    if (families.size() > 1)
        paragraph.layout->setFormats(formats);
    QTextOption option(alignment);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    paragraph.layout->setTextOption(option);
    paragraph.layout->setCacheEnabled(true);
    paragraph.layout->beginLayout();
    for (QTextLine line = paragraph.layout->createLine(); line.isValid();
         line = paragraph.layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, paragraph.height));
        paragraph.height += line.height();
        paragraph.naturalWidth = std::max(paragraph.naturalWidth, line.naturalTextWidth());
    }
    paragraph.layout->endLayout();
    return paragraph;
}

// What one block paints, placed at `top` within the printable area.
struct Placed
{
    qreal top = 0;
    std::vector<std::pair<Paragraph, QPointF>> texts; // offset from (0, top)
    bool rule = false;
    qreal ruleY = 0;
};

constexpr Qt::Alignment startEdge = Qt::AlignRight | Qt::AlignAbsolute;
constexpr Qt::Alignment endEdge = Qt::AlignLeft | Qt::AlignAbsolute;

// A document laid out for its page: every block placed in units of `resolution`.
struct Laid
{
    std::vector<Placed> placed;
    qreal width = 0;
    qreal height = 0; // of the content
    QPageLayout pageLayout;
};

QPageLayout rollLayout(const PosPageFormat &format, qreal heightPoints)
{
    const QMarginsF margins(
        format.marginPoints, format.marginPoints, format.marginPoints, format.marginPoints);
    return QPageLayout(QPageSize(QSizeF(format.widthPoints, heightPoints),
                                 QPageSize::Point,
                                 QString(),
                                 QPageSize::ExactMatch),
                       QPageLayout::Portrait,
                       margins,
                       QPageLayout::Point);
}

// Lays the blocks out against `writer`, whose fonts are measured at `resolution`, and leaves
// its page as long as the content.
Laid layOutPage(const PosPdfBlocks &blocks, const PosPageFormat &format, QPdfWriter *writer)
{
    Laid laid;
    // The width the writer will really give (it keeps page sizes in whole points); the
    // height follows from the content.
    writer->setPageLayout(rollLayout(format, 1000));
    const qreal width = writer->pageLayout().paintRectPixels(PosPdfRenderer::resolution).width();
    laid.width = width;

    std::vector<Placed> &placed = laid.placed;
    placed.reserve(blocks.size());
    qreal y = 0;
    for (const PosPdfBlock &block : blocks) {
        Placed item;
        item.top = y;
        switch (block.kind) {
        case PosPdfBlock::Kind::gap:
            y += block.height * unitsPerPoint;
            break;
        case PosPdfBlock::Kind::divider: {
            const qreal space = PosPdfRenderer::dividerSpace * unitsPerPoint;
            const qreal thickness = PosPdfRenderer::dividerThickness * unitsPerPoint;
            item.rule = true;
            item.ruleY = space + thickness / 2;
            y += 2 * space + thickness;
            break;
        }
        case PosPdfBlock::Kind::text: {
            Paragraph text = layOut(block.text,
                                    block.font,
                                    writer,
                                    width,
                                    block.centred ? Qt::AlignHCenter : startEdge);
            y += text.height;
            item.texts.emplace_back(std::move(text), QPointF());
            break;
        }
        case PosPdfBlock::Kind::row: {
            // The amount keeps its one line; the caption takes what is left.
            Paragraph end = layOut(block.endText, block.endFont, writer, width, endEdge);
            const qreal room = std::max(width / 3, width - end.naturalWidth - 4 * unitsPerPoint);
            Paragraph start = layOut(block.text, block.font, writer, room, startEdge);
            const qreal height = std::max(start.height, end.height);
            item.texts.emplace_back(std::move(start), QPointF(width - room, 0));
            item.texts.emplace_back(std::move(end), QPointF());
            y += height;
            break;
        }
        case PosPdfBlock::Kind::keyValue: {
            Paragraph label
                = layOut(block.text + QLatin1Char(':'), block.font, writer, width, startEdge);
            Paragraph value = layOut(block.endText, block.endFont, writer, width, startEdge);
            const qreal labelHeight = label.height;
            const qreal valueHeight = value.height;
            item.texts.emplace_back(std::move(label), QPointF());
            item.texts.emplace_back(std::move(value), QPointF(0, labelHeight));
            y += labelHeight + valueHeight + PosPdfRenderer::keyValueBelow * unitsPerPoint;
            break;
        }
        }
        placed.push_back(std::move(item));
    }

    laid.height = y;
    const qreal contentPoints = std::ceil(y / unitsPerPoint);
    laid.pageLayout = rollLayout(format, std::max(1.0, contentPoints) + 2 * format.marginPoints);
    writer->setPageLayout(laid.pageLayout);
    return laid;
}

// Paints a laid-out page with `painter`, whose units are those of the layout.
void paintPage(const Laid &laid, QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPen rule(Qt::black);
    rule.setWidthF(PosPdfRenderer::dividerThickness * unitsPerPoint);
    painter->setPen(rule);
    for (const Placed &item : laid.placed) {
        if (item.rule)
            painter->drawLine(QPointF(0, item.top + item.ruleY),
                              QPointF(laid.width, item.top + item.ruleY));
        for (const auto &[paragraph, offset] : item.texts)
            paragraph.layout->draw(painter, QPointF(offset.x(), item.top + offset.y()));
    }
}

// Where each page starts when the content runs over pages `pageHeight` long: a page ends
// before the block that would cross its end, and a block taller than a page is cut.
std::vector<qreal> pageStarts(const Laid &laid, qreal pageHeight)
{
    std::vector<qreal> starts{0};
    for (std::size_t i = 0; i < laid.placed.size(); ++i) {
        const qreal top = laid.placed[i].top;
        const qreal bottom = i + 1 < laid.placed.size() ? laid.placed[i + 1].top : laid.height;
        if (bottom - starts.back() <= pageHeight)
            continue;
        starts.push_back(top > starts.back() ? top : starts.back() + pageHeight);
        while (bottom - starts.back() > pageHeight)
            starts.push_back(starts.back() + pageHeight);
    }
    return starts;
}

} // namespace

namespace PosPdfRenderer {

QByteArray render(const PosPdfBlocks &blocks, const PosPageFormat &format, const QString &title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);

    QPdfWriter writer(&buffer);
    writer.setResolution(resolution);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Luneth"));
    const Laid laid = layOutPage(blocks, format, &writer);

    QPainter painter(&writer);
    paintPage(laid, &painter);
    painter.end();
    return bytes;
}

bool paint(const PosPdfBlocks &blocks, const PosPageFormat &format, QPagedPaintDevice *device)
{
    // Laid out exactly as for the PDF (the fonts are unhinted, so their measures scale), then
    // scaled to the device's own resolution.
    QBuffer unused;
    unused.open(QIODevice::WriteOnly);
    QPdfWriter metrics(&unused);
    metrics.setResolution(resolution);
    const Laid laid = layOutPage(blocks, format, &metrics);
    const QPageLayout own = device->pageLayout();
    const bool onRoll = device->setPageLayout(laid.pageLayout);
    // A printer with no page of the roll's size (an office printer, a driver that takes no
    // custom size) keeps its own page: the content at its top right, narrowed to its
    // printable width when wider, over as many pages as it needs.
    if (!onRoll && (!device->setPageLayout(own) || device->width() <= 0 || device->height() <= 0))
        return false;
    QPainter painter;
    if (!painter.begin(device))
        return false;
    qreal scale = qreal(device->logicalDpiX()) / resolution;
    if (onRoll) {
        painter.scale(scale, scale);
        paintPage(laid, &painter);
        return painter.end();
    }
    scale = std::min(scale, device->width() / laid.width);
    const std::vector<qreal> starts = pageStarts(laid, device->height() / scale);
    for (std::size_t page = 0; page < starts.size(); ++page) {
        if (page > 0 && !device->newPage()) {
            painter.end();
            return false;
        }
        const qreal end = page + 1 < starts.size() ? starts[page + 1] : laid.height;
        painter.save();
        painter.translate(device->width() - laid.width * scale, 0);
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(0, 0, laid.width, end - starts[page]));
        painter.translate(0, -starts[page]);
        paintPage(laid, &painter);
        painter.restore();
    }
    return painter.end();
}

} // namespace PosPdfRenderer
