#pragma once
// The statements a reading sends in batches, never one per line: its lookups (a statement per chunk of keys,
// every chunk sent before the first answer is read), the keys of its new items, and the items themselves in one
// copy straight into the item table.

#include "platform/db/Query.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

namespace zorla {

// Lookups in one batch: each goes to the server as soon as it is given, so that the server runs it while the
// caller makes the next one's parameters; Le() then reads every answer, in the order given, each by the reader
// given with it. A failure throws the statement's error (Falhou() then names its place, from 0); a batch left
// unread is ended with its object.
class ConsultasEnviadas {
public:
    explicit ConsultasEnviadas(db::Database& banco) : lote_(banco) {}
    void Envia(const db::Query& consulta, std::function<void(const PGresult*)> leitor);
    // A statement of the batch whose answer nobody reads (a setting of the session), sent in its place.
    void Ajusta(const QString& sql);
    void Le();
    qsizetype Falhou() const { return lote_.failedAt(); }
    // A value of an answer as a dataset gives it (NULL: empty, zero).
    static QString Texto(const PGresult* r, int linha, int coluna);
    static double Numero(const PGresult* r, int linha, int coluna);

private:
    db::Pipeline lote_;
    std::vector<std::function<void(const PGresult*)>> leitores_;
};

// The keys of an import's new items, from the item sequence in the order its statements gave them, each as
// the server writes it.
struct ChavesItens {
    QByteArray texto;
    std::vector<qsizetype> fins;  // where each key ends in texto
    size_t size() const { return fins.size(); }
    QByteArrayView operator[](size_t i) const
    {
        const qsizetype de = i == 0 ? 0 : fins[i - 1];
        return QByteArrayView(texto.constData() + de, fins[i] - de);
    }
};
// `quantas` keys, `lote` a statement. A lost connection throws as it came; any other failure, or a sequence
// giving fewer keys than asked, throws "Sequence … não existe!".
ChavesItens ChavesDosItens(db::Database& banco, size_t quantas, int lote);

// The items' rows stored by one copy (`sqlCopia`, its columns led by the item's key and the file's), made
// while the server stores them: each row its key, a tab, `arquivo`, then what `resto` writes (the rest of the
// row, its line feed included). `enviadas` is told every `lote` rows made, and at the last; the rows are
// numbered from the copy's first in a refused row's message. Throws what the copy throws.
void CopiaItens(db::Database& banco, const QString& sqlCopia, const ChavesItens& chaves, QByteArrayView arquivo,
                int lote, const std::function<void(QByteArray& linha, size_t indice)>& resto,
                const std::function<void(size_t enviadas)>& enviadas);

}  // namespace zorla
