#include "generation/ModuleSettings.h"

#include <mutex>

#include "app/Settings.h"

namespace kumba {

QString ModuleSettings::filePath() {
    return findFileNoCase(localPath(PASTA_SISTEMA("D")), "TCETOPARAM.INI");
}

ModuleSettings ModuleSettings::read() {
    const IniFile ini(filePath());
    return {ini.read("PCETO", "CAMINHO"), ini.read("PCETO", "UNIDADE")};
}

bool ModuleSettings::write(const QString& caminho, int unidade) {
    // Runs of one command in parallel write it each: one at a time, the two keys together.
    static std::mutex writing;
    std::lock_guard guard(writing);
    IniFile ini(filePath());
    const bool folder = ini.write("PCETO", "CAMINHO", caminho);
    const bool position = ini.write("PCETO", "UNIDADE", QString::number(unidade));
    return folder && position;
}

}  // namespace kumba
