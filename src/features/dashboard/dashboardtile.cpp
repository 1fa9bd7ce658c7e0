/*
 * Paints three kinds of tile from fixed pixel positions, with the kind chosen once in the
 * constructor. A setter stores the texts, icon and tone and asks for a repaint; paintEvent then
 * reads them together with the current theme colours. Positions are written as if the window ran
 * left to right, and place() mirrors them. Only a figure card varies in height: heightForWidth and
 * the painting both wrap the footer with wrapFooter, so the height reserved matches the lines
 * drawn. The setters do not check the kind, so the caller must use the one that fits it.
 */
#include "features/dashboard/dashboardtile.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/dashboard/dashboardpanel.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

int tileHeight(DashboardTile::Kind kind)
{
    switch (kind) {
    case DashboardTile::Kind::chip:
        return 68;
    case DashboardTile::Kind::card:
        return 142;
    case DashboardTile::Kind::miniStat:
        return 88;
    }
    // Reached only by a value outside the enum; the switch has no default, so each kind needs its
    // own case.
    return 68;
}

constexpr int footerTop = 116;
constexpr int footerLine = 18;
constexpr int cardInset = 16;

QFont footerFont()
{
    return PosTheme::font(12, QFont::Bold);
}

// The footer wrapped at word boundaries into at most two lines of `width`: a footer such as
// "يشمل مبيعات تطبيق العميل" is read whole on the narrow cards of a row of seven.
QStringList wrapFooter(const QString &footer, qreal width)
{
    if (footer.isEmpty())
        return {};
    const QFontMetricsF metrics(footerFont());
    // A width of zero or less, as when the grid asks for its minimum size, counts as one line, so
    // the footer does not add height there.
    if (width <= 0 || metrics.horizontalAdvance(footer) <= width)
        return {footer};
    const QStringList words = footer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString first;
    qsizetype taken = 0;
    for (; taken < words.size(); ++taken) {
        const QString longer
            = first.isEmpty() ? words[taken] : first + QLatin1Char(' ') + words[taken];
        // The first word is taken even when it is wider than the line, so the first line is never
        // left blank while there are words. With a width of 100, words that measure 60 and 50
        // break after the first.
        if (!first.isEmpty() && metrics.horizontalAdvance(longer) > width)
            break;
        first = longer;
    }
    const QString rest = words.mid(taken).join(QLatin1Char(' '));
    if (rest.isEmpty())
        return {first};
    return {first, rest};
}

} // namespace

DashboardTile::DashboardTile(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A figure card grows by a line when its footer wraps; the other tiles keep one height.
    if (kind == Kind::card)
        setMinimumHeight(tileHeight(kind));
    else
        setFixedHeight(tileHeight(kind));
    // Colours are looked up while painting and not stored, so a repaint is enough to follow the
    // theme.
    PosTheme::whenChanged(this, [this] { update(); });
}

void DashboardTile::setChip(const DashboardChip &chip)
{
    m_label = chip.label;
    m_value = chip.value;
    m_icon = chip.icon;
    m_tone = chip.tone;
    update();
}

void DashboardTile::setCard(const DashboardKpi &card)
{
    m_label = card.title;
    m_value = card.value;
    m_icon = card.icon;
    m_tone = card.accent;
    m_tint = card.tint;
    m_growth = card.growth;
    m_footer = card.footer;
    // The new footer may wrap differently, so the parent is told to ask for the height again. The
    // other two setters skip this because their tiles have a fixed height.
    updateGeometry();
    update();
}

void DashboardTile::setMiniStat(const DashboardMiniStat &stat)
{
    m_label = stat.label;
    m_value = stat.value;
    m_icon = stat.icon;
    m_tone = DashboardTone::orange;
    update();
}

QString DashboardTile::badge() const
{
    // Tests whether a growth is present, not its value, so a growth of zero still has a badge
    // text.
    return m_growth ? DashboardFigures::growthText(*m_growth) : QString();
}

QColor DashboardTile::color(DashboardTone tone)
{
    const PosColors &c = PosTheme::colors();
    switch (tone) {
    case DashboardTone::green:
        return c.brand;
    case DashboardTone::blue:
        return c.secondary;
    case DashboardTone::orange:
        return c.accent;
    }
    return c.accent;
}

QColor DashboardTile::textColor(DashboardTone tone)
{
    return PosTheme::readableOn(color(tone), PosTheme::colors().card);
}

int DashboardTile::heightForWidth(int width) const
{
    if (m_kind != Kind::card)
        return tileHeight(m_kind);
    // The same inset as in footerLines(): a 200 px card wraps its footer at 168 px. Two lines give
    // 142 + 18 = 160 px; no footer gives -1 extra lines, which is raised to 0 and keeps 142.
    const auto lines = wrapFooter(m_footer, width - 2 * cardInset).size();
    return tileHeight(m_kind) + int(std::max<qsizetype>(0, lines - 1)) * footerLine;
}

QStringList DashboardTile::footerLines() const
{
    return wrapFooter(m_footer, width() - 2 * cardInset);
}

QSize DashboardTile::sizeHint() const
{
    // Leaves a wrapped footer out of account; the grid gets the real height from heightForWidth.
    return QSize(m_kind == Kind::card ? 200 : 180, tileHeight(m_kind));
}

