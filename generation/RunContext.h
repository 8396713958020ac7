#pragma once

// The run context every generator reads: what the run computed from the user's choices
// before the first file. The run fills it; generators only read it.

#include <QString>
#include <memory>

namespace kumba {

class MapeamentoReceita;

struct RunContext {
    QString Bim;       // reference code "00" to "08"
    QString Ano;       // fiscal year, CADCLI.MEXER
    QString Entidade;  // chosen entity number, without leading zeros
    QString Caminho;   // output folder, with the run's subfolder appended
    QString Pasta;     // the run's subfolder
    QString Tipo_Arq;  // file type text of the status list
    QString Mes1;      // first and last month of the period, two digits
    QString Mes2;
    QString dtini;  // first and last day of the period, "dd/mm/yyyy"
    QString dtfim;
    bool FILTRA_ENTIDADE = true;  // every reference but "08"
    QString CODIGO_ORGAO_RECEITA;
    QString CODIGO_UNIDADE_RECEITA;
};

// What a generator leaves for later ones in the same run, one typed member each. Every
// run starts with all of them empty.
struct RunShared {
    // The revenue code mapping: the revenue accounts file starts it, the realised revenue
    // (and any later revenue file) reads it.
    std::shared_ptr<MapeamentoReceita> receitas;
};

}  // namespace kumba
