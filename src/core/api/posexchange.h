#pragma once

#include "core/api/posapierror.h"
#include "core/api/posapirequest.h"
#include "core/api/posrequest.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

class QTimer;

// Watches one reply for its request: runs the connect and receive time-outs, and turns the
// finished reply into the request's outcome. A child of the request; the reply is released
// in the finished path.
class PosExchange : public QObject
{
    Q_OBJECT

public:
    PosExchange(QNetworkReply *reply,
                PosRequest *request,
                PosAnswerKind answer,
                std::chrono::milliseconds connectTimeout,
                std::chrono::milliseconds receiveTimeout);
    ~PosExchange() override;

    // The one table from the network layer's errors to the kinds callers read. `connected`
    // tells whether the connection was up when the error came.
    static PosErrorKind errorKindFor(QNetworkReply::NetworkError error, bool connected);
    static QString describe(PosErrorKind kind, int statusCode);
    static QString typeErrorText();
    static QString unreadableFileText(const QString &path);

    // Bodies at least this large are decoded on a worker thread, keeping the event loop free.
    static constexpr qsizetype offLoopDecodeBytes = 256 * 1024;
    // The body is read as it arrives, in pieces of at most this size.
    static constexpr qint64 pieceBytes = 64 * 1024;

private:
    void noteProgress();
    void takeArrived();
    void expire();
    void complete();
    void finishWith(const PosRequestOutcome &outcome);
    void decodeAway(const QList<QByteArray> &pieces, qsizetype size, int statusCode);
    static QByteArray joined(const QList<QByteArray> &pieces, qsizetype size);

    QPointer<QNetworkReply> m_reply;
    PosRequest *m_request;
    PosAnswerKind m_answer;
    std::chrono::milliseconds m_receiveTimeout;
    QTimer *m_timer;
    bool m_connected = false;
    bool m_requestSent = false;
    bool m_uploading = false;
    std::optional<PosErrorKind> m_expired;
    QList<QByteArray> m_pieces;
    qsizetype m_bodySize = 0;
};
