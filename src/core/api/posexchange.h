#pragma once

#include "core/api/posapierror.h"
#include "core/api/posapirequest.h"
#include "core/api/posrequest.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

class PosOneShotBody;
template<typename T>
class QFutureWatcher;

// Watches one reply for its request: runs the connect and receive time-outs, and turns the
// finished reply into the request's outcome. A child of the request; the reply is released
// in the finished path.
class PosExchange : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds receive;
        std::chrono::milliseconds overall;
    };

    // `oneShotBody` is the body of a request that must not be sent twice (none for a GET).
    PosExchange(QNetworkReply *reply,
                PosRequest *request,
                PosAnswerKind answer,
                const Limits &limits,
                PosOneShotBody *oneShotBody = nullptr);
    ~PosExchange() override;

    // Keep only the first `rows` rows of data.items of a JSON answer (0: all).
    void setKeepRows(int rows) { m_keepRows = rows; }
    // Cut every text of a JSON answer to at most `chars` characters (0: none).
    void setMaxTextChars(qsizetype chars) { m_maxTextChars = chars; }
    // The document with data.items cut to its first `rows` rows. Left whole when `rows` is 0,
    // when there are no more rows than that, or when a row past them is not an object (the
    // caller refuses such an answer, and must still see why).
    static QJsonDocument keptRows(const QJsonDocument &document, int rows);
    // The body before it is parsed, its data.items cut to the first `rows` rows where the text
    // plainly shows where they end; as it came otherwise (keptRows then cuts the document).
    static QByteArray withKeptRows(QByteArray body, int rows);
    // The document with every text longer than `chars` cut to that length (0: left whole).
    static QJsonDocument cutTexts(const QJsonDocument &document, qsizetype chars);

    // The one table from the network layer's errors to the kinds callers read. `connected`
    // tells whether the connection was up when the error came.
    static PosErrorKind errorKindFor(QNetworkReply::NetworkError error, bool connected);
    static QString describe(PosErrorKind kind, int statusCode);
    static QString typeErrorText();
    static QString unreadableFileText(const QString &path);

    // Bodies at least this large are decoded on a worker thread, keeping the event loop free.
    static constexpr qsizetype offLoopDecodeBytes = 256 * 1024;
    // After decoding a body at least this large the worker hands the freed memory back to the
    // system; below it, a few such answers' worth stays with the allocator for reuse.
    static constexpr qsizetype trimAfterBytes = 4 * 1024 * 1024;
    // The body is read as it arrives, in pieces of at most this size.
    static constexpr qint64 pieceBytes = 64 * 1024;
    // What the network layer may hold for takeArrived() at a time.
    static constexpr qint64 readAheadBytes = 4 * pieceBytes;
    // An answer larger than this is abandoned: no screen needs one, and an endless body must
    // not take the machine's memory.
    static constexpr qint64 maxAnswerBytes = 50 * 1024 * 1024;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void armTimer();
    void holdReadAhead();
    void noteProgress();
    void takeArrived();
    void expire();
    void refuseTooLarge();
    static void releaseFreedMemory();
    void complete();
    void decoded();
    void finishWith(const PosRequestOutcome &outcome);
    void decodeAway(QList<QByteArray> pieces, qsizetype size, int statusCode);
    static QByteArray joined(const QList<QByteArray> &pieces, qsizetype size);

    QPointer<QNetworkReply> m_reply;
    PosRequest *m_request;
    PosAnswerKind m_answer;
    std::chrono::milliseconds m_receiveTimeout;
    // One timer serves both time-outs: progress only moves the inactivity deadline, and the
    // timer, when it comes, checks both and waits again for the nearer one that is left.
    QBasicTimer m_timer;
    QDeadlineTimer m_armedFor;
    QDeadlineTimer m_overall;
    QDeadlineTimer m_quiet; // forever while a body is still going out
    QPointer<PosOneShotBody> m_oneShotBody;
    QFutureWatcher<QJsonDocument> *m_decoding = nullptr;
    int m_decodeStatus = 0;
    int m_keepRows = 0;
    qsizetype m_maxTextChars = 0;
    bool m_connected = false;
    bool m_requestSent = false;
    bool m_uploading = false;
    std::optional<PosErrorKind> m_expired;
    QList<QByteArray> m_pieces;
    qsizetype m_bodySize = 0;
};
