// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gst_plays_heard.h"

#include <QTest>

using namespace tivak;

// The plays of a repeated media counted as heard when its output is lost, from the clock values a
// pipeline gives: whatever the clock reads, the count stays between the plays done before the
// pipeline started and those its source finished.
class PlaysHeardTest : public QObject
{
    Q_OBJECT

private slots:
    void count_data()
    {
        QTest::addColumn<int>("playsDone");
        QTest::addColumn<int>("playsBeforeStart");
        QTest::addColumn<GstClockTime>("clockNow");
        QTest::addColumn<GstClockTime>("baseTime");
        QTest::addColumn<GstClockTime>("playLength");
        QTest::addColumn<int>("heard");

        constexpr GstClockTime second = GST_SECOND;
        constexpr GstClockTime millisecond = GST_MSECOND;
        QTest::newRow("source ahead of what is heard")
            << 10 << 2 << 104 * second << 100 * second << 1500 * millisecond << 4;
        QTest::newRow("all the source finished is heard")
            << 5 << 2 << 200 * second << 100 * second << 1500 * millisecond << 5;
        QTest::newRow("nothing heard yet") << 5 << 2 << 100 * second << 100 * second << second << 2;
        // A sound server's clock started again from zero reads earlier than the base time: the
        // unsigned difference of these values wraps, and cut to an int it counted below zero.
        QTest::newRow("clock restarted from zero")
            << 10 << 2 << GstClockTime(0) << 7 * second << 1500 * millisecond << 2;
        QTest::newRow("clock just behind the base time")
            << 3 << 0 << 7 * second - 1 << 7 * second << GstClockTime(1) << 0;
        QTest::newRow("longest time at the shortest length")
            << 4 << 1 << GST_CLOCK_TIME_NONE - 1 << GstClockTime(0) << GstClockTime(1) << 4;
        QTest::newRow("clock not read")
            << 6 << 1 << GST_CLOCK_TIME_NONE << 100 * second << second << 1;
        QTest::newRow("no base time")
            << 6 << 1 << 100 * second << GST_CLOCK_TIME_NONE << second << 1;
        QTest::newRow("no length")
            << 6 << 1 << 104 * second << 100 * second << GstClockTime(0) << 6;
        QTest::newRow("length unknown")
            << 6 << 1 << 104 * second << 100 * second << GST_CLOCK_TIME_NONE << 6;
    }
    void count()
    {
        QFETCH(int, playsDone);
        QFETCH(int, playsBeforeStart);
        QFETCH(GstClockTime, clockNow);
        QFETCH(GstClockTime, baseTime);
        QFETCH(GstClockTime, playLength);
        QFETCH(int, heard);
        QCOMPARE(
            gst_plays_heard::count(playsDone, playsBeforeStart, clockNow, baseTime, playLength),
            heard);
    }
};

QTEST_GUILESS_MAIN(PlaysHeardTest)
#include "plays_heard_test.moc"
