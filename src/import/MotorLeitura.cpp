#include "import/MotorLeitura.h"

#include "framework/Concorrencia.h"
#include "framework/DeploymentSettings.h"
#include "framework/U_ZORLA.h"
#include "import/AnaliseTrechos.h"
#include "import/ConsistenciaImportacao.h"
#include "import/TextoArquivo.h"
#include "import/TextoCopia.h"
#include "import/TravaCaixas.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/format/Text.h"
#include "platform/ui/MessageService.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>

Q_LOGGING_CATEGORY(lcLeitura, "zorla.import", QtWarningMsg)

namespace zorla {

// The items of a file as the rows of the copy without their three keys: each row's columns, each led by a
// tab, the row ended by a line feed; the values as the server writes them in its own text format.
struct ItensConvertidos {
    QByteArray corpo;
    std::vector<qsizetype> fins;  // where each row ends in corpo
    std::vector<int> linhas;      // each row's line as the layout's rows number it
    std::vector<int> produtos;    // each row's product code, an index into codigos
    QStringList codigos;          // the codes, each once, in the order first met
};

namespace {

const QString kCancelado = QStringLiteral("Processamento Cancelado !");
const QString kInconsistencias = QStringLiteral("Existem inconsistências no arquivo. Por favor verifique.\r") + kCancelado;
const QString kSequenciaItem = QStringLiteral("ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ITEM");

// The box rule and the product mapping, for a list of keys; the key column leads. A key is compared as its
// number is trimmed of blanks on both sides, however a file wrote it (ChaveComparada).
const QString kSqlCaixas = QStringLiteral(
    "SELECT BTRIM(IPI.NUMERO_CAIXA) NUMERO_CAIXA, IPA.NOME_ARQUIVO\n"
    "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM IPI,\n"
    "       ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA,\n"
    "       ZORLA_VEN.IMPORTACAO_PRODUTO IP\n"
    " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
    "   AND IP.ID_IMPORTACAO_PRODUTO = IPA.ID_IMPORTACAO_PRODUTO\n"
    "   AND IP.STATUS <> 'C'\n"
    "   AND BTRIM(IPI.NUMERO_CAIXA) = ANY(:NUMEROS_CAIXA)\n"
    " ORDER BY 1, IPI.ID_IMPORTACAO_PRODUTO_ITEM");

const QString kSqlProdutos = QStringLiteral(
    "SELECT /*PRG# 0000*/ BTRIM(MF.CODIGO_MATERIAL_FORNECEDOR) CODIGO_MATERIAL_FORNECEDOR, PR.SEQUENCIAL_PRODUTO\n"
    "  FROM ZORLA_VEN.PRODUTO PR,\n"
    "       ZORLA_MAT.MATERIAL M,\n"
    "       ZORLA_MAT.MATERIAL_FORNECEDOR MF\n"
    " WHERE PR.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
    "   AND M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL\n"
    "   AND MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
    "   AND BTRIM(MF.CODIGO_MATERIAL_FORNECEDOR) = ANY(:CODIGOS_MATERIAL_FORNECEDOR)\n"
    " ORDER BY 1, PR.SEQUENCIAL_PRODUTO");

// The slaughter block's integration lookups, for lists of keys; a pair is found when a row holds both.
const QString kSqlFornecedor = QStringLiteral(
    "select btrim(f.cgc) cgc, f.codigo_fornecedor, f.razao_social\n"
    "  from zorla_ven.fornecedor_integracao fi, zorla_mat.fornecedor f\n"
    " where fi.cnpj = f.cgc\n"
    "   and btrim(f.cgc) = ANY(:cnpj)");

const QString kSqlEspecie = QStringLiteral(
    "select btrim(f.cgc) cgc, ei.id_especie_gado_origem, f.codigo_fornecedor, f.razao_social\n"
    "  from zorla_pec.especie_gado_integra ei, zorla_ven.fornecedor_integracao fi, zorla_mat.fornecedor f\n"
    " where ei.id_fornecedor_integracao = fi.id_fornecedor_integracao\n"
    "   and fi.cnpj = f.cgc\n"
    "   and btrim(f.cgc) = ANY(:cnpj)\n"
    "   and ei.id_especie_gado_origem = ANY(:id_especie_gado_origem)");

const QString kSqlIdade = QStringLiteral(
    "select btrim(f.cgc) cgc, ei.id_idade_origem, f.codigo_fornecedor, f.razao_social\n"
    "  from zorla_pec.idade_integra ei, zorla_ven.fornecedor_integracao fi, zorla_mat.fornecedor f\n"
    " where ei.id_fornecedor_integracao = fi.id_fornecedor_integracao\n"
    "   and fi.cnpj = f.cgc\n"
    "   and btrim(f.cgc) = ANY(:cnpj)\n"
    "   and ei.id_idade_origem = ANY(:id_idade_origem)");

const QString kSqlChaves = QStringLiteral(
    "SELECT nextval('zorla_ven.sq_importacao_produto_item') SEQUENCIAL FROM generate_series(1, $1)");

// The items go as one copy: the keys and the file first, then the columns in the order the rows
// below write them.
QString sqlCopiaItens()
{
    QStringList colunas{QStringLiteral("ID_IMPORTACAO_PRODUTO_ITEM"), QStringLiteral("ID_IMPORTACAO_PRODUTO_ARQUIVO"),
                        QStringLiteral("SEQUENCIAL_PRODUTO")};
    for (int c = 0; c < int(ColunaNumero::Quantas); ++c)
        colunas << QString::fromLatin1(NomeColuna(ColunaNumero(c)));
    for (int c = 0; c < int(ColunaTexto::Quantas); ++c)
        colunas << QString::fromLatin1(NomeColuna(ColunaTexto(c)));
    for (int c = 0; c < int(ColunaData::Quantas); ++c)
        colunas << QString::fromLatin1(NomeColuna(ColunaData(c)));
    return QStringLiteral("COPY ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM (%1) FROM STDIN")
        .arg(colunas.join(QStringLiteral(", ")));
}

QString textoDe(const std::exception& e)
{
    return TextoFalhaImportacao(e);
}

// The server's text as it came, for reading the row a copy names.
QString textoBruto(const std::exception& e)
{
    if (const auto* z = dynamic_cast<const zorla::Error*>(&e))
        return z->message();
    return QString::fromLocal8Bit(e.what());
}

// A chunk of a list.
template <typename T>
QList<T> fatia(const QList<T>& lista, qsizetype inicio, qsizetype tamanho)
{
    return lista.mid(inicio, tamanho);
}

// The width of every text column of the items, in characters.
constexpr qsizetype kLarguraTexto = 70;

qsizetype caracteres(QStringView texto)
{
    qsizetype n = texto.size();
    for (qsizetype i = 0; i + 1 < texto.size(); ++i)
        if (texto[i].isHighSurrogate() && texto[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}

// A date as the server writes a timestamp(0) without its time; one the calendar text cannot hold goes
// empty, as no date.
void copiaData(QByteArray& linha, const std::optional<QDate>& d)
{
    if (!d || !d->isValid() || d->year() < 1 || d->year() > 9999) {
        linha += "\\N";
        return;
    }
    char texto[11];
    const int ano = d->year(), mes = d->month(), dia = d->day();
    texto[0] = char('0' + ano / 1000);
    texto[1] = char('0' + ano / 100 % 10);
    texto[2] = char('0' + ano / 10 % 10);
    texto[3] = char('0' + ano % 10);
    texto[4] = '-';
    texto[5] = char('0' + mes / 10);
    texto[6] = char('0' + mes % 10);
    texto[7] = '-';
    texto[8] = char('0' + dia / 10);
    texto[9] = char('0' + dia % 10);
    linha.append(texto, 10);
}

// A text longer than its column: the item is refused as the server would refuse it, named by line and
// column.
struct TextoLongo {
    QString texto;
};

// Pass 4's conversions of every line, chunk by chunk, into the rows of the copy. A value that does not
// convert or a text longer than its column stops the reading at its line, before anything is written.
// `desiste` set ends it between chunks (its result then unused).
ItensConvertidos Converte(const LayoutLeitura& layout, qsizetype quantas, int lote, const std::atomic<bool>& desiste)
{
    ItensConvertidos r;
    QHash<QString, int> indices;
    std::vector<ItemImportado> itens;
    r.corpo.reserve(quantas * 160);
    r.fins.reserve(size_t(quantas));
    r.linhas.reserve(size_t(quantas));
    r.produtos.reserve(size_t(quantas));
    for (qsizetype linha = 0; linha < quantas && !desiste.load(std::memory_order_relaxed); linha += lote) {
        itens.clear();
        const std::optional<ParadaLeitura> parada = layout.Itens(itens, linha, linha + lote);
        for (const ItemImportado& item : itens) {
            // The line as the layout's rows number it.
            const int numero = item.linha;
            const auto onde = [numero](const char* coluna) {
                return QStringLiteral("\rLinha %1, campo %2").arg(numero).arg(QLatin1String(coluna));
            };
            for (const std::optional<double>& n : item.numeros) {
                r.corpo += '\t';
                CopiaNumero(r.corpo, n.value_or(std::nan("")));
            }
            for (int c = 0; c < int(ColunaTexto::Quantas); ++c) {
                const QString& t = item.textos[size_t(c)];
                if (const qsizetype n = caracteres(t); n > kLarguraTexto)
                    throw TextoLongo{QStringLiteral("O valor tem %1 caracteres e a coluna aceita no máximo %2.")
                                         .arg(n)
                                         .arg(kLarguraTexto)
                                     + onde(NomeColuna(ColunaTexto(c)))};
                r.corpo += '\t';
                CopiaTexto(r.corpo, TextoNfc(t));
            }
            for (const std::optional<QDate>& d : item.datas) {
                r.corpo += '\t';
                copiaData(r.corpo, d);
            }
            r.corpo += '\n';
            r.fins.push_back(r.corpo.size());
            r.linhas.push_back(item.linha);
            const QString codigo = ChaveComparada(item.codigoProduto);
            auto it = indices.constFind(codigo);
            if (it == indices.constEnd()) {
                it = indices.insert(codigo, int(r.codigos.size()));
                r.codigos << codigo;
            }
            r.produtos.push_back(it.value());
        }
        // The lines before the stop were checked first: the first fault of the file is the one named.
        if (parada)
            throw Error(parada->texto);
    }
    return r;
}

// The text of a copy's failure naming the file's line of the refused row (and its column) instead of the
// server's row of the copy, which counts from the chunk's first; without a row, a failure of the storing as
// such.
QString ErroDaCopia(const std::exception& e, const std::vector<int>& linhas)
{
    const std::optional<RecusaCopia> recusa = RecusaDaCopia(textoBruto(e));
    if (!recusa || !FalhaDaLinha(e) || recusa->linha < 1 || size_t(recusa->linha) > linhas.size())
        return TextoFalhaImportacao(e) + kFalhaSemLinha;
    // One row a line: the line as the layout's rows number it.
    QString onde = QStringLiteral("Linha %1").arg(linhas[size_t(recusa->linha) - 1]);
    if (!recusa->coluna.isEmpty())
        onde += QStringLiteral(", campo ") + recusa->coluna;
    return QuebrasCr(recusa->texto) + u'\r' + onde;
}

// Ends the reading's every path: Q_Transacao closed, the normal cursor back.
struct Finalmente {
    std::function<void()> acao;
    ~Finalmente() { acao(); }
};

}  // namespace

void ConsultasEnviadas::Envia(const db::Query& consulta, std::function<void(const PGresult*)> leitor)
{
    consulta.addTo(lote_);
    lote_.send();
    leitores_.push_back(std::move(leitor));
}

void ConsultasEnviadas::Le()
{
    const std::vector<db::PgResultPtr> respostas = lote_.run();
    for (size_t i = 0; i < respostas.size() && i < leitores_.size(); ++i)
        leitores_[i](respostas[i].get());
    leitores_.clear();
}

QString ConsultasEnviadas::Texto(const PGresult* r, int linha, int coluna)
{
    if (PQgetisnull(r, linha, coluna))
        return QString();
    return db::decodeValue(PQftype(r, coluna), PQgetvalue(r, linha, coluna), PQgetlength(r, linha, coluna), QString())
        .toString();
}

double ConsultasEnviadas::Numero(const PGresult* r, int linha, int coluna)
{
    if (PQgetisnull(r, linha, coluna))
        return 0;
    return db::decodeValue(PQftype(r, coluna), PQgetvalue(r, linha, coluna), PQgetlength(r, linha, coluna), QString())
        .toDouble();
}

ChavesItens ChavesDosItens(db::Database& banco, size_t quantas, int lote)
{
    ChavesItens r;
    r.fins.reserve(quantas);
    r.texto.reserve(qsizetype(quantas) * 10);
    std::vector<db::BindValue> quantidade(1);
    quantidade[0].type = 20;  // int8
    quantidade[0].null = false;
    const size_t passo = size_t(std::max(1, lote));
    try {
        // The chunks' statements in one batch: the server draws the next chunk's keys while the client reads
        // the last ones.
        db::Pipeline lote(banco);
        std::vector<size_t> pedidas;
        for (size_t inicio = 0; inicio < quantas; inicio += passo) {
            pedidas.push_back(std::min(passo, quantas - inicio));
            quantidade[0].data = QByteArray::number(qulonglong(pedidas.back()));
            lote.add(kSqlChaves, quantidade);
        }
        const std::vector<db::PgResultPtr> respostas = lote.run();
        for (size_t k = 0; k < respostas.size(); ++k) {
            const PGresult* resposta = respostas[k].get();
            const int n = PQntuples(resposta);
            if (n != int(pedidas[k]) || PQnfields(resposta) != 1)
                throw Error(QString());
            for (int i = 0; i < n; ++i) {
                r.texto.append(PQgetvalue(resposta, i, 0), PQgetlength(resposta, i, 0));
                r.fins.push_back(r.texto.size());
            }
        }
    } catch (const std::exception& e) {
        // A lost connection, or a failure of the server's own (a timeout, a full disk), says so itself.
        if (db::isConnectionLost(e) || !TextoFalhaServidor(e).isEmpty())
            throw;
        throw Error(QStringLiteral("Sequence ") + kSequenciaItem + QStringLiteral(" não existe!"));
    }
    return r;
}

void CopiaItens(db::Database& banco, const QString& sqlCopia, const ChavesItens& chaves, QByteArrayView arquivo,
                int lote, const std::function<void(QByteArray& linha, size_t indice)>& resto,
                const std::function<void(size_t enviadas)>& enviadas)
{
    // Pieces of about a megabyte, each ending at the latest where the progress is told: the server stores one
    // while the next is made.
    constexpr qsizetype kPedaco = 1 << 20;
    const size_t total = chaves.size();
    const size_t passo = size_t(std::max(1, lote));
    size_t proxima = 0;
    banco.copyIn(sqlCopia, [&](QByteArray& dados) {
        if (proxima >= total)
            return false;
        const size_t limite = std::min(total, (proxima / passo + 1) * passo);
        while (proxima < limite && dados.size() < kPedaco) {
            dados += chaves[proxima];
            dados += '\t';
            dados += arquivo;
            dados += '\t';
            resto(dados, proxima);
            ++proxima;
        }
        if (enviadas && (proxima == limite))
            enviadas(proxima);
        return true;
    });
}

const QString kFalhaSemLinha =
    QStringLiteral("\rA falha ocorreu na gravação dos itens e não se refere a uma linha do arquivo.");

std::optional<RecusaCopia> RecusaDaCopia(const QString& texto)
{
    // "CONTEXT:  COPY importacao_produto_item, line 5000, column numero_caixa: ..." (or its translation), a
    // line of its own when a trigger's context comes first.
    static const QRegularExpression contexto(
        QStringLiteral("\\n[ \\t]*(?:[A-Z]+:\\s+)?COPY [^,\\n]+, \\S+ (\\d+)(?:, \\S+ (\\w+))?[^\\n]*"));
    const QRegularExpressionMatch m = contexto.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    QString resto = texto;
    resto.remove(m.capturedStart(), m.capturedLength());
    return RecusaCopia{m.captured(1).toLongLong(), m.captured(2).toUpper(), resto.trimmed()};
}

bool FalhaDaLinha(const std::exception& e)
{
    return TextoFalhaServidor(e).isEmpty();
}

QString QuebrasCr(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    texto.replace(u'\n', u'\r');
    return texto;
}

QString TextoFalhaServidor(const std::exception& e)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    if (!d || d->lostConnection())
        return {};
    // A lock wait past its limit or a deadlock: another user's work, told as every screen tells it.
    if (ConflitoConcorrencia(e))
        return MensagemConcorrencia;
    // By SQLSTATE, or by its class where the code has two characters; the first that matches.
    static const struct {
        const char16_t* estado;
        const char* texto;
    } textos[] = {
        {u"57014", "Um comando foi cancelado no servidor do banco de dados."},
        {u"40001", "O servidor do banco de dados interrompeu a operação porque ela conflitou com a de outro usuário."},
        {u"53100", "O disco do servidor do banco de dados está cheio."},
        {u"53200", "O servidor do banco de dados ficou sem memória."},
        {u"53", "O servidor do banco de dados ficou sem recursos para a operação."},
        {u"42501", "O usuário do banco de dados não tem permissão para gravar a importação."},
        {u"58", "O servidor do banco de dados não conseguiu ler ou gravar os seus arquivos."},
        {u"57", "O servidor do banco de dados interrompeu a operação."},
        {u"XX", "O servidor do banco de dados teve uma falha interna."},
    };
    const QString& estado = d->sqlState();
    QString texto;
    for (const auto& t : textos)
        if (estado.startsWith(QStringView(t.estado))) {
            texto = QString::fromUtf8(t.texto);
            break;
        }
    if (texto.isEmpty())
        return {};
    if (estado == u"57014" && d->primary().contains(QLatin1String("statement timeout")))
        texto = QStringLiteral("O servidor do banco de dados interrompeu um comando que passou do tempo máximo de "
                               "execução permitido (statement_timeout).");
    return texto + QStringLiteral(" Nada foi gravado; tente de novo e, se a falha continuar, avise o administrador "
                                  "do banco de dados.\rDetalhe do servidor: ")
           + QuebrasCr(d->primary()).simplified();
}

QString TextoCaractereSemCodificacao(const std::exception& e)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    if (!d || d->lostConnection() || d->sqlState() != QLatin1String("22P05"))
        return {};
    // 'character with byte sequence 0xe2 0x82 0xac in encoding "UTF8" has no equivalent in encoding "LATIN1"': the
    // character's bytes as the library sent them (UTF-8) and the last encoding named, in the server's words
    // whatever the language of its messages.
    static const QRegularExpression umByte(QStringLiteral("0x([0-9a-fA-F]{2})"));
    static const QRegularExpression ultimoNome(QStringLiteral("\"([A-Za-z0-9_]+)\"[^\"]*$"));
    QByteArray bytes;
    for (QRegularExpressionMatchIterator m = umByte.globalMatch(d->primary()); m.hasNext();)
        bytes += char(m.next().captured(1).toUInt(nullptr, 16));
    const QString caractere = fmt::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : QString();
    const QList<uint> pontos = caractere.toUcs4();
    QString texto = pontos.size() == 1
                        ? QStringLiteral("O arquivo contém o caractere \"%1\" (U+%2), que o banco de dados não pode gravar")
                              .arg(caractere, QString::number(pontos.front(), 16).toUpper().rightJustified(4, u'0'))
                        : QStringLiteral("O arquivo contém um caractere que o banco de dados não pode gravar");
    const QString codificacao = ultimoNome.match(d->primary()).captured(1);
    texto += codificacao.isEmpty() ? QStringLiteral(": a codificação dos seus textos não o tem.")
                                   : QStringLiteral(": ele guarda os textos em %1.").arg(codificacao);
    return texto + QStringLiteral(" Nada foi gravado. Substitua esse caractere no arquivo e importe-o novamente."
                                  "\rDetalhe do servidor: ")
           + QuebrasCr(d->primary()).simplified();
}

QString TextoFalhaImportacao(const std::exception& e)
{
    if (QString servidor = TextoFalhaServidor(e); !servidor.isEmpty())
        return servidor;
    if (QString caractere = TextoCaractereSemCodificacao(e); !caractere.isEmpty())
        return caractere;
    if (const auto* z = dynamic_cast<const zorla::Error*>(&e))
        return dynamic_cast<const db::DbError*>(&e) ? QuebrasCr(z->message()) : z->message();
    return QString::fromLocal8Bit(e.what());
}

void ConfereImportacaoLeitura(db::Database& banco, double idImportacao)
{
    db::Query q(&banco);
    q.setSql(QStringLiteral("SELECT STATUS\n"
                            "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO\n"
                            " WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO\n"
                            "   FOR KEY SHARE"));
    q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(idImportacao);
    q.open();
    const QString status = q.isEmpty() ? QStringLiteral("excluída") : q.field(u"STATUS").asString();
    q.close();
    if (status != QLatin1String("P") && status != QLatin1String("D"))
        throw ImportacaoAlteradaLeitura(TextoImportacaoAlterada(idImportacao, status));
}

void ConfereImportacaoRecusada(db::Database& banco, double idImportacao)
{
    if (banco.inTransaction())
        banco.rollback();
    // Read in a transaction of its own, which waits for another user's hold on the import's row (a generation
    // under way, an edit) no longer than the lock wait: past it the import is that user's, and the refusal is
    // the reading's own, told as such.
    banco.startTransaction();
    try {
        const EsperaTravas espera(banco);
        ConfereImportacaoLeitura(banco, idImportacao);
    } catch (const std::exception& e) {
        if (db::isConnectionLost(e))
            throw;
        if (banco.inTransaction())
            banco.rollback();
        if (ConflitoConcorrencia(e))
            return;
        throw;
    }
    banco.rollback();
}

MotorLeitura::MotorLeitura(CabecalhoLeitura cabecalho, ListaInconsistencia& lista, ProgressoImportacao& progresso,
                             ui::MessageService& mensagens, TelaLeitura tela)
    : cabecalho_(std::move(cabecalho)), lista_(lista), progresso_(progresso), mensagens_(mensagens),
      tela_(std::move(tela))
{
    Q_Transacao.setSql(QStringLiteral("SELECT 1 FROM DUAL"));
}

void MostraParada(EnvioPartesArquivo* envio, db::Database& banco, ui::MessageService& mensagens, const QString& texto)
{
    if (envio)
        envio->Abandona();
    try {
        if (banco.inTransaction())
            banco.rollback();
    } catch (const std::exception& e) {
        qCWarning(lcLeitura) << "rollback before the stop's box failed:" << e.what();
    }
    mensagens.show(ui::MsgKind::Error, texto);
}

qint64 ConfereAntesDeCarregar(const ArquivoAberto& arquivo, const RegraLinha& regra, int primeira, qsizetype parte,
                              ProgressoImportacao& progresso, db::Database& banco, ui::MessageService& mensagens,
                              const std::function<void(const Inconsistencia&)>& grava)
{
    QElapsedTimer relogio;
    relogio.start();
    const LeitorBytes le = LeitorDoArquivo(arquivo);
    const VarreduraLinhas v = VarreLinhas(le, regra, parte);
    if (v.foraDoUtf8)
        throw Error(TextoForaDoUtf8(*v.foraDoUtf8 + primeira));
    if (v.parada) {
        // As pass 1 and pass 2 show a stop: the lines read, the structure's status, the rows up to the stop's.
        progresso.DefineFaixa(int(v.total));
        progresso.MostraAmpulheta();
        progresso.MostraStatus(QStringLiteral("Verificando integridade da estrutura do arquivo..."));
        // The rows kept; else (too many to keep) again from the file's start. Where that second reading finds no
        // stop the file was changed in between: its rows are written already, so it is refused (a whole reading of
        // the new text would write them a second time).
        std::optional<ParadaLeitura> parada = v.motivo;
        if (v.todas) {
            for (const Inconsistencia& i : v.linhas)
                grava(i);
        } else {
            parada = ReleLinhas(le, regra, *v.parada, grava, parte);
            if (!parada)
                throw Error(QStringLiteral("O arquivo foi alterado durante a leitura. Nada foi gravado.\r") + kCancelado);
        }
        progresso.DefinePosicao(progresso.Posicao() + int(*v.parada));
        MostraParada(nullptr, banco, mensagens, parada->texto);
        throw SilentAbort();
    }
    return relogio.elapsed();
}

void MotorLeitura::grava(const QString& nome, const Inconsistencia& i)
{
    lista_.GravaInconsistencia(0, i.linha, nome, i.posicao, i.conteudo, i.erro);
}

void MotorLeitura::Refusa()
{
    if (tela_.SelecionaCaminho)
        tela_.SelecionaCaminho();
    progresso_.MostraStatus(QString());
    progresso_.DefinePosicao(0);
}

void MotorLeitura::Le(const QString& caminho, const FabricaLayout& fabrica)
{
    tempos_ = {};
    const QString nome = NomeArquivo(caminho);
    const auto gravaLinha = [this, &nome](const Inconsistencia& i) { grava(nome, i); };
    const auto avanca = [this] { progresso_.Avanca(); };
    db::Database* banco = nullptr;

    Finalmente fim{[this] {
        Q_Transacao.close();
        progresso_.RestauraCursor();
#ifdef __GLIBC__
        // The checks' threads freed their memory into allocator pools of their own, which the reading's thread
        // does not reuse: given back, so that a large file's reading does not leave the client that much larger.
        malloc_trim(0);
#endif
    }};

    QString falha;
    bool silenciosa = false;
    bool perdida = false;  // the connection went, and the transaction with it
    bool alterada = false;  // another user's status on the import, not to be written over
    try {
        // 1. The transaction is open before any check.
        Q_Transacao.open();
        lista_.gerouInconsistencia = false;
        banco = &Q_Transacao.database();
        banco->startTransaction();
        // Every failure rolls the reading back whole: its statements need no savepoint each.
        const db::WholeTransaction inteira(*banco);

        // 2. The extension.
        if (ExtensaoArquivo(caminho) != fabrica(QStringList())->Extensao()) {
            mensagens_.show(ui::MsgKind::Error, QStringLiteral("Extensão de arquivo inválida!"));
            throw SilentAbort();
        }

        // The file row and its text go to the server while this thread makes the lines and checks the file,
        // meanwhile running no statement and showing no box: the connection is the sending's until it is
        // concluded before the claims, or given up (before a box, on the way out). Only the storing, after
        // every check, takes the row as stored (or its refusal); a rollback takes it back. A large file of
        // plain ASCII (the built-in layouts' files) sends its text from its bytes at once; any other from its
        // lines, once its structure has let it through.
        QElapsedTimer relogioDecodificacao;
        relogioDecodificacao.start();
        const LinhaArquivo linhaArquivo{cabecalho_.idImportacao, cabecalho_.idLayout, nome};
        std::optional<EnvioPartesArquivo> envio;
        // While the text goes beside the lines and the checks, these leave it part of the processors.
        std::optional<ProcessadoresDivididos> divididos;
        // Opened once: refused at once when it is no regular file or too large to be a supplier's.
        const ArquivoAberto arquivo(caminho, DeploymentSettings::load().importacaoTamanhoMaximo);
        const Finalmente contaLidos{[this, &arquivo] { tempos_.lidos = arquivo.lidos(); }};
        {
            // Pass 2 of each line and a line far too long, as the file is read piece by piece: a file they refuse
            // (or that mixes encodings) is never held whole.
            const std::unique_ptr<LayoutLeitura> regras = fabrica(QStringList());
            const int primeira = regras->PrimeiraLinha();
            tempos_.varredura = ConfereAntesDeCarregar(
                arquivo,
                [&regras, primeira](const LinhasEmPartes& l, const std::function<void(const Inconsistencia&)>& grava) {
                    const int numero = int(l.Indice()) + primeira;
                    return l.Longa() ? regras->LinhaLonga(numero, grava) : regras->EstruturaLinha(l.Texto(), numero, grava);
                },
                primeira, TamanhoParte, progresso_, *banco, mensagens_, gravaLinha);
            relogioDecodificacao.restart();
        }
        const QStringList linhas = [&] {
            const QByteArray bytes = arquivo.bytes();
            tempos_.carregados = bytes.size();
            if (const std::optional<qsizetype> linha = LinhaForaDoUtf8(bytes))
                throw Error(TextoForaDoUtf8(*linha + fabrica(QStringList())->PrimeiraLinha()));
            if (bytes.size() >= std::max<qsizetype>(1, EnvioAntecipado) && BytesAscii(bytes)) {
                envio.emplace(*banco, linhaArquivo, PartesDosBytesAscii(bytes));
                divididos.emplace();
            }
            return LinhasDoArquivo(bytes);
        }();
        tempos_.decodificacao = relogioDecodificacao.elapsed();
        const std::unique_ptr<LayoutLeitura> layout = fabrica(linhas);
        const auto mostraParada = [&](const QString& texto) {
            MostraParada(envio ? &*envio : nullptr, *banco, mensagens_, texto);
        };
        tempos_.linhas = int(linhas.size());

        // 3. Pass 1: the lines counted.
        progresso_.DefineFaixa(int(linhas.size()));
        progresso_.MostraAmpulheta();
        progresso_.MostraStatus(QStringLiteral("Verificando integridade da estrutura do arquivo..."));
        if (linhas.isEmpty())
            throw Error(QStringLiteral("ERRO! O arquivo está vazio. Por favor verifique."));

        // 4. Pass 2: the structure.
        QElapsedTimer relogio;
        relogio.start();
        const qsizetype trecho = std::max(1, TamanhoLote);
        if (const std::optional<ParadaLeitura> parada = EstruturaPorTrechos(
                *layout, linhas.size(), trecho, gravaLinha,
                [this](qsizetype n) { progresso_.DefinePosicao(progresso_.Posicao() + int(n)); })) {
            mostraParada(parada->texto);
            throw SilentAbort();
        }
        if (!envio)
            envio.emplace(*banco, linhaArquivo, PartesDasLinhas(linhas));

        // Pass 4's conversions need no answer of the server: they run beside the rest of pass 3 (the dry run,
        // the claims and the lookups, the real run), and what they found is taken only when pass 3 has let
        // the file through, so a fault of pass 3 is still named before any of theirs. Leaving by any path
        // stops them between chunks and waits for them.
        std::atomic<bool> desiste{false};
        std::future<ItensConvertidos> conversao =
            std::async(std::launch::async, [&layout, &linhas, &desiste, lote = std::max(1, TamanhoLote)] {
                return Converte(*layout, linhas.size(), lote, desiste);
            });
        const Finalmente paraConversao{[&desiste] { desiste = true; }};

        // 5. Pass 3: the contents. A dry run names the keys, the lookups answer them, the real run writes.
        progresso_.MostraStatus(QStringLiteral("Verificando integridade do conteúdo do arquivo..."));
        progresso_.DefinePosicao(0);
        // A NUL cannot reach the server: a key holding one (named by its field's positions) or any other in the
        // file (its first on each line, named by its character: the file's text cannot be stored) refuses it
        // with its rows before any lookup.
        ColetaConteudo coleta = ColetaPorTrechos(*layout, linhas, trecho);
        ColetaChaves& chaves = coleta.chaves;
        const std::vector<Inconsistencia>& nulos = coleta.nulos;
        tempos_.analise = relogio.restart();
        if (!nulos.empty()) {
            envio->Abandona();  // rolled back before the box
            for (const Inconsistencia& i : nulos)
                gravaLinha(i);
            Refusa();
            if (tela_.HabilitaInconsistencia)
                tela_.HabilitaInconsistencia();
            throw Error(kInconsistencias);
        }
        // The connection back: a failure of the server while the pieces went is this reading's failure to
        // store its file (a lost connection keeps its own message, another user's hold on the import past the
        // lock wait the reading's). The wait is counted with the storing.
        QElapsedTimer espera;
        espera.start();
        try {
            envio->Conclui();
        } catch (const std::exception& e) {
            if (db::isConnectionLost(e) || ConflitoConcorrencia(e))
                throw;
            ConfereImportacaoRecusada(*banco, cabecalho_.idImportacao);
            Refusa();
            throw Error(QStringLiteral("Falha ao gravar o arquivo.\rErro: ") + textoDe(e) + QStringLiteral("\r")
                        + kCancelado);
        }
        const qint64 esperaEnvio = espera.elapsed();
        divididos.reset();
        tempos_.envio = esperaEnvio;
        ConfereImportacaoLeitura(*banco, cabecalho_.idImportacao);
        TravaCaixasImportadas(*banco, chaves.caixas);
        tempos_.travas = relogio.restart() - esperaEnvio;
        RespostasTabela respostas = Consulta(chaves);
        tempos_.consultas = relogio.restart();
        // The claims are deleted while the contents are written (the server's work beside the client's); the
        // answer is taken before the storing. Leaving before, the batch is ended with its object.
        db::Pipeline soltura(*banco);
        SoltaCaixasImportadas(soltura);
        tempos_.travas += relogio.restart();
        const std::optional<ParadaLeitura> paradaConteudo = layout->Conteudo(respostas, gravaLinha, avanca);
        if (paradaConteudo)
            throw Error(paradaConteudo->texto);

        // 6. Any inconsistency refuses the file.
        if (lista_.gerouInconsistencia) {
            Refusa();
            if (tela_.HabilitaInconsistencia)
                tela_.HabilitaInconsistencia();
            throw Error(kInconsistencias);
        }

        // 7 and 8. Pass 4: the storing.
        progresso_.MostraStatus(QStringLiteral("Importando Arquivo..."));
        progresso_.DefinePosicao(0);
        tempos_.emissao = relogio.restart();
        soltura.run();
        tempos_.travas += relogio.restart();
        Grava(nome, *envio, *layout, conversao);
        tempos_.gravacao = relogio.restart() - tempos_.conversao + esperaEnvio;

        // 9. Commit.
        banco->commit();
        tempos_.confirmacao = relogio.restart();
        // Concluded: the bar full, as the status says.
        progresso_.DefinePosicao(int(linhas.size()));
        progresso_.MostraStatus(QStringLiteral("Importação do Arquivo Concluída!"));
        return;
    } catch (const SilentAbort&) {
        silenciosa = true;
    } catch (const std::exception& e) {
        // A lock wait past the setting or a deadlock: another user's reading holds the same boxes.
        falha = ConflitoConcorrencia(e) ? MensagemConcorrencia : textoDe(e);
        perdida = db::isConnectionLost(e);
        alterada = dynamic_cast<const ImportacaoAlteradaLeitura*>(&e) != nullptr;
    }

    // The failure handler: roll back, one "Erro" box, the header divergent, the report.
    qCDebug(lcLeitura) << "reading of" << nome << "failed:" << falha;
    try {
        if (banco && banco->inTransaction())
            banco->rollback();
    } catch (const std::exception& e) {
        qCWarning(lcLeitura) << "rollback failed:" << e.what();
        // The connection went while the checks ran (they send nothing) and a check then refused the file:
        // the loss is the reading's failure, as at any other statement.
        if (!perdida && db::isConnectionLost(e)) {
            perdida = true;
            falha = textoDe(e);
        }
    }
    // The same, where libpq has closed the connection already (the text's sending met the loss, and the stop
    // that followed gave the sending up): no rollback was tried.
    if (!perdida && banco && banco->connectionLost()) {
        perdida = true;
        falha = textoDe(db::DbError::connectionLost(QString::fromUtf8(PQerrorMessage(banco->handle())).trimmed()));
    }
    // Every refusal ends with the status cleared and the progress at 0: no phase goes on once the box shows.
    Refusa();
    if (!silenciosa)
        mensagens_.show(ui::MsgKind::Error, falha, QStringLiteral("Erro"));
    if (cabecalho_.MarcaDivergente && !perdida && !alterada)
        cabecalho_.MarcaDivergente();
    if (cabecalho_.MostraImportacaoAtual && !perdida && alterada)
        cabecalho_.MostraImportacaoAtual();
    if (tela_.ClicaInconsistencia)
        tela_.ClicaInconsistencia();
}

RespostasTabela MotorLeitura::Consulta(const ColetaChaves& chaves)
{
    RespostasTabela r;
    const qsizetype lote = std::max(1, TamanhoLote);
    db::Query q(&Q_Transacao.database());
    // Every chunk of every lookup in one batch, each sent as soon as its list is made; the answers read
    // after the last.
    ConsultasEnviadas consultas(Q_Transacao.database());
    const auto Texto = &ConsultasEnviadas::Texto;
    const auto Numero = &ConsultasEnviadas::Numero;

    q.setSql(kSqlCaixas);
    for (qsizetype i = 0; i < chaves.caixas.size(); i += lote) {
        q.paramByName(u"NUMEROS_CAIXA").setAsTextList(fatia(chaves.caixas, i, lote));
        consultas.Envia(q, [&r, Texto, Numero](const PGresult* res) {
            for (int l = 0; l < PQntuples(res); ++l) {
                const QString caixa = ChaveComparada(Texto(res, l, 0));
                if (!r.caixas.contains(caixa))
                    r.caixas.insert(caixa, Texto(res, l, 1));
            }
        });
    }

    q.setSql(kSqlProdutos);
    q.paramByName(u"CODIGO_FORNECEDOR").setAsFloat(cabecalho_.fornecedor);
    for (qsizetype i = 0; i < chaves.codigos.size(); i += lote) {
        q.paramByName(u"CODIGOS_MATERIAL_FORNECEDOR").setAsTextList(fatia(chaves.codigos, i, lote));
        consultas.Envia(q, [&r, Texto, Numero](const PGresult* res) {
            for (int l = 0; l < PQntuples(res); ++l) {
                const QString codigo = ChaveComparada(Texto(res, l, 0));
                if (!r.produtos.contains(codigo))
                    r.produtos.insert(codigo, Numero(res, l, 1));
            }
        });
    }

    q.setSql(kSqlFornecedor);
    for (qsizetype i = 0; i < chaves.cnpjs.size(); i += lote) {
        q.paramByName(u"cnpj").setAsTextList(fatia(chaves.cnpjs, i, lote));
        consultas.Envia(q, [&r, Texto, Numero](const PGresult* res) {
            for (int l = 0; l < PQntuples(res); ++l)
                r.cnpjs.insert(ChaveComparada(Texto(res, l, 0)), true);
        });
    }

    // Species and ages: the pairs of one chunk asked as two lists, the rows kept only for the pairs asked.
    const auto pares = [&](const QString& sql, const char16_t* parametro,
                           const std::vector<std::pair<QString, double>>& lista, QHash<QString, bool>& achados) {
        q.setSql(sql);
        for (size_t i = 0; i < lista.size(); i += size_t(lote)) {
            QStringList cnpjs;
            QList<double> numeros;
            QHash<QString, bool> pedidos;
            for (size_t j = i; j < std::min(lista.size(), i + size_t(lote)); ++j) {
                cnpjs << lista[j].first;
                numeros << lista[j].second;
                pedidos.insert(RespostasTabela::ChavePar(lista[j].first, lista[j].second), true);
            }
            q.paramByName(u"cnpj").setAsTextList(cnpjs);
            q.paramByName(QStringView(parametro)).setAsFloatList(numeros);
            consultas.Envia(q, [&achados, Texto, Numero, pedidos = std::move(pedidos)](const PGresult* res) {
                for (int l = 0; l < PQntuples(res); ++l) {
                    const QString chave = RespostasTabela::ChavePar(Texto(res, l, 0), Numero(res, l, 1));
                    if (pedidos.contains(chave))
                        achados.insert(chave, true);
                }
            });
        }
    };
    pares(kSqlEspecie, u"id_especie_gado_origem", chaves.especies, r.especies);
    pares(kSqlIdade, u"id_idade_origem", chaves.idades, r.idades);
    consultas.Le();
    return r;
}

void MotorLeitura::Grava(const QString& nome, EnvioPartesArquivo& envio, const LayoutLeitura& layout,
                         std::future<ItensConvertidos>& conversao)
{
    db::Database& banco = Q_Transacao.database();
    const auto falhaGravacao = [this](const QString& inicio, const QString& erro) {
        Refusa();
        return Error(inicio + QStringLiteral("\rErro: ") + erro + QStringLiteral("\r") + kCancelado);
    };

    // Every line converted before anything is written: a value that does not convert stops the reading
    // with nothing of the file stored. The time counted is what the conversions still took once pass 3 was
    // done.
    QElapsedTimer relogio;
    relogio.start();
    ItensConvertidos convertidos;
    try {
        convertidos = conversao.get();
    } catch (const TextoLongo& longo) {
        throw falhaGravacao(QStringLiteral("Falha ao gravar os itens do arquivo."), longo.texto);
    }
    tempos_.conversao += relogio.elapsed();
    const size_t total = convertidos.linhas.size();

    // The file row, with the whole text (the lines, each followed by CR and LF), sent in pieces during the
    // checks.
    const double idArquivo = envio.IdArquivo();
    try {
        envio.Grava();
    } catch (const std::exception& e) {
        // A lost connection keeps its own message: the same on every screen.
        if (db::isConnectionLost(e))
            throw;
        throw falhaGravacao(QStringLiteral("Falha ao gravar o arquivo."), textoDe(e));
    }

    // The product mapping again, once for the file's codes: a code that no longer maps refuses the file at
    // its first line.
    const qsizetype lote = std::max(1, TamanhoLote);
    QHash<QString, double> mapa;
    db::Query produtos(&banco);
    produtos.setSql(kSqlProdutos);
    produtos.paramByName(u"CODIGO_FORNECEDOR").setAsFloat(cabecalho_.fornecedor);
    for (qsizetype i = 0; i < convertidos.codigos.size(); i += lote) {
        produtos.paramByName(u"CODIGOS_MATERIAL_FORNECEDOR").setAsTextList(fatia(convertidos.codigos, i, lote));
        produtos.open();
        for (; !produtos.eof(); produtos.next()) {
            const QString codigo = ChaveComparada(produtos.fieldAt(0).asString());
            if (!mapa.contains(codigo))
                mapa.insert(codigo, produtos.fieldAt(1).asFloat());
        }
        produtos.close();
    }
    std::vector<QByteArray> sequenciais(size_t(convertidos.codigos.size()));
    for (qsizetype c = 0; c < convertidos.codigos.size(); ++c) {
        const auto it = mapa.constFind(convertidos.codigos[c]);
        if (it != mapa.constEnd()) {
            CopiaNumero(sequenciais[size_t(c)], it.value());
            continue;
        }
        const QString& codigo = convertidos.codigos[c];
        const auto primeira = std::find(convertidos.produtos.begin(), convertidos.produtos.end(), int(c));
        const int linha = convertidos.linhas[size_t(primeira - convertidos.produtos.begin())];
        grava(nome, {linha, layout.PosicaoProduto(), codigo,
                     QStringLiteral("Produto (%1) não configurado para o fornecedor (Cadastro de Materiais "
                                    "-> Aba Compra -> Grupo Fornecedores)!  Linha (%2)")
                         .arg(codigo)
                         .arg(linha)});
        Refusa();
        if (tela_.HabilitaInconsistencia)
            tela_.HabilitaInconsistencia();
        throw Error(kInconsistencias);
    }

    // The keys of every row first (a statement a chunk), then the rows in one copy straight into the item table,
    // made while the server stores them.
    const ChavesItens chaves = ChavesDosItens(banco, total, int(lote));
    QByteArray idArquivoTexto;
    CopiaNumero(idArquivoTexto, idArquivo);
    try {
        CopiaItens(
            banco, sqlCopiaItens(), chaves, idArquivoTexto, int(lote),
            [&convertidos, &sequenciais](QByteArray& dados, size_t i) {
                dados += sequenciais[size_t(convertidos.produtos[i])];
                const qsizetype de = i == 0 ? 0 : convertidos.fins[i - 1];
                dados.append(convertidos.corpo.constData() + de, convertidos.fins[i] - de);
            },
            [this](size_t enviadas) { progresso_.DefinePosicao(int(enviadas)); });
    } catch (const std::exception& e) {
        if (db::isConnectionLost(e))
            throw;
        throw falhaGravacao(QStringLiteral("Falha ao gravar os itens do arquivo."), ErroDaCopia(e, convertidos.linhas));
    }
}

}  // namespace zorla
