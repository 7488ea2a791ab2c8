#pragma once
// The text a reading stores of its file (each line followed by CR and LF, in UTF-8), sent to the server in
// pieces of a few megabytes as the one row of a copy: the workstation never holds the whole text, nor a copy
// of it in the statement's message.

#include "import/engine/ResumoAoLado.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

struct pg_cancel;

namespace zorla {

namespace db {
class Database;
}

class ArquivoAberto;

// The size of a piece, in bytes (a piece ends at a line's end: a longer line makes its piece longer).
inline constexpr qsizetype kTamanhoParteArquivo = 4 * 1024 * 1024;

// What the first reading of a file saw of its bytes: their size, their digest, and how they become the
// text (TextoUtf8DoArquivo): as they stand after a UTF-8 mark, byte by byte from Windows-1252, or only as
// a whole (UTF-16, a UTF-8 mark before bytes that are not UTF-8).
struct MarcaArquivo {
    enum class Codificacao { Utf8, Windows1252, Inteira } codificacao = Codificacao::Inteira;
    qsizetype inicio = 0;  // bytes of the mark skipped (Utf8)
    qsizetype tamanho = 0;
    QByteArray resumo;
};
MarcaArquivo MarcaDoArquivo(const QByteArray& bytes);
// Whether the file's bytes are still those its first reading saw (their size and digest), read in blocks:
// for a reading that sent its text before its checks ended and must still store only the bytes it checked.
// Read through the descriptor the file was first read with.
bool ArquivoComoLido(const ArquivoAberto& arquivo, const MarcaArquivo& marca);

// The stored text of a file read again, piece by piece, checked against what its first reading saw: a
// file whose bytes differ (in size, digest or encoding) throws ArquivoAlterado, before its last piece is
// handed out.
class PartesDoArquivo {
public:
    struct ArquivoAlterado {};

    // Opened at once as an ArquivoAberto (no regular file is refused then); no size limit of its own: a piece
    // is bounded, and a file longer than the mark throws ArquivoAlterado.
    PartesDoArquivo(const QString& caminho, MarcaArquivo marca, qsizetype tamanho = kTamanhoParteArquivo);
    // Read again through the descriptor the file was first read with.
    PartesDoArquivo(std::shared_ptr<const ArquivoAberto> aberto, MarcaArquivo marca,
                    qsizetype tamanho = kTamanhoParteArquivo);
    // The next piece; none once the text has been handed out whole.
    std::optional<QByteArray> proxima();

private:
    QByteArray leBloco();
    void confere();

