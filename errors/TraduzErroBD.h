#pragma once

// The translation of a change the database refused (a key already used, a record still
// referenced, a value a trigger rejects, a locked database) into the Portuguese messages
// the user reads. The rules are tested in order and every one that matches gives its
// message; the desktop program shows them (desktop/parameters/TraduzErro.h).

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "base/Messages.h"

namespace kumba {

// The maintenance lock of the year database (CADCLI.BLOQBANCO, BLOQNOME, BLOQMSG).
struct BloqueioDoBanco {
    bool bloqueado = false;
    QString responsavel;
    QString mensagem;
};

// Reads the lock; nullopt when it could not be read (the report then falls back to the
// generic message).
using LeituraDoBloqueio = std::function<std::optional<BloqueioDoBanco>()>;

struct MensagemDoErroBD {
    int regra = 0;  // 1 to 8
    RunMessage mensagem;
    // Rule 1 (a deadlock): the program ends after this message.
    bool encerraPrograma = false;
};

// The messages for a database error text, in the order of the rules. `bloqueio` is asked
// only when the locked-database rule matches.
std::vector<MensagemDoErroBD> traduzErroBD(const QString& erro, const LeituraDoBloqueio& bloqueio);

// The lock as a second, short-lived connection to the year database of the settings
// reads it; nullopt on any failure (no settings, no database, no such columns). The
// connection is closed before it returns.
std::optional<BloqueioDoBanco> leBloqueioDoBanco();
// The same on a given database (a path, or "server:path").
std::optional<BloqueioDoBanco> leBloqueioDoBanco(const QString& database);

}  // namespace kumba
