/*
 * Gives the embedded engine a settings folder of the program's own in the user's cache and points
 * FIREBIRD at it. The folder's name is a hash of the installation path, the program's settings and
 * the intl module's files, so any change to these yields a new folder instead of editing an old
 * one. The folder is filled in a temporary directory and then renamed into place: links to the
 * installation's entries, a real copy of intl, and a firebird.conf holding the program's settings
 * and then an include of the installation's. useProgramEngineSettings() does this at most once per
 * process.
 */
#include "app/EngineSettings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <mutex>

#ifndef KUMBA_FIREBIRD_ROOT
// Without a build-time root, installedEngineFolder() is empty, and useProgramEngineSettings() then
// leaves FIREBIRD alone.
#define KUMBA_FIREBIRD_ROOT ""
#endif

namespace kumba::fb {

namespace {

const QString kIntl = QStringLiteral("intl");
const QString kConf = QStringLiteral("firebird.conf");

QFileInfoList entries(const QString& folder) {
    // Hidden and system entries are listed too, sorted by name, so the hash in folderName() sees
    // the files in a stable order.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

// What the folder is made from: a new installation, a changed character-set module or new
// settings make a folder of another name, so a folder once made is never changed.
QString folderName(const QString& installed) {
    // For each file in intl, its name, size and modification time in milliseconds enter the hash.
    // Only the first 16 hex digits are kept, giving a name of the form "firebird-" followed by 16
    // hex characters.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QFile::encodeName(installed));
    hash.addData(programEngineSettings());
    for (const QFileInfo& file : entries(installed + "/" + kIntl)) {
        hash.addData(QFile::encodeName(file.fileName()));
        hash.addData(QByteArray::number(file.size()));
        hash.addData(QByteArray::number(file.lastModified().toMSecsSinceEpoch()));
    }
    return "firebird-" + QString::fromLatin1(hash.result().toHex().left(16));
}

// The installation's firebird.conf is skipped because the folder writes its own. Every other entry
// becomes a symbolic link. The first failure returns false, and the caller's QTemporaryDir then
// removes the partial folder.
bool fill(const QString& installed, const QString& folder) {
    for (const QFileInfo& entry : entries(installed)) {
        const QString name = entry.fileName();
        if (name == kConf) continue;
        if (name != kIntl) {
            if (!QFile::link(entry.absoluteFilePath(), folder + "/" + name)) return false;
            continue;
        }
        // The engine does not load the module through a link to it.
        if (!QDir(folder).mkdir(kIntl)) return false;
        for (const QFileInfo& file : entries(entry.absoluteFilePath())) {
            if (!QFile::copy(file.absoluteFilePath(), folder + "/" + kIntl + "/" + file.fileName()))
                return false;
        }
    }
    QFile conf(folder + "/" + kConf);
    const QByteArray text =
        programEngineSettings() + "include " + QFile::encodeName(installed + "/" + kConf) + "\n";
    // The file counts as written only if every byte was written and flushed. Its presence marks a
    // finished folder, so it is written last.
    return conf.open(QIODevice::WriteOnly) && conf.write(text) == text.size() && conf.flush();
}

}  // namespace

// These lines come before the include, so they take precedence over the installation's settings.
QByteArray programEngineSettings() {
    return "# The settings of the program's embedded engine, then the installation's.\n"
           "TempCacheLimit = 8M\n";
}

QString installedEngineFolder() { return QStringLiteral(KUMBA_FIREBIRD_ROOT); }

QString prepareEngineFolder(const QString& installed, const QString& cacheFolder) {
    const QString target = cacheFolder + "/" + folderName(installed);
    // firebird.conf exists only in a folder that fill() completed and that was then renamed into
    // place, so its presence means the folder is ready.
    if (QFileInfo::exists(target + "/" + kConf)) return target;
    if (!QDir().mkpath(cacheFolder)) return {};
    // Made aside and renamed into place whole, so another process never sees half of it.
    QTemporaryDir work(cacheFolder + "/novo-XXXXXX");
    if (!work.isValid() || !fill(installed, work.path())) return {};
    // The rename puts the whole folder in place in one step. Auto-removal is then turned off so
    // the finished folder survives.
    if (QDir().rename(work.path(), target)) {
        work.setAutoRemove(false);
        return target;
    }
    // Another process made it first.
    return QFileInfo::exists(target + "/" + kConf) ? target : QString();
}

void useProgramEngineSettings() {
    static std::once_flag once;
    // The lambda runs once per process even when it changes nothing, so a failed attempt is not
    // retried. A FIREBIRD set by the user, an unknown installation without firebird.conf, or a
    // missing cache all leave the environment unchanged.
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsEmpty("FIREBIRD")) return;
        const QString installed = installedEngineFolder();
        if (installed.isEmpty() || !QFileInfo::exists(installed + "/" + kConf)) return;
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty()) return;
        const QString folder = prepareEngineFolder(installed, cache + "/kumba");
        if (!folder.isEmpty()) qputenv("FIREBIRD", QFile::encodeName(folder));
    });
}

}  // namespace kumba::fb
