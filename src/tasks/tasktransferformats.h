#pragma once

#include "tasktransfer.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the per-format readers and writers of tasktransfer*.cpp share: the dates of the exports and the
// checks every imported row passes (the table's limits are TaskDatabase's).
namespace transfer {
// The longest external id an import keeps of a task (a uid or uuid of the file).
inline constexpr int kMaxImportedUidLength = 200;

// A date read from an export: a time, none (both empty), or a day number outside the calendar,
// which the exports write as the number itself.
struct ExportDate
{
    QDateTime time;
    std::optional<double> day;
};

std::optional<ExportDate> parseDateOrDay(const QString& trimmed);
// The text an export writes for a date: empty for none.
QString exportDateText(const QDateTime& time, const std::optional<double>& day);
// The checks every imported row passes; the reason, or empty when the row can be stored.
QString checkRow(TaskRecord& task);
// A date of the side table: a local wall-clock day number within the years it stores.
std::optional<double> extrasDay(const QDateTime& t);
// "3 deleted tasks skipped (...)": the sentence for one or for more (QT_TRANSLATE_N_NOOP texts with %n),
// in the window's language.
QString countOf(int n, const char* one, const char* many);

// The readers of each format (tasktransfercsv.cpp, tasktransferjson.cpp, tasktransferical.cpp).
ImportPlan parseTsv(const QByteArray& bytes);
ImportPlan parseCsv(const QByteArray& bytes, const QDateTime& now);
ImportPlan parseTaskwarrior(const QByteArray& bytes, const QDateTime& now);
ImportPlan parseICalendar(const QByteArray& bytes, const QDateTime& now);
} // namespace transfer
