#include "desktop/Programa.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kumba {

bool Programa::modoDebug(const QStringList& arguments) {
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("design");
}

QString Programa::pastaDebug() { return QDir::tempPath() + QStringLiteral("/TO/"); }

QTranslator* installQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace kumba
