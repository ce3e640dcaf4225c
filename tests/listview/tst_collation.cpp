#include "listview/textcollation.h"

#include <QRandomGenerator>
#include <QTest>

#include <set>

class TestCollation : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the locale and the texts, the order must be the collator's own, texts that collate
    // equal ordered by their code units.
    void orderIsTheCollatorsOrder_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name :
             {"C", "en_US", "de_DE", "fr_FR", "cs_CZ", "da_DK", "hu_HU", "sv_SE", "cy_GB", "th_TH", "ja_JP"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void orderIsTheCollatorsOrder()
    {
        QFETCH(QString, locale);
        QCollator collator{QLocale(locale)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Pieces that trip simple orderings: letter pairs some languages collate as one letter,
        // case, accents, punctuation, digits, spaces and a few non-Latin letters.
        const QStringList pieces{"a", "A", "b", "c", "ch", "Ch", "h",  "i", "aa", "ll", "cs", "dz", "z",
                                 "Z", "w", "v", "y", " ",  "-",  "_",  "'", "0",  "9",  "10", "ä",  "é",
                                 "ß", "ø", "å", "ö", "č",  "ก",  "あ", "Ω", "e",  "E",  "o",  "s",  "t"};
        QRandomGenerator random(7);
        QStringList texts;
        for (int i = 0; i < 3000; ++i) {
            QString text;
            const int n = int(random.bounded(6));
            for (int k = 0; k < n; ++k) {
                text += pieces.at(int(random.bounded(pieces.size())));
            }
            texts << text;
        }
        // Plain English texts too, so the fast path is taken where the locale allows it.
        for (int i = 0; i < 2000; ++i) {
            texts << QString("task %1 %2").arg(random.bounded(100)).arg(QChar(u'a' + random.bounded(26)));
        }
        const std::vector<QStringView> views(texts.begin(), texts.end());
        const std::vector<int> order = CollationOrder(views, collator);
        QCOMPARE(order.size(), views.size());
        QCOMPARE(std::set<int>(order.begin(), order.end()).size(), views.size());
        for (size_t i = 1; i < order.size(); ++i) {
            const QStringView a = views[size_t(order[i - 1])];
            const QStringView b = views[size_t(order[i])];
            const int c = collator.compare(a, b);
            if (c > 0 || (c == 0 && b < a)) {
                QFAIL(qPrintable(QString("\"%1\" before \"%2\"").arg(a).arg(b)));
            }
        }
    }

    // The list's order puts accented letters with their base letters, also under the C locale (which
    // itself only knows the code order).
    void listOrderKeepsAccentsWithTheirLetters_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"C", "en_US", "fr_FR", "de_DE"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void listOrderKeepsAccentsWithTheirLetters()
    {
        QFETCH(QString, locale);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const QStringList texts{"Review", "Zoo", "Résumé", "éclair", "Rat", "resume"};
        const std::vector<QStringView> views(texts.begin(), texts.end());
        const std::vector<int> order = CollationOrder(views, TextCollator());
        QLocale::setDefault(before);
        QStringList sorted;
        for (int i : order) {
            sorted << texts.at(i);
        }
        QCOMPARE(sorted, (QStringList{"éclair", "Rat", "resume", "Résumé", "Review", "Zoo"}));
    }
};

QTEST_GUILESS_MAIN(TestCollation)
#include "tst_collation.moc"
