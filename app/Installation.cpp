/*
 * Checks whether a folder holds a usable suite installation, and builds and writes the ZEFRA.INI
 * that points the program at a year database. checkInstallation switches only the calling thread's
 * program folder to the candidate folder. It then runs the same settings check the program uses,
 * opens a DatabaseSession and reads CADCLI, turning every failure into a user-facing cause.
 * zefraIniFor checks a database path against the ARQ<year>/ZEFRA<year>.FDB shape and produces CRLF
 * text. writeZefraIni encodes that text as Windows-1252 and saves it in one step, so the output of
 * zefraIniFor is what it expects.
 */
#include "app/Installation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// Turns CRLF and lone CR into LF and trims the ends, so messages from the settings check or the
// engine end with "\n" line breaks and no trailing blank line; "a\r\nb\r" becomes "a\nb".
QString lines(QString text) { return text.replace("\r\n", "\n").replace('\r', '\n').trimmed(); }

}  // namespace

QString settingsProblem() {
    // LOCALIZA_INI may return a per-user copy folder in terminal-services mode, so the lookup
    // follows the folder the program itself would read.
    const QString folder = LOCALIZA_INI("ZEFRA.INI");
    // findFileNoCase accepts the name in any case, and isFile also rejects a directory with that
    // name.
    if (!QFileInfo(findFileNoCase(folder, "zefra.ini")).isFile())
        return "Arquivo de configuração ZEFRA.INI não encontrado em " +
               QDir::toNativeSeparators(folder) + ".";
    // Size and year checks come from checkSuiteSettings; the missing file is handled above so that
    // its message lacks that function's command-line advice.
    if (const Result settings = checkSuiteSettings(); !settings) return lines(settings.error);
    return {};
}

InstallationCheck checkInstallation(const QString& folder) {
    InstallationCheck check;
    if (folder.trimmed().isEmpty()) {
        check.cause = QStringLiteral("Informe a pasta da instalação.");
        return check;
    }
    if (!QFileInfo(folder).isDir()) {
        check.cause = "A pasta " + QDir::toNativeSeparators(folder) + " não existe.";
        return check;
    }
    // The folder is set for this thread only and restored when scoped is destroyed, also after a
    // caught exception, so settingsProblem and databaseFromSettings below resolve paths inside the
    // candidate folder.
    const ScopedProgramFolder scoped(folder);
    check.cause = settingsProblem();
    if (!check.cause.isEmpty()) return check;
    try {
        // Assigned before open(), so the handlers below can name the database even when opening
        // throws.
        check.database = DatabaseSession::databaseFromSettings();
        DatabaseSession session;
        session.open();
        const RecordSet cadcli = session.query("SELECT CLNT1, MEXER FROM CADCLI");
        // An empty CADCLI is refused with ok still false; with several rows, the values come from
        // the current one.
        if (cadcli.isEmpty()) {
            check.cause = "A base de dados " + check.database +
                          " não tem o cadastro do cliente (tabela CADCLI vazia): não é uma base "
                          "da suíte pronta para uso.";
            return check;
        }
        check.client = cadcli.value(QStringLiteral("CLNT1")).toString().trimmed();
        check.year = cadcli.value(QStringLiteral("MEXER")).toString().trimmed();
        // ok becomes true only after both values are read; any exception leaves it false.
        check.ok = true;
    } catch (const SessionError& e) {
        check.cause = lines(e.message());
    } catch (const fb::Error& e) {
        // The engine's message follows on its own line, after the database parameter that was
        // tried.
        check.cause = "A base de dados " + check.database +
                      " não é uma base da suíte que o módulo possa ler:\n" + lines(e.message());
    } catch (const std::exception& e) {
        check.cause = lines(QString::fromUtf8(e.what()));
    }
    return check;
}

