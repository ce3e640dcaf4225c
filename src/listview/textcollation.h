#pragma once

#include <QCollator>
#include <QStringView>

#include <vector>

// The list's text collation: the user's locale (a language-neutral one for the C locale), letter case
// ignored.
QCollator TextCollator();

// The indexes of texts in collation order: by collator.compare, and texts that collate equal by
// their code units, so that identical texts are neighbours. The result equals a sort with that
// comparison but makes far fewer calls into the collator: texts of printable ASCII are ordered by
// per-character weights read from the collator itself and the outcome is checked against it (a
// locale whose letter pairs collate as one letter fails the check and is sorted the slow way); the
// other texts are sorted with the collator and merged in.
std::vector<int> CollationOrder(const std::vector<QStringView>& texts, const QCollator& collator);
