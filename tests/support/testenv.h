#pragma once

#include <QString>
#include <QTemporaryDir>

// A private world for one test program: a temporary home with its own XDG folders, runtime
// folder and data folder, so no test touches the real home folder; retried file operations do not
// pause between attempts. Create it first thing in
// initTestCase (or use RIZOZ_TEST_ENV in main).
class TestEnv
{
public:
    TestEnv();

    QString root() const { return m_dir.path(); }
    // The data folder the program uses during the test (with trailing "/").
    QString dataFolder() const;
    // A fresh, empty data folder (for tests that need a clean slate); returns its path.
    QString resetDataFolder();

private:
    QTemporaryDir m_dir;
    int m_generation = 0;
};
