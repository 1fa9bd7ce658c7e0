#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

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
    // Formats for a QTextLayout over the whole text (as drawn by item delegates).
    QList<QTextLayout::FormatRange> formats() const;
    QString text() const;
};

// Highlights every occurrence of the trimmed `query` in `text`, ignoring case, left to right
// and without overlaps. The search compares letter by letter under case folding, so the
// pieces always line up with the input even for letters whose lower-case form is longer.
// An empty query gives the whole text as one plain piece; otherwise the last piece is the
// plain rest after the last occurrence, even when it is empty.
PosHighlightedText highlightMatch(const QString &text, const QString &query);
