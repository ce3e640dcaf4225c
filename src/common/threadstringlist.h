#pragma once

#include <QRecursiveMutex>
#include <QStringList>

#include <atomic>

// A list of text lines several threads may use at once. Every operation holds the one re-entrant
// lock for its duration; several steps in a row go between LockList() and UnlockList(). Once
// destruction has begun the list refuses changes and reports no lines, so a thread that still
// holds it during the owner's shutdown does no harm. Names match the other string lists of the
// program: IndexOf, IndexOfName and Sort ignore case, DeleteFirstExact does not.
class TThreadStringList
{
public:
    TThreadStringList() = default;
    ~TThreadStringList();
    TThreadStringList(const TThreadStringList&) = delete;
    TThreadStringList& operator=(const TThreadStringList&) = delete;

    // Takes the lock and hands out the inner list; the caller must call UnlockList().
    QStringList* LockList();
    void UnlockList();

    // Index of the new line; -1 once destruction has begun.
    int Add(const QString& s);
    void AddStrings(const QStringList& lines);
    // Out-of-range indexes raise AppError, like the other list errors.
    void Delete(int index);
    void Clear();
    void Insert(int index, const QString& s);
    // Removes the first line equal to line (case-sensitive).
    void DeleteFirstExact(const QString& line);
    int GetCount() const;
    void Exchange(int index1, int index2);
    int IndexOf(const QString& s) const;
    // Index of the first "name=value" line with this name; -1 when none.
    int IndexOfName(const QString& name) const;
    void Sort();

    QString GetStrings(int index) const;
    void SetStrings(int index, const QString& s);
    // The name / value of a "name=value" line (empty name for a line without "=").
    QString GetNames(int index) const;
    QString GetValues(const QString& name) const;
    // Sets the value of the line with this name, adding one when missing; an empty value removes it.
    void SetValues(const QString& name, const QString& value);

    // The lines joined with CR LF / split at CR LF, LF or CR.
    QString GetText() const;
    void SetText(const QString& text);
    // Through LoadLines / SaveLines (UTF-8 with byte order mark, CR LF).
    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path) const;

    bool IsDestroying() const { return m_destroyed.load(); }

private:
    void checkIndex(int index) const;

    mutable QRecursiveMutex m_lock;
    QStringList m_lines;
    std::atomic<bool> m_destroyed{false};
};