QSize DashboardTile::minimumSizeHint() const
{
    return QSize(96, tileHeight(m_kind));
}

// Mirrors a box across the tile's width. In a 200 px tile a box from 16 to 56 moves to 144 to 184,
// so it keeps its 16 px distance from the leading edge.
QRectF DashboardTile::place(const QRectF &r) const
{
    if (layoutDirection() == Qt::LeftToRight)
        return r;
    return QRectF(width() - r.right(), r.top(), r.width(), r.height());
}

void DashboardTile::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const Qt::Alignment leading
        = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const QColor accent = color(m_tone);
    const qreal dpr = devicePixelRatioF();

    // Takes its box in left-to-right coordinates and mirrors it itself, so callers must not pass a
    // box that place() has already turned. The value is elided to the box width before its
    // left-to-right runs are isolated.
    const auto text
        = [&](const QRectF &box, const QString &value, const QFont &font, const QColor &ink) {
              const QFontMetricsF metrics(font);
              painter.setFont(font);
              painter.setPen(ink);
              painter.drawText(
                  place(box),
                  int(leading | Qt::AlignVCenter),
                  posIsolateLtrRuns(metrics.elidedText(value, Qt::ElideRight, box.width())));
          };
    const auto iconTile = [&](const QRectF &box, const QColor &fill, qreal iconSize) {
        const QRectF at = place(box);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(at, 12, 12);
        const QPixmap glyph = PosIcons::pixmap(m_icon, accent, int(iconSize), dpr);
        const QSizeF side(iconSize, iconSize);
        painter.drawPixmap(QRectF(at.center() - QPointF(iconSize / 2, iconSize / 2), side),
                           glyph,
                           QRectF(glyph.rect()));
    };

    switch (m_kind) {
    case Kind::chip: {
        DashboardPanel::paintCard(&painter, rect(), 16);
        iconTile(QRectF(12, 14, 40, 40), PosTheme::withOpacity(accent, 0.12), 22);
        const qreal x = 12 + 40 + 10;
        text(QRectF(x, 12, w - x - 12, 20),
             m_label,
             PosTheme::font(12, QFont::Medium),
             colors.muted);
        text(QRectF(x, 32, w - x - 12, 24),
             m_value,
             PosTheme::font(15, QFont::ExtraBold),
             colors.ink);
        break;
    }
    case Kind::card: {
        DashboardPanel::paintCard(&painter, rect());
        // The card's own tint is used in the light theme only; the dark one takes a translucent
        // accent instead. A card without a valid tint falls back to a pale accent.
        const QColor tint = PosTheme::isDark() ? PosTheme::withOpacity(accent, 0.18) : m_tint;
        iconTile(QRectF(16, 16, 40, 40),
                 tint.isValid() ? tint : PosTheme::withOpacity(accent, 0.12),
                 22);
        // A growth of zero counts as a rise and is green. The pill is as wide as its text plus 18:
        // a 38 px text on a 200 px card spans 128 to 184. Its middle, at 36, is level with that of
        // the icon tile.
        if (m_growth) {
            const QColor tone
                = *m_growth >= 0 ? color(DashboardTone::green) : color(DashboardTone::orange);
            const QFont font = PosTheme::font(12, QFont::Bold);
            const QString label = badge();
            const qreal bw = QFontMetricsF(font).horizontalAdvance(label) + 18;
            const QRectF pill = place(QRectF(w - 16 - bw, 24, bw, 24));
            painter.setPen(Qt::NoPen);
            painter.setBrush(PosTheme::withOpacity(tone, 0.12));
            painter.drawRoundedRect(pill, 12, 12);
            painter.setFont(font);
            painter.setPen(PosTheme::readableOn(tone, colors.card));
            // Forced left to right so the badge's characters keep their order in a right-to-left
            // window.
            painter.drawText(pill, int(Qt::AlignCenter | Qt::TextForceLeftToRight), label);
        }
        text(QRectF(16, 64, w - 32, 20), m_label, PosTheme::font(13, QFont::Medium), colors.muted);
        text(QRectF(16, 84, w - 32, 32), m_value, PosTheme::font(21, QFont::ExtraBold), colors.ink);
        // The lines start at 116 and take 18 px each, so one ends at 134 of 142 and two at 152 of
        // 160: 8 px stay free below either way.
        qreal y = footerTop;
        for (const QString &line : footerLines()) {
            text(QRectF(cardInset, y, w - 2 * cardInset, footerLine),
                 line,
                 footerFont(),
                 textColor(DashboardTone::orange));
            y += footerLine;
        }
        break;
    }
    case Kind::miniStat: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::isDark() ? colors.surfaceContainerHigh
                                            : PosTheme::colors().subtleFill);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
        const QPixmap glyph = PosIcons::pixmap(m_icon, accent, 20, dpr);
        painter.drawPixmap(place(QRectF(12, 12, 20, 20)), glyph, QRectF(glyph.rect()));
        text(QRectF(12, 36, w - 24, 18), m_label, PosTheme::font(12, QFont::Medium), colors.muted);
        text(QRectF(12, 56, w - 24, 24), m_value, PosTheme::font(15, QFont::ExtraBold), colors.ink);
        break;
    }
    }
}
