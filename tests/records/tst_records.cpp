// The station's records: where the --records value points, the round trip
// of every field through SQLite and PostgreSQL, filters, the schema's
// version, the spool while the database cannot be written, two stations at
// once, and q51ctl records as a user runs it.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <memory>

#include "cli/exit_codes.h"
#include "records/record_fields.h"
#include "records/record_store.h"
#include "records/records_location.h"
#include "records/since_time.h"
#include "support/throwaway_postgres.h"

using namespace q51;

namespace {

constexpr int Patience = 30000;

StationRecord sample(int n, std::optional<UnitStep> failed = std::nullopt)
{
    StationRecord r;
    r.unitId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Seven minutes apart over the last hour, each at its own millisecond.
    r.time = QDateTime::currentDateTimeUtc().addSecs(-3600 + (n % 9) * 420).addMSecs(n);
    r.station = QStringLiteral("line-%1").arg(n % 3);
    r.operatorName = QStringLiteral("Operator %1").arg(n);
    r.port = QStringLiteral("/dev/ttyUSB%1").arg(n % 4);
    r.adapterSerial = n % 2 ? QStringLiteral("FT%1").arg(n) : QString();
    r.decoderVersion = QStringLiteral("V51 2.0%1").arg(n % 10);
    r.foundDigest = QString::fromLatin1(QByteArray(32, char(n)).toHex());
    r.goldenDigest = QString::fromLatin1(QByteArray(32, char(n + 1)).toHex());
    r.firmwareBefore = n % 3 ? QString() : QStringLiteral("1.%1").arg(n);
    r.firmwareAfter = r.firmwareBefore.isEmpty() ? QString() : QStringLiteral("2.0");
    r.passed = !failed;
    r.failedStep = failed;
    r.problem = failed ? QStringLiteral("The decoder did not answer, \"twice\"") : QString();
    r.seconds = 12.345678901234 + n;
    return r;
}

// A passing unit, and a failing one for every step.
std::vector<StationRecord> everyKind()
{
    std::vector<StationRecord> records{sample(0)};
    for (UnitStep step : {UnitStep::Identify, UnitStep::Backup, UnitStep::Firmware, UnitStep::Download,
                          UnitStep::ReadBack, UnitStep::Verify, UnitStep::Record})
        records.push_back(sample(int(records.size()), step));
    StationRecord odd = sample(int(records.size()));
    odd.operatorName = QStringLiteral("Zoë, \"night\" shift\nline two");
    odd.station = QString();
    records.push_back(odd);
    return records;
}

QJsonArray asJson(const std::vector<StationRecord> &records)
{
    QJsonArray array;
    for (const StationRecord &r : records)
        array.append(RecordToJson(r));
    return array;
}

std::vector<StationRecord> byTime(std::vector<StationRecord> records)
{
    std::sort(records.begin(), records.end(), [](const StationRecord &a, const StationRecord &b) {
        return std::pair(a.time, a.unitId) < std::pair(b.time, b.unitId);
    });
    return records;
}

#define KEPT_IN_DATABASE(store, record)                                                                          \
    do {                                                                                                           \
        const Kept kept_ = (store)->keep(record);                                                                  \
        QVERIFY2(kept_.where == KeptWhere::Database, qPrintable(kept_.problem));                                   \
    } while (false)

// A raw connection beside the store's, for what only SQL can see or make.
class RawSqlite {
public:
    explicit RawSqlite(const QString &path) : name_(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.open();
    }
    ~RawSqlite() { QSqlDatabase::removeDatabase(name_); }
    QVariant value(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(name_));
        if (!query.exec(statement) || !query.next())
            return {};
        return query.value(0);
    }
    bool exec(const QString &statement) { return QSqlQuery(QSqlDatabase::database(name_)).exec(statement); }

private:
    QString name_;
};

} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<test::ThrowawayPostgres> postgres_;
    int databases_ = 0;

    // A fresh database of the backend, or empty with *skip set.
    QString freshUrl(const QString &backend, QString *skip)
    {
        ++databases_;
        if (backend == u"sqlite")
            return dir_.filePath(QStringLiteral("db%1/records.sqlite").arg(databases_));
        if (test::ThrowawayPostgres::serverFolder().isEmpty()) {
            *skip = QStringLiteral("PostgreSQL's server is not installed (/usr/lib/postgresql/*/bin)");
            return {};
        }
        if (!postgres_)
            postgres_ = std::make_unique<test::ThrowawayPostgres>();
        const QString name = QStringLiteral("records%1").arg(databases_);
        if (!postgres_->start(skip) || !postgres_->createDatabase(name, skip))
            return {};
        return postgres_->url(name);
    }
    std::unique_ptr<RecordStore> storeAt(const QString &url, const QString &spool = {})
    {
        QString problem;
        const auto location = ParseRecordsLocation(url, &problem);
        if (!location)
            return nullptr;
        return std::make_unique<RecordStore>(*location, spool.isEmpty() ? dir_.filePath(QStringLiteral("spool")) : spool);
    }
    int runCtl(const QStringList &arguments, QByteArray *out = nullptr)
    {
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("ctl-data")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(Q51_CTL_PATH), QStringList{QStringLiteral("records")} + arguments);
        if (!process.waitForFinished(Patience) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        if (out)
            *out = process.readAllStandardOutput();
        return process.exitCode();
    }