IniText zefraIniFor(const SuiteDatabaseLocation& location, const QString& programFolder) {
    const QString path = location.path.trimmed();
    const QString server = location.server.trimmed();
    // The message asks for a file in local mode and for a server path when a server is given.
    if (path.isEmpty())
        return {{},
                server.isEmpty() ? QStringLiteral("Informe o arquivo da base de dados.")
                                 : QStringLiteral("Informe o caminho da base de dados no "
                                                  "servidor.")};
    // <folder>ARQ<year><sep>ZEFRA<year>.FDB, the separator of either system.
    static const QRegularExpression yearDatabase(
        QStringLiteral("^(.*[\\\\/])ARQ([0-9]{4})([\\\\/])ZEFRA([0-9]{4})\\.FDB$"),
        QRegularExpression::CaseInsensitiveOption);
    // Example: "/dados/X/ARQ2026/ZEFRA2026.FDB" captures base "/dados/X/", years "2026" and
    // "2026", separator "/".
    const QRegularExpressionMatch m = yearDatabase.match(path);
    // The two years must agree: ARQ2025/ZEFRA2026.FDB is refused.
    if (!m.hasMatch() || m.captured(2) != m.captured(4))
        return {{},
                "O caminho " + path +
                    " não segue a forma das bases da suíte: .../ARQ<ano>/ZEFRA<ano>.FDB (por "
                    "exemplo /dados/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB)."};
    const QString year = m.captured(2);
    const QString base = m.captured(1);
    // The server's own separator: a Windows server's path has a drive or backslashes.
    const bool windows = !server.isEmpty() && (m.captured(3) == "\\" || path.contains(':'));
    // The program opens the year's database by the suite's upper-case names; only Windows
    // finds them whatever the case.
    const QString canonical = base + "ARQ" + year + m.captured(3) + "ZEFRA" + year + ".FDB";
    // In local mode windows is false, so "arq2026/zefra2026.fdb" is refused; for a Windows server
    // the case stays as typed.
    if (!windows && path != canonical)
        return {{},
                "O programa abre a base do exercício como " + canonical +
                    " (ARQ<ano> e ZEFRA<ano>.FDB em maiúsculas): renomeie a pasta ou o arquivo."};
    // Caminho_Base_Dados gets only the folder above ARQ<year>, with its separator, because
    // PASTA_SISTEMA appends "ARQ" + Ano itself.
    QString text = "[ZEFRA]\r\nAno=" + year + "\r\n";
    if (server.isEmpty()) {
        // A local file must be given by an absolute path.
        if (!QFileInfo(path).isAbsolute())
            return {{}, "Informe o caminho completo do arquivo (" + path + " é relativo)."};
        text += "Servidor=\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + base + "\r\n";
    } else {
        // Diretorio_Servidor is the workstation's program folder, made absolute and ending in "/".
        QString folder = QDir(programFolder).absolutePath();
        if (!folder.endsWith('/')) folder += '/';
        text += "Servidor=" + server + "\r\nSO_Servidor=" + (windows ? "WINDOWS" : "LINUX") +
                "\r\nCaminho_Base_Dados=" + base + "\r\nDiretorio_Servidor=" + folder + "\r\n";
    }
    text += "TERMINAL_SERVICES=N\r\n";
    // Round trip: if any character has no Windows-1252 byte, decoding the encoded text does not
    // give it back, and the written INI would name another path.
    if (fromWindows1252(toWindows1252(text)) != text)
        return {{},
                QStringLiteral("O caminho tem caracteres que o ZEFRA.INI não guarda "
                               "(Windows-1252); escolha um caminho sem eles.")};
    return {text, {}};
}

Result writeZefraIni(const QString& folder, const QString& text) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return Result::failure("Não é possível criar a pasta " + QDir::toNativeSeparators(folder) +
                               ".");
    const QString path = QDir(folder).filePath(QStringLiteral("ZEFRA.INI"));
    // QSaveFile writes to a temporary file and replaces ZEFRA.INI only on commit, so a failure
    // leaves any previous file as it was.
    QSaveFile file(path);
    // Evaluation stops at the first failing step, so errorString describes that step.
    if (!file.open(QIODevice::WriteOnly) || file.write(toWindows1252(text)) < 0 || !file.commit())
        return Result::failure("Não foi possível gravar o arquivo " +
                               QDir::toNativeSeparators(path) + ": " + file.errorString());
    return Result::success();
}

}  // namespace kumba
