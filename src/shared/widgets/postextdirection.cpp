#include "shared/widgets/postextdirection.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

#include <optional>

namespace {

// The alignment the code asked for, and the absolute one put in its place; kept on the
// widget so a later change of direction starts again from what the code asked for.
const char askedProperty[] = "posAskedAlignment";
const char appliedProperty[] = "posAppliedAlignment";

// The alignment to turn into an absolute one: what the object has when the code set it,
// else what the code asked before this follower changed it.
std::optional<Qt::Alignment> askedAlignment(const QObject *object, Qt::Alignment current)
{
    const QVariant applied = object->property(appliedProperty);
    if (applied.isValid() && Qt::Alignment(applied.toInt()) == current)
        return Qt::Alignment(object->property(askedProperty).toInt());
    if (current & Qt::AlignAbsolute)
        return std::nullopt;
    return current;
}

// The absolute alignment for `object` in `direction`, remembered on it; none when it keeps
// the one it has.
std::optional<Qt::Alignment>
followedAlignment(QObject *object, Qt::Alignment current, Qt::LayoutDirection direction)
{
    const std::optional<Qt::Alignment> asked = askedAlignment(object, current);
    if (!asked)
        return std::nullopt;
    const Qt::Alignment wanted = PosTextDirection::absolute(*asked, direction);
    if (wanted == *asked)
        return std::nullopt;
    object->setProperty(askedProperty, int(*asked));
    object->setProperty(appliedProperty, int(wanted));
    if (wanted == current)
        return std::nullopt;
    return wanted;
}

template<typename Widget>
void followAlignment(Widget *widget)
{
    if (const auto wanted
        = followedAlignment(widget, widget->alignment(), widget->layoutDirection()))
        widget->setAlignment(*wanted);
}

} // namespace

void PosTextDirection::install(QApplication &app)
{
    static QPointer<PosTextDirection> installed;
    if (installed)
        return;
    installed = new PosTextDirection(&app);
    app.installEventFilter(installed);
}

void PosTextDirection::follow(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        followAlignment(label);
    else if (auto *field = qobject_cast<QLineEdit *>(widget))
        followAlignment(field);
    else if (auto *text = qobject_cast<QTextEdit *>(widget))
        direct(text->document(), text->layoutDirection());
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        direct(plain->document(), plain->layoutDirection());
}

void PosTextDirection::direct(QTextDocument *document, Qt::LayoutDirection direction)
{
    if (!document)
        return;
    // The plain-text layout places lines by the option's alignment alone, so the side is made
    // absolute as well.
    QTextOption option = document->defaultTextOption();
    const std::optional<Qt::Alignment> wanted
        = followedAlignment(document, option.alignment(), direction);
    if (option.textDirection() == direction && !wanted)
        return;
    option.setTextDirection(direction);
    if (wanted)
        option.setAlignment(*wanted);
    document->setDefaultTextOption(option);
}

Qt::Alignment PosTextDirection::absolute(Qt::Alignment alignment, Qt::LayoutDirection direction)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignAbsolute)
        return alignment;
    // Centred and justified texts do not depend on a side; no horizontal flag means leading.
    if (horizontal & (Qt::AlignHCenter | Qt::AlignJustify))
        return alignment;
    const Qt::Alignment side
        = QStyle::visualAlignment(direction, horizontal ? horizontal : Qt::AlignLeading);
    return (alignment & ~Qt::AlignHorizontal_Mask) | (side & Qt::AlignHorizontal_Mask)
           | Qt::AlignAbsolute;
}

bool PosTextDirection::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Polish || type == QEvent::LayoutDirectionChange)
        && watched->isWidgetType())
        follow(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
