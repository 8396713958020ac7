#pragma once

// The module settings file TCETOPARAM.INI, section [PCETO], in the folder of path code
// "D": the folder of the last run (CAMINHO) and the position of its entity in the entity
// list (UNIDADE). The generator window reads both when it is shown; every run that passed
// its input checks writes both.

#include <QString>

namespace kumba {

struct ModuleSettings {
    QString caminho;
    QString unidade;  // as stored; the window selects that position when it holds a digit

    static QString filePath();
    static ModuleSettings read();
    // False when the file cannot be written.
    static bool write(const QString& caminho, int unidade);
};

}  // namespace kumba