    MarcaArquivo marca_;
    qsizetype tamanho_;
    std::shared_ptr<const ArquivoAberto> fonte_;  // the descriptor of the first reading
    std::unique_ptr<ResumoAoLado> resumo_;  // the digest, made beside the pieces
    qsizetype lidos_ = 0;
    qsizetype pular_ = 0;  // the UTF-8 mark's bytes still to skip
    QByteArray pendente_;  // bytes read after the last line's end handed out
    QByteArray inteiro_;   // Inteira: the whole stored text, handed out from...
    qsizetype entregue_ = 0;  // ...here
    bool aberto_ = false;
    bool fim_ = false;
};

// The stored text of lines, piece by piece; each line is let go once in its piece.
std::function<std::optional<QByteArray>()> PartesDasLinhas(QStringList linhas,
                                                           qsizetype tamanho = kTamanhoParteArquivo);

// The stored text of a file whose bytes are plain ASCII, piece by piece, made straight from the bytes: their
// lines as LinhasDoArquivo finds them, each followed by CR and LF. For a reading that sends its text while it
// is still making its lines. A piece may point into the bytes, which are held as long as the pieces' maker.
std::function<std::optional<QByteArray>()> PartesDosBytesAscii(QByteArray bytes,
                                                               qsizetype tamanho = kTamanhoParteArquivo);

// The bytes of every piece a maker hands out, added up (each piece let go once counted).
qsizetype TamanhoDasPartes(const std::function<std::optional<QByteArray>()>& proxima);

// The file row of a reading: the import and the layout it belongs to, the file's name. Its key is the next
// value of ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ARQUIVO, its ARQUIVO the text sent by EnvioPartesArquivo.
struct LinhaArquivo {
    double idImportacao = 0;
    double idLayout = 0;
    QString nome;
};

// The file's text sent to the server on a thread of its own, while the reading goes on with work that needs no
// server (its checks): the file row itself (`linha`, its ARQUIVO the pieces in order), the one row of a copy into
// ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO, each piece escaped as the copy's data and
// let go once sent. The server compresses the text as it stores the row, with LZ4 where the session would
// otherwise use the server's default method (which takes several times as long over a file of tens of
// megabytes); the session's setting is the same again once the copy has ended. No piece (an empty text) leaves
// ARQUIVO null. The connection is the thread's from the construction until Conclui or Desiste has returned, and
// nothing else may use the database object meanwhile (no statement, no dataset, no message box whose event
// loop could run one). The row is written in the reading's transaction: nobody else sees it before the commit,
// and the rollback takes it away. Its key to the import waits for another user's hold on the import's row no
// longer than the lock wait of the deployment (TempoEsperaTravas), set for the rest of the transaction. A piece
// holding a NUL is not sent: the sending stops there, so that the reading's own check names the NUL. A stop, a
// NUL or a piece that cannot be made ends the copy where it is, as a copy that went well (the transaction goes
// on), and deletes the row it left, only the text's start; Grava then refuses the file.
class EnvioPartesArquivo {
public:
    // `tamanho`, where given, tells the whole text's bytes (the pieces' sum) before its first piece, on the
    // sending's thread: the row then goes in the copy's binary format, which the server stores in about half the
    // time of the text format's escapes.
    EnvioPartesArquivo(db::Database& banco, LinhaArquivo linha, std::function<std::optional<QByteArray>()> proxima,
                       std::function<qsizetype()> tamanho = {});
    // Desiste.
    ~EnvioPartesArquivo();
    EnvioPartesArquivo(const EnvioPartesArquivo&) = delete;
    EnvioPartesArquivo& operator=(const EnvioPartesArquivo&) = delete;

    // Waits for the last piece and gives the connection back. A failure of the server (the row's refusal, a
    // lock wait past the setting, a lost connection's: the transaction cannot go on) is thrown here; any other
    // (the file's PartesDoArquivo::ArquivoAlterado, a file that cannot be read again, a NUL met) is kept for
    // Confere, so that the reading's checks still come first.
    void Conclui();
    // Throws what Conclui kept of the pieces (at a NUL, the parameter's refusal of it, as a bound parameter
    // refuses it).
    void Confere();
    // Stops between pieces, waits and gives the connection back; a failure of the sending is dropped: for a
    // reading that leaves before its storing (the rollback undoes what was sent). The transaction goes on.
    void Desiste();
    // Desiste for a reading that rolls back at once: a statement of the sending still running on the server (the
    // row's key to the import waiting for another user's hold on the import's row) is cancelled, so that the
    // reading does not wait the lock wait out before its rollback and its box; the transaction is left to that
    // rollback.
    void Abandona();

    // Where the file row is stored, after every check: Confere, then, for a row that was not stored whole (a
    // sending given up), "O texto do arquivo não foi enviado por inteiro.".
    void Grava();
    // The file row's key, for its items, once the sending has ended; where the sequence could not give it,
    // "Sequence ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ARQUIVO não existe!".
    double IdArquivo();

private:
    void espera();

    LinhaArquivo linha_;
    double id_ = 0;
    std::exception_ptr semId_;  // the sequence's failure
    std::function<std::optional<QByteArray>()> proxima_;
    std::function<qsizetype()> tamanho_;
    std::atomic<bool> desiste_{false};
    std::exception_ptr falha_;    // the server's, the transaction lost with it
    std::exception_ptr mantida_;  // any other, for Confere
    bool nulo_ = false;
    bool enviado_ = false;  // every piece sent and the row stored
    // The connection's cancel request, made on the reading's thread before the sending's starts.
    std::unique_ptr<pg_cancel, void (*)(pg_cancel*)> cancela_;
    std::atomic<bool> terminou_{false};  // the sending's thread has run its last statement
    std::thread fio_;
};

}  // namespace zorla
