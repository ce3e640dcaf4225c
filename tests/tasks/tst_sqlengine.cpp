/*
 * Exercises the SQL wrapper against one database file that is created once for the whole test
 * case. SqlDatabase runs statements and scripts, SqlStatement binds and steps a prepared query,
 * SqlQuery holds a result behind a cursor, and SqlTransaction scopes a transaction. init() empties
 * table t before each test, so every test starts from zero rows and may reuse id 1. Failures are
 * checked to arrive as SqlError carrying the engine's own message and the statement text.
 */
#include "support/testenv.h"
#include "tasks/sqlengine.h"
#include "tasks/sqlquery.h"

#include <QTest>

class TestSqlEngine : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> m_env;
    SqlDatabase m_db;

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_db.open(m_env->dataFolder() + "engine.db", {.create = true});
        // Column v has no declared type, so SQLite keeps each bound value in its own storage
        // class; d is declared datetime, which the wrapper reads as a date.
        m_db.executeScript("create table t (id integer primary key, name text, v, d datetime);");
    }

    // Runs before every test function and every data row, so an id inserted by one row never
    // collides with the next.
    void init() { m_db.execute("delete from t"); }

    void boundValuesComeBackAsTheyWent_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("asDate");
        // Quotes, non-ASCII text and an SQL fragment come back unchanged only if the value travels
        // as a bound parameter.
        QTest::newRow("text with quotes") << QVariant(QString::fromUtf8("O'Brien \"ü€\"; drop table t; --")) << false;
        QTest::newRow("empty text") << QVariant(QString("")) << false;
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so this row fails if the value
        // passes through a double anywhere.
        QTest::newRow("int64") << QVariant(qlonglong(9007199254740993LL)) << false;
        QTest::newRow("double") << QVariant(0.1) << false;
        QTest::newRow("date-time ms") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))) << true;
        QTest::newRow("null") << QVariant() << false;
    }
    void boundValuesComeBackAsTheyWent()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, asDate);
        m_db.execute("insert into t (id, v) values (?, ?)", {1, value});

        SqlStatement statement = m_db.prepare("select v from t where id = :id");
        statement.bind("id", 1);
        if (asDate) {
            // Given as "V" for column v: the test relies on date column names matching without
            // regard to case.
            statement.setDateColumns({"V"});
        }
        QVERIFY(statement.step());
        QCOMPARE(statement.value(0), value);
        // Only the invalid QVariant row reads as null; empty text is a value, not null.
        QCOMPARE(statement.isNull(0), !value.isValid());
        QVERIFY(!statement.step());

        SqlQuery query;
        // The fourth argument names the date columns, so the same value must survive the SqlQuery
        // path too.
        query.open(m_db, "select v from t", {}, asDate ? QStringList{"v"} : QStringList{});
        QCOMPARE(query.fieldByName("v"), value);
    }

    void queryCursorWalksTheRows()
    {
        // Row 2's d is a day number whose .5 is half a day, which reads back at 12:00.
        m_db.execute("insert into t (id, name, d) values (1, 'a', null), (2, 'b', 45000.5), (3, null, null)");
        SqlQuery query;
        query.open(m_db, "select id, name as Name, d from t where id >= ? order by id", {1});
        QVERIFY(query.isOpen());
        QCOMPARE(query.recordCount(), 3);
        // Names keep the alias's case ("Name"), while lookups such as "NAME" below match
        // regardless of case.
        QCOMPARE(query.fieldNames(), (QStringList{"id", "Name", "d"}));

        QStringList names;
        for (; !query.eof(); query.next()) {
            names << query.fieldByName("NAME").toString();
        }
        // The null name of row 3 becomes an empty string through toString().
        QCOMPARE(names, (QStringList{"a", "b", ""}));
        QVERIFY(query.eof());

        query.first();
        query.next();
        QCOMPARE(query.fieldByName("ID").toInt(), 2);
        // A column declared DATETIME reads as a date without being named.
        QCOMPARE(query.fieldByName("d").toDateTime(), QDateTime(QDate(2023, 3, 15), QTime(12, 0)));
        query.next();
        const QVariant missing = query.fieldByName("name");
        QVERIFY(!missing.isValid());
        QVERIFY(missing.isNull());
        // An unknown field name throws, unlike a null value, which reads as an invalid QVariant.
        QVERIFY_THROWS_EXCEPTION(SqlError, query.fieldByName("nope"));

        // Reopening replaces the old result; on an empty result a real column reads as invalid
        // instead of throwing.
        query.open(m_db, "select * from t where 1=2");
        QVERIFY(query.eof());
        QCOMPARE(query.recordCount(), 0);
        QVERIFY(!query.fieldByName("id").isValid());
    }

    void errorsCarryTheEngineMessage_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("syntax") << "selec * from t" << QVariantList{} << "near \"selec\": syntax error";
        QTest::newRow("table") << "select * from nowhere" << QVariantList{} << "no such table: nowhere";
        // Both rows are in one statement, so the second id 7 fails against the first.
        QTest::newRow("unique") << "insert into t (id) values (?), (?)" << QVariantList{7, 7}
                                << "UNIQUE constraint failed: t.id";
        QTest::newRow("value count") << "select ?" << QVariantList{1, 2} << "2 values for 1 parameters";
    }
    void errorsCarryTheEngineMessage()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, message);
        try {
            m_db.execute(sql, values);
            QFAIL("no error raised");
        } catch (const SqlError& e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.sql(), sql);
        }
        // The connection stays usable after an error.
        QCOMPARE(m_db.scalar("select count(*) from t").toInt(), 0);
    }

    void transactionRollsBackUnlessCommitted()
    {
        {
            // Leaving scope without commit() rolls back, and no transaction stays open.
            SqlTransaction transaction(m_db);
            m_db.execute("insert into t (id) values (1)");
        }
        QVERIFY(!m_db.inTransaction());
        QCOMPARE(m_db.scalar("select count(*) from t").toInt(), 0);
        {
            SqlTransaction transaction(m_db);
            SqlStatement insert = m_db.prepare("insert into t (id, name) values (?, ?)");
            for (int i = 1; i <= 3; ++i) {
                insert.bindAll({i, QString::number(i)});
                insert.execute();
                // reset() lets the prepared statement be bound and run again for the next row.
                insert.reset();
            }
            transaction.commit();
        }
        QCOMPARE(m_db.scalar("select count(*) from t").toInt(), 3);
    }

    void missingFileIsNotCreated()
    {
        const QString path = m_env->dataFolder() + "missing.db";
        SqlDatabase db;
        // Without the create option, opening a missing path throws and leaves no file behind.
        QVERIFY_THROWS_EXCEPTION(SqlError, db.open(path));
        QVERIFY(!db.isOpen());
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestSqlEngine)
#include "tst_sqlengine.moc"
