/*
 * Qt Test cases for TFormFadingPopup notices. CreateForm places each notice either in a numbered
 * slot, stacked upwards from the bottom right of the primary screen's work area, or at an explicit
 * top. The cases check position, size, focus, fading and slot release. The free helpers find the
 * open popups and work out where a slot's top edge lies. cleanup runs after every case and closes
 * whatever the case left open, so each case starts with every slot free. The last case routes
 * ShowAlert through popupAlerts and checks that a full-screen active window sends notices to a log
 * file instead.
 */
#include "common/alerts.h"
#include "common/textfiles.h"
#include "controls/fadingslots.h"
#include "controls/ui/popupalerts.h"
#include "controls/ui/tformfadingpopup.h"
#include "support/fakeclock.h"
#include "support/testenv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Collects every top-level widget that is a fading popup. topLevelWidgets also lists hidden
// widgets, so a popup drops out of this list only once it is destroyed.
QList<TFormFadingPopup*> openPopups()
{
    QList<TFormFadingPopup*> popups;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* popup = qobject_cast<TFormFadingPopup*>(widget)) {
            popups.append(popup);
        }
    }
    return popups;
}

QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Top edge the cases expect for a slot. Slot 1 gives top + height - 60, which equals bottom + 1 -
// 60 because bottom is top + height - 1. Each higher slot sits 30 pixels further up.
int slotTop(int slot)
{
    return workArea().top() + workArea().height() - slot * 30 - 30;
}
} // namespace

