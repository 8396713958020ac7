// The bash completion of sicapto (packaging/sicapto.bash-completion): the entity numbers
// of the installation for -e, asked of sicapto itself, with --home, with the installation
// chosen in kumba, and nothing but "todas" when there is no installation.

#include <gtest/gtest.h>

#include <QProcess>

#include "app/Settings.h"
#include "tests/TestSupport.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// What the completion offers for the words of a command line, the last one being
// completed. bash-completion's helpers are replaced by the least the script needs.
QStringList complete(const QStringList& words) {
    QString script =
        "_init_completion() { words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD; "
        "cur=${words[cword]}; prev=${words[cword-1]}; }\n"
        "_filedir() { :; }\n"
        "compopt() { :; }\n"
        "source \"$1\"\n"
        "COMP_WORDS=(\"$2\"";
    QStringList arguments{"-c", QString(), "completion",
                          testDataPath("../../packaging/sicapto.bash-completion"),
                          QStringLiteral(KUMBA_SICAPTO)};
    for (int i = 0; i < words.size(); ++i) {
        script += QString(" \"$%1\"").arg(i + 3);
        arguments << words[i];
    }
    script += QString(")\nCOMP_CWORD=%1\n_sicapto\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n")
                  .arg(words.size());
    arguments[1] = script;
    QProcess bash;
    bash.start("bash", arguments);
    bash.waitForFinished(60000);
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    QStringList offered =
        QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    offered.sort();
    return offered;
}

}  // namespace

TEST(Completion, EntityNumbersComeFromTheInstallation) {
    TempFolder folder;
    const RunResult made = runSicapto({"demo", folder.path("inst"), "--ano", "2026"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString home = folder.path("inst");
    const struct {
        QStringList words;
        QStringList offered;
    } cases[] = {
        {{"--home", home, "gerar", "-r", "01", "-e", ""}, {"1", "2", "3", "todas"}},
        {{"--home", home, "gerar", "--entidade", "1,"}, {"1,1", "1,2", "1,3"}},
        {{"--home", home, "conferir", "-e", "2"}, {"2"}},
        {{"--home", home, "log", "-r", "03", "-e", ""}, {"1", "2", "3"}},
        {{"--home", folder.path("nada"), "gerar", "-e", ""}, {"todas"}},
        {{"demo", "x", "--com"}, {"--com-problemas"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        EXPECT_EQ(complete(c.words), c.offered);
    }
    // Without --home: the installation chosen in kumba.
    if (!QFileInfo::exists(
            findFileNoCase(QFileInfo(QStringLiteral(KUMBA_SICAPTO)).absolutePath(), "ZEFRA.INI"))) {
        EXPECT_EQ(complete({"conferir", "-e", ""}), QStringList());
        ASSERT_TRUE(rememberInstallation(home));
        EXPECT_EQ(complete({"conferir", "-e", ""}), (QStringList{"1", "2", "3"}));
        rememberInstallation({});
    }
}
