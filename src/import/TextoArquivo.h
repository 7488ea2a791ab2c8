#pragma once
// The text a reading stores of its file (each line followed by CR and LF, in UTF-8), sent to the server in
// pieces of a few megabytes as the one row of a copy: the workstation never holds the whole text, nor a copy
// of it in the statement's message.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

namespace zorla {

namespace db {
class Database;
class Query;
}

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
bool ArquivoComoLido(const QString& caminho, const MarcaArquivo& marca);

// The stored text of a file read again, piece by piece, checked against what its first reading saw: a
// file whose bytes differ (in size, digest or encoding) throws ArquivoAlterado, before its last piece is
// handed out.
class PartesDoArquivo {
public:
    struct ArquivoAlterado {};

    PartesDoArquivo(const QString& caminho, MarcaArquivo marca, qsizetype tamanho = kTamanhoParteArquivo);
    // The next piece; none once the text has been handed out whole.
    std::optional<QByteArray> proxima();

private:
    QByteArray leBloco();
    void confere();

    QString caminho_;
    MarcaArquivo marca_;
    qsizetype tamanho_;
    QFile arquivo_;
    QCryptographicHash resumo_{QCryptographicHash::Md5};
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

// The file's text sent to the server on a thread of its own, while the reading goes on with work that needs no
// server (its checks): the pieces, in order, as the one row of a copy into the transaction's table of the text
// (created by the sending and dropped at the commit), each piece escaped as the copy's data and let go once
// sent; the file row's insert reads that row for its ARQUIVO:
//   (SELECT ARQUIVO FROM pg_temp.IMPORTACAO_ARQUIVO_TEXTO)
// The server compresses the text as it stores the row (with LZ4 where the server has it: its default method
// takes several times as long over a large file); the file row takes the compressed value as it stands. No
// piece (an empty text) leaves ARQUIVO null. The connection is the thread's from the construction until
// Conclui or Desiste has returned, and nothing else may use the database object meanwhile (no statement, no
// dataset, no message box whose event loop could run one). The text goes into the temporary table only:
// nothing of the ERP's tables is written, and the transaction's rollback drops it. A piece holding a NUL is
// not sent: the sending stops there, so that the reading's own check names the NUL. A stop, a NUL or a piece
// that cannot be made ends the copy where it is, as a copy that went well (the transaction goes on); the row
// it leaves is only the text's start, and Insere refuses it.
// The file row's insert for EnvioPartesArquivo::Insere: the text from the table of the text; for a session that
// may not create temporary tables, the whole text bound as :ARQUIVO.
extern const QString kSqlInsereArquivo;
extern const QString kSqlInsereArquivoInteiro;

class EnvioPartesArquivo {
public:
    EnvioPartesArquivo(db::Database& banco, std::function<std::optional<QByteArray>()> proxima);
    // Desiste.
    ~EnvioPartesArquivo();
    EnvioPartesArquivo(const EnvioPartesArquivo&) = delete;
    EnvioPartesArquivo& operator=(const EnvioPartesArquivo&) = delete;

    // Waits for the last piece and gives the connection back. A failure of the server (a statement's, a lost
    // connection's: the transaction cannot go on) is thrown here; any other (the file's
    // PartesDoArquivo::ArquivoAlterado, a file that cannot be read again, a NUL met) is kept for Confere, so
    // that the reading's checks still come first.
    void Conclui();
    // Where the pieces would have been sent: throws what Conclui kept (at a NUL, the parameter's refusal of
    // it, as a bound parameter refuses it).
    void Confere();
    // Stops between pieces, waits and gives the connection back; a failure of the sending is dropped: for a
    // reading that leaves before its storing (the rollback undoes what was sent).
    void Desiste();

    // After Confere, and only for a text sent whole (else it throws: a sending given up), sets the file row's
    // insert (`insercao`, its other parameters bound afterwards): the text read from the temporary table
    // (`sqlTabela`), or, for a session that may not create temporary tables, the whole text kept by the
    // sending, bound as :ARQUIVO (`sqlParametro`). Descarta after the insert.
    void Insere(db::Query& insercao, const QString& sqlTabela, const QString& sqlParametro);
    void Descarta(db::Database& banco);

private:
    void espera();

    std::function<std::optional<QByteArray>()> proxima_;
    std::atomic<bool> desiste_{false};
    std::exception_ptr falha_;   // the server's
    std::exception_ptr mantida_;  // any other, for Confere
    bool nulo_ = false;
    bool enviado_ = false;  // every piece sent: the text whole
    bool emTabela_ = true;
    QByteArray inteiro_;  // the whole text, where no temporary table can hold it
    std::thread linha_;
};

}  // namespace zorla