class TestFadingPopup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    // Waits for the popups to vanish rather than checking once, because a closed popup stays
    // listed until it is destroyed; only then can every slot be expected free.
    void cleanup()
    {
        for (TFormFadingPopup* popup : openPopups()) {
            popup->close();
        }
        QTRY_VERIFY(openPopups().isEmpty());
        for (int slot = 1; slot <= FadingSlots::kCount; ++slot) {
            QVERIFY2(!fadingSlots().isTaken(slot), "a closed notice kept its slot");
        }
    }

    void noticesStackUpwards()
    {
        QList<TFormFadingPopup*> popups;
        for (int i = 0; i < 3; ++i) {
            // A top of -1 asks for a slot, and the 60000 keeps the notices from fading while they
            // are checked.
            popups.append(TFormFadingPopup::CreateForm(QStringLiteral("Notice %1").arg(i), -1, 60000));
        }
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(popups[i]->positionTaken(), i + 1);
            QCOMPARE(popups[i]->y(), slotTop(i + 1));
            QCOMPARE(popups[i]->x() + popups[i]->width(), workArea().right() + 1 - 50);
            QCOMPARE(popups[i]->height(), 24);
            QVERIFY(popups[i]->isVisible());
        }
        QCOMPARE(popups[0]->y(), workArea().bottom() + 1 - 60);
    }

    void eleventhNoticeSharesTheFirstSlot()
    {
        QList<TFormFadingPopup*> popups;
        for (int i = 0; i < 11; ++i) {
            popups.append(TFormFadingPopup::CreateForm(QStringLiteral("n"), -1, 60000));
        }
        // The first ten notices fill slots 1 to 10, and the eleventh is expected to wrap round to
        // slot 1, at the same height as the first notice.
        QCOMPARE(popups[9]->positionTaken(), 10);
        QCOMPARE(popups[10]->positionTaken(), 1);
        QCOMPARE(popups[10]->y(), popups[0]->y());

        // The sharer leaving must not free slot 1 while its owner still stands there.
        popups[10]->close();
        QTRY_COMPARE(openPopups().size(), 10);
        QVERIFY(fadingSlots().isTaken(1));

        // A freed slot is reused by the next notice.
        popups[4]->close();
        QTRY_COMPARE(openPopups().size(), 9);
        QVERIFY(!fadingSlots().isTaken(5));
        QCOMPARE(TFormFadingPopup::CreateForm(QStringLiteral("again"), -1, 60000)->positionTaken(), 5);
    }

    void explicitTopTakesNoSlot()
    {
        // An explicit top of 100 places the notice there and leaves the slot table untouched.
        TFormFadingPopup* popup = TFormFadingPopup::CreateForm(QStringLiteral("placed"), 100, 60000);
        QCOMPARE(popup->positionTaken(), -1);
        QCOMPARE(popup->y(), 100);
        QVERIFY(!fadingSlots().isTaken(1));
    }

    void widthFollowsTheText()
    {
        // Worked widths the case expects: a text width of 10 gives 110, and 200 gives 280.
        QCOMPARE(TFormFadingPopup::widthFor(10), 110);
        QCOMPARE(TFormFadingPopup::widthFor(200), 280);
        TFormFadingPopup* shortOne = TFormFadingPopup::CreateForm(QStringLiteral("ok"), -1, 60000);
        TFormFadingPopup* longOne = TFormFadingPopup::CreateForm(QString(120, u'W'), -1, 60000);
        QCOMPARE(shortOne->width(), 110);
        const auto* label = longOne->findChild<QLabel*>(QStringLiteral("Label1x"));
        QVERIFY(label);
        QCOMPARE(label->text(), QString(120, u'W'));
        QVERIFY(label->width() > 100);
        // The long text widens the popup to 30 plus the label width plus 50, and the popup still
        // ends 50 pixels left of the work area's right edge.
        QCOMPARE(longOne->width(), 30 + label->width() + 50);
        QCOMPARE(longOne->x() + longOne->width(), workArea().right() + 1 - 50);
    }

    void doesNotTakeTheFocus()
    {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(edit);
        window.show();
        window.activateWindow();
        edit->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(QApplication::focusWidget(), edit);

        TFormFadingPopup::CreateForm(QStringLiteral("quiet"), -1, 60000);
        // Lets the popup's show events run before focus and activation are checked.
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void fadesOutAndFreesItself()
    {
        // The QPointer turns null when the popup deletes itself after fading, which the later wait
        // relies on; the 10 makes fading start soon.
        QPointer<TFormFadingPopup> popup = TFormFadingPopup::CreateForm(QStringLiteral("bye"), -1, 10);
        QCOMPARE(popup->opacity(), 255);
        QTRY_VERIFY_WITH_TIMEOUT(popup && popup->opacity() < 255, 5000);
        // Opacity starts at 255 and is expected to step down only in multiples of 3.
        QVERIFY(popup->opacity() % 3 == 0);
        QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);
        QVERIFY(!fadingSlots().isTaken(1));
    }

    void showAlert()
    {
        // The fixed clock makes the timestamps in the log lines predictable.
        FakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
        setAlertService(&popupAlerts());
        const QString log = m_env->dataFolder() + "pending_alerts.log";
        QFile::remove(log);

        ShowAlert(QStringLiteral("Clearing backup folder"));
        QCOMPARE(openPopups().size(), 1);
        TFormFadingPopup* popup = openPopups().first();
        QCOMPARE(popup->findChild<QLabel*>(QStringLiteral("Label1x"))->text(), QString("Clearing backup folder"));
        // The notice made by ShowAlert is expected to start fading after 3000 ms.
        QCOMPARE(popup->findChild<QTimer*>(QStringLiteral("TimerKickFading"))->interval(), 3000);
        QVERIFY(!QFile::exists(log));

        // With a full-screen window in front the notice goes to the log instead.
        QWidget fullScreen;
        fullScreen.showFullScreen();
        fullScreen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fullScreen));
        ShowAlert(QStringLiteral("Clearing backup folder"));
        ShowAlert(QStringLiteral("second"));
        QCOMPARE(openPopups().size(), 1);
        QCOMPARE(LoadLines(log),
                 (QStringList{"2024-03-15 10:30:00: Clearing backup folder", "2024-03-15 10:30:00: second"}));
        // Detaches the popup service again so nothing after this case reaches it.
        setAlertService(nullptr);
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_MAIN(TestFadingPopup)
#include "tst_gui_fadingpopup.moc"
