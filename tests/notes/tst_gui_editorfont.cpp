/*
 * Checks which font the note editor gets from a note's stored face, size and weight. The stock
 * face at the stock size, matched without regard to case, yields the desktop's fixed-width font; a
 * changed size or a different face is kept as stored. Boldness carries over in every row.
 */
#include "notes/ui/editorfont.h"

#include <QFontDatabase>
#include <QTest>

// A note on the stock font follows the desktop's fixed-width font; a chosen face or size stays.
class TestGuiEditorFont : public QObject
{
    Q_OBJECT

private slots:
    void noteFontOrDesktopFont_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("desktop");

        // "desktop" says which result the row expects: the system fixed font (true) or the stored
        // face and size (false).
        QTest::newRow("stock") << "Courier New" << 10 << false << true;
        QTest::newRow("stock, bold") << "Courier New" << 10 << true << true;
        QTest::newRow("stock face, other case") << "courier new" << 10 << false << true;
        // Same face as stock but 14 points instead of 10 is enough to count as chosen.
        QTest::newRow("chosen size") << "Courier New" << 14 << false << false;
        QTest::newRow("chosen face") << "Serif" << 10 << false << false;
    }
    void noteFontOrDesktopFont()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(bool, bold);
        QFETCH(bool, desktop);

        PadFont pad;
        pad.name = name;
        pad.size = size;
        pad.bold = bold;
        const QFont shown = EditorFontFor(pad);
        const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (desktop) {
            QCOMPARE(shown.family(), system.family());
            // The desktop font is compared by pointSizeF, so a fractional desktop size has to
            // match exactly rather than after rounding.
            QCOMPARE(shown.pointSizeF(), system.pointSizeF());
        } else {
            QCOMPARE(shown.family(), name);
            QCOMPARE(shown.pointSize(), size);
        }
        QCOMPARE(shown.bold(), bold);
    }
};

QTEST_MAIN(TestGuiEditorFont)
#include "tst_gui_editorfont.moc"
