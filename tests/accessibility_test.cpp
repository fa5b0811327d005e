// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphical_button.h"
#include "message_box_answerer.h"
#include "whole_book.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QTest>

using namespace tivak;
using test::MessageBoxAnswerer;
using test::WholeBook;

Q_DECLARE_METATYPE(tivak::ScreenId)

namespace {

// Every interface below root in the accessible tree, as a screen reader walks it.
QList<QAccessibleInterface *> descendants(QAccessibleInterface *root)
{
    QList<QAccessibleInterface *> all;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i)) {
            all << child;
            all << descendants(child);
        }
    }
    return all;
}

QAccessibleInterface *inTree(QAccessibleInterface *root, QAccessible::Role role,
                             const QString &name)
{
    for (QAccessibleInterface *node : descendants(root)) {
        if (node->role() == role && node->text(QAccessible::Name) == name)
            return node;
    }
    return nullptr;
}

QAccessibleInterface *windowOf(WholeBook &book, ScreenId id)
{
    return QAccessible::queryAccessibleInterface(book.open(id));
}

} // namespace

// The book as a screen reader reads it, through Qt's accessibility interfaces.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowSaysWhichScreenItIs_data()
    {
        QTest::addColumn<ScreenId>("screen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("caption");
        QTest::newRow("start") << ScreenId::Form9 << "tîvak, start" << int(QAccessible::Window)
                               << "tîvak";
        for (int page = 1; page <= catalogue::pageCount; ++page) {
            QTest::addRow("page %d", page)
                << catalogue::screenOf(page) << QStringLiteral("tîvak, page %1").arg(page)
                << int(QAccessible::Window) << "tîvak";
        }
        QTest::newRow("about") << ScreenId::frmAbout << "tîvak, about" << int(QAccessible::Dialog)
                               << "Su";
    }
    void everyWindowSaysWhichScreenItIs()
    {
        QFETCH(ScreenId, screen);
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QString, caption);
        WholeBook book;
        QAccessibleInterface *window = windowOf(book, screen);
        QVERIFY(window);
        QCOMPARE(window->text(QAccessible::Name), name);
        QCOMPARE(int(window->role()), role); // a frame or a dialog, not a filler
        QCOMPARE(book.registry.find(screen)->windowTitle(), caption);
    }

    // A window hidden gives back its native window; shown again with a new one, screen readers
    // find it among the book's windows as before, with its name and role, and its focus.
    void aWindowShownAgainIsFoundAsBefore_data()
    {
        QTest::addColumn<ScreenId>("screen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("page 3") << ScreenId::Form3 << "tîvak, page 3" << int(QAccessible::Window);
        QTest::newRow("about") << ScreenId::frmAbout << "tîvak, about" << int(QAccessible::Dialog);
    }
    void aWindowShownAgainIsFoundAsBefore()
    {
        QFETCH(ScreenId, screen);
        QFETCH(QString, name);
        QFETCH(int, role);
        WholeBook book;
        Screen *window = book.open(screen);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(window->isAncestorOf(focused));
        book.registry.Hide(screen);
        QTRY_VERIFY(!window->windowHandle());

        book.registry.Show(screen);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
        QAccessibleInterface *found = nullptr;
        for (int i = 0; i < application->childCount(); ++i) {
            if (application->child(i)->object() == window)
                found = application->child(i);
        }
        QVERIFY(found);
        QCOMPARE(found->text(QAccessible::Name), name);
        QCOMPARE(int(found->role()), role);
        QCOMPARE(found->window(), window->windowHandle());
        QCOMPARE(QApplication::focusWidget(), focused);
        QVERIFY(QAccessible::queryAccessibleInterface(focused)->state().focused);
    }

    void pagePicturesAreNamedAfterTheirAnimals_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("name");
        QTest::newRow("page 1") << 1 << "lion, tiger, snake and crocodile";
        QTest::newRow("page 3") << 3 << "dog, cat, mouse and rabbit";
        QTest::newRow("page 4") << 4 << "dove, hen, falcon, eagle and ostrich";
        QTest::newRow("page 6") << 6 << "camel, horse, donkey, cow and bull";
        QTest::newRow("page 8") << 8 << "frog, tortoise and hedgehog";
    }
    void pagePicturesAreNamedAfterTheirAnimals()
    {
        QFETCH(int, page);
        QFETCH(QString, name);
        WholeBook book;
        QAccessibleInterface *window = windowOf(book, catalogue::screenOf(page));
        QVERIFY(inTree(window, QAccessible::Graphic, name));
        // Each speaker is a button named after its animal.
        for (const auto &hotspot : catalogue::hotspots(page)) {
            const QString animal =
                QString::fromUtf8(hotspot.animal.data(), qsizetype(hotspot.animal.size()));
            QVERIFY2(inTree(window, QAccessible::Button, animal), qPrintable(animal));
        }
    }

    void everyPictureIsNamedAndTheScenesAreDescribed_data()
    {
        QTest::addColumn<ScreenId>("screen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("described");
        QTest::newRow("start picture")
            << ScreenId::Form9 << "tîvak" << QStringList{"tîvak", "sign", "island",  "monkey",
                                                         "lion",  "bear", "giraffe", "elephant"};
        QTest::newRow("farm group") << ScreenId::frmAbout << "Farm animals"
                                    << QStringList{"horse", "donkey", "cow",     "sheep", "duck",
                                                   "cat",   "chick",  "rooster", "rabbit"};
        QTest::newRow("farmyard") << ScreenId::frmAbout << "Farmyard"
                                  << QStringList{"hay", "fence", "cow", "hens", "chicks", "pig"};
        QTest::newRow("credits") << ScreenId::frmAbout << "Credits"
                                 << QStringList{"tîvak",
                                                "A talking picture book of animals",
                                                "made by the tîvak makers",
                                                "Pictures drawn with Fluent Emoji Flat",
                                                "© Microsoft Corporation, MIT License",
                                                "Lettering in Comic Neue",
                                                "© Craig Rozynski and others,",
                                                "SIL Open Font License 1.1"};
    }
    void everyPictureIsNamedAndTheScenesAreDescribed()
    {
        QFETCH(ScreenId, screen);
        QFETCH(QString, name);
        QFETCH(QStringList, described);
        WholeBook book;
        QAccessibleInterface *window = windowOf(book, screen);
        QAccessibleInterface *picture = inTree(window, QAccessible::Graphic, name);
        QVERIFY(picture);
        const QString description = picture->text(QAccessible::Description);
        for (const QString &word : described)
            QVERIFY2(description.contains(word, Qt::CaseInsensitive),
                     qPrintable(word + " in: " + description));
        // No picture of the window goes without a name.
        for (QAccessibleInterface *node : descendants(window)) {
            if (node->role() == QAccessible::Graphic)
                QVERIFY(!node->text(QAccessible::Name).isEmpty());
        }
    }

    void theAboutBoxReadsOutTheCredits()
    {
        WholeBook book;
        QAccessibleInterface *about = windowOf(book, ScreenId::frmAbout);
        QAccessibleInterface *credits = inTree(about, QAccessible::Graphic, "Credits");
        QVERIFY(credits);
        const QString description = about->text(QAccessible::Description);
        QCOMPARE(description, credits->text(QAccessible::Description));
        QCOMPARE(
            description,
            QStringLiteral("tîvak. A talking picture book of animals made by the tîvak makers. "
                           "Pictures drawn with Fluent Emoji Flat © Microsoft Corporation, "
                           "MIT License. Lettering in Comic Neue © Craig Rozynski and others, "
                           "SIL Open Font License 1.1."));
    }

    void theBooksOwnWordsAreExplainedInEnglish_data()
    {
        QTest::addColumn<ScreenId>("screen");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("Ndûusko") << ScreenId::Form9 << int(QAccessible::Button) << "Ndûusko"
                                 << "start the book";
        QTest::newRow("Su") << ScreenId::Form9 << int(QAccessible::MenuItem) << "Su"
                            << "about";
        QTest::newRow("Ndurui") << ScreenId::Form9 << int(QAccessible::MenuItem) << "Ndurui"
                                << "quit";
        QTest::newRow("Zabti") << ScreenId::frmAbout << int(QAccessible::Button) << "Zabti"
                               << "close";
    }
    void theBooksOwnWordsAreExplainedInEnglish()
    {
        QFETCH(ScreenId, screen);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        WholeBook book;
        QAccessibleInterface *control =
            inTree(windowOf(book, screen), QAccessible::Role(role), name);
        QVERIFY(control);
        QCOMPARE(control->text(QAccessible::Description), description);
        QVERIFY(!control->state().invisible);
        QVERIFY(control->rect().isValid());
        if (control->role() == QAccessible::MenuItem) {
            // A screen reader can choose the item too: "Su" opens the about box.
            QVERIFY(control->actionInterface());
            QCOMPARE(control->actionInterface()->actionNames(),
                     QStringList{QAccessibleActionInterface::pressAction()});
            if (name == "Su") {
                control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                QVERIFY(book.registry.find(ScreenId::frmAbout) &&
                        book.registry.find(ScreenId::frmAbout)->isVisible());
            }
        }
    }

    // The quit prompt shows the book's word alone, "NDURUI"; screen readers are told what it
    // asks, as they are told what the book's other words mean.
    void theQuitPromptIsExplainedInEnglish()
    {
        WholeBook book;
        QString name, description, shown, focused;
        int role = 0;
        MessageBoxAnswerer answerer;
        answerer.answerNext(MessageBoxAnswerer::Reply::Cancel, [&] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(QTest::qWaitForWindowActive(box));
            QAccessibleInterface *prompt = QAccessible::queryAccessibleInterface(box);
            QVERIFY(prompt);
            name = prompt->text(QAccessible::Name);
            description = prompt->text(QAccessible::Description);
            role = int(prompt->role());
            for (QAccessibleInterface *node : descendants(prompt)) {
                if (node->role() == QAccessible::StaticText)
                    shown += node->text(QAccessible::Name);
            }
            if (QAccessibleInterface *child = prompt->focusChild())
                focused = child->text(QAccessible::Name);
        });
        book.registry.find(ScreenId::Form9)->findChild<QAction *>("Ndurui")->trigger();
        QVERIFY(answerer.answered);
        QCOMPARE(name, QStringLiteral("Tivak"));
        QCOMPARE(description, QStringLiteral("quit the book?"));
        QCOMPARE(shown, QStringLiteral("NDURUI"));
        QCOMPARE(role, int(QAccessible::AlertMessage));
        QCOMPARE(focused, QStringLiteral("OK"));
    }

    void theFocusIsKnownToScreenReaders()
    {
        WholeBook book;
        Screen *page = book.open(ScreenId::Form2);
        QVERIFY(QTest::qWaitForWindowActive(page));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(page);
        QStringList focused;
        for (int press = 0; press < 4; ++press) {
            QAccessibleInterface *child = window->focusChild();
            QVERIFY(child);
            QVERIFY(child->state().focused);
            focused << child->text(QAccessible::Name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Page 2 opens on close, then previous, next and the bear's speaker.
        QCOMPARE(focused, QStringList({"Close the page", "Previous page", "Next page", "bear"}));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
