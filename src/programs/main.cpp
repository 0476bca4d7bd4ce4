// VARURAV_UDA: the contest logger's window program.
#include "platform/instance_lock.h"
#include "platform/program_folder.h"
#include "platform/secret_store.h"
#include "ui/dialogs.h"
#include "ui/program_start.h"
#include "ui/wait_notice.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

// The instance lock is taken before any dialog or settings work, so a second start shows only the
// "already running" text and leaves the running program undisturbed.
int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VARURAV_UDA"));

    vu::InstanceLock lock(vu::InstanceLock::defaultPath());
    // A refused lock is not a failure: the text goes both to stderr and to a message box, and the
    // program exits with status 0.
    if (!lock.tryLock()) {
        std::fprintf(stderr, "%s\n", qPrintable(vu::InstanceLock::alreadyRunningText()));
        QMessageBox::information(nullptr, QStringLiteral("VARURAV_UDA"),
                                 vu::InstanceLock::alreadyRunningText());
        return 0;
    }

    vu::QtDialogs dialogs;
    vu::ApplicationOptions options;
    options.programFolder = vu::defaultProgramFolder();
    // The SMTP password lives in the desktop's secret store, never in the settings file.
    options.secretStore = std::make_shared<vu::DesktopSecretStore>();
    // The lambda keeps a reference to dialogs. dialogs is declared first, so it is destroyed last
    // and outlives the program that calls the lambda.
    options.askYesNo = [&dialogs](const QString& question) {
        return dialogs.ask(question, vu::Dialogs::Icon::Question, QStringLiteral("&Oui"),
                           QStringLiteral("&Non"));
    };
    vu::WaitNotice waitNotice;
    // The started program lives until main returns, so it stays alive for the whole event loop.
    // Its callback shows or hides the wait notice on request.
    const vu::StartedProgram program(options, dialogs,
                                     [&waitNotice](bool shown) { waitNotice.set(shown); });
    // The event loop's exit code becomes the program's exit status.
    return QApplication::exec();
}
