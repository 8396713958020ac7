#include "tests/TestSupport.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <stdexcept>

#include "app/SuiteDatabase.h"

namespace kumba::test {

namespace {

// The embedded engine keeps its lock files in /tmp/firebird, which belongs to whoever
// made it first (often root, through the server). The tests' databases are their own,
// so a user other than root keeps the locks in a folder of its own.
const bool kOwnLockFolder = [] {
    if (getuid() != 0 && qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString folder = QDir::tempPath() + "/kumba-firebird-" + QString::number(getuid());
        QDir().mkpath(folder);
        qputenv("FIREBIRD_LOCK", folder.toLocal8Bit());
    }
    return true;
}();

// The installation a user chose in the desktop program is kept in their configuration
// folder; the tests (and the programs they start) get an empty one of their own, so what
// the developer chose never stands in for a missing installation.
const bool kOwnConfigFolder = [] {
    static QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    return true;
}();

}  // namespace

TempFolder::TempFolder() {
    dir_.setAutoRemove(qEnvironmentVariableIsEmpty("KUMBA_KEEP_TEST_FILES"));
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::path(const QString& name) const {
    return name.isEmpty() ? dir_.path() : dir_.path() + "/" + name;
}

void TempFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString full = path(name);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + full.toStdString());
}

QByteArray TempFolder::read(const QString& name) const { return readFile(path(name)); }

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

RunResult runSicapto(const QStringList& arguments, const QStringList& extraEnvironment) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : extraEnvironment) {
        const auto eq = pair.indexOf('=');
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KUMBA_SICAPTO), arguments);
    process.waitForFinished(-1);
    RunResult r;
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

QString templateDatabase(int year) {
    static QTemporaryDir folder;
    static QMap<int, QString> made;
    if (!made.contains(year)) {
        const QString path = folder.path() + "/TEMPLATE" + QString::number(year) + ".FDB";
        createSuiteDatabase(path);
        made.insert(year, path);
    }
    return made.value(year);
}

QString testDataPath(const QString& name) { return QStringLiteral(KUMBA_TEST_DATA) + "/" + name; }

}  // namespace kumba::test
