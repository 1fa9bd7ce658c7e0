#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class QWidget;

// Reading what tests write and what screens show.
namespace TestReading {

// A JSON object written in a test, as the server would send it; empty when it does not parse.
QJsonObject object(const QByteArray &json);

// The text of the message bar shown over `context`'s window, or "" when none is.
QString messageBarText(QWidget *context);

} // namespace TestReading
