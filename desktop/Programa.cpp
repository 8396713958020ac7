#include "desktop/Programa.h"

#include <QDir>

namespace kumba {

bool Programa::modoDebug(const QStringList& arguments) {
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("design");
}

QString Programa::pastaDebug() { return QDir::tempPath() + QStringLiteral("/TO/"); }

}  // namespace kumba
