#pragma once

// The suite settings file ZEFRA.INI and the installation folders named by path codes.
// The file is read afresh on every call: the suite's other modules may change it.

#include <QString>
#include <stdexcept>

#include "base/Errors.h"
#include "base/Result.h"

namespace kumba {

// A settings file read and written with Windows INI semantics: sections and keys
// compared without regard to case, values as text, a missing file or key gives the
// default. Values are Windows-1252 in the file.
class IniFile {
  public:
    explicit IniFile(QString path);
    QString read(const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;
    // Writes one value, keeping the rest of the file; false when the file cannot be written.
    bool write(const QString& section, const QString& key, const QString& value);
    const QString& path() const { return path_; }

  private:
    QString path_;
};


// The program's folder: where ZEFRA.INI and the error log live. Ends with "/". The first
// of: --home (setProgramFolder), the ZEFRA_HOME environment variable, the executable's
// folder when it holds a ZEFRA.INI (the module installed beside the suite), the
// installation the user chose in the desktop program's "Localizar instalação" (kept per
// user), and last the executable's folder.
QString programFolder();
void setProgramFolder(const QString& folder);

// Where programFolder() comes from.
enum class InstallationSource {
    Home,              // --home, or a folder chosen in this process
    Environment,       // ZEFRA_HOME
    ExecutableFolder,  // a ZEFRA.INI beside the program
    Remembered,        // the installation the user chose, kept per user
    None,              // nothing names one: the executable's folder, without a ZEFRA.INI
};
InstallationSource installationSource();
// The executable's folder, ending with "/".
QString executableFolder();

// The installation chosen in "Localizar instalação", kept per user in
// ~/.config/kumba/kumba.ini (XDG_CONFIG_HOME/kumba/kumba.ini), key [instalacao] pasta; empty
// when none was chosen. Only the folder is kept: never a credential.
QString rememberedInstallation();
// Keeps `folder` as the user's installation (an empty one forgets it); false when the
// file cannot be written.
bool rememberInstallation(const QString& folder);
// The file that keeps it.
QString rememberedInstallationFile();

// For the life of the object, programFolder() on this thread is `folder` (a candidate
// installation is checked through the same code as the real one, without changing it for
// the rest of the program).
class ScopedProgramFolder {
  public:
    explicit ScopedProgramFolder(const QString& folder);
    ~ScopedProgramFolder();
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;

  private:
    QString previous_;
};

// The folder (ending with a separator) in which the named settings file is opened;
// in terminal-services mode a per-user copy under APPDATA.
QString LOCALIZA_INI(const QString& fileName);

// The suite settings file as LOCALIZA_INI finds it (opened as "zefra.ini").
IniFile suiteSettings();

// The largest settings file read (a real one is a few hundred bytes).
constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;
// The suite settings file is there, of a sane size, and names a four-digit year; else
// the message that says what is wrong.
Result checkSuiteSettings();

// The installation folder of a path code, exactly as the suite writes it (server paths
// with the server's separator, workstation paths with "\"). Folders the code says are
// created are created here (FolderError when that fails). An unknown code gives "".
// A year that is not a number, for a code that computes with it, throws std::invalid_argument.
QString PASTA_SISTEMA(const QString& code);

// A path as the suite writes it, made usable on this platform: "\" means "/".
// Every file access of the program goes through this.
QString localPath(const QString& suitePath);

// The existing entry of `folder` whose name equals `name` without regard to case,
// else folder + name. Files the suite names in upper case are found whatever their case on disk.
QString findFileNoCase(const QString& folder, const QString& name);

}  // namespace kumba
