#pragma once

#include <QObject>

// The terminal's stored preferences and protected credentials.
class PosSession : public QObject
{
    Q_OBJECT

public:
    explicit PosSession(QObject *parent = nullptr);
};
