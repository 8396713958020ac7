#pragma once

// The court's resource-link catalogue: groups, subgroups and unfoldings shipped as three
// data-packet files in the table-definition folder and copied into TCEAL_GRUPO,
// TCEAL_SUBGRUPO and TCEAL_VINCULO the first time the module runs on a year database
// that does not hold the 2015 catalogue. All or nothing, in one transaction.

#include <QString>
#include <functional>

#include "base/Messages.h"

namespace kumba {

class DatabaseSession;

struct ResultadoDaImportacao {
    enum class Estado {
        JaImportado,   // TCEAL_VINCULO already has a row for 2015: nothing done
        FaltaArquivo,  // a file is missing: nothing imported
        Importado,     // committed
        Falhou,        // rolled back
    };
    Estado estado = Estado::JaImportado;
    // The message to show (empty when there is none).
    RunMessage mensagem;
};

// The three files, in the order they are read.
extern const char* const kArquivosDoCatalogo[3];

// Runs the import check and, when needed, the import from the files of `pastaTD` (empty:
// the folder of path code "TD"). `aguarde` is called once just before anything is written
// (the wait window); `fimDaEspera` after, on every way out once `aguarde` was called.
ResultadoDaImportacao importaVinculosTCE(DatabaseSession& session, const QString& pastaTD = {},
                                         const std::function<void()>& aguarde = {},
                                         const std::function<void()>& fimDaEspera = {});

}  // namespace kumba
