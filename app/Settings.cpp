/*
 * Reads and writes the suite's INI files and works out which folder holds the installation.
 * IniFile reads its file again on each read() and rewrites it whole on write(), both in
 * Windows-1252. The program folder is resolved in a fixed order: this thread's
 * ScopedProgramFolder, setProgramFolder, ZEFRA_HOME, the executable's folder when it holds
 * ZEFRA.INI, then the folder remembered in the user's QSettings. LOCALIZA_INI, suiteSettings,
 * PASTA_SISTEMA and checkSuiteSettings all build on that folder. PASTA_SISTEMA maps a short code
 * to a database or folder path from the [ZEFRA] keys, one way for a local database and another for
 * a server, creating some folders on the way.
 */
#include "app/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

#include "sicap/Windows1252.h"

namespace kumba {

namespace {

QString sectionName(const QString& line) {
    const QString t = line.trimmed();
    // "[ ZEFRA ]" gives "ZEFRA"; a line not ending in "]" is no section and gives an empty name.
    if (t.startsWith('[') && t.endsWith(']')) return t.mid(1, t.size() - 2).trimmed();
    return {};
}

QStringList readLines(const QString& path) {
    // Backslashes become "/" so that suite paths open here.
    QFile f(localPath(path));
    // A settings file is a few lines; one larger than this is not one (checkSuiteSettings
    // says so), and reading it afresh for every key would take minutes.
    if (f.size() > kMaxSettingsFileSize || !f.open(QIODevice::ReadOnly)) return {};
    // An oversized or unopenable file reads as no lines, so read() returns its default.
    QString text = fromWindows1252(f.readAll());
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    // A trailing line break leaves a last empty element, which write() removes.
    return text.split('\n');
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::read(const QString& section, const QString& key,
                      const QString& defaultValue) const {
    bool inSection = false;
    // Each call reads the file again, so it sees every write made since.
    for (const QString& line : readLines(path_)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            // Each header switches the state, so keys are found only under the named section; if
            // that section appears twice, both copies are searched.
            inSection = sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || trimmed.startsWith(';')) continue;
        const auto eq = line.indexOf('=');
        if (eq < 0) continue;
        // The first matching key wins, compared without case; "  Ano = 2026 " gives "2026".
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return defaultValue;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) {
    // Trailing blank lines go, so the rewritten file ends with exactly one CRLF.
    QStringList lines = readLines(path_);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    const QString entry = key + "=" + value;
    int sectionStart = -1;
    int sectionEnd = -1;  // index after the section's last key line
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith('[')) {
            // The scan stops at the header after the wanted section, so only its first copy is
            // changed.
            if (sectionStart >= 0) break;
            if (sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                sectionEnd = i + 1;
            }
            continue;
        }
        if (sectionStart < 0) continue;
        // sectionEnd follows the section's last non-blank line: for "[ZEFRA]", "Ano=2025", "",
        // "[X]" it is 2, so a new key goes before the blank line.
        if (!trimmed.isEmpty()) sectionEnd = i + 1;
        const auto eq = lines[i].indexOf('=');
        if (eq >= 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            // The whole line is replaced, with the key spelled as passed in.
            lines[i] = entry;
            sectionStart = -2;  // done
            break;
        }
    }
    // -1 means no such section, -2 that the key was replaced; any other value inserts the key at
    // sectionEnd.
    if (sectionStart == -1) {
        // A blank line separates the new section from what came before.
        if (!lines.isEmpty()) lines << QString();
        lines << "[" + section + "]" << entry;
    } else if (sectionStart >= 0) {
        lines.insert(sectionEnd, entry);
    }
    QSaveFile f(localPath(path_));
    if (!f.open(QIODevice::WriteOnly)) return false;
    // A failed write makes QSaveFile's commit() fail and discard the temporary file, so the
    // returned value covers both steps.
    f.write(toWindows1252(lines.join("\r\n") + "\r\n"));
    return f.commit();
}

namespace {
QString& programFolderOverride() {
    // A function-local static shared by every thread, set only by setProgramFolder.
    static QString folder;
    return folder;
}

QString withSlash(QString folder) {
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

QString& threadProgramFolder() {
    // Each thread has its own copy, empty until a ScopedProgramFolder sets it.
    thread_local QString folder;
    return folder;
}

struct Resolved {
    QString folder;
    InstallationSource source;
};

// Every call resolves again, reading ZEFRA_HOME, the disk and the user settings as needed.
Resolved resolveProgramFolder() {
    if (!threadProgramFolder().isEmpty())
        return {withSlash(threadProgramFolder()), InstallationSource::Home};
    if (!programFolderOverride().isEmpty())
        return {withSlash(programFolderOverride()), InstallationSource::Home};
    const QString env = qEnvironmentVariable("ZEFRA_HOME");
    if (!env.trimmed().isEmpty())
        return {withSlash(QDir(env).absolutePath()), InstallationSource::Environment};
    const QString executable = executableFolder();
    // The executable's folder counts only when it holds ZEFRA.INI in any case.
    if (QFileInfo::exists(findFileNoCase(executable, "ZEFRA.INI")))
        return {executable, InstallationSource::ExecutableFolder};
    const QString remembered = rememberedInstallation();
    if (!remembered.isEmpty())
        return {withSlash(QDir(remembered).absolutePath()), InstallationSource::Remembered};
    // When nothing is found, callers still get the executable's folder, with source None.
    return {executable, InstallationSource::None};
}

// The user's own settings of the program: XDG_CONFIG_HOME/kumba/kumba.ini.
struct UserSettings : QSettings {
    // With IniFormat and user scope, organisation and application "kumba" select the file named
    // above.
    UserSettings()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kumba"),
                    QStringLiteral("kumba")) {}
};

const QString kRememberedKey = QStringLiteral("instalacao/pasta");
}  // namespace

QString executableFolder() {
    // Without a QCoreApplication the folder comes from /proc/self/exe, which exists on Linux.
    if (QCoreApplication::instance()) return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath());
}

