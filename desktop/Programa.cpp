/*
 * Holds the command-line helpers and the Portuguese setup. The default locale is set first, then
 * two translators are installed: a small table for the file picker's type texts, then Qt's own
 * qtbase translation.
 */
#include "desktop/Programa.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kumba {

bool Programa::modoDebug(const QStringList& arguments) {
    // For example, "kumba design" gives true, while "kumba" alone or "kumba DESIGN" gives false,
    // because the comparison is exact and case-sensitive.
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("design");
}

QString Programa::pastaDebug() { return QDir::tempPath() + QStringLiteral("/TO/"); }

namespace {

// The texts of Qt's dialogs that Qt's Portuguese translations lack.
class TextosQueFaltam : public QTranslator {
  public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        // The "Tipo" column of the file picker.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> kTextos[] = {
            {"Folder", "Pasta"},  {"File Folder", "Pasta de arquivos"},
            {"Drive", "Unidade"}, {"Shortcut", "Atalho"},
            {"Alias", "Atalho"},  {"Unknown", "Desconhecido"},
        };
        for (const auto& [ingles, portugues] : kTextos)
            if (qstrcmp(sourceText, ingles) == 0) return QString::fromUtf8(portugues);
        return {};
    }
};

}  // namespace

void usaPortuguesDoBrasil(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    installQtTranslations(app);
}

QTranslator* installQtTranslations(QCoreApplication& app) {
    // Qt searches translators in the reverse order of installation, so qtbase, installed next,
    // answers first and this table only fills the texts qtbase lacks.
    QCoreApplication::installTranslator(new TextosQueFaltam(&app));
    auto* translator = new QTranslator(&app);
    // The file name is built from the locale, the prefix "qtbase" and the separator "_" inside
    // Qt's translations folder. On failure the translator is deleted so the app does not keep an
    // unused child.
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
