/*
 * Loads the store's branches, picks the one the employee works in and turns that choice into the
 * fields sent with reads and writes. bindAuth() queues a load or a clear according to the sign-in
 * state; a load runs from reload() through applyBranches() and resolveSelection() to finishLoad().
 * Its answers are applied only while m_generation is unchanged and the object is not disposed.
 * selectBranch() replaces the current branch, saves the choice for the store and then asks for the
 * open shift of the new branch. Listeners hear of changes through safeNotify(), which queues
 * changed().
 */
#include "state/branchprovider.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/posapierror.h"
#include "core/api/poserrortext.h"
#include "core/storage/possession.h"
#include "core/storage/posstorageerror.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "state/authprovider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>

namespace {

const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kBranchIdField = QStringLiteral("pos_pharmacy_branch_id");

// Completions always come from the event loop, never from inside the caller's own call.
template<typename... Args>
void complete(QObject *context, const std::function<void(Args...)> &done, Args... args)
{
    // Without a context nothing ties the completion to a living receiver, so it is dropped; a
    // caller that wants it must pass both.
    if (!context || !done)
        return;
    // Qt discards a queued call whose context is destroyed before delivery, so done cannot run for
    // a receiver that is gone.
    QMetaObject::invokeMethod(
        context, [done, args...] { done(args...); }, Qt::QueuedConnection);
}

} // namespace

QString BranchProvider::noAccessText()
{
    return PosErrorText::noAccessText();
}

QString BranchProvider::adminOnlyViewText()
{
    return QStringLiteral("عرض كل الفروع متاح لمدير المتجر فقط.");
}

QString BranchProvider::defaultBranchName()
{
    return QStringLiteral("الفرع الرئيسي");
}

