#pragma once
// The rule "a box lives in one import that is not cancelled" is a lookup followed by the storing, in the
// reading's transaction. Two readings of files that share box numbers, run at once by two users, would both
// find the boxes free and both store them. Each reading therefore claims its box numbers before its lookup:
// it inserts a key of each number into a table with a unique key, in ascending order of the keys, and
// deletes its claims again before its commit. A reading that meets a key another reading inserted and
// has not yet committed waits, for that box only, until the other commits or rolls back; it then finds the
// other's boxes. Readings of distinct boxes do not wait for each other, and a claim takes no entry of its own
// in the server's lock table (however many boxes a file has, a wait is on the other transaction). The
// ascending order means two readings never wait for each other in a circle. Two distinct numbers with the
// same key (a 64-bit hash) only make one reading wait for the other.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace zorla {

namespace db {
class Database;
class Pipeline;
}

// The key of a box number's claim: FNV-1a (64 bits) over its UTF-8 bytes, the same in every process.
qint64 ChaveReservaCaixa(const QString& numeroCaixa);

// Claims the numbers (empty ones aside) for the current transaction of banco, the reading's own (its lock
// waits last at most the deployment's lock timeout from then on); call it before the lookup of already
// imported boxes. A wait past the timeout, or a deadlock, fails with the concurrency message.
void TravaCaixasImportadas(db::Database& banco, const QStringList& numerosCaixa);
void TravaCaixasImportadas(db::Database& banco, const std::vector<QStringView>& numerosCaixa);

// The claims of a list of numbers made ready to be sent (their keys, each once, in ascending order, as the
// copy's rows): work without the server, which a reading does while the server still stores its text, before
// it claims them with TravaCaixasImportadas.
class ReservaCaixas {
public:
    explicit ReservaCaixas(const QStringList& numerosCaixa);
    explicit ReservaCaixas(const std::vector<QStringView>& numerosCaixa);

private:
    friend void TravaCaixasImportadas(db::Database& banco, const ReservaCaixas& reserva);
    QByteArray linhas_;  // none: no number to claim
};
void TravaCaixasImportadas(db::Database& banco, const ReservaCaixas& reserva);

// Deletes the claims of the current transaction; call it once the lookups are done, before the commit. Until
// the transaction ends the other readings still wait for it: a row inserted by a transaction still open makes
// another's insert of the same key wait for that transaction's end, deleted or not. After its commit nothing of
// its claims is left.
void SoltaCaixasImportadas(db::Database& banco);
// The same, sent on the batch without waiting for it, so that the server deletes while the client goes on; the
// batch's run() takes its answer (its failure).
void SoltaCaixasImportadas(db::Pipeline& lote);

}  // namespace zorla
