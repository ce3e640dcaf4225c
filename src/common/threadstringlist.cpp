/*
 * A list of text lines shared between threads: the methods hold m_lock while they touch the list.
 * Lines of the form name=value can be looked up by name, with letter case ignored. LockList hands
 * out the list itself with the lock held, and the caller must call UnlockList afterwards. Once the
 * destructor has set m_destroyed, every changing method leaves the list alone and GetCount reports
 * 0. File loads and saves do their disk work outside the lock.
 */
#include "threadstringlist.h"

#include "apperror.h"
#include "textfiles.h"

#include <QMutexLocker>

#include <algorithm>

namespace {
// The text before the first '=', e.g. "Width" for "Width=10=px"; empty for a line without one.
QString nameOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}
} // namespace

TThreadStringList::~TThreadStringList()
{
    // Set before the lock is taken, so a call still waiting on it finds the flag and leaves the
    // list alone.
    m_destroyed = true;
    // Wait for whoever still holds the list, then empty it under the lock.
    QMutexLocker locker(&m_lock);
    m_lines.clear();
}

QStringList* TThreadStringList::LockList()
{
    // Returns with the lock held: until UnlockList, other threads' calls on this list block.
    m_lock.lock();
    return &m_lines;
}

void TThreadStringList::UnlockList()
{
    m_lock.unlock();
}

// Callers hold m_lock. Once the destructor has emptied the list, every index fails here.
void TThreadStringList::checkIndex(int index) const
{
    if (index < 0 || index >= m_lines.size()) {
        throw AppError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }
}

int TThreadStringList::Add(const QString& s)
{
    QMutexLocker locker(&m_lock);
    if (m_destroyed) {
        return -1;
    }
    m_lines.append(s);
    // The index of the new last line; -1 when the list is being destroyed.
    return static_cast<int>(m_lines.size() - 1);
}

void TThreadStringList::AddStrings(const QStringList& lines)
{
    QMutexLocker locker(&m_lock);
    if (!m_destroyed) {
        m_lines.append(lines);
    }
}

void TThreadStringList::Delete(int index)
{
    QMutexLocker locker(&m_lock);
    if (m_destroyed) {
        return;
    }
    checkIndex(index);
    m_lines.removeAt(index);
}

void TThreadStringList::Clear()
{
    QMutexLocker locker(&m_lock);
    if (!m_destroyed) {
        m_lines.clear();
    }
}

void TThreadStringList::Insert(int index, const QString& s)
{
    QMutexLocker locker(&m_lock);
    if (m_destroyed) {
        return;
    }
    // index may equal the size, which appends; checkIndex would reject that.
    if (index < 0 || index > m_lines.size()) {
        throw AppError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    m_lines.insert(index, s);
}

void TThreadStringList::DeleteFirstExact(const QString& line)
{
    QMutexLocker locker(&m_lock);
    if (!m_destroyed) {
        // An exact, case-sensitive comparison, and only the first equal line is removed.
        m_lines.removeOne(line);
    }
}

int TThreadStringList::GetCount() const
{
    QMutexLocker locker(&m_lock);
    return m_destroyed ? 0 : static_cast<int>(m_lines.size());
}

void TThreadStringList::Exchange(int index1, int index2)
{
    QMutexLocker locker(&m_lock);
    if (m_destroyed) {
        return;
    }
    // Both indexes are checked before the swap, so a bad one leaves the list unchanged.
    checkIndex(index1);
    checkIndex(index2);
    m_lines.swapItemsAt(index1, index2);
}

int TThreadStringList::IndexOf(const QString& s) const
{
    QMutexLocker locker(&m_lock);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // Letter case is ignored; the first match wins, and the result is -1 when none matches.
        if (m_lines.at(i).compare(s, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TThreadStringList::IndexOfName(const QString& name) const
{
    QMutexLocker locker(&m_lock);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const qsizetype eq = m_lines.at(i).indexOf(u'=');
        // A line without '=' never matches, and only the text before the first '=' is compared, so
        // "width" finds "Width=10".
        if (eq >= 0 && QStringView(m_lines.at(i)).left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TThreadStringList::Sort()
{
    QMutexLocker locker(&m_lock);
    if (!m_destroyed) {
        // Stable, so lines that differ only in letter case keep their order.
        std::stable_sort(m_lines.begin(), m_lines.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    }
}

QString TThreadStringList::GetStrings(int index) const
{
    QMutexLocker locker(&m_lock);
    checkIndex(index);
    return m_lines.at(index);
}

void TThreadStringList::SetStrings(int index, const QString& s)
{
    QMutexLocker locker(&m_lock);
    if (m_destroyed) {
        return;
    }
    checkIndex(index);
    m_lines[index] = s;
}

QString TThreadStringList::GetNames(int index) const
{
    QMutexLocker locker(&m_lock);
    checkIndex(index);
    return nameOf(m_lines.at(index));
}

QString TThreadStringList::GetValues(const QString& name) const
{
    QMutexLocker locker(&m_lock);
    const int at = IndexOfName(name);
    // The value is everything after the first '=', so "a=b=c" gives "b=c". A missing name and an
    // empty value both give an empty string.
    return at < 0 ? QString() : m_lines.at(at).mid(m_lines.at(at).indexOf(u'=') + 1);
}

void TThreadStringList::SetValues(const QString& name, const QString& value)
{
    QMutexLocker locker(&m_lock);
    if (m_destroyed) {
        return;
    }
    const int at = IndexOfName(name);
    // An empty value removes the line. Otherwise the whole line is rewritten with the name as
    // given, so "Width=10" with SetValues("WIDTH", "20") becomes "WIDTH=20".
    if (value.isEmpty()) {
        if (at >= 0) {
            m_lines.removeAt(at);
        }
    } else if (at >= 0) {
        m_lines[at] = name + u'=' + value;
    } else {
        m_lines.append(name + u'=' + value);
    }
}

QString TThreadStringList::GetText() const
{
    QMutexLocker locker(&m_lock);
    // Lines are joined with CR LF, with no line end after the last.
    return m_destroyed ? QString() : m_lines.join(QStringLiteral("\r\n"));
}

void TThreadStringList::SetText(const QString& text)
{
    QMutexLocker locker(&m_lock);
    if (!m_destroyed) {
        // CR LF, LF and CR all end a line here.
        m_lines = SplitTextLines(text);
    }
}

void TThreadStringList::LoadFromFile(const QString& path)
{
    // Read outside the lock: only the swap needs it.
    const QStringList lines = LoadLines(path);
    // A failed LoadLines raises before this point and leaves the list as it was; a missing file
    // empties it.
    QMutexLocker locker(&m_lock);
    if (!m_destroyed) {
        m_lines = lines;
    }
}

void TThreadStringList::SaveToFile(const QString& path) const
{
    QStringList copy;
    {
        QMutexLocker locker(&m_lock);
        // The copy shares the data, so the lock is held only briefly and SaveLines writes outside
        // it.
        copy = m_lines;
    }
    SaveLines(copy, path);
}
