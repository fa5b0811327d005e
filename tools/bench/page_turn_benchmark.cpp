// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long a page turn takes to reach the screen: the real program on a private display with a
// window manager, its "next" button clicked with the mouse, and the screen read back from the X
// server until the rows that cross the next page show that page as it looks once settled. The
// first turn to each page (which makes its window) and later turns (which show it again) are
// counted apart. What each page looks like is learnt first, from a start of the book of its own.
#include "bench_stage.h"
#include "catalogue.h"
#include "child_process.h"
#include "page_window.h"
#include "sample_figures.h"
#include "scorecard.h"
#include "screen_rows.h"
#include "x_pointer.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

using namespace tivak;
using namespace tivak::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int runs = 3;   // starts of the book that are timed
constexpr int rounds = 3; // times round the ring of eight pages in each
constexpr int turnTimeoutMs = 3000;
constexpr int pauseMs = 250; // a reader's pause between turns, which lets the window manager rest
const QPoint startButton(240, 410); // "Ndûusko", from the start screen's client corner
constexpr char name[] = "page turn benchmark";

// A page as the turn leaves it: which page, and whether this was the first time it was shown.
using PageView = std::pair<int, bool>;

struct Look
{
    ScreenRows::Pixels pixels;
    QPoint next; // where its "next" button is on screen
};

struct TurnTimes
{
    std::vector<double> firstMs, againMs;
    int lost = 0; // turns whose page never showed as it should
};

// Rows through the page window's upper, middle and lower part, clear of its buttons.
std::vector<int> rowsAcross(const QRect &client)
{
    return {client.top() + client.height() / 4, client.top() + client.height() / 2,
            client.top() + client.height() * 3 / 4};
}

class PageTurns
{
public:
    explicit PageTurns(const BenchStage &stage) : stage_(stage), pointer_(stage.display()) {}
    ~PageTurns() { test::stop(book_); }

    // Starts the book and opens page 1; false if it does not come.
    bool start()
    {
        test::stop(book_);
        pointer_.moveTo({1919, 1079});
        stage_.launch(book_, QStringLiteral(TIVAK_EXECUTABLE));
        const auto start = stage_.waitForStartScreen();
        if (!start)
            return false;
        QTest::qWait(500);
        pointer_.click(start->client.topLeft() + startButton);
        const auto page = stage_.desktop().waitForWindow("Form1");
        if (!page)
            return false;
        if (!rows_)
            rows_ = std::make_unique<ScreenRows>(stage_.display(), rowsAcross(page->client));
        QTest::qWait(1000);
        return true;
    }

    // Turns the ring the way a timed start will, and notes how each page looks once settled.
    bool learn()
    {
        if (!start() || !learnLook({1, true}))
            return false;
        int page = 1;
        for (int turn = 0; turn < rounds * catalogue::pageCount; ++turn) {
            const int to = catalogue::nextPage(page);
            pointer_.click(looks_.at(viewAfter(page, turn - 1)).next);
            if (!stage_.desktop().waitForWindow(screenName(to)) || !learnLook(viewAfter(to, turn)))
                return false;
            // A page that looked like the one before it could not be told from it on the screen.
            if (looks_.at(viewAfter(to, turn)).pixels ==
                looks_.at(viewAfter(page, turn - 1)).pixels)
                return false;
            page = to;
        }
        test::stop(book_);
        return true;
    }

    // One timed start: every turn from the click's release to the next page on the screen.
    void measure(TurnTimes &times)
    {
        if (!start() || !reached(looks_.at({1, true}).pixels)) {
            ++times.lost;
            return;
        }
        int page = 1;
        for (int turn = 0; turn < rounds * catalogue::pageCount; ++turn) {
            const int to = catalogue::nextPage(page);
            const Clock::time_point released =
                pointer_.click(looks_.at(viewAfter(page, turn - 1)).next);
            const PageView view = viewAfter(to, turn);
            if (!reached(looks_.at(view).pixels)) {
                ++times.lost;
                return;
            }
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - released).count();
            (view.second ? times.firstMs : times.againMs).push_back(ms);
            QTest::qWait(pauseMs);
            page = to;
        }
        test::stop(book_);
    }

private:
    static QString screenName(int page) { return QStringLiteral("Form%1").arg(page); }

    // The page that a turn (counted from 0; -1 is page 1 as opened) leads to: pages 2 to 8 and
    // page 1 are new on the first round, but page 1 was shown already when the book opened it.
    static PageView viewAfter(int page, int turn)
    {
        return {page, turn < 0 || (turn < catalogue::pageCount - 1)};
    }

    bool learnLook(const PageView &view)
    {
        const auto window = stage_.desktop().visibleWindow(screenName(view.first));
        if (!window)
            return false;
        for (int attempt = 0; attempt < 10; ++attempt) {
            QTest::qWait(700);
            const ScreenRows::Pixels first = rows_->capture();
            QTest::qWait(300);
            if (!first.empty() && rows_->capture() == first) {
                const QPoint next =
                    middleOnScreen(page_window::nextButton, window->client.topLeft());
                const auto known = looks_.find(view);
                if (known != looks_.end() && known->second.pixels != first)
                    return false; // the same page looked different in two places of the ring
                looks_[view] = {first, next};
                return true;
            }
        }
        return false;
    }

    // Reads the rows until they show the look; as often as the X server answers.
    bool reached(const ScreenRows::Pixels &look) const
    {
        const QDeadlineTimer deadline(turnTimeoutMs);
        while (!deadline.hasExpired()) {
            if (rows_->capture() == look)
                return true;
            QThread::usleep(250);
        }
        return false;
    }

    const BenchStage &stage_;
    XPointer pointer_;
    QProcess book_;
    std::unique_ptr<ScreenRows> rows_;
    std::map<PageView, Look> looks_;
};

void printDetails(const TurnTimes &times)
{
    std::printf("Page turn: release of the mouse button on \"next\" to the next page on the X "
                "screen, ms\n(%d starts of the book, %d times round the ring each)\n",
                runs, rounds);
    std::printf("%-34s %5s %9s %9s %9s\n", "", "turns", "median", "p95", "worst");
    for (const auto &[label, values] :
         {std::pair{"first turn to a page (window made)", &times.firstMs},
          std::pair{"later turns (page shown again)", &times.againMs}}) {
        const SampleFigures figures = summarise(*values);
        std::printf("%-34s %5zu %9.1f %9.1f %9.1f\n", label, figures.count, figures.median,
                    figures.p95, figures.worst);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    return runOnStage(argc, argv, name, [&](const BenchStage &stage) {
        PageTurns turns(stage);
        if (!turns.learn())
            return failed(name, "the book's pages did not settle on the screen");
        TurnTimes times;
        for (int run = 0; run < runs; ++run)
            turns.measure(times);
        printDetails(times);
        Scorecard card(name);
        if (times.firstMs.empty() || times.againMs.empty()) {
            card.notMeasured("page turn to pixels", "no page reached the screen");
            return card.finish();
        }
        card.note("page turn to pixels, first turn", summarise(times.firstMs).median, "ms");
        card.below("page turn to pixels, repeat turn", summarise(times.againMs).median, 16, "ms");
        card.atMost("page turns: never reached the screen", times.lost, 0, "");
        return card.finish();
    });
}
