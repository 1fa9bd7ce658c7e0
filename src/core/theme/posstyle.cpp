/*
 * Wraps Fusion and settles left or right for texts whose painter leaves the direction open.
 */
#include "core/theme/posstyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleFactory>

PosStyle::PosStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{}

void PosStyle::drawItemText(QPainter *painter,
                            const QRect &rect,
                            int flags,
                            const QPalette &palette,
                            bool enabled,
                            const QString &text,
                            QPalette::ColorRole textRole) const
{
    // A painter with an explicit direction keeps its flags. Otherwise, in a right-to-left
    // application, AlignLeft becomes AlignRight unless AlignAbsolute is set.
    if (painter->layoutDirection() == Qt::LayoutDirectionAuto)
        flags = int(
            QStyle::visualAlignment(QGuiApplication::layoutDirection(), Qt::Alignment(flags)));
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}
