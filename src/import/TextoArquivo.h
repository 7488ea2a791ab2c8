#pragma once
// The text a reading stores of its file (each line followed by CR and LF, in UTF-8), sent to the server in
// pieces of a few megabytes and joined there by the file row's insert: the workstation never holds the whole
// text, nor a copy of it in the statement's message.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zorla {

namespace db {
class Database;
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

// Sends the pieces, in order, into the transaction's table of pieces (created here, dropped at the commit),
// which the file row's insert reads for its ARQUIVO:
//   (SELECT string_agg(PARTE, '' ORDER BY ORDEM) FROM pg_temp.IMPORTACAO_ARQUIVO_PARTE)
// No piece (an empty text) leaves ARQUIVO empty, as an empty text bound to it does. Call DescartaPartesArquivo after the insert.
void EnviaPartesArquivo(db::Database& banco, const std::function<std::optional<QByteArray>()>& proxima);
void DescartaPartesArquivo(db::Database& banco);

}  // namespace zorla
