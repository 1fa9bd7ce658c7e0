/*
 * Decides how a form's repeated write goes on: send at once, ask the user first, or finish as
 * already recorded. A resolved intent goes straight to send; otherwise the probe's answer picks
 * the path, and askThenSend covers both a missing probe and an answer that cannot tell.
 */
#include "shared/widgets/posresendcheck.h"

#include "core/api/poswriteintent.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posformdialog.h"

namespace {

void askThenSend(QWidget *form, std::function<void()> send)
{
    PosConfirmDialog::ask(form,
                          PosWriteIntent::resendTitle(),
                          PosWriteIntent::resendRiskText(),
                          PosWriteIntent::resendLabel(),
                          form,
                          [send = std::move(send)](bool yes) {
                              if (yes)
                                  send();
                          });
}

} // namespace

void PosResendCheck::beforeSend(QWidget *form,
                                PosWriteIntent *intent,
                                const Probe &probe,
                                std::function<void()> send,
                                std::function<void()> recorded)
{
    if (!intent->isUnresolved()) {
        send();
        return;
    }
    if (!probe) {
        askThenSend(form, std::move(send));
        return;
    }
    QPointer<QWidget> guard(form);
    // The answer may come after the form is gone, and then nothing runs. The intent is a plain
    // pointer used behind that guard, so it must live at least as long as the form.
    probe([guard, intent, send = std::move(send), recorded = std::move(recorded)](
              std::optional<bool> found) {
        if (!guard)
            return;
        // Tests the optional itself, not the bool inside: an answer of false must pass on to the
        // resend below.
        if (!found) {
            askThenSend(guard, send);
            return;
        }
        if (*found) {
            // The intent is settled before recorded() runs, as that callback may close the form.
            intent->answered();
            recorded();
            return;
        }
        intent->notArrived();
        // A form's own toast shows above it; others lie over the window.
        if (auto *card = qobject_cast<PosFormDialog *>(guard.data()))
            card->notify(PosWriteIntent::notArrivedText(), PosToastKind::info);
        else
            PosFeedback::show(guard, PosWriteIntent::notArrivedText(), PosToastKind::info);
        send();
    });
}
