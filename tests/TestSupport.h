#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kumba::test {

// A fresh temporary folder per test; removed at the end unless KUMBA_KEEP_TEST_FILES is set.
class TempFolder {
  public:
    TempFolder();
    QString path(const QString& name = {}) const;  // folder + "/" + name
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

  private:
    QTemporaryDir dir_;
};

// Runs the command-line program; gives its exit status, output and error output.
struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
RunResult runSicapto(const QStringList& arguments, const QStringList& extraEnvironment = {});

// A suite database of `year` made from the schema once per process, for tests to copy
// (copying is much quicker than making one).
QString templateDatabase(int year);

QString testDataPath(const QString& name);
QByteArray readFile(const QString& path);

}  // namespace kumba::test
