#pragma once
// The failures of a reading, as the clerk reads them: the server's failures that are no fault of the file, a
// character the database cannot store, the row of the items' copy the server refused (named by the file's line),
// and the import changed by another user meanwhile (the reading's own check of the import it adds its file to).

#include "platform/Error.h"
#include "platform/db/Transaction.h"

#include <QString>

#include <exception>
#include <optional>

namespace zorla {

namespace db {
class Database;
}

// The import a reading adds its file to, as the reading's transaction finds it once the file row is sent: the
// row's key to the import, and the share of the import's row taken here, hold off another user's generation,
// undo, cancel and removal (each takes the row first) until the reading ends, so the status read stays. A file
// goes only into an import pending or divergent, as the screen offers it; any other status (another user's
// work since the screen showed the import) throws ImportacaoAlteradaLeitura, "A Importação <n> foi alterada por
// outro usuário (situação atual: <status>). Operação cancelada.", and the reading leaves that status as it is.
class ImportacaoAlteradaLeitura : public Error {
public:
    using Error::Error;
};
void ConfereImportacaoLeitura(db::Database& banco, double idImportacao);
// The same where the server refused the file row (another user may have removed the import, and its key then
// has nothing to point to): the reading's transaction (`leitura`) rolled back first, the import read as it now
// stands, so that a removed or changed import is said as such ("excluída" for one removed) instead of the server's
// text. Another user's hold on the import past the lock wait leaves the refusal the reading's own.
void ConfereImportacaoRecusada(db::Database& banco, std::optional<db::Transaction>& leitura, double idImportacao);

// The row of a copy that the server refused, as the context of its message names it ("COPY t, line 5000,
// column c"): the row counted from the copy's first (1), the column in upper case (empty when none is named)
// and the message without that context. Nothing when the message names no row: the failure is not tied to
// a line of the file.
struct RecusaCopia {
    qsizetype linha = 0;
    QString coluna;
    QString texto;
};
std::optional<RecusaCopia> RecusaDaCopia(const QString& texto);
// Whether the row a failed copy stopped at stands for the failure: not where the server stopped it for a reason
// of its own (a cancel or a statement timeout, a lack of its resources, a fault of its own), which stops the copy
// at whatever row it had reached.
bool FalhaDaLinha(const std::exception& e);
// A failure of the database server that is no fault of the file, in Portuguese by its class, as the clerk can
// act on it: a statement timeout or another cancel, a lock wait past its limit or a deadlock (the message of
// every lock wait, MensagemConcorrencia), a conflict with another user, a full disk, the server out of memory or of
// other resources, a permission refused, a fault of the server's own files or of the server itself; the server's
// message after it as its detail (DetalheServidor). Empty for any other failure (a lost connection keeps its own
// text).
QString TextoFalhaServidor(const std::exception& e);
// A text the database cannot store because its encoding (LATIN1, WIN1252...) lacks one of its characters, in
// Portuguese: the character and its code, the database's encoding, the server's message as its detail. Empty for
// any other failure.
QString TextoCaractereSemCodificacao(const std::exception& e);
// The text of any failure of the import's work, a reading or an action of its screens (framework's TextoFalha,
// for the import): TextoFalhaServidor or TextoCaractereSemCodificacao where they have one, else the failure's own
// text (a server's as DetalheServidor shows it, a lost connection's detail as well); the server's line breaks made
// carriage returns, as the import's own texts break their lines.
QString TextoFalhaImportacao(const std::exception& e);
// The text with every line break a carriage return.
QString QuebrasCr(QString texto);
// A server's message as its detail is shown to the clerk: without the context line of a copy (which quotes the row
// it had reached, the file's own data), the row a constraint refused, and the places of the server's files in its
// data folder.
QString DetalheServidor(QString texto);
// The words a storing failure not tied to a line ends with: a carriage return and the sentence.
extern const QString kFalhaSemLinha;

}  // namespace zorla
