#pragma once

#include "core/api/posapierror.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// The outcome of one finished request, whatever kind of answer the operation asked for.
struct PosRequestOutcome
{
    bool ok = false;
    QJsonObject object; // JSON operations
    // The keys of the object's `errors` map as the server wrote them, when the order matters
    // (two keys or more); the decoded object sorts them. Answers decoded away from the event
    // loop (large ones, never a refusal in practice) keep the decoded order.
    QStringList errorsOrder;
    QByteArray bytes;  // the template download
    QString text;      // the smart-report export
    PosApiError error; // when !ok
};

// One request in flight. Owned by PosApi's network layer; emits `finished` exactly once and
// then deletes itself, unless it is abandoned first. Callers never see it directly: they use
// PosCall, and PosCallSlot to drop one.
class PosRequest : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Emits `finished` with the outcome and deletes the request after the current event;
    // later calls do nothing.
    void finish(const PosRequestOutcome &outcome)
    {
        if (m_finished)
            return;
        m_finished = true;
        emit finished(outcome);
        deleteLater();
    }

    bool isFinished() const { return m_finished; }

    // Whether abandon() may abort the request: only a read, which the server acts on no
    // differently for being asked again or not at all.
    void setAbortable(bool abortable) { m_abortable = abortable; }

    // Drops a request no one waits for any more. A read is aborted now: its reply is closed
    // and its memory freed with the request, and `finished` is never emitted, so nothing
    // reports an abandoned read as a failure. Anything else goes on, as the server may
    // already act on it; its answer comes as usual, for whoever still listens.
    void abandon()
    {
        if (m_finished || !m_abortable)
            return;
        m_finished = true;
        delete this; // the exchange goes with it, and aborts the reply
    }

signals:
    void finished(const PosRequestOutcome &outcome);

private:
    bool m_finished = false;
    bool m_abortable = false;
};
