#pragma once

#include <QString>

class PosApiError;

// One write the user means to make (a payment, a receipt, a transfer), across every attempt
// at it: one idempotency key from the first attempt until the server answers definitely, the
// form's edits between attempts included, so a server that honours the key records it once.
// After a failure that may have reached the server, the intent is unresolved: the next
// attempt must first find out whether the last one was recorded (read back, else ask).
class PosWriteIntent
{
public:
    // The key of this intent, made at the first call.
    QString key();

    // A definite answer (taken, or refused as it is): the next write is a new intent.
    void answered();
    // A failure: one that may have reached the server leaves the intent unresolved, with its
    // key; one that surely did not (no connection, a refusal) is definite.
    void failed(const PosApiError &error);
    // Read back and not found: the last attempt did not arrive, and may be sent again.
    void notArrived() { m_unresolved = false; }
    bool isUnresolved() const { return m_unresolved; }

    // Whether the server may have acted on a request that failed this way: its connection
    // broke or timed out after the request went out, an answer under a success status could
    // not be read, or a server error or gateway stood between.
    static bool mayHaveArrived(const PosApiError &error);

    // The question asked before an unresolved write is sent again without a read-back.
    static QString resendTitle();
    static QString resendRiskText();
    static QString resendLabel();
    // Said when the read-back did not find the last attempt.
    static QString notArrivedText();

private:
    QString m_key;
    bool m_unresolved = false;
};