QString programFolder() { return resolveProgramFolder().folder; }

InstallationSource installationSource() { return resolveProgramFolder().source; }

QString rememberedInstallation() {
    return UserSettings().value(kRememberedKey).toString().trimmed();
}

bool rememberInstallation(const QString& folder) {
    UserSettings settings;
    // An empty folder forgets the remembered installation.
    if (folder.trimmed().isEmpty())
        settings.remove(kRememberedKey);
    else
        settings.setValue(kRememberedKey, QDir(folder).absolutePath());
    // sync() writes at once, so status() reports a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString rememberedInstallationFile() { return UserSettings().fileName(); }

// The thread's previous folder is kept so that nested scopes restore in order.
ScopedProgramFolder::ScopedProgramFolder(const QString& folder) : previous_(threadProgramFolder()) {
    threadProgramFolder() = QDir(folder).absolutePath();
}

ScopedProgramFolder::~ScopedProgramFolder() { threadProgramFolder() = previous_; }

void setProgramFolder(const QString& folder) {
    programFolderOverride() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString findFileNoCase(const QString& folder, const QString& name) {
    QString dir = folder;
    // A separator is added unless the folder already ends in "/" or "\"; an empty folder means the
    // current directory.
    if (!dir.isEmpty() && !dir.endsWith('/') && !dir.endsWith('\\')) dir += '/';
    const QString exact = dir + name;
    // The exact name is tried first, avoiding a directory listing.
    if (QFileInfo::exists(localPath(exact))) return exact;
    const QStringList entries = QDir(localPath(dir.isEmpty() ? "." : dir))
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir + entry;
    // With no match the exact path comes back anyway, so callers test existence themselves.
    return exact;
}

QString localPath(const QString& suitePath) {
    QString p = suitePath;
    p.replace('\\', '/');
    return p;
}

QString LOCALIZA_INI(const QString& fileName) {
    const QString programDir = programFolder();
    const QString appData = qEnvironmentVariable("APPDATA");
    QString userDir;
    // The per-user folder lies under APPDATA, built with APPDATA's own separator.
    if (!appData.trimmed().isEmpty()) {
        const QString s = appData.contains('/') ? "/" : "\\";
        userDir = appData + s + "Gavri" + s + "ZEFRA_8" + s;
    }
    const IniFile programIni(findFileNoCase(programDir, "ZEFRA.INI"));
    // Only "S" turns terminal-services mode on, and the flag comes from the program folder's INI,
    // never from a user copy.
    const bool terminal = programIni.read("ZEFRA", "TERMINAL_SERVICES", "N").trimmed() == "S";
    if (!terminal || userDir.isEmpty()) return programDir;

    const QString userCopy = findFileNoCase(userDir, fileName);
    // On first use the user folder is created and the program folder's file copied into it; any
    // failure falls back to the program folder.
    if (!QFileInfo::exists(localPath(userCopy))) {
        if (!QDir().mkpath(localPath(userDir))) return programDir;
        if (!QFile::copy(localPath(findFileNoCase(programDir, fileName)),
                         localPath(userDir + fileName)))
            return programDir;
    }
    return QFileInfo::exists(localPath(findFileNoCase(userDir, fileName))) ? userDir : programDir;
}

// Each call resolves the folder again.
IniFile suiteSettings() { return IniFile(findFileNoCase(LOCALIZA_INI("ZEFRA.INI"), "zefra.ini")); }

namespace {

// The text before the installation word followed by the word in upper case; a text
// without the word is taken whole.
QString cutAfterInstallation(const QString& text) {
    const QString word = QStringLiteral("ZEFRA_8");
    // Example: "/dados/zefra_8/DADOS/" gives "/dados/ZEFRA_8", found in any case and written in
    // upper case.
    const auto at = text.indexOf(word, 0, Qt::CaseInsensitive);
    return at < 0 ? text : text.left(at) + word;
}

QString withSeparator(const QString& text, const QString& sep) {
    return text.endsWith(sep) ? text : text + sep;
}

int yearNumber(const QString& year) {
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    // A fiscal year has four digits; anything else (a huge number included) is refused
    // before it is computed with.
    if (!ok || y < 1000 || y > 9999)
        throw std::invalid_argument(("'" + year + "' não é um valor inteiro válido").toStdString());
    return y;
}

enum class Create { No, OneLevel, WithParents };

QString ensureFolder(const QString& folder, Create create) {
    // No returns the path without touching the disk.
    if (create == Create::No) return folder;
    const QString local = localPath(folder);
    if (QDir(local).exists()) return folder;
    // OneLevel fails when the parent folder is missing.
    const bool made = create == Create::WithParents ? QDir().mkpath(local) : QDir().mkdir(local);
    // Failure throws FolderError, so callers of PASTA_SISTEMA get an exception rather than a
    // Result.
    if (!made) throw FolderError("Não é possível criar o diretório: " + folder);
    return folder;
}

}  // namespace

QString PASTA_SISTEMA(const QString& pathCode) {
    const IniFile ini = suiteSettings();
    auto key = [&](const char* name) { return ini.read("ZEFRA", name); };
    const QString Y = key("Ano");
    const QString S = key("Servidor");
    // Any SO_Servidor other than exactly "LINUX", empty included, gives "\".
    const QString sep = key("SO_Servidor") == "LINUX" ? "/" : "\\";
    const QString CB = key("Caminho_Base_Dados");
    const QString code = pathCode.toUpper();

    // yearNumber throws std::invalid_argument unless Ano is a four-digit number, so only codes
    // that shift the year throw on a bad one.
    auto year = [&](int offset) { return QString::number(yearNumber(Y) + offset); };
    // Codes with an optional year suffix: BA2 is two years back, BA one year back.
    static const QRegularExpression suffixed(QStringLiteral("^(BA|DA)(\\d*)$"));
    const auto suffixMatch = suffixed.match(code);
    // Example: "BA2" goes 2 years back, "BA" 1, "DA3" 3.
    auto yearsBack = [&]() {
        return suffixMatch.captured(2).isEmpty() ? 1 : suffixMatch.captured(2).toInt();
    };
    auto previous = [&](const QString& c) -> int {
        if (c == "B2A") return 2;
        if (c == "B3A") return 3;
        if (c == "B4A") return 4;
        return 0;
    };

    // Local mode: every code names a folder under Caminho_Base_Dados or the installation root;
    // unknown codes fall to TABDEF.
    if (S.isEmpty()) {
        // Example: CB "/dados/ZEFRA_8/DADOS/", Y "2026" and sep "/" give
        // "/dados/ZEFRA_8/DADOS/ARQ2026/".
        if (code == "B" || code == "D" || code == "BK") return CB + "ARQ" + Y + sep;
        if (suffixMatch.hasMatch()) return CB + "ARQ" + year(-yearsBack()) + sep;
        if (previous(code)) return CB + "ARQ" + year(-previous(code)) + sep;
        if (code == "AP") return CB;
        if (code == "BKAD" || code == "BKAB")
            return ensureFolder(CB + "ARQ" + Y + sep + "BCK" + sep, Create::WithParents);
        if (code == "TPB" || code == "TPD")
            return ensureFolder(CB + "ARQ" + Y + sep + "TEMP" + sep, Create::OneLevel);
        if (code == "DE")
            return ensureFolder(CB + "ARQ" + Y + sep + "EXPORTA" + sep, Create::WithParents);
        if (code == "DI")
            return ensureFolder(CB + "ARQ" + Y + sep + "IMPORTA" + sep, Create::WithParents);
        if (code == "RTM") return ensureFolder(CB + "RTM" + sep, Create::OneLevel);
        if (code == "EXE") return withSeparator(cutAfterInstallation(CB), sep);
        // Example: CB "/dados/ZEFRA_8/DADOS/" gives "/dados/ZEFRA_8/TABDEF/".
        return withSeparator(cutAfterInstallation(CB), sep) + "TABDEF" + sep;
    }

    const QString SF = key("ServidorFOTOS");
    // The TABDEF server and path default to the main server and to the installation root cut from
    // CB.
    const QString ST = key("ServidorTABDEF").isEmpty() ? S : key("ServidorTABDEF");
    const QString CF = key("Caminho_Base_Fotos");
    const QString CT = key("Caminho_Base_Dados_TABDEF").isEmpty()
                           ? cutAfterInstallation(CB)
                           : key("Caminho_Base_Dados_TABDEF");
    const QString DS = key("Diretorio_Servidor");
    const QString DF =
        key("Diretorio_Servidor_FOTOS").trimmed().isEmpty() ? DS : key("Diretorio_Servidor_FOTOS");
    const QString DT = key("Diretorio_Servidor_TABDEF").trimmed().isEmpty()
                           ? DS
                           : key("Diretorio_Servidor_TABDEF");
    const QString ws = "\\";  // workstation paths always use "\"
    auto photoDatabase = [&]() {
        const QString ext = QFileInfo(localPath(CF)).suffix().trimmed().toUpper();
        // Caminho_Base_Fotos may name the .FDB itself or a folder holding FOTOS.
        return ext == "FDB" ? CF : CF + "FOTOS" + sep + "ZEFRAFOTOS.FDB";
    };

    // D codes are workstation folders under Diretorio_Servidor with "\"; B codes are server:path
    // names with the server's separator.
    if (code == "D") return DS + "ARQ" + Y + ws;
    if (code.startsWith("DA") && suffixMatch.hasMatch())
        return DS + "ARQ" + year(-yearsBack()) + ws;
    if (code == "DS") return DS + "ARQ" + year(1) + ws;
    if (code == "DF") return DF + "FOTOS" + ws;
    // Example: S "srv", CB "/dados/ZEFRA_8/DADOS/" and Y "2026" give
    // "srv:/dados/ZEFRA_8/DADOS/ARQ2026/".
    if (code == "B") return S + ":" + CB + "ARQ" + Y + sep;
    if (code.startsWith("BA") && suffixMatch.hasMatch())
        return S + ":" + CB + "ARQ" + year(-yearsBack()) + sep;
    if (code == "BS") return S + ":" + CB + "ARQ" + year(1) + sep;
    if (previous(code)) return S + ":" + CB + "ARQ" + year(-previous(code)) + sep;
    if (code == "BF") return SF + ":" + photoDatabase();
    if (code == "TD")
        return ensureFolder(withSeparator(cutAfterInstallation(DT), ws) + "TABDEF" + ws,
                            Create::WithParents);
    if (code == "TB") return ST + ":" + withSeparator(CT, sep) + "TABDEF" + sep;
    if (code == "BK") return CB + "ARQ" + Y + sep;
    if (code == "BKF") return photoDatabase();
    if (code == "BKA") return CB + "ARQ" + year(-1) + sep;
    if (code == "BKT") return CB + "ARQ" + Y + sep + "TEMP" + sep;
    if (code == "BKAD") return ensureFolder(DS + "ARQ" + Y + ws + "BCK" + ws, Create::WithParents);
    // Creates the workstation's backup folder but returns the server-side path, joined with "\".
    if (code == "BKAB") {
        ensureFolder(DS + "ARQ" + Y + ws + "BCK" + ws, Create::WithParents);
        return CB + "ARQ" + Y + ws + "BCK" + ws;
    }
    if (code == "AP") return DS;
    if (code == "TPD") return ensureFolder(DS + "ARQ" + Y + ws + "TEMP" + ws, Create::OneLevel);
    // As for BKAB: the workstation folder is created, and the server path is returned.
    if (code == "TPB") {
        ensureFolder(DS + "ARQ" + Y + ws + "TEMP" + ws, Create::OneLevel);
        return CB + "ARQ" + Y + ws + "TEMP" + ws;
    }
    if (code == "DE")
        return ensureFolder(DS + "ARQ" + Y + ws + "EXPORTA" + ws, Create::WithParents);
    if (code == "DI")
        return ensureFolder(DS + "ARQ" + Y + ws + "IMPORTA" + ws, Create::WithParents);
    if (code == "RTM") return ensureFolder(DS + "RTM" + ws, Create::OneLevel);
    if (code == "EXE") return withSeparator(cutAfterInstallation(DS), ws);
    // Unknown codes in server mode give an empty string.
    return {};
}

Result checkSuiteSettings() {
    const QString folder = LOCALIZA_INI("ZEFRA.INI");
    const QFileInfo file(findFileNoCase(folder, "zefra.ini"));
    if (!file.isFile())
        return Result::failure("Arquivo de configuração ZEFRA.INI não encontrado em " +
                               QDir::toNativeSeparators(folder) +
                               ". Indique a pasta da instalação com --home PASTA ou ZEFRA_HOME, "
                               "ou escolha-a no kumba (\"Localizar instalação\").");
    // Tested before any read, with the same limit as readLines; the size is shown in MB with a
    // decimal comma, so 2621440 bytes gives "2,5".
    if (file.size() > kMaxSettingsFileSize)
        return Result::failure(
            "O arquivo de configuração " + QDir::toNativeSeparators(file.filePath()) + " tem " +
            QString::number(file.size() / (1024.0 * 1024.0), 'f', 1).replace('.', ',') +
            " MB; um arquivo de configuração válido tem poucas linhas (máximo aceito: 1 MB).");
    const QString ano = suiteSettings().read("ZEFRA", "Ano").trimmed();
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // The second test rejects four-digit text with a leading zero, such as "0999".
    if (!fourDigits.match(ano).hasMatch() || ano.toInt() < 1000)
        return Result::failure(
            "Ano inválido no ZEFRA.INI: \"" + ano +
            "\". Informe o exercício com quatro dígitos (por exemplo, Ano=2026).");
    return Result::success();
}

}  // namespace kumba
