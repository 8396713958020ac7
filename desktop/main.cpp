// kumba: the desktop program of the TCE-TO module.

#include <QLocale>

#include "desktop/Programa.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "desktop/TfrmAppException.h"

int main(int argc, char** argv) {
    kumba::KumbaApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    kumba::Programa programa;
    programa.debug = kumba::Programa::modoDebug(app.arguments());
    programa.arquivoDoPrograma = QCoreApplication::applicationFilePath();
    kumba::TfrmAppException::instancia().setSessao(&programa.DM);

    kumba::TFrmPrincipalKUMBA principal(programa);
    principal.showMaximized();
    return app.exec();
}
