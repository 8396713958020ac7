// kumba: the desktop program of the TCE-TO module.

#include "desktop/Encerramento.h"
#include "desktop/Programa.h"
#include "desktop/TFrmLocalizaInstalacao.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "desktop/TfrmAppException.h"
#include "generation/SignalWatcher.h"

int main(int argc, char** argv) {
    // Before anything starts a thread: SIGINT and SIGTERM go to the watcher alone.
    kumba::SignalWatcher signalWatcher;
    kumba::KumbaApplication app(argc, argv);
    // Its own windows and Qt's dialogs (file picker, print preview) in Portuguese.
    kumba::usaPortuguesDoBrasil(app);

    // No installation named (or the one chosen before is gone, or --localizar): the user
    // chooses one before the main window opens.
    if (!kumba::localizaInstalacao(app.arguments())) return 1;

    kumba::Programa programa;
    programa.debug = kumba::Programa::modoDebug(app.arguments());
    programa.arquivoDoPrograma = QCoreApplication::applicationFilePath();
    kumba::TfrmAppException::instancia().setSessao(&programa.DM);

    kumba::TFrmPrincipalKUMBA principal(programa);
    // A signal (SIGTERM at logout, SIGINT) ends the program as it ends a run of the command
    // line: the run stops as the program ending, what is open closes, status 130.
    kumba::encerraComSinais(signalWatcher);
    principal.showMaximized();
    return kumba::terminaPrograma(principal, app.exec());
}
