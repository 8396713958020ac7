// kumba: the desktop program of the TCE-TO module.

#include <QLocale>

#include "desktop/Programa.h"
#include "desktop/TFrmLocalizaInstalacao.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "desktop/TfrmAppException.h"
#include "generation/SignalWatcher.h"

int main(int argc, char** argv) {
    // Before anything starts a thread: SIGINT and SIGTERM go to the watcher alone.
    kumba::SignalWatcher signalWatcher;
    kumba::KumbaApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Qt's own dialogs (file picker, print preview) in Portuguese when the translations
    // are installed; in English otherwise.
    kumba::installQtTranslations(app);

    // No installation named (or the one chosen before is gone, or --localizar): the user
    // chooses one before the main window opens.
    if (!kumba::localizaInstalacao(app.arguments())) return 1;

    kumba::Programa programa;
    programa.debug = kumba::Programa::modoDebug(app.arguments());
    programa.arquivoDoPrograma = QCoreApplication::applicationFilePath();
    kumba::TfrmAppException::instancia().setSessao(&programa.DM);

    kumba::TFrmPrincipalKUMBA principal(programa);
    // A signal (SIGTERM at logout, SIGINT) closes the program as the user would: a run in
    // progress is cancelled and waited for, windows and dialogs close, the session ends.
    signalWatcher.takeOver();
    signalWatcher.setHandler([&app, &principal] {
        QMetaObject::invokeMethod(
            &app,
            [&app, &principal] {
                principal.close();
                app.exit(130);
            },
            Qt::QueuedConnection);
    });
    principal.showMaximized();
    return app.exec();
}
