#pragma once

#include "app/posregistry.h"
#include "core/api/tessalapiconfig.h"
#include "demobench.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "memorycredentialstore.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSettings>
#include <QStringList>
#include <QTest>

#include <memory>

// The demo bench with the shell tests' fixtures.
class ShellTestBench : public DemoBench
{
public:
    // The store's "branches" answer from now on: the demo's three branches, with the
    // multi-branch setting as given.
    void answerMultiBranch(bool on)
    {
        QJsonObject data = DemoBackOffice::fixture(QStringLiteral("branches.json"));
        data.insert(QStringLiteral("multi_branch_enabled"), on);
        server.on("GET", QStringLiteral("branches"), FakeReply::ok(data));
    }
};
