#include "core/CompanyUpgrade.h"

#include <vector>

#include <QRegularExpression>

#include "core/AttendanceUpgrade.h"
#include "core/CompanyDatabase.h"
#include "core/KeysGiven.h"
#include "core/RestoreStamp.h"
#include "platform/db/Db.h"

namespace core {

namespace {

using platform::db::Execute;

// What the steps of one upgrade leave to its end.
struct UpgradeWork {
    QSqlDatabase db;
    // The document totals are made again from the schema's statements and
    // refilled once, after the last step, however many steps changed them.
    bool remakeTotals = false;
};

// One step: run on a file of version `from` (or earlier, after the steps
// before it), it leaves the file as version from + 1 made it. A file that an
// earlier program's upgrade left part-way (it set the version apart from the
// work) may hold a step's objects already: each step makes only what is missing.
struct UpgradeStep {
    int from;
    // The step's share of the progress, against the totals' refill (kRefillWeight).
    int weight;
    void (*run)(UpgradeWork& work);
};

constexpr UpgradeStep kSteps[] = {
    // The document totals came in the course of version 1; its text indexes
    // were ordered by a case rule that folded A to Z only, and are ordered
    // again by today's, which folds every letter.
    {1, 4,
     [](UpgradeWork& work) {
         if (!HasTable(work.db, QStringLiteral("inv_totals")))
             work.remakeTotals = true;
         Execute(work.db, QStringLiteral("REINDEX NOCASE"));
     }},
    // One attendance row per employee and day. The keys given of the next
    // step are recorded first, so that the keys of the rows merged away stay given.
    {2, 2,
     [](UpgradeWork& work) {
         AddKeysGiven(work.db);
         UpgradeWorkingDays(work.db);
     }},
    // The highest key given in each table; and the index of the trimmed
    // document numbers, which came in the course of version 3.
    {3, 1,
     [](UpgradeWork& work) {
         AddKeysGiven(work.db);
         Execute(work.db, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_invoices_number_trimmed"
                                         " ON invoices (trim(inv_number) COLLATE NOCASE)"));
     }},
    // Totals made before version 5 worked a document's balance from its
    // gross, discount and payments in one rounding: they keep the net and the
    // balance from then on.
    {4, 0, [](UpgradeWork& work) { work.remakeTotals = true; }},
    // The restore stamp, which every restore writes anew.
    {5, 1, [](UpgradeWork& work) { AddRestoreStamp(work.db); }},
    // Totals made before version 7 rounded by the database's own round(),
    // which decides some halves of a cent the other way than the screen and
    // the prints (53 x 333.335 made 17,666.75): made again by the one rounding.
    {6, 0, [](UpgradeWork& work) { work.remakeTotals = true; }},
};

// One step from each earlier version, in their order.
constexpr bool OneStepFromEachVersion()
{
    int from = 1;
    for (const UpgradeStep& step : kSteps)
        if (step.from != from++)
            return false;
    return from == kSchemaVersion;
}
static_assert(OneStepFromEachVersion(), "one step from each earlier version, in their order");

// The totals' refill passes over every document: the bulk of an upgrade.
constexpr int kRefillWeight = 20;

} // namespace

int SchemaVersion(const QSqlDatabase& db)
{
    return platform::db::Scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
}

bool NeedsUpgrade(const QSqlDatabase& db)
{
    return SchemaVersion(db) < kSchemaVersion;
}

QString DocumentTotalsMadeAgain()
{
    // The schema's own statements, so an upgraded file and a new one hold the same objects.
    const QString section = SchemaPart(QStringLiteral("document totals"));
    // Triggers first, then the view and the table.
    QString script;
    static const QRegularExpression made(QStringLiteral("CREATE (TRIGGER|VIEW|TABLE) (\\w+)"));
    for (const QString& kind : {QStringLiteral("TRIGGER"), QStringLiteral("VIEW"), QStringLiteral("TABLE")})
        for (auto match = made.globalMatch(section); match.hasNext();) {
            const QRegularExpressionMatch object = match.next();
            if (object.captured(1) == kind)
                script += QStringLiteral("DROP %1 IF EXISTS %2;\n").arg(kind, object.captured(2));
        }
    return script + section;
}

void RefillDocumentTotals(const QSqlDatabase& db, const std::function<void(double)>& progress)
{
    const QVariant first = platform::db::Scalar(
        db, QStringLiteral("select min(id) from (select min(inv_id) as id from invoices union all select"
                           " min(inv_id) from inv_services union all select min(inv_id) from inv_payments)"));
    const QVariant last = platform::db::Scalar(
        db, QStringLiteral("select max(id) from (select max(inv_id) as id from invoices union all select"
                           " max(inv_id) from inv_services union all select max(inv_id) from inv_payments)"));
    if (first.isNull() || last.isNull())
        return;
    const qint64 low = first.toLongLong();
    const qint64 high = last.toLongLong();
    // Ranges of the documents' keys, each read through the tables' indexes.
    platform::db::Statement refill(
        db, QStringLiteral("INSERT INTO inv_totals_refresh (inv_id)"
                           " SELECT inv_id FROM invoices WHERE inv_id BETWEEN :low AND :high"
                           " UNION SELECT inv_id FROM inv_services WHERE inv_id BETWEEN :low AND :high"
                           " UNION SELECT inv_id FROM inv_payments WHERE inv_id BETWEEN :low AND :high"));
    constexpr int kRanges = 100;
    qint64 from = low;
    for (int range = 1; range <= kRanges; ++range) {
        const qint64 to = range == kRanges
                              ? high
                              : low + static_cast<qint64>((static_cast<long double>(high) - low) * range / kRanges);
        if (to < from)
            continue;
        refill.bind({{QStringLiteral(":low"), from}, {QStringLiteral(":high"), to}}).exec();
        if (progress)
            progress(double(range) / kRanges);
        if (to == high)
            break;
        from = to + 1;
    }
}

bool UpgradeCompanyDatabase(const QSqlDatabase& db, const UpgradeReport& report)
{
    platform::db::BusyWait wait;
    wait.limit = report.waitLimit;
    wait.pause = report.waiting;
    platform::db::Transaction transaction(db, wait);
    // Read under the lock: a copy that waited for another's upgrade finds the file up to date.
    const int version = SchemaVersion(db);
    if (version >= kSchemaVersion)
        return false;

    std::vector<const UpgradeStep*> due;
    for (const UpgradeStep& step : kSteps)
        if (step.from >= version)
            due.push_back(&step);
    // Whether the totals are refilled is known only once the steps ran; the
    // share kept for it goes to the end when they are not.
    int total = kRefillWeight;
    for (const UpgradeStep* step : due)
        total += step->weight;
    const auto tell = [&](double share) {
        if (report.progress)
            report.progress(share);
    };
    UpgradeWork work{db};
    int done = 0;
    for (const UpgradeStep* step : due) {
        step->run(work);
        done += step->weight;
        tell(double(done) / total);
    }
    if (work.remakeTotals) {
        platform::db::ExecuteScript(db, DocumentTotalsMadeAgain());
        const double before = double(done) / total;
        RefillDocumentTotals(db, [&](double refilled) { tell(before + (1 - before) * refilled); });
    }
    Execute(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    transaction.commit();
    tell(1);
    return true;
}

} // namespace core
