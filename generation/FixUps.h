#pragma once

// The two changes a run makes to the database around its files: the account-code repair
// before them (ACERTA_ERRO) and the diary lock after them (TRAVA_DIARIO). Each is one
// transaction: a failure, a cancel or a kill leaves the database as it was.

#include <QDate>
#include <QString>

namespace kumba {

class DatabaseSession;

// The 18-digit code of account 11111021 becomes its 17-digit form in the plan, the local
// accounts and the diary. The entity's diary lock (`entidade`, a number; empty: none) is
// lifted during the repair and put back in the same transaction.
void ACERTA_ERRO(DatabaseSession& session, const QString& entidade);

// Locks the diary of `entidade` up to DATA; the lock never moves back. Nothing for an
// empty entity or one without a row.
void TRAVA_DIARIO(DatabaseSession& session, const QString& entidade, const QDate& DATA);

}  // namespace kumba
