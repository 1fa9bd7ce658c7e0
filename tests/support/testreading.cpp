/*
 * Turns JSON text into an object and fetches the current message bar's text, with an empty result
 * for neither.
 */
#include "testreading.h"

#include "shared/widgets/posmessagebar.h"

#include <QJsonDocument>

namespace TestReading {

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QString messageBarText(QWidget *context)
{
    PosMessageBar *bar = PosMessageBar::current(context);
    return bar ? bar->text() : QString();
}

} // namespace TestReading