private slots:
    void location_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("where"); // path, or user|password|host|port|database; empty: refused
        const QString here = QDir::currentPath();
        QTest::newRow("default") << QString() << false << DefaultRecordsPath();
        QTest::newRow("sqlite:") << "sqlite:/srv/r.sqlite" << false << "/srv/r.sqlite";
        QTest::newRow("relative path") << "a/../r.db" << false << here + "/r.db";
        QTest::newRow("sqlite: alone") << "sqlite:" << false << QString();
        QTest::newRow("full url") << "postgresql://ann:s%40cret@db.plant:5433/records" << true
                                  << "ann|s@cret|db.plant|5433|records";
        QTest::newRow("postgres scheme, no user, no port") << "postgres://db/records" << true << "||db|-1|records";
        QTest::newRow("socket folder") << "postgresql:///records?host=/run/pg&port=6000" << true
                                       << "|||/run/pg|6000|records";
        QTest::newRow("socket encoded in host") << "postgresql://%2Frun%2Fpg/records" << true << "||/run/pg|-1|records";
        QTest::newRow("v6 host") << "postgresql://[::1]:5432/r" << true << "||::1|5432|r";
        QTest::newRow("no database") << "postgresql://db" << true << QString();
        QTest::newRow("empty database") << "postgresql://db/" << true << QString();
        QTest::newRow("port 0") << "postgresql://db:0/r" << true << QString();
        QTest::newRow("port too big") << "postgresql://db:65536/r" << true << QString();
        QTest::newRow("port not a number") << "postgresql://db:x1/r" << true << QString();
        QTest::newRow("unknown parameter") << "postgresql://db/r?sslmode=require" << true << QString();
        QTest::newRow("unknown kind") << "mysql://db/r" << false << QString();
        QTest::newRow("runaway") << QString(5000, u'a') << false << QString();
    }
    void location()
    {
        QFETCH(QString, text);
        QFETCH(bool, postgres);
        QFETCH(QString, where);
        QString problem;
        const auto location = ParseRecordsLocation(text, &problem);
        if (where.isEmpty()) {
            QVERIFY(!location);
            QVERIFY2(problem.size() > 20, qPrintable(problem));
            return;
        }
        QVERIFY2(location, qPrintable(problem));
        QCOMPARE(location->kind == RecordsLocation::Kind::Postgres, postgres);
        if (!postgres) {
            QCOMPARE(location->path, where);
            return;
        }
        QStringList parts = where.split(u'|');
        if (parts.size() == 6) // the socket row names its host twice over
            parts.removeAt(2);
        QCOMPARE(location->user, parts[0]);
        QCOMPARE(location->password, parts[1]);
        QCOMPARE(location->host, parts[2]);
        QCOMPARE(location->port, parts[3].toInt());
        QCOMPARE(location->database, parts[4]);
        QVERIFY(!location->described().contains(QLatin1String("cret")));
        QCOMPARE(ParseRecordsLocation(location->described(), &problem)->described(), location->described());
    }

    void sinceTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: refused
        const QDateTime now(QDate(2026, 12, 9), QTime(12, 0), Qt::UTC);
        const QDateTime none;
        QTest::newRow("minutes") << "30m" << now.addSecs(-30 * 60);
        QTest::newRow("hours") << "2h" << now.addSecs(-2 * 3600);
        QTest::newRow("days") << "7d" << now.addDays(-7);
        QTest::newRow("date, local") << "2026-12-09" << QDate(2026, 12, 9).startOfDay();
        QTest::newRow("minute, local") << "2026-12-09T10:00" << QDateTime(QDate(2026, 12, 9), QTime(10, 0));
        QTest::newRow("space for T") << "2026-12-09 10:00:30" << QDateTime(QDate(2026, 12, 9), QTime(10, 0, 30));
        QTest::newRow("zone Z") << "2026-12-09T10:00Z" << QDateTime(QDate(2026, 12, 9), QTime(10, 0), Qt::UTC);
        QTest::newRow("offset") << "2026-12-09T10:00:00+01:00"
                                << QDateTime(QDate(2026, 12, 9), QTime(9, 0), Qt::UTC);
        QTest::newRow("unit missing") << "30" << none;
        QTest::newRow("unknown unit") << "3w" << none;
        QTest::newRow("too far back") << "9999999d" << none;
        QTest::newRow("no such day") << "2026-02-30" << none;
        QTest::newRow("lone time") << "10:00" << none;
        QTest::newRow("hour only") << "2026-12-09T10" << none;
        QTest::newRow("empty") << "" << none;
    }
    void sinceTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime now(QDate(2026, 12, 9), QTime(12, 0), Qt::UTC);
        const auto time = ParseSinceTime(text, now);
        QCOMPARE(time.has_value(), expected.isValid());
        if (time)
            QCOMPARE(*time, expected);
    }

    void backends_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }

    // Every field of every kind of unit comes back as kept; the same unit
    // kept again is stored once; filters pick by time, result and port.
    void roundTripAndFilters_data() { backends_data(); }
    void roundTripAndFilters()
    {
        QFETCH(QString, backend);
        QString skip;
        const QString url = freshUrl(backend, &skip);
        if (url.isEmpty())
            QSKIP(qPrintable(skip));
        const auto store = storeAt(url);
        const std::vector<StationRecord> records = everyKind();
        for (const StationRecord &r : records)
            KEPT_IN_DATABASE(store, r);
        KEPT_IN_DATABASE(store, records[3]);
        const FoundRecords all = store->query({});
        QVERIFY2(all.problem.isEmpty(), qPrintable(all.problem));
        QCOMPARE(QJsonValue(asJson(all.records)), QJsonValue(asJson(byTime(records))));
        QVERIFY(all.records == byTime(records));

        const auto count = [&](const RecordFilter &filter) { return int(store->query(filter).records.size()); };
        QCOMPARE(count({.passed = true}), 2);
        QCOMPARE(count({.passed = false}), 7);
        QCOMPARE(count({.since = records[5].time}), 4);
        QCOMPARE(count({.since = records[5].time.addMSecs(1)}), 3);
        QCOMPARE(count({.ports = {QStringLiteral("/dev/ttyUSB1")}}), 2);
        QCOMPARE(count({.ports = {QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyUSB2")}}), 4);
        QCOMPARE(count({.since = records[1].time, .passed = false, .ports = {QStringLiteral("/dev/ttyUSB0")}}), 1);
        QCOMPARE(count({.since = QDateTime::currentDateTimeUtc()}), 0);
    }

    // Stations on one database at once, each with its own connection,
    // some units kept by both: every unit stored once.
    void twoStationsAtOnce_data() { backends_data(); }
    void twoStationsAtOnce()
    {
        QFETCH(QString, backend);
        QString skip;
        const QString url = freshUrl(backend, &skip);
        if (url.isEmpty())
            QSKIP(qPrintable(skip));
        storeAt(url)->open(); // the tables exist before the race
        constexpr int Each = 200;
        std::vector<StationRecord> records;
        for (int i = 0; i < 2 * Each; ++i)
            records.push_back(sample(i, i % 5 ? std::nullopt : std::optional(UnitStep::Verify)));
        std::atomic<int> notInDatabase{0};
        const auto station = [&](int first) {
            const auto store = storeAt(url, dir_.filePath(QStringLiteral("spool-station-%1").arg(first)));
            for (int i = first; i < first + Each + 20 && i < 2 * Each; ++i)
                notInDatabase += store->keep(records[std::size_t(i)]).where == KeptWhere::Database ? 0 : 1;
        };
        std::unique_ptr<QThread> a(QThread::create(station, 0));
        std::unique_ptr<QThread> b(QThread::create(station, Each - 20));
        a->start();
        b->start();
        QVERIFY(a->wait(Patience * 4));
        QVERIFY(b->wait(Patience * 4));
        QCOMPARE(notInDatabase.load(), 0);
        QVERIFY(storeAt(url)->query({}).records == byTime(records));
    }

    void sqliteWritesAheadDurably()
    {
        const QString path = dir_.filePath(QStringLiteral("wal/records.sqlite"));
        KEPT_IN_DATABASE(storeAt(path), sample(1));
        RawSqlite raw(path);
        QCOMPARE(raw.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(raw.value(QStringLiteral("SELECT version FROM schema_version")).toInt(), 1);
    }

    // An empty file, or an empty version table, is made version 1; a newer
    // version is refused and left as it was, the record spooled instead.
    void schemaVersion_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<bool>("taken");
        QTest::newRow("empty file") << QString() << true;
        QTest::newRow("empty version table") << "CREATE TABLE schema_version (version INTEGER NOT NULL)" << true;
        QTest::newRow("newer") << "CREATE TABLE schema_version (version INTEGER NOT NULL);"
                                  "INSERT INTO schema_version VALUES (2)"
                               << false;
    }
    void schemaVersion()
    {
        QFETCH(QString, prepare);
        QFETCH(bool, taken);
        const QString path = dir_.filePath(QStringLiteral("v%1.sqlite").arg(++databases_));
        {
            RawSqlite raw(path);
            for (const QString &statement : prepare.split(u';', Qt::SkipEmptyParts))
                QVERIFY(raw.exec(statement));
        }
        const QString spool = dir_.filePath(QStringLiteral("spool-v%1").arg(databases_));
        const auto store = storeAt(path, spool);
        QString problem;
        QCOMPARE(store->open(&problem), taken);
        const Kept kept = store->keep(sample(2));
        RawSqlite raw(path);
        QCOMPARE(raw.value(QStringLiteral("SELECT max(version) FROM schema_version")).toInt(), taken ? 1 : 2);
        if (taken) {
            QCOMPARE(int(kept.where), int(KeptWhere::Database));
            return;
        }
        QVERIFY2(problem.contains(QLatin1String("newer")) && problem.contains(QLatin1String("version 2")),
                 qPrintable(problem));
        QCOMPARE(int(kept.where), int(KeptWhere::Spool));
        QCOMPARE(kept.problem, problem);
        QVERIFY(!raw.value(QStringLiteral("SELECT count(*) FROM station_records")).isValid());
        QCOMPARE(store->sendSpooled().sent, 0);
        QCOMPARE(store->spooledCount(), 1);
    }

    // The database cannot be written (its path is a folder): records wait in
    // the spool and go in, once each, when it can.
    void spoolWhileDatabaseAway()
    {
        const QString path = dir_.filePath(QStringLiteral("away/records.sqlite"));
        QVERIFY(QDir().mkpath(path));
        const auto store = storeAt(path, dir_.filePath(QStringLiteral("spool-away")));
        const std::vector<StationRecord> records = everyKind();
        for (std::size_t i = 0; i < 3; ++i) {
            const Kept kept = store->keep(records[i]);
            QCOMPARE(int(kept.where), int(KeptWhere::Spool));
            QVERIFY2(kept.problem.contains(QDir::toNativeSeparators(path)), qPrintable(kept.problem));
        }
        QCOMPARE(store->spooledCount(), 3);
        QVERIFY(QDir(path).removeRecursively());
        const SpoolSend sent = store->sendSpooled();
        QCOMPARE(sent.sent, 3);
        QCOMPARE(sent.left, 0);
        QCOMPARE(store->spooledCount(), 0);
        QVERIFY(!QFile::exists(store->spoolPath()));
        // Sent again (a spool rewrite lost): stored once.
        QFile spool(store->spoolPath());
        QVERIFY(spool.open(QIODevice::WriteOnly));
        QVERIFY(spool.write(QJsonDocument(RecordToJson(records[0])).toJson(QJsonDocument::Compact) + '\n') > 0);
        spool.close();
        KEPT_IN_DATABASE(store, records[3]);
        QCOMPARE(store->spooledCount(), 0);
        QVERIFY(store->query({}).records == byTime({records.begin(), records.begin() + 4}));
    }

    // Neither the database nor the spool can be written: nothing says kept.
    void nowhereIsTold()
    {
        QFile blocker(dir_.filePath(QStringLiteral("a-file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = dir_.filePath(QStringLiteral("nowhere"));
        QVERIFY(QDir().mkpath(path));
        const auto store = storeAt(path, blocker.fileName() + QStringLiteral("/spool"));
        const Kept kept = store->keep(sample(3));
        QCOMPARE(int(kept.where), int(KeptWhere::Nowhere));
        QVERIFY2(kept.problem.contains(QLatin1String("spool")) && kept.problem.contains(QLatin1String("records database")),
                 qPrintable(kept.problem));
    }

    // A spool some other hand damaged: good lines go in, the rest is set
    // aside whole, and nothing stops the sending.
    void damagedSpoolLinesSetAside()
    {
        const auto store = storeAt(dir_.filePath(QStringLiteral("damaged/records.sqlite")),
                                   dir_.filePath(QStringLiteral("spool-damaged")));
        const StationRecord good = sample(4);
        QJsonObject wrongType = RecordToJson(sample(5));
        wrongType.insert(QStringLiteral("passed"), QStringLiteral("yes"));
        QJsonObject unknownStep = RecordToJson(sample(6, UnitStep::Verify));
        unknownStep.insert(QStringLiteral("failed_step"), QStringLiteral("dancing"));
        QJsonObject noUnit = RecordToJson(sample(7));
        noUnit.insert(QStringLiteral("unit_id"), QString());
        const QByteArray goodLine = QJsonDocument(RecordToJson(good)).toJson(QJsonDocument::Compact);
        const QList<QByteArray> damaged{
            goodLine.left(goodLine.size() / 2),
            "\xff\xfe not json",
            "[1, 2, 3]",
            QJsonDocument(wrongType).toJson(QJsonDocument::Compact),
            QJsonDocument(unknownStep).toJson(QJsonDocument::Compact),
            QJsonDocument(noUnit).toJson(QJsonDocument::Compact),
            "{\"a\":\"" + QByteArray(70000, 'x') + "\"}",
        };
        QDir().mkpath(QFileInfo(store->spoolPath()).absolutePath());
        QFile spool(store->spoolPath());
        QVERIFY(spool.open(QIODevice::WriteOnly));
        spool.write(damaged.join('\n') + "\n\n" + goodLine + '\n');
        spool.close();
        QCOMPARE(store->spooledCount(), 1);
        const SpoolSend sent = store->sendSpooled();
        QCOMPARE(sent.sent, 1);
        QCOMPARE(sent.setAside, int(damaged.size()));
        QCOMPARE(sent.left, 0);
        QFile aside(dir_.filePath(QStringLiteral("spool-damaged/") + QFileInfo(store->spoolPath()).fileName() +
                                  QStringLiteral(".damaged")));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged.join('\n') + '\n');
        QVERIFY(store->query({}).records == std::vector<StationRecord>{good});
    }

    // The plant's server goes away mid-run and comes back: the records kept
    // meanwhile wait in the spool and go in once each.
    void postgresServerStopsMidRun()
    {
        QString skip;
        const QString url = freshUrl(QStringLiteral("postgresql"), &skip);
        if (url.isEmpty())
            QSKIP(qPrintable(skip));
        const auto store = storeAt(url, dir_.filePath(QStringLiteral("spool-pg")));
        std::vector<StationRecord> records;
        for (int i = 0; i < 12; ++i)
            records.push_back(sample(i, i % 4 ? std::nullopt : std::optional(UnitStep::Download)));
        for (int i = 0; i < 4; ++i)
            KEPT_IN_DATABASE(store, records[std::size_t(i)]);
        QVERIFY(postgres_->stop());
        for (int i = 4; i < 8; ++i) {
            const Kept kept = store->keep(records[std::size_t(i)]);
            QCOMPARE(int(kept.where), int(KeptWhere::Spool));
            QVERIFY(!kept.problem.isEmpty());
        }
        QVERIFY(!store->query({}).problem.isEmpty());
        QCOMPARE(store->sendSpooled().left, 4);
        QVERIFY(postgres_->start(&skip));
        const SpoolSend sent = store->sendSpooled();
        QVERIFY2(sent.problem.isEmpty(), qPrintable(sent.problem));
        QCOMPARE(sent.sent, 4);
        // The server restarts again under an open connection: the next keep
        // goes in on a fresh one.
        QVERIFY(postgres_->stop());
        QVERIFY(postgres_->start(&skip));
        for (int i = 8; i < 12; ++i)
            KEPT_IN_DATABASE(store, records[std::size_t(i)]);
        QVERIFY(store->query({}).records == byTime(records));
    }

    void ctlRecords_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lines"); // of the plain listing; -1: not plain
        QTest::newRow("all") << QStringList{} << int(cli::Success) << 9;
        QTest::newRow("failed") << QStringList{"--result", "fail"} << int(cli::Success) << 7;
        QTest::newRow("passed on one port") << QStringList{"--result", "PASS", "--port", "/dev/ttyUSB0"}
                                            << int(cli::Success) << 2;
        QTest::newRow("since, relative") << QStringList{"--since", "30m"} << int(cli::Success) << 4;
        QTest::newRow("since, now") << QStringList{"--since", "0m"} << int(cli::Success) << 0;
        QTest::newRow("csv") << QStringList{"--csv"} << int(cli::Success) << -1;
        QTest::newRow("json") << QStringList{"--json", "--result", "fail"} << int(cli::Success) << -1;
        QTest::newRow("bad result") << QStringList{"--result", "maybe"} << int(cli::UsageError) << -1;
        QTest::newRow("bad time") << QStringList{"--since", "yesterday"} << int(cli::UsageError) << -1;
        QTest::newRow("csv and json") << QStringList{"--csv", "--json"} << int(cli::UsageError) << -1;
        QTest::newRow("no database") << QStringList{"--records", "sqlite:/nonexistent/r.sqlite"} << int(cli::BadFile)
                                     << -1;
        QTest::newRow("an argument") << QStringList{"extra"} << int(cli::UsageError) << -1;
    }
    void ctlRecords()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(int, lines);
        const QString path = dir_.filePath(QStringLiteral("ctl/records.sqlite"));
        static const std::vector<StationRecord> records = everyKind();
        if (!QFile::exists(path)) {
            const auto store = storeAt(path);
            for (const StationRecord &r : records)
                KEPT_IN_DATABASE(store, r);
        }
        if (!arguments.contains(QLatin1String("--records")))
            arguments << QStringLiteral("--records") << path;
        QByteArray out;
        QCOMPARE(runCtl(arguments, &out), code);
        if (code != cli::Success)
            return;
        if (lines >= 0) {
            QCOMPARE(int(out.count('\n')), lines);
            return;
        }
        const std::vector<StationRecord> sorted = byTime(records);
        if (arguments.contains(QLatin1String("--json"))) {
            QJsonArray expected;
            for (const StationRecord &r : sorted) {
                if (!r.passed)
                    expected.append(RecordToJson(r));
            }
            QCOMPARE(QJsonDocument::fromJson(out).array(), expected);
            return;
        }
        // CSV: a header of column names, then each record, quoted where
        // RFC 4180 says.
        QVERIFY(out.startsWith("unit_id,time,station,operator,port,"));
        QVERIFY(out.contains("\"Zo\xc3\xab, \"\"night\"\" shift\nline two\""));
        QVERIFY(out.contains("\"The decoder did not answer, \"\"twice\"\"\""));
        QCOMPARE(int(out.count("\r\n")), int(sorted.size()) + 1);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
