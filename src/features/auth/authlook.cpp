/*
 * Offers helpers for fonts, bundled pictures, themed backgrounds, cover painting, toasts and
 * window dragging. Pictures come from the application's resources, and a missing one is a null
 * pixmap, which firstPicture() skips and paintCover() ignores. Most helpers finish their work
 * within the call; fillWith() also registers for theme changes, and makeWindowDragArea() installs
 * an event filter that keeps the state of a drag between events.
 */
#include "features/auth/authlook.h"

#include "core/theme/posfonts.h"
#include "shared/widgets/posfeedback.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <QWindow>

namespace {

// Moves a frameless window when its content is dragged; a double click toggles maximised.
class WindowDragFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    // Press stores the starting points, move shifts the window, release ends the drag. Returning
    // false for press and release lets the widget handle them as well; true keeps a handled move
    // or double click from it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *area = qobject_cast<QWidget *>(watched);
        if (!area)
            return false;
        QWidget *window = area->window();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // Global coordinates, because positions inside the widget shift as the window
                // moves under the pointer.
                m_pressed = mouse->globalPosition().toPoint();
                m_origin = window->pos();
                m_dragging = true;
            }
            break;
        }
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The button is checked as well as the flag, so a release that never reached this
            // widget does not leave the window stuck to the pointer.
            if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
                break;
            // The platform's own move keeps up with the pointer where it is offered.
            if (QWindow *handle = window->windowHandle(); handle && handle->startSystemMove()) {
                // The system now runs the drag and the release may not arrive here, so the flag is
                // cleared at once.
                m_dragging = false;
                return true;
            }
            // Measured from the press, so errors do not add up: origin (100, 50), press (300, 200)
            // and pointer (310, 190) give (110, 40).
            window->move(m_origin + mouse->globalPosition().toPoint() - m_pressed);
            return true;
        }
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                // Keeps a small movement after the second click from dragging the window while it
                // changes size.
                m_dragging = false;
                if (window->isMaximized())
                    window->showNormal();
                else
                    window->showMaximized();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPoint m_pressed;
    QPoint m_origin;
    bool m_dragging = false;
};

} // namespace

namespace AuthLook {

QFont font(int pixelSize, int weight)
{
    QFont result = PosFonts::screenFont(10, weight);
    // Replaces the point size of 10 passed above, which therefore has no effect on the result.
    result.setPixelSize(pixelSize);
    return result;
}

QPixmap picture(const QString &fileName)
{
    return QPixmap(QDir(QStringLiteral(":/assets/images")).filePath(fileName));
}

QPixmap splashLogo()
{
    constexpr int side = 56;
    QFile file(QStringLiteral(":/assets/images/logo.rgba"));
    if (!file.open(QIODevice::ReadOnly))
        return picture(QStringLiteral("logo.png"));
    const QByteArray pixels = file.readAll();
    // Raw pixels carry no header, so the length is the only check of the format: 56 × 56 × 4 =
    // 12544 bytes. Any other length falls back to the PNG.
    if (pixels.size() != side * side * 4)
        return picture(QStringLiteral("logo.png"));
    // The image only borrows the bytes; the copy made by fromImage outlives them.
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()),
                       side,
                       side,
                       side * 4,
                       QImage::Format_RGBA8888);
    return QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32));
}

void fillWith(QWidget *widget, QColor PosColors::*ground)
{
    // Without this a child widget would not paint the palette's Window colour.
    widget->setAutoFillBackground(true);
    // The colour is named by a member pointer and looked up at each run, so a theme change yields
    // the new theme's value. The other palette roles are kept.
    const auto fill = [widget, ground] {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, PosTheme::colors().*ground);
        widget->setPalette(palette);
    };
    fill();
    PosTheme::whenChanged(widget, fill);
}

QPixmap firstPicture(const QStringList &fileNames)
{
    // The order of the names is the order of preference; if none loads, the result is a null
    // pixmap.
    for (const QString &name : fileNames) {
        const QPixmap pixmap = picture(name);
        if (!pixmap.isNull())
            return pixmap;
    }
    return {};
}

void paintCover(QPainter *painter, const QRectF &rect, const QPixmap &pixmap, qreal opacity)
{
    // Also protects the divisions below, since a null pixmap has no size and an empty rectangle
    // can make the scale zero.
    if (pixmap.isNull() || rect.isEmpty() || opacity <= 0)
        return;
    const QSizeF source = pixmap.deviceIndependentSize();
    // The larger ratio fills both sides and crops the rest: 200×100 into 100×100 has ratios 0.5
    // and 1, so the middle 100×100 is shown from x = 50.
    const qreal scale = qMax(rect.width() / source.width(), rect.height() / source.height());
    const QSizeF shown(rect.width() / scale, rect.height() / scale);
    // drawPixmap() takes the source in device pixels, hence the factor: at a ratio of 2 that crop
    // starts at x = 100 and measures 200×200.
    const QRectF crop(
        QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2)
            * pixmap.devicePixelRatio(),
        shown * pixmap.devicePixelRatio());
    painter->save();
    // Multiplied, so a fade already set on the painter still counts: 0.5 on 0.5 gives 0.25.
    painter->setOpacity(painter->opacity() * opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(rect, pixmap, crop);
    painter->restore();
}

void notify(QWidget *context, Outcome outcome, const QString &text)
{
    // Whatever is neither success nor warning shows as an error, including an outcome added later.
    const PosToastKind kind = outcome == Outcome::success   ? PosToastKind::success
                              : outcome == Outcome::warning ? PosToastKind::warning
                                                            : PosToastKind::error;
    PosFeedback::show(context, text, kind);
}

void makeWindowDragArea(QWidget *area)
{
    // The area is the filter's parent, so the two are destroyed together.
    area->installEventFilter(new WindowDragFilter(area));
}

} // namespace AuthLook
