#pragma once
// The rule "a box lives in one import that is not cancelled" is a lookup followed by the storing, in the
// reading's transaction. Two readings of files that share box numbers, run at once by two users, would both
// find the boxes free and both store them. Each reading therefore takes, before its lookup, transaction
// locks on the buckets of its box numbers: a reading that shares a bucket with another waits until the
// other commits or rolls back, and then finds the other's boxes. Numbers are hashed into at most 1,024
// buckets (a lock per box would run the server out of lock memory on a large file), taken in ascending
// order so that two readings never wait for each other in a circle; readings of distinct boxes share a
// bucket now and then and only then take turns.

#include <QStringList>

#include <cstdint>
#include <vector>

namespace zorla {

namespace db {
class Database;
}

// The buckets are the advisory locks (ClasseTravaCaixas, bucket): the first key marks them as the imports'.
constexpr int ClasseTravaCaixas = 0x2049504;
// The bucket of a box number, the same in every process: 0 .. BaldesCaixas - 1.
constexpr int BaldesCaixas = 1024;
int BaldeCaixa(const QString& numeroCaixa);
// The distinct buckets of the numbers, ascending.
std::vector<int> BaldesDasCaixas(const QStringList& numerosCaixa);

// Takes the buckets of the numbers for the current transaction of banco, the reading's own (its lock waits
// last at most the deployment's lock timeout from then on); call it before the lookup of already imported
// boxes. A wait past the timeout, or a
// deadlock, fails with the concurrency message; nothing is held then beyond the transaction's own.
void TravaCaixasImportadas(db::Database& banco, const QStringList& numerosCaixa);

}  // namespace zorla
