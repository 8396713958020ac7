#include "generation/ModuleSettings.h"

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
    IniFile ini(filePath());
    const bool folder = ini.write("PCETO", "CAMINHO", caminho);
    const bool position = ini.write("PCETO", "UNIDADE", QString::number(unidade));
    return folder && position;
}

}  // namespace kumba
