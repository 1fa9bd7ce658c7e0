#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

class QPainter;

// A text cut into plain and highlighted pieces, in reading order.
struct PosHighlightedText
{
    struct Piece
    {
        QString text;
        bool highlighted = false;
        bool operator==(const Piece &) const = default;
    };
    QList<Piece> pieces;

    // Cairo 800 at 12; the highlight adds orange 0xFFFF6B00 text on 0xFFFFF4EB.
    static QFont font();
    static QColor highlightColor();
    static QColor highlightBackground();

    // Rich text for a QLabel (Qt::RichText): every piece escaped, the highlights styled.
    QString toHtml() const;
    // The format of a QTextLayout of the whole text, to be drawn with draw(): one range, so
    // the text is shaped in one piece and a match inside an Arabic word keeps its letters
    // joined (a range per piece would shape each piece on its own).
    QList<QTextLayout::FormatRange> formats() const;
    // Draws the first `lineCount` lines of `layout` (all when negative), laid out over text(),
    // at `position`: the highlights' background behind their glyphs, then the glyphs, those
    // inside a highlight in its colour. The shaping stays that of the whole text.
    void draw(QPainter *painter,
              const QTextLayout &layout,
              const QPointF &position,
              int lineCount = -1) const;
    QString text() const;
};

// Highlights every occurrence of the trimmed `query` in `text`, ignoring case, left to right
// and without overlaps. The search compares letter by letter under case folding, so the
// pieces always line up with the input even for letters whose lower-case form is longer.
// An empty query gives the whole text as one plain piece; otherwise the last piece is the
// plain rest after the last occurrence, even when it is empty.
PosHighlightedText highlightMatch(const QString &text, const QString &query);
