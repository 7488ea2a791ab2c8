#include "import/engine/TextoArquivo.h"

#include "framework/Concorrencia.h"
#include "import/readers/LeituraArquivo.h"
#include "import/readers/LeituraJSON.h"
#include "import/engine/FalhaLeitura.h"
#include "import/engine/TextoCopia.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/format/Text.h"

#include <QLoggingCategory>

#include <libpq-fe.h>

#include <algorithm>
#include <limits>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcLeitura)

namespace zorla {

namespace {

const QByteArray kMarcaUtf8("\xEF\xBB\xBF");

QByteArray Resumo(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// Where the lines handed out end in `bytes`: after the last LF, or after the last CR that a byte other
// than LF follows; 0 when no line ends there yet. A CR last of all may still have its LF to come. Only the
// bytes from `desde` on are looked at: those before it were looked at as each block came and held no end.
qsizetype FimDasLinhas(const QByteArray& bytes, qsizetype desde)
{
    for (qsizetype i = bytes.size() - 1; i >= desde; --i) {
        if (bytes[i] == '\n')
            return i + 1;
        if (bytes[i] == '\r' && i + 1 < bytes.size())
            return i + 1;
    }
    return 0;
}

}  // namespace

MarcaArquivo MarcaDoArquivo(const QByteArray& bytes)
{
    // The same choices as TextoUtf8DoArquivo.
    MarcaArquivo marca;
    marca.tamanho = bytes.size();
    marca.resumo = Resumo(bytes);
    const bool comMarca = bytes.startsWith(kMarcaUtf8);
    const QByteArray resto = comMarca ? bytes.sliced(kMarcaUtf8.size()) : bytes;
    if (!resto.startsWith(kMarcaUtf8) && fmt::isValidUtf8(resto)) {
        marca.codificacao = MarcaArquivo::Codificacao::Utf8;
        marca.inicio = comMarca ? kMarcaUtf8.size() : 0;
    } else if (!comMarca && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF")) {
        marca.codificacao = MarcaArquivo::Codificacao::Windows1252;
    }
    return marca;
}

bool ArquivoComoLido(const ArquivoAberto& arquivo, const MarcaArquivo& marca)
{
    // The next block is read while the one before is digested.
    ResumoAoLado resumo;
    qint64 lidos = 0;
    try {
        for (QByteArray bloco = arquivo.le(0, 1 << 20); !bloco.isEmpty(); bloco = arquivo.le(lidos, 1 << 20)) {
            lidos += bloco.size();
            if (lidos > marca.tamanho)
                return false;
            resumo.adiciona(bloco);
        }
    } catch (const Error&) {
        return false;
    }
    return lidos == marca.tamanho && resumo.resultado() == marca.resumo;
}

PartesDoArquivo::PartesDoArquivo(std::shared_ptr<const ArquivoAberto> aberto, MarcaArquivo marca, qsizetype tamanho)
    : marca_(std::move(marca)), tamanho_(std::max<qsizetype>(1, tamanho)),
      fonte_(std::move(aberto)), resumo_(std::make_unique<ResumoAoLado>()), pular_(marca_.inicio)
{
}

PartesDoArquivo::PartesDoArquivo(const QString& caminho, MarcaArquivo marca, qsizetype tamanho)
    : PartesDoArquivo(std::make_shared<const ArquivoAberto>(caminho, std::numeric_limits<qint64>::max()), std::move(marca),
                      tamanho)
{
}

QByteArray PartesDoArquivo::leBloco()
{
    const QByteArray bloco = fonte_->le(lidos_, tamanho_);
    aberto_ = true;
    resumo_->adiciona(bloco);
    lidos_ += bloco.size();
    if (lidos_ > marca_.tamanho)
        throw ArquivoAlterado();
    return bloco;
}

void PartesDoArquivo::confere()
{
    if (lidos_ != marca_.tamanho || resumo_->resultado() != marca_.resumo)
        throw ArquivoAlterado();
}

std::optional<QByteArray> PartesDoArquivo::proxima()
{
    if (fim_)
        return std::nullopt;
    if (marca_.codificacao == MarcaArquivo::Codificacao::Inteira) {
        // Read whole, as the first reading did; handed out in pieces cut between characters.
        if (!aberto_) {
            QByteArray bytes;
            for (QByteArray bloco = leBloco(); !bloco.isEmpty(); bloco = leBloco())
                bytes += bloco;
            confere();
            inteiro_ = TextoUtf8DoArquivo(bytes);
            bytes = QByteArray();
            TerminaLinhasCrLfUtf8(inteiro_);
        }
        qsizetype fim = std::min(inteiro_.size(), entregue_ + tamanho_);
        // Back to the start of the character cut, or past it when the piece would be left empty.
        const auto continuacao = [this](qsizetype i) { return i < inteiro_.size() && (uchar(inteiro_[i]) & 0xC0) == 0x80; };
        while (fim > entregue_ + 1 && continuacao(fim))
            --fim;
        while (continuacao(fim))
            ++fim;
        QByteArray parte = inteiro_.mid(entregue_, fim - entregue_);
        entregue_ = fim;
        if (entregue_ >= inteiro_.size()) {
            inteiro_ = QByteArray();
            fim_ = true;
        }
        return parte;
    }
    // Whole lines, read until a line ends or the file does.
    qsizetype corte = 0;
    bool final = false;
    while (!final) {
        QByteArray bloco = leBloco();
        if (bloco.isEmpty()) {
            final = true;
            break;
        }
        const qsizetype pula = std::min(pular_, bloco.size());
        bloco.remove(0, pula);
        pular_ -= pula;
        // A line of many blocks (a JSON file written on one line) is looked through once, block by block, not
        // again from its start as each block comes: the last byte held is looked at again, a CR that may now
        // have the byte that tells whether it ends a line.
        const qsizetype desde = std::max<qsizetype>(0, pendente_.size() - 1);
        pendente_ += bloco;
        corte = FimDasLinhas(pendente_, desde);
        if (corte > 0)
            break;
    }
    QByteArray linhas;
    if (final) {
        confere();
        linhas = std::exchange(pendente_, QByteArray());
        fim_ = true;
    } else {
        linhas = pendente_.left(corte);
        pendente_.remove(0, corte);
    }
    if (marca_.codificacao == MarcaArquivo::Codificacao::Windows1252) {
        linhas = fmt::decodeWindows1252(linhas).toUtf8();
    } else if (!fmt::isValidUtf8(linhas)) {
        throw ArquivoAlterado();  // the first reading found UTF-8 throughout
    }
    return JuntaLinhasCrLfUtf8(QByteArrayView(linhas));
}

std::function<std::optional<QByteArray>()> PartesDasLinhas(QStringList linhas, qsizetype tamanho)
{
    return [linhas = std::move(linhas), tamanho, i = qsizetype(0)]() mutable -> std::optional<QByteArray> {
        if (i >= linhas.size())
            return std::nullopt;
        QByteArray parte;
        while (i < linhas.size() && parte.size() < tamanho) {
            parte += linhas[i].toUtf8();
            parte += "\r\n";
            linhas[i] = QString();
            ++i;
        }
        return parte;
    };
}

namespace {

// Whether the bytes [de, ate) end with CR LF and each of their CRs and LFs is one of a CR LF pair: every line ended
// by CR LF. Line by line, each looked through for its LF and then for a CR before it, by memchr (several times as
// fast as a test of every byte over a file of tens of megabytes, which the sending's thread goes through twice).
bool SoQuebrasCrLf(const char* de, const char* ate)
{
    if (ate - de < 2 || ate[-2] != '\r' || ate[-1] != '\n')
        return false;
    while (de < ate) {
        const auto* lf = static_cast<const char*>(std::memchr(de, '\n', size_t(ate - de)));
        if (!lf)
            return false;  // not reached: the stretch ends with a LF
        // The line's first CR must be the one just before its LF.
        if (lf == de || std::memchr(de, '\r', size_t(lf - de)) != lf - 1)
            return false;
        de = lf + 1;
    }
    return true;
}

}  // namespace

std::function<std::optional<QByteArray>()> PartesDosBytesAscii(QByteArray bytes, qsizetype tamanho)
{
    return [bytes = std::move(bytes), tamanho = std::max<qsizetype>(1, tamanho),
            de = qsizetype(0)]() mutable -> std::optional<QByteArray> {
        const qsizetype n = bytes.size();
        if (de >= n)
            return std::nullopt;
        // A piece ends just after a line's break (never between the CR and the LF of one) or at the file's end:
        // its lines are then those the whole text has there.
        const char* d = bytes.constData();
        qsizetype ate = std::min(n, de + tamanho);
        while (ate < n && d[ate - 1] != '\n' && (d[ate - 1] != '\r' || d[ate] == '\n'))
            ++ate;
        // Lines already each ended by CR LF are their own text: handed out in place (the bytes are held until
        // the sending lets this go), not copied into a piece of fresh memory.
        const qsizetype inicio = std::exchange(de, ate);
        if (SoQuebrasCrLf(d + inicio, d + ate))
            return QByteArray::fromRawData(d + inicio, ate - inicio);
        return JuntaLinhasCrLfUtf8(QByteArrayView(d + inicio, ate - inicio));
    };
}

qsizetype TamanhoDasPartes(const std::function<std::optional<QByteArray>()>& proxima)
{
    qsizetype total = 0;
    while (const std::optional<QByteArray> parte = proxima())
        total += parte->size();
    return total;
}

namespace {

// The text's bytes as COPY's text format takes them in a column's value: a backslash, a line feed, a carriage
// return and a tab (the column delimiter) each written as its backslash sequence; every other byte as it stands
// (a NUL never comes here). Written at `saida`, which has room for twice the text; returns the bytes written.
qsizetype EscapaCopia(QByteArrayView texto, char* saida)
{
    static constexpr auto kSequencia = [] {
        std::array<char, 256> t{};
        t[uchar('\\')] = '\\';
        t[uchar('\n')] = 'n';
        t[uchar('\r')] = 'r';
        t[uchar('\t')] = 't';
        return t;
    }();
    char* o = saida;
    const char* i = texto.data();
    const char* const fim = i + texto.size();
    for (; i != fim; ++i) {
        const char s = kSequencia[uchar(*i)];
        if (s) {
            *o++ = '\\';
            *o++ = s;
        } else {
            *o++ = *i;
        }
    }
    return o - saida;
}

// The file row's copy statement: its lock wait set first (the row's key to the import waits for another user's
// hold on the import's row, its edit, its generation, its deletion, no longer than any other lock of the reading:
// the setting is the transaction's, as the claims of the boxes set it later), and under LZ4 where `lz4`; under the
// savepoint `ponto` where one is named, taken after the lock wait's setting (which going back to it keeps).
QString ComandoCopiaArquivo(const QString& formato, bool lz4, int esperaTravas, const QString& ponto = {})
{
    const QString copia = QStringLiteral(
        "COPY ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO\n"
        "  (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, ID_LAYOUT_ARQUIVO_EXP_REC, NOME_ARQUIVO, ARQUIVO)\n"
        "FROM STDIN") + formato;
    return QStringLiteral("SELECT set_config('lock_timeout', '%1', true);\n").arg(esperaTravas)
           + (ponto.isEmpty() ? QString() : QStringLiteral("SAVEPOINT %1;\n").arg(ponto))
           + (lz4 ? QStringLiteral("SET LOCAL default_toast_compression = lz4;\n") + copia
                        + QStringLiteral(";\nSET LOCAL default_toast_compression = pglz")
                  : copia)
           + (ponto.isEmpty() ? QString() : QStringLiteral(";\nRELEASE SAVEPOINT %1").arg(ponto));
}

// The text's next piece for the copy: none once the sending is given up (`para`), when making it failed (its
// failure kept in `mantida`) or when it holds NUL (`nulo`), each of which sets `parou`; none at the text's end.
std::optional<QByteArray> ProximaParteDaCopia(const std::function<std::optional<QByteArray>()>& proxima,
                                              const std::function<bool()>& para, std::exception_ptr* mantida,
                                              bool& parou, bool& nulo)
{
    std::optional<QByteArray> parte;
    if (para && para()) {
        parou = true;
        return parte;
    }
    try {
        parte = proxima();
    } catch (...) {
        *mantida = std::current_exception();
        parou = true;
        return parte;
    }
    if (parte && parte->contains('\0')) {
        nulo = parou = true;
        parte.reset();
    }
    return parte;
}

// The sending itself, through the database object's statements alone (no dataset: a dataset registers with
// its database, which another thread may not do). `para` is asked before each piece; a piece holding a NUL
// stops it and returns false; a piece that cannot be made stops it with its failure kept in `mantida`.
//
// The row is the one row of one copy, its first columns sent first and then each piece escaped as the copy's
// data and sent while the next is made; the server compresses the text once, as it stores the row. Where the
// session's method is the server's default (pglz), it is LZ4 for this copy only: pglz takes several times as
// long over a file of tens of megabytes, and this copy is what the reading waits for once its checks are done.
// The text read back is the same. (One round trip for the copy's start, one for its end.)
//
// A stop ends the row where it is and the copy as a copy that went well, so that the transaction goes on, and
// the row, only the text's start, is deleted at once. No piece, or none but empty ones, stores a null text, as
// joining no piece did.
//
// Each piece goes in stretches of kTrecho bytes, escaped one at a time into the one buffer: neither the
// escaped text nor the connection's buffer grows to a piece's size, and the server starts on a piece as soon
// as it is made. A piece sent is let go as the next one is taken (once that one is made: the order in
// which the client's allocator keeps the least).
bool EnviaPartes(db::Database& banco, double id, const LinhaArquivo& linha,
                 const std::function<std::optional<QByteArray>()>& proxima, const std::function<bool()>& para,
                 bool lz4, int esperaTravas, std::exception_ptr* mantida)
{
    constexpr qsizetype kTrecho = 64 * 1024;
    QByteArray escapado(2 * kTrecho, Qt::Uninitialized);
    bool nulo = false;
    bool texto = false;  // some byte of the text sent
    bool fim = false;
    bool parou = false;  // the row ended before the text's end
    QByteArray parte;
    qsizetype enviados = 0;  // of `parte`
    QByteArray chave;
    CopiaNumero(chave, id);
    QByteArray colunas = chave;  // the row's columns before its text
    colunas += '\t';
    CopiaNumero(colunas, linha.idImportacao);
    colunas += '\t';
    CopiaNumero(colunas, linha.idLayout);
    colunas += '\t';
    CopiaTexto(colunas, linha.nome);
    colunas += '\t';
    banco.copyIn(ComandoCopiaArquivo(QString(), lz4, esperaTravas),
                 [&](QByteArray& dados) {
                     if (fim)
                         return false;
                     if (!colunas.isEmpty()) {
                         dados = std::exchange(colunas, QByteArray());
                         return true;
                     }
                     while (enviados >= parte.size()) {
                         enviados = 0;
                         std::optional<QByteArray> proximaParte =
                             ProximaParteDaCopia(proxima, para, mantida, parou, nulo);
                         if (!proximaParte) {
                             parte = QByteArray();
                             fim = true;
                             dados = texto ? QByteArray("\n") : QByteArray("\\N\n");
                             return true;
                         }
                         parte = std::move(*proximaParte);
                     }
                     const qsizetype n = std::min(kTrecho, parte.size() - enviados);
                     dados = QByteArray::fromRawData(
                         escapado.constData(),
                         EscapaCopia(QByteArrayView(parte).sliced(enviados, n), escapado.data()));
                     enviados += n;
                     texto = true;
                     return true;
                 });
    if (parou)
        banco.execute(QStringLiteral("DELETE FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = ")
                      + QString::fromLatin1(chave));
    return !nulo;
}

// Big-endian integers, and a whole number of at most 2^53 as the numeric type's binary form (its base-10000
// digits, most significant first).
void Inteiro16(QByteArray& o, int v)
{
    o += char((v >> 8) & 0xff);
    o += char(v & 0xff);
}

void Inteiro32(QByteArray& o, qint64 v)
{
    for (int desloca = 24; desloca >= 0; desloca -= 8)
        o += char((v >> desloca) & 0xff);
}

bool NumeroInteiro(double v)
{
    return v >= 0 && v < 9007199254740992.0 && std::floor(v) == v;
}

void NumeroBinario(QByteArray& o, double v)
{
    std::array<int, 4> digitos{};
    int n = 0;
    for (quint64 resto = quint64(v); resto > 0; resto /= 10000)
        digitos[size_t(n++)] = int(resto % 10000);
    Inteiro32(o, 8 + 2 * n);
    Inteiro16(o, n);                     // digits
    Inteiro16(o, n > 0 ? n - 1 : 0);     // weight of the first
    Inteiro16(o, 0);                     // sign: positive
    Inteiro16(o, 0);                     // no decimals
    for (int i = n - 1; i >= 0; --i)
        Inteiro16(o, digitos[size_t(i)]);
}

// The same row as EnviaPartes, in the copy's binary format, for a text whose size is known before its first piece
// (`tamanho`): the server takes the text as it stands, with no escape to undo, in about half the time it spends on
// the text format's. Its columns' types are those the format writes (Recursos has checked them). The row's size is
// told before its text, so a stop cannot end the row where it is: its data ends there instead, the server refuses
// the row cut short ("unexpected EOF", bad_copy_file_format), and the transaction goes back to a savepoint of the
// copy's own, taken in its first round trip, and goes on: nothing of the row stored and nothing more of the text
// sent, as soon as EnviaPartes's stop. A failure of the server's met before the stop is the sending's failure, as
// there; a stop where the row was whole (its text all sent) stores it, and it is deleted. Pieces that do not add up
// to `tamanho` stop it too, with "O texto do arquivo não foi enviado por inteiro." kept in `mantida`.
bool EnviaPartesBinario(db::Database& banco, double id, const LinhaArquivo& linha, qsizetype tamanho,
                        const std::function<std::optional<QByteArray>()>& proxima, const std::function<bool()>& para,
                        bool lz4, int esperaTravas, std::exception_ptr* mantida)
{
    constexpr qsizetype kTrecho = 64 * 1024;
    bool nulo = false;
    bool fim = false;
    bool parou = false;  // the text ended before its last piece
    QByteArray parte;
    qsizetype enviados = 0;  // of `parte`
    qsizetype total = 0;     // of the text
    QByteArray colunas("PGCOPY\n\377\r\n\0", 11);
    Inteiro32(colunas, 0);  // flags
    Inteiro32(colunas, 0);  // no header extension
    Inteiro16(colunas, 5);
    NumeroBinario(colunas, id);
    NumeroBinario(colunas, linha.idImportacao);
    NumeroBinario(colunas, linha.idLayout);
    const QByteArray nome = linha.nome.toUtf8();
    Inteiro32(colunas, nome.size());
    colunas += nome;
    Inteiro32(colunas, tamanho > 0 ? tamanho : -1);
    const auto incompleto = [&] {
        *mantida = std::make_exception_ptr(Error(QStringLiteral("O texto do arquivo não foi enviado por inteiro.")));
        parou = true;
        parte = QByteArray();
    };
    // Outside a transaction a failed copy leaves nothing already.
    const bool ponto = PQtransactionStatus(banco.handle()) == PQTRANS_INTRANS;
    try {
        banco.copyIn(ComandoCopiaArquivo(QStringLiteral(" WITH (FORMAT binary)"), lz4, esperaTravas,
                                         ponto ? QStringLiteral("zorla_texto_binario") : QString()),
                     [&](QByteArray& dados) {
                         if (fim)
                             return false;
                         if (!colunas.isEmpty()) {
                             dados = std::exchange(colunas, QByteArray());
                             return true;
                         }
                         while (!parou && enviados >= parte.size()) {
                             enviados = 0;
                             std::optional<QByteArray> proximaParte =
                                 ProximaParteDaCopia(proxima, para, mantida, parou, nulo);
                             if (!proximaParte) {
                                 parte = QByteArray();
                                 if (!parou && total != tamanho)
                                     incompleto();
                                 break;
                             }
                             if (proximaParte->size() > tamanho - total) {
                                 incompleto();
                                 break;
                             }
                             parte = std::move(*proximaParte);
                         }
                         if (parou)
                             return false;
                         if (enviados < parte.size()) {
                             const qsizetype n = std::min(kTrecho, parte.size() - enviados);
                             dados = QByteArray::fromRawData(parte.constData() + enviados, n);
                             enviados += n;
                             total += n;
                             return true;
                         }
                         // The pieces have ended at the size told.
                         fim = true;
                         dados = QByteArray("\xff\xff", 2);
                         return true;
                     });
        if (parou)
            banco.execute(
                QStringLiteral("DELETE FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = ")
                + QString::number(qint64(id)));
    } catch (const db::DbError& e) {
        if (!parou || e.lostConnection() || e.sqlState() != QLatin1String("22P04"))
            throw;
        // Where the copy ran under a statement's own savepoint, the database went back to that one already.
        if (ponto && PQtransactionStatus(banco.handle()) == PQTRANS_INERROR) {
            banco.execute(QStringLiteral("ROLLBACK TO SAVEPOINT zorla_texto_binario"));
            banco.execute(QStringLiteral("RELEASE SAVEPOINT zorla_texto_binario"));
        }
    }
    return !nulo;
}

void RecusaNulo()
{
    db::requireTextWithoutNul(QString(QChar(u'\0')), QStringLiteral("O parâmetro 'PARTE'"));
}

const QString kSequenciaArquivo = QStringLiteral("ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ARQUIVO");

// The sequence's refusal to give the row's key, as every reader of a sequence words it.
struct SemSequencia {};

// The row's key, and whether the copy should set LZ4 for its text: the server has it (a server built without it
// does not offer the method) and the session's method is the server's default one, pglz, which the copy sets
// back.
struct RecursosSessao {
    double id = 0;
    bool lz4 = false;
    bool binario = false;  // the file row's columns of the types the binary copy writes
};

// The types of the file row's columns, by name: three numerics, a varchar (or text) and a text.
const QString kTiposArquivo = QStringLiteral(
    "       COALESCE((SELECT string_agg(format_type(a.atttypid, NULL), ',' ORDER BY a.attname)\n"
    "                   FROM pg_attribute a\n"
    "                  WHERE a.attrelid = CAST('ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO' AS regclass)\n"
    "                    AND a.attname IN ('id_importacao_produto_arquivo', 'id_importacao_produto',\n"
    "                                      'id_layout_arquivo_exp_rec', 'nome_arquivo', 'arquivo')\n"
    "                    AND NOT a.attisdropped), '') IN ('text,numeric,numeric,numeric,character varying',\n"
    "                                                     'text,numeric,numeric,numeric,text')");
RecursosSessao Recursos(db::Database& banco)
{
    // Each under a savepoint of its own, in the same round trip: a role the database refuses the settings' view
    // (revoked from PUBLIC) has the refusal undone and asks for the key alone, its text compressed as the
    // session does; a sequence that cannot be read has its refusal undone too, and the transaction goes on to
    // the checks.
    const auto consulta = [&banco](const QString& sql) {
        const db::StatementSavepoints passo(banco);
        return banco.execute(sql);
    };
    db::PgResultPtr r;
    try {
        try {
            r = consulta(QStringLiteral(
                "SELECT nextval(CAST('%1' AS regclass)),\n"
                "       COALESCE((SELECT 'lz4' = ANY(enumvals) FROM pg_settings WHERE name = 'default_toast_compression'), false)\n"
                "       AND current_setting('default_toast_compression', true) = 'pglz',\n").arg(kSequenciaArquivo)
                + kTiposArquivo);
        } catch (const db::DbError& e) {
            if (e.lostConnection() || e.sqlState() != QLatin1String("42501"))
                throw;
            r = consulta(QStringLiteral("SELECT nextval(CAST('%1' AS regclass)), false, false").arg(kSequenciaArquivo));
        }
    } catch (const db::DbError& e) {
        if (e.lostConnection())
            throw;
        throw SemSequencia();
    }
    if (PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0))
        throw SemSequencia();
    return {QByteArray(PQgetvalue(r.get(), 0, 0)).toDouble(), PQgetvalue(r.get(), 0, 1)[0] == 't',
            PQgetvalue(r.get(), 0, 2)[0] == 't'};
}

// A failure of the server while the text went, without the context line the server adds for the copy
// ("COPY importacao_produto_arquivo, line 1: ..."): that line quotes the row's first bytes as the copy's data
// (the file's own, escaped), which says nothing of the failure to whoever reads the reading's box.
db::DbError SemLinhaDaCopia(const db::DbError& e)
{
    if (e.lostConnection()) {
        const std::optional<RecusaCopia> recusa = RecusaDaCopia(e.primary());
        return recusa ? db::DbError::connectionLost(recusa->texto, e.sqlState()) : e;
    }
    const std::optional<RecusaCopia> recusa = RecusaDaCopia(e.technical());
    return recusa ? db::DbError(recusa->texto, e.sqlState(), e.primary()) : e;
}

}  // namespace

EnvioPartesArquivo::EnvioPartesArquivo(db::Database& banco, LinhaArquivo linha,
                                       std::function<std::optional<QByteArray>()> proxima,
                                       std::function<qsizetype()> tamanho)
    : linha_(std::move(linha)), proxima_(std::move(proxima)), tamanho_(std::move(tamanho)),
      cancela_(PQgetCancel(banco.handle()), &PQfreeCancel)
{
    // The deployment's lock wait read here, on the reading's thread, as the claims of the boxes read it.
    fio_ = std::thread([this, &banco, esperaTravas = TempoEsperaTravas()] {
        bool todo = false;
        try {
            const RecursosSessao recursos = Recursos(banco);
            id_ = recursos.id;
            const bool lz4 = recursos.lz4;
            bool parou = false;
            const auto para = [this, &parou] { return parou = desiste_.load(std::memory_order_relaxed); };
            // The binary copy where the text's size is known and the row's values are of its form.
            const bool binario = tamanho_ && recursos.binario && NumeroInteiro(id_)
                                 && NumeroInteiro(linha_.idImportacao) && NumeroInteiro(linha_.idLayout);
            const qsizetype tamanho = binario ? tamanho_() : 0;
            tamanho_ = nullptr;
            // A text past the largest value the server holds (the binary format tells a size in 32 bits) goes
            // the text way, refused there as it always was.
            constexpr qsizetype kMaiorBinario = (qsizetype(1) << 30) - (qsizetype(1) << 20);
            nulo_ = binario && tamanho < kMaiorBinario
                        ? !EnviaPartesBinario(banco, id_, linha_, tamanho, proxima_, para, lz4, esperaTravas, &mantida_)
                        : !EnviaPartes(banco, id_, linha_, proxima_, para, lz4, esperaTravas, &mantida_);
            todo = !parou && !nulo_ && !mantida_;
        } catch (const SemSequencia&) {
            semId_ = std::make_exception_ptr(
                Error(QStringLiteral("Sequence ") + kSequenciaArquivo + QStringLiteral(" não existe!")));
        } catch (const db::DbError& e) {
            falha_ = std::make_exception_ptr(SemLinhaDaCopia(e));
        } catch (...) {
            mantida_ = std::current_exception();
        }
        terminou_ = true;
        enviado_ = todo && !falha_ && !mantida_ && !semId_;
        // What the pieces were made of (the lines, the file) goes with the sending.
        proxima_ = nullptr;
        tamanho_ = nullptr;
    });
}

EnvioPartesArquivo::~EnvioPartesArquivo()
{
    Desiste();
}

void EnvioPartesArquivo::espera()
{
    if (fio_.joinable())
        fio_.join();
}

void EnvioPartesArquivo::Conclui()
{
    espera();
    if (falha_)
        std::rethrow_exception(std::exchange(falha_, nullptr));
}

void EnvioPartesArquivo::Confere()
{
    Conclui();
    if (mantida_)
        std::rethrow_exception(std::exchange(mantida_, nullptr));
    if (std::exchange(nulo_, false))
        RecusaNulo();
}

void EnvioPartesArquivo::Abandona()
{
    desiste_ = true;
    // Asked again until the thread is through: a cancel that reaches the session between two of the sending's
    // statements, or once its last has ended, finds it idle and is ignored there.
    while (cancela_ && fio_.joinable() && !terminou_) {
        char erro[256];
        if (!PQcancel(cancela_.get(), erro, int(sizeof erro))) {
            qCWarning(lcLeitura) << "the sending's cancel request failed:" << erro;
            break;
        }
        for (int i = 0; i < 10 && !terminou_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Desiste();
}

void EnvioPartesArquivo::Desiste()
{
    desiste_ = true;
    espera();
    enviado_ = false;
    falha_ = nullptr;
    mantida_ = nullptr;
    nulo_ = false;
}

double EnvioPartesArquivo::IdArquivo()
{
    espera();
    if (semId_)
        std::rethrow_exception(semId_);
    return id_;
}

void EnvioPartesArquivo::Grava()
{
    Confere();
    // A sending given up (or ended at a NUL) stored no row.
    if (!enviado_)
        throw Error(QStringLiteral("O texto do arquivo não foi enviado por inteiro."));
}

}  // namespace zorla
