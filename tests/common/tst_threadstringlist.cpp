/*
 * Tests TThreadStringList, a string list guarded by a lock. It covers plain editing and its
 * errors, name=value access, a save/load round trip, concurrent adds, and behaviour while the list
 * is being destroyed. LockList hands out the underlying QStringList and holds the lock until
 * UnlockList. Between those two calls, the same thread still calls Add and DeleteFirstExact, so
 * the owner can re-enter the lock.
 */
#include "common/apperror.h"
#include "common/threadstringlist.h"
#include "support/testenv.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

class TestThreadStringList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void editing()
    {
        TThreadStringList list;
        // Add returns the index of the new line, which is 0 for the first one.
        QCOMPARE(list.Add("abc"), 0);
        list.AddStrings({"ABC", "abc", "x"});
        list.DeleteFirstExact("abc");
        QCOMPARE(list.GetText(), QString("ABC\r\nabc\r\nx")); // only the first, and not "ABC"
        // After Insert the list is first, ABC, abc, x. Delete(3) drops x, and Exchange(0, 1) swaps
        // the first two, giving ABC, first, abc.
        list.Insert(0, "first");
        list.Delete(3);
        list.Exchange(0, 1);
        QCOMPARE(*list.LockList(), (QStringList{"ABC", "first", "abc"}));
        // Each LockList must be matched by an UnlockList before other threads can use the list.
        list.UnlockList();
        // IndexOf ignores case, so "FIRST" finds index 1.
        QCOMPARE(list.IndexOf("FIRST"), 1);
        list.Sort();
        // After sorting, "first" comes last, at index 2, whether the sort compares with or without
        // case.
        QCOMPARE(list.GetStrings(2), QString("first"));
        // With three lines, index 3 for Delete and index 5 for Insert are out of range, and both
        // calls throw AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, list.Delete(3));
        QVERIFY_THROWS_EXCEPTION(AppError, list.Insert(5, "x"));
        // The lock is released after an error: another thread can still take it.
        auto other = std::unique_ptr<QThread>(QThread::create([&] { list.Add("from thread"); }));
        other->start();
        QVERIFY(other->wait(5000));
        // The three lines plus the one added by the thread make four.
        QCOMPARE(list.GetCount(), 4);
    }

    void namesAndValues()
    {
        TThreadStringList list;
        // SetText takes both LF and CRLF as line ends, while GetText joins with CRLF.
        list.SetText("Name=Bob\nCity=Haifa=North\r\nplain");
        QCOMPARE(list.GetCount(), 3);
        // Names match without case, and the value is everything after the first '='.
        QCOMPARE(list.GetValues("city"), QString("Haifa=North"));
        QCOMPARE(list.GetNames(0), QString("Name"));
        // A line without '=' has an empty name.
        QCOMPARE(list.GetNames(2), QString());
        // Setting a value replaces a present name in place and appends a missing one. An empty
        // value removes the line, so City goes and Zip is added at the end.
        list.SetValues("Name", "Ann");
        list.SetValues("Zip", "1");
        list.SetValues("City", "");
        QCOMPARE(list.GetText(), QString("Name=Ann\r\nplain\r\nZip=1"));
        QCOMPARE(list.IndexOfName("zip"), 2);

        const QString path = m_env->dataFolder() + "list.txt";
        list.SaveToFile(path);
        TThreadStringList loaded;
        loaded.LoadFromFile(path);
        QCOMPARE(loaded.GetText(), list.GetText());
    }

    void concurrentAdds()
    {
        TThreadStringList list;
        constexpr int kThreads = 4;
        constexpr int kLines = 2000;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            // Each thread adds the distinct numbers t * 2000 + i. If no add is lost or doubled,
            // the count is 8000 and removing duplicates cannot shrink the copy.
            threads.emplace_back(QThread::create([&list, t] {
                for (int i = 0; i < kLines; ++i) {
                    list.Add(QString::number(t * kLines + i));
                    if (i % 100 == 0) {
                        // Several steps under one lock, as the error report does.
                        QStringList* lines = list.LockList();
                        const int before = static_cast<int>(lines->size());
                        list.Add("x");
                        list.DeleteFirstExact("x");
                        // Q_ASSERT runs only in debug builds; there it checks that the add and
                        // delete made by the lock holder cancel out.
                        Q_ASSERT(lines->size() == before);
                        list.UnlockList();
                    }
                }
            }));
            threads.back()->start();
        }
        for (auto& thread : threads) {
            QVERIFY(thread->wait(30000));
        }
        QCOMPARE(list.GetCount(), kThreads * kLines);
        // The copy is taken under the lock, and the lock is released at once.
        QStringList lines = *list.LockList();
        list.UnlockList();
        lines.removeDuplicates();
        QCOMPARE(lines.size(), kThreads * kLines);
    }

    void refusesChangesOnceDestructionBegins()
    {
        auto* list = new TThreadStringList;
        list->AddStrings({"a", "b"});
        QSemaphore holding;
        QSemaphore checked;
        int countDuringDestruction = -1;
        int addResult = 0;
        // A worker holds the list while the owner frees it; the destructor waits for the lock.
        auto worker = std::unique_ptr<QThread>(QThread::create([&] {
            list->LockList();
            holding.release();
            // Polling IsDestroying makes sure the checks run only after the destructor has
            // started.
            while (!list->IsDestroying()) {
                QThread::msleep(1);
            }
            list->Clear();
            addResult = list->Add("late");
            countDuringDestruction = list->GetCount();
            // checked is released before UnlockList, so the results are recorded while the
            // destructor is still waiting.
            checked.release();
            list->UnlockList();
        }));
        worker->start();
        holding.acquire();
        auto owner = std::unique_ptr<QThread>(QThread::create([list] { delete list; }));
        owner->start();
        QVERIFY(checked.tryAcquire(1, 10000));
        // The owner's delete can finish only after the worker has unlocked.
        QVERIFY(owner->wait(10000));
        QVERIFY(worker->wait(10000));
        QCOMPARE(countDuringDestruction, 0);
        QCOMPARE(addResult, -1);
    }

private:
    // Keeps the environment from initTestCase alive for every slot.
    std::unique_ptr<TestEnv> m_env;
};

// Builds a main that runs the private slots without a GUI application; the .moc include supplies
// the meta-object code.
QTEST_GUILESS_MAIN(TestThreadStringList)
#include "tst_threadstringlist.moc"
