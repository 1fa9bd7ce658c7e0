#include "core/storage/possession.h"

PosSession::PosSession(QObject *parent)
    : QObject(parent)
{}