BranchProvider::BranchProvider(PosApi *api, PosSession *preferences, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_preferences(preferences)
{}

BranchProvider::~BranchProvider() = default;

std::optional<qint64> BranchProvider::currentBranchId() const
{
    if (!m_selectedBranch)
        return std::nullopt;
    return PosRow::id(m_selectedBranch->value(kId));
}

QString BranchProvider::currentBranchName() const
{
    if (m_selectedBranch) {
        if (const auto name = posText(m_selectedBranch->value(kName)))
            return *name;
    }
    if (m_operationalBranch) {
        if (const auto name = posText(m_operationalBranch->value(kName)))
            return *name;
    }
    return defaultBranchName();
}

bool BranchProvider::canViewAllBranches() const
{
    return m_auth && m_auth->isAdmin() && m_multiBranchEnabled;
}

bool BranchProvider::isAllBranchesMode() const
{
    return m_viewAllBranches && canViewAllBranches();
}

bool BranchProvider::showBranchSelector() const
{
    return m_multiBranchEnabled && m_items.size() > 1;
}

void BranchProvider::bindAuth(AuthProvider *auth)
{
    // When the same object is bound again it already reports the new state, so a sign-out is then
    // recognised by what is still loaded, loading or listed.
    const bool wasSignedIn = m_auth && m_auth->isSignedIn();
    m_auth = auth;

    if (!auth || !auth->isSignedIn()) {
        if ((wasSignedIn || m_loaded || m_loading || !m_items.isEmpty()) && !m_clearPending) {
            m_clearPending = true;
            scheduleAfterBuild([this] {
                m_clearPending = false;
                clear();
            });
        }
        return;
    }

    // A clear still waiting (signed out and in again within one pass) is followed by a load.
    const bool needsLoad = (!m_loaded && !m_loading) || m_clearPending;
    if (needsLoad && !m_loadPending) {
        m_loadPending = true;
        // Queued calls to one object run in posting order, so a waiting clear empties the scope
        // first and ensureLoaded() then finds m_loaded false.
        scheduleAfterBuild([this] {
            m_loadPending = false;
            ensureLoaded();
        });
    }
}

void BranchProvider::ensureLoaded(QObject *context, std::function<void()> done)
{
    // A call made during a running load does not wait for it: done is queued straight away, and
    // the branches may still be missing when it runs.
    if (m_auth && m_auth->isSignedIn() && !m_loading && !m_loaded) {
        reload(context, std::move(done));
        return;
    }
    complete(context, done);
}

void BranchProvider::reload(QObject *context, std::function<void()> done)
{
    if (!m_auth || !m_auth->isSignedIn() || m_disposed) {
        complete(context, done);
        return;
    }
    m_loading = true;
    safeNotify();

    // Every step below re-checks that the scope is neither disposed nor cleared meanwhile.
    const int generation = m_generation;
    // The caller may be destroyed while the request is under way; the pointer then turns null and
    // complete() drops done.
    QPointer<QObject> caller(context);
    auto step = [this, generation, caller, done](const std::function<void()> &apply) {
        if (!m_disposed && generation == m_generation)
            apply();
        else
            complete(caller.data(), done);
    };
    // Failed and malformed loads end here too. The branches held before stay, and m_loaded is set,
    // so ensureLoaded() does not ask again until a clear().
    auto finish = [this, caller, done] {
        finishLoad();
        complete(caller.data(), done);
    };
    m_api->branches().then(
        this,
        PosAccept::only(PosAnswer::Data::any),
        [this, step, finish](const QJsonObject &answer) {
            step([this, step, finish, answer] {
                // Read before applyBranches() overwrites the setting, so that the comparison after
                // the selection can tell whether this load flipped it.
                const bool previousMultiBranch = m_multiBranchEnabled;
                if (!applyBranches(answer)) {
                    finish();
                    return;
                }
                resolveSelection([this, step, finish, previousMultiBranch] {
                    step([this, finish, previousMultiBranch] {
                        if (m_multiBranchEnabled != previousMultiBranch)
                            ++m_revision;
                        finish();
                    });
                });
            });
        },
        [step, finish](const PosApiError &) { step(finish); });
}

bool BranchProvider::applyBranches(const QJsonObject &answer)
{
    const PosAnswer envelope(answer);
    const QJsonObject data = envelope.dataObject().value_or(QJsonObject());

    // No list means no branches; a list holding anything but records is a malformed answer:
    // nothing of it is taken.
    QList<QJsonObject> items;
    if (data.value(QStringLiteral("items")).isArray()) {
        const std::optional<QList<QJsonObject>> rows = envelope.rows();
        if (!rows)
            return false;
        items = *rows;
    }
    m_items = items;

    // Only the JSON boolean true switches the setting on; a number, a string or a missing field
    // leaves it off.
    m_multiBranchEnabled = data.value(QStringLiteral("multi_branch_enabled")) == QJsonValue(true);
    if (!m_multiBranchEnabled)
        m_viewAllBranches = false;

    const QJsonValue operational = data.value(QStringLiteral("operational_branch"));
    m_operationalBranch = operational.isObject()
                              ? std::optional<QJsonObject>(operational.toObject())
                              : std::nullopt;
    return true;
}

void BranchProvider::finishLoad()
{
    m_loaded = true;
    m_loading = false;
    safeNotify();
}

void BranchProvider::resolveSelection(std::function<void()> done)
{
    // Taken once, so the choice is saved for the same store it was read for, even if the binding
    // changes while the read is pending.
    const std::optional<qint64> storeId = m_auth ? m_auth->pharmacyId() : std::nullopt;
    const int generation = m_generation;

    auto choose = [this, storeId, generation, done](std::optional<qint64> savedId) {
        if (m_disposed || generation != m_generation) {
            done();
            return;
        }
        // The order is saved, operational, first listed. With branches 4, 7 and 9, a saved id of 5
        // and operational branch 7, byId(5) finds nothing, so 7 is chosen and, differing from 5,
        // is saved. An empty list leaves no branch selected.
        std::optional<QJsonObject> chosen = byId(savedId);
        if (!chosen && m_operationalBranch)
            chosen = byId(PosRow::id(m_operationalBranch->value(kId)));
        if (!chosen && !m_items.isEmpty())
            chosen = m_items.constFirst();
        // A store with one branch always works in it, whatever was saved.
        if (m_items.size() == 1)
            chosen = m_items.constFirst();
        m_selectedBranch = chosen;

        // isAllBranchesMode() is already false in this case; clearing the request keeps the view
        // from coming back by itself if the right returns later.
        if (!canViewAllBranches())
            m_viewAllBranches = false;

        const std::optional<qint64> branchId = currentBranchId();
        // Already remembered: no write (it would wait for the disk on every reload).
        if (!storeId || !branchId || branchId == savedId) {
            done();
            return;
        }
        // Not remembering the choice must not cost the scope: it holds for this run anyway.
        m_preferences->saveBranchId(*branchId, *storeId)
            .then(this, done, [done](const PosStorageError &) { done(); });
    };

    if (!storeId) {
        choose(std::nullopt);
        return;
    }
    // An unreadable saved choice counts as none: the operational or the first branch is taken.
    m_preferences->readBranchId(*storeId).then(
        this, choose, [choose](const PosStorageError &) { choose(std::nullopt); });
}

std::optional<QJsonObject> BranchProvider::byId(std::optional<qint64> id) const
{
    if (!id)
        return std::nullopt;
    // A record without a readable id never matches, because the id searched for is known to have a
    // value here.
    for (const QJsonObject &record : m_items) {
        if (PosRow::id(record.value(kId)) == id)
            return record;
    }
    return std::nullopt;
}

void BranchProvider::selectBranch(qint64 branchId, QObject *context, std::function<void(bool)> done)
{
    m_lastError.reset();
    const std::optional<QJsonObject> record = byId(branchId);
    if (!record) {
        m_lastError = noAccessText();
        safeNotify();
        complete(context, done, false);
        return;
    }
    // Choosing the current branch again is a no-op only outside the all-branches view; inside it,
    // the same choice leaves the view and counts as a change.
    if (branchId == currentBranchId() && !m_viewAllBranches) {
        complete(context, done, true);
        return;
    }

    // The new branch is in force from here, before the save and the shift request, so reads and
    // writes built meanwhile already carry it.
    m_selectedBranch = record;
    m_viewAllBranches = false;
    ++m_revision;

    QPointer<QObject> caller(context);
    // The open shift belongs to the branch: ask again for the one of the new branch.
    auto refreshShift = [this, caller, done] {
        if (m_disposed) {
            complete(caller.data(), done, true);
            return;
        }
        // The shift is replaced before changed() is queued, so listeners never pair the new branch
        // with the shift of the old one. A failed request or an answer without a record leaves no
        // open shift, yet done still gets true, since the switch itself stands.
        auto settle = [this, caller, done](const std::optional<QJsonObject> &shift) {
            if (m_auth && !m_disposed)
                m_auth->setOpenShift(shift);
            safeNotify();
            complete(caller.data(), done, true);
        };
        m_api->currentShift().then(
            this,
            PosAccept::asIs(),
            [settle](const QJsonObject &answer) {
                const QJsonValue data = answer.value(QStringLiteral("data"));
                settle(data.isObject() ? std::optional<QJsonObject>(data.toObject())
                                       : std::nullopt);
            },
            [settle](const PosApiError &) { settle(std::nullopt); });
    };

    const std::optional<qint64> storeId = m_auth ? m_auth->pharmacyId() : std::nullopt;
    if (!storeId) {
        refreshShift();
        return;
    }
    // The switch holds even when it cannot be remembered; it is announced either way.
    m_preferences->saveBranchId(branchId, *storeId)
        .then(this, refreshShift, [refreshShift](const PosStorageError &) { refreshShift(); });
}

void BranchProvider::setViewAllBranches(bool on, QObject *context, std::function<void()> done)
{
    // Only switching on needs the right; switching off is always possible. done carries no result,
    // so a refusal shows only in lastError().
    if (on && !canViewAllBranches()) {
        m_lastError = adminOnlyViewText();
        safeNotify();
    } else if (on != m_viewAllBranches) {
        m_viewAllBranches = on;
        ++m_revision;
        safeNotify();
    }
    complete(context, done);
}

QJsonObject BranchProvider::readQueryParams() const
{
    if (isAllBranchesMode())
        return {{QStringLiteral("all_branches"), 1}};
    if (const auto branchId = readBranchId())
        return {{kBranchIdField, *branchId}};
    return {};
}

std::optional<qint64> BranchProvider::readBranchId() const
{
    return isAllBranchesMode() ? std::nullopt : currentBranchId();
}

QJsonObject BranchProvider::writeBranchFields() const
{
    // setViewAllBranches() leaves m_selectedBranch alone, which is why a write still has a
    // definite branch while reads cover all of them.
    if (const auto branchId = currentBranchId())
        return {{kBranchIdField, *branchId}};
    return {};
}

QString BranchProvider::friendlyError(const PosApiError &error)
{
    return PosErrorText::of(error);
}

void BranchProvider::clear()
{
    // Makes loads under way drop their answers, though their completions still run. With m_loading
    // reset below, a new load can start without waiting for the old one.
    ++m_generation;
    m_items.clear();
    m_selectedBranch.reset();
    m_operationalBranch.reset();
    m_multiBranchEnabled = false;
    m_viewAllBranches = false;
    m_loaded = false;
    m_loading = false;
    m_lastError.reset();
    ++m_revision;
    safeNotify();
}

void BranchProvider::dispose()
{
    // Queued steps test this flag when they run, so those already waiting are skipped as well.
    // Nothing sets it back.
    m_disposed = true;
}

void BranchProvider::safeNotify()
{
    // Two changes in one pass, such as a refusal followed by a switch of view, find the flag set
    // the second time and yield one changed().
    if (m_disposed || m_notifyPending)
        return;
    m_notifyPending = true;
    scheduleAfterBuild([this] {
        // Lowered before the signal, so a slot that changes the scope again gets a further
        // notification instead of losing it.
        m_notifyPending = false;
        emit changed();
    });
}

void BranchProvider::scheduleAfterBuild(std::function<void()> step)
{
    // With this object as the context, destroying it also discards the steps still queued.
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(step)] {
            if (!m_disposed)
                step();
        },
        Qt::QueuedConnection);
}
