// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tîvak recorder: a family's own recordings of the book's clips. From the command line, without
// a display:
//   tivak-recorder --check               the set's table; fails on a clip missing, unplayable or
//                                        playing twice
//   tivak-recorder --put-in-book [CLIP]  puts the family's set into the book, asking for the rights
//   tivak-recorder --take-out-of-book    takes it out again and brings the demo set back
// and the privileged helper that the last two run (through pkexec or UAC, or directly as root):
//   tivak-recorder --install-set FOLDER [CLIP...]
//   tivak-recorder --remove-set
#include "audio_core_measurer.h"
#include "book_folders.h"
#include "clip_source.h"
#include "family_set.h"
#include "ffmpeg_log.h"
#include "privileged_helper.h"
#include "set_check.h"
#include "set_installer.h"
#include "set_locations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace tivak::recorder;

namespace {

int say(const InstallOutcome &outcome)
{
    QTextStream out(outcome.succeeded ? stdout : stderr);
    for (const QString &line : outcome.lines)
        out << line << '\n';
    return outcome.succeeded ? 0 : 1;
}

int check()
{
    const SetLocations locations = SetLocations::installed();
    FamilySet set(locations, std::make_shared<AudioCoreMeasurer>());
    QObject::connect(&set, &FamilySet::scanned, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    set.refresh();
    QCoreApplication::exec();
    const SetCheck result(locations, set.entries());
    QTextStream(stdout) << result.text();
    return result.passes() ? 0 : 1;
}

int helper(PrivilegedHelper::Task task, const QStringList &arguments)
{
#ifndef _WIN32
    // What the helper writes is read by the book, whoever runs it.
    ::umask(022);
#endif
    const AudioCoreMeasurer measurer;
    SetInstaller installer(BookFolders::installed().folder(0), measurer);
    if (task == PrivilegedHelper::Task::Remove)
        return say(installer.remove());
    if (arguments.isEmpty()) {
        QTextStream(stderr) << "--install-set needs the folder of the family's recordings\n";
        return 2;
    }
    return say(installer.install(arguments.front(), arguments.mid(1), ClipSource::askingUser()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // FFmpeg's own messages on a damaged clip mean nothing to a parent: the check says it in words.
    silenceFfmpegLog();
    QCoreApplication::setApplicationName(QStringLiteral("tivak-recorder"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TIVAK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("tîvak recorder: your own recordings of the book's animal names"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption checkOption(
        QStringLiteral("check"), QStringLiteral("Show where the book finds each of its clips, and "
                                                "fail when one is missing, cannot be played or "
                                                "plays twice."));
    const QCommandLineOption putOption(
        QStringLiteral("put-in-book"),
        QStringLiteral("Put your recordings into the book in place of the demo ones (all of "
                       "them, or the clips named)."));
    const QCommandLineOption takeOption(
        QStringLiteral("take-out-of-book"),
        QStringLiteral("Take your recordings out of the book and bring the demo ones back."));
    const QCommandLineOption installOption(
        QLatin1String(PrivilegedHelper::installOption),
        QStringLiteral("As administrator: put the recordings in FOLDER into the book."));
    const QCommandLineOption removeOption(
        QLatin1String(PrivilegedHelper::removeOption),
        QStringLiteral("As administrator: take the recordings put into the book out again."));
    parser.addOptions({checkOption, putOption, takeOption, installOption, removeOption});
    parser.addPositionalArgument(QStringLiteral("clips"),
                                 QStringLiteral("With --put-in-book, only these clips."),
                                 QStringLiteral("[CLIP...]"));
    parser.process(application);

    const QStringList rest = parser.positionalArguments();
    if (parser.isSet(checkOption))
        return check();
    if (parser.isSet(putOption))
        return say(PrivilegedHelper::run(PrivilegedHelper::Task::Install,
                                         SetLocations::installedFamilyFolder(), rest));
    if (parser.isSet(takeOption))
        return say(PrivilegedHelper::run(PrivilegedHelper::Task::Remove, {}));
    if (parser.isSet(installOption))
        return helper(PrivilegedHelper::Task::Install, rest);
    if (parser.isSet(removeOption))
        return helper(PrivilegedHelper::Task::Remove, rest);
    parser.showHelp(2);
}
