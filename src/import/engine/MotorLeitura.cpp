#include "import/engine/MotorLeitura.h"

#include "framework/Concorrencia.h"
#include "framework/DeploymentSettings.h"
#include "framework/U_ZORLA.h"
#include "import/boxes/TravaCaixas.h"
#include "import/engine/FormatoEmbutido.h"
#include "import/engine/TextoCopia.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageService.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>

Q_LOGGING_CATEGORY(lcLeitura, "zorla.import", QtWarningMsg)

namespace zorla {

namespace {

const QString kCancelado = QStringLiteral("Processamento Cancelado !");
const QString kVazio = QStringLiteral("ERRO! O arquivo está vazio. Por favor verifique.");
const QString kAlterado = QStringLiteral("O arquivo foi alterado durante a leitura. Nada foi gravado.\r") + kCancelado;

// The box rule and the product mapping, for a list of keys; the key column leads. A key is compared as its
// number is trimmed of blanks on both sides, however a file wrote it (ChaveComparada). The user layouts' box rule
// looks at the supplier's imports only.
QString SqlCaixas(bool doFornecedor)
{
    return QStringLiteral("SELECT BTRIM(IPI.NUMERO_CAIXA) NUMERO_CAIXA, IPA.NOME_ARQUIVO\n"
                          "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM IPI,\n"
                          "       ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA,\n"
                          "       ZORLA_VEN.IMPORTACAO_PRODUTO IP\n"
                          " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
                          "   AND IP.ID_IMPORTACAO_PRODUTO = IPA.ID_IMPORTACAO_PRODUTO\n"
                          "   AND IP.STATUS <> 'C'\n")
           + (doFornecedor ? QStringLiteral("   AND IP.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n") : QString())
           + QStringLiteral("   AND BTRIM(IPI.NUMERO_CAIXA) = ANY(:NUMEROS_CAIXA)\n"
                            " ORDER BY 1, IPI.ID_IMPORTACAO_PRODUTO_ITEM");
}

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

// The generic plan asked for under a savepoint, and the session's plan mode set back by going back to it: the
// mode the session had (its own, a host's local one) returns exactly, and no setting of another name is made (a
// name set once stays known to the session until it ends). The lookups write nothing to undo.
const QString kSqlGuardaPlano = QStringLiteral("SAVEPOINT zorla_plano_generico");
const QString kSqlPlanoGenerico = QStringLiteral("SET LOCAL plan_cache_mode = force_generic_plan");
const QString kSqlVoltaPlano = QStringLiteral("ROLLBACK TO SAVEPOINT zorla_plano_generico");
const QString kSqlSoltaPlano = QStringLiteral("RELEASE SAVEPOINT zorla_plano_generico");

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

// A failure of the storing: its start, the failure's text, the words that end every refusal.
QString TextoGravacao(const QString& inicio, const QString& erro)
{
    return inicio + QStringLiteral("\rErro: ") + erro + u'\r' + kCancelado;
}

QString TextoProduto(const QString& codigo, int linha)
{
    return QStringLiteral("Produto (%1) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> "
                          "Grupo Fornecedores)!  Linha (%2)")
        .arg(codigo)
        .arg(linha);
}

// Runs its action when it leaves its scope, by any path.
struct Finalmente {
    std::function<void()> acao;
    ~Finalmente() { acao(); }
};

}  // namespace

// ---- One reading's state ----

struct MotorLeitura::Falha {
    QString texto;
    bool silenciosa = false;  // a stop that showed its own box
    bool perdida = false;     // the connection went, and the transaction with it
    bool alterada = false;    // another user's status on the import, not to be written over
};

// What the passes of one reading share, and what they lend the format. Its end (by any path, before the
// transaction is committed or rolled back) stops what runs beside the reading: the format's conversions, the
// claims' deletion, the text's sending.
struct MotorLeitura::Execucao : PassoLeitura {
    Execucao(MotorLeitura& motor, FormatoLeitura& formato, const QString& nome,
             std::optional<db::Transaction>& transacao)
        : motor(motor), formato(formato), nome(nome), transacao(transacao), banco(transacao->database())
    {
    }
    ~Execucao() override
    {
        formato.Solta();
        soltura.reset();
        envio.reset();
        divididos.reset();
        if (arquivo)
            motor.tempos_.lidos = arquivo->lidos();
    }

    void Grava(const Inconsistencia& i) override
    {
        motor.lista_.GravaInconsistencia(0, i.linha, nome, i.posicao, i.conteudo, i.erro);
    }
    ProgressoImportacao& Progresso() override { return motor.progresso_; }
    int Lote() const override { return std::max(1, motor.TamanhoLote); }
    qsizetype Parte() const override { return motor.TamanhoParte; }
    [[noreturn]] void Recusa(const QString& texto) override
    {
        motor.Refusa();
        throw Error(texto);
    }
    [[noreturn]] void Para(const QString& texto) override
    {
        // The box waits for the user: nothing of the reading is held meanwhile. A rollback that fails is only
        // logged: the failure path finds the connection as it is.
        if (envio)
            envio->Abandona();
        transacao.reset();
        motor.mensagens_.show(ui::MsgKind::Error, texto);
        throw SilentAbort();
    }
    void EnviaTexto(PartesTexto partes, bool divide, std::function<qsizetype()> tamanho = {}) override
    {
        const RegrasFormato& regras = formato.Regras();
        envio.emplace(banco,
                      LinhaArquivo{motor.cabecalho_.idImportacao, regras.idLayout.value_or(motor.cabecalho_.idLayout),
                                   nome},
                      std::move(partes), std::move(tamanho));
        if (divide)
            divididos.emplace();
    }
    bool TextoEnviado() const override { return envio.has_value(); }
    GravaInconsistencia grava() { return [this](const Inconsistencia& i) { Grava(i); }; }

    MotorLeitura& motor;
    FormatoLeitura& formato;
    const QString nome;
    // The reading's transaction, ended here before a stop's box.
    std::optional<db::Transaction>& transacao;
    db::Database& banco;
    std::shared_ptr<const ArquivoAberto> arquivo;
    // The file row and its text, going to the server while this thread checks the file, meanwhile running no
    // statement and showing no box: the connection is the sending's until it is concluded before the claims, or
    // given up (before a box, on the way out).
    std::optional<EnvioPartesArquivo> envio;
    // While the text goes beside the lines and the checks, these leave it part of the processors.
    std::optional<ProcessadoresDivididos> divididos;
    // The claims' deletion, sent while the rows are written; its answer taken before the storing.
    std::optional<db::Pipeline> soltura;
    QElapsedTimer relogio;
    qint64 esperaEnvio = 0;  // the wait for the text's last pieces
};

// ---- The engine ----

MotorLeitura::MotorLeitura(CabecalhoLeitura cabecalho, ListaInconsistencia& lista, ProgressoImportacao& progresso,
                           ui::MessageService& mensagens, TelaLeitura tela)
    : cabecalho_(std::move(cabecalho)), lista_(lista), progresso_(progresso), mensagens_(mensagens),
      tela_(std::move(tela))
{
    Q_Transacao.setSql(QStringLiteral("SELECT 1 FROM DUAL"));
}

MotorLeitura::~MotorLeitura() = default;

void MotorLeitura::Le(const QString& caminho, const FabricaLayout& layout)
{
    FormatoEmbutido formato(layout, EnvioAntecipado);
    Le(caminho, formato);
}

void MotorLeitura::Le(const QString& caminho, FormatoLeitura& formato)
{
    tempos_ = {};
    const QString nome = NomeArquivo(caminho);
    const Finalmente fim{[this, &formato] {
        Q_Transacao.close();
        formato.Encerra();
        progresso_.RestauraCursor();
#ifdef __GLIBC__
        // The checks' threads freed their memory into allocator pools of their own, which the reading's thread
        // does not reuse: given back, so that a large file's reading does not leave the client that much larger.
        malloc_trim(0);
#endif
    }};
    const std::optional<Falha> falha = Transacao(formato, [&](std::optional<db::Transaction>& transacao) {
        Execucao x(*this, formato, nome, transacao);
        Abre(x, caminho);
        Varre(x);
        Carrega(x);
        Estrutura(x);
        Conteudo(x);
        Grava(x);
    });
    if (falha) {
        Recusa(nome, *falha);
        return;
    }
    // Concluded: the bar full, as the status says.
    progresso_.DefinePosicao(tempos_.linhas);
    progresso_.MostraStatus(QStringLiteral("Importação do Arquivo Concluída!"));
    if (tela_.Gravada)
        tela_.Gravada();
}

std::optional<MotorLeitura::Falha> MotorLeitura::Transacao(
    FormatoLeitura& formato, const std::function<void(std::optional<db::Transaction>&)>& passos)
{
    // Begun before any check, committed after the storing; every failure rolls the reading back whole, so its
    // statements need no savepoint each. The passes' state is let go before the commit or the rollback. A
    // transaction the host holds is the reading's own, committed or rolled back with it.
    db::Database* banco = nullptr;
    std::optional<db::Transaction> transacao;
    Falha falha;
    try {
        formato.Prepara();
        Q_Transacao.open();
        lista_.gerouInconsistencia = false;
        banco = &Q_Transacao.database();
        transacao.emplace(*banco, db::Transaction::TakeOver);
        const db::WholeTransaction inteira(*banco);
        passos(transacao);
        QElapsedTimer relogio;
        relogio.start();
        transacao->commit();
        tempos_.confirmacao = relogio.elapsed();
        return std::nullopt;
    } catch (const SilentAbort&) {
        falha.silenciosa = true;
    } catch (const std::exception& e) {
        // A lock wait past the setting or a deadlock: another user's reading holds the same boxes.
        falha.texto = ConflitoConcorrencia(e) ? MensagemConcorrencia : textoDe(e);
        falha.perdida = db::isConnectionLost(e);
        falha.alterada = dynamic_cast<const ImportacaoAlteradaLeitura*>(&e) != nullptr;
    }
    // Rolled back; a rollback that fails is logged. The connection may have gone while the checks ran (they send
    // nothing) and a check then refused the file: the rollback finds it gone, and the loss is the reading's
    // failure, as at any other statement.
    transacao.reset();
    // The same, where libpq had closed the connection already (the text's sending met the loss, and the stop
    // that followed gave the sending up): no rollback was tried.
    if (!falha.perdida && banco && banco->connectionLost()) {
        falha.perdida = true;
        falha.texto = textoDe(db::DbError::connectionLost(QString::fromUtf8(PQerrorMessage(banco->handle())).trimmed()));
    }
    return falha;
}

void MotorLeitura::Recusa(const QString& nome, const Falha& falha)
{
    qCDebug(lcLeitura) << "reading of" << nome << "failed:" << falha.texto;
    // Every refusal ends with the status cleared and the progress at 0: no phase goes on once the box shows.
    Refusa();
    if (!falha.silenciosa)
        mensagens_.show(ui::MsgKind::Error, falha.texto, QStringLiteral("Erro"));
    if (cabecalho_.MarcaDivergente && !falha.perdida && !falha.alterada)
        cabecalho_.MarcaDivergente();
    if (cabecalho_.MostraImportacaoAtual && !falha.perdida && falha.alterada)
        cabecalho_.MostraImportacaoAtual();
    if (tela_.ClicaInconsistencia)
        tela_.ClicaInconsistencia();
}

void MotorLeitura::Refusa()
{
    if (tela_.SelecionaCaminho)
        tela_.SelecionaCaminho();
    progresso_.MostraStatus(QString());
    progresso_.DefinePosicao(0);
}

void MotorLeitura::RecusaPorLinhas(const FormatoLeitura& formato)
{
    Refusa();
    if (tela_.HabilitaInconsistencia)
        tela_.HabilitaInconsistencia();
    throw Error(formato.Regras().inconsistencias);
}

void MotorLeitura::Abre(Execucao& x, const QString& caminho)
{
    if (ExtensaoArquivo(caminho) != x.formato.Regras().extensao) {
        mensagens_.show(ui::MsgKind::Error, QStringLiteral("Extensão de arquivo inválida!"));
        throw SilentAbort();
    }
    x.relogio.start();
    // Opened once, and read again (pieces, the whole, a text sent again) through the same descriptor: refused at
    // once when it is no regular file or too large to be a supplier's.
    x.arquivo = std::make_shared<const ArquivoAberto>(caminho, DeploymentSettings::load().importacaoTamanhoMaximo);
}

void MotorLeitura::Varre(Execucao& x)
{
    const RegraLinha regra = x.formato.RegraDaLinha();
    if (!regra)
        return;
    const LeitorBytes le = LeitorDoArquivo(*x.arquivo);
    const VarreduraLinhas v = VarreLinhas(le, regra, TamanhoParte);
    if (v.foraDoUtf8)
        throw Error(TextoForaDoUtf8(*v.foraDoUtf8 + x.formato.Regras().primeiraLinha));
    // Blank lines alone hold no item: the empty file, not a fault of its first line.
    if (v.vazia)
        throw Error(kVazio);
    if (v.parada) {
        // As pass 1 and pass 2 show a stop: the lines read, the structure's status, the rows up to the stop's.
        progresso_.DefineFaixa(int(v.total));
        progresso_.MostraAmpulheta();
        progresso_.MostraStatus(QStringLiteral("Verificando integridade da estrutura do arquivo..."));
        // The rows kept; else (too many to keep) again from the file's start. Where that second reading finds no
        // stop the file was changed in between: its rows are written already, so it is refused (a whole reading of
        // the new text would write them a second time).
        std::optional<ParadaLeitura> parada = v.motivo;
        if (v.todas) {
            for (const Inconsistencia& i : v.linhas)
                x.Grava(i);
        } else {
            // A second reading given up (no stop found: the file was changed; or refused on its way: the file grew
            // past the limit, could not be read) leaves none of its rows: the list goes back to what it held.
            const int antes = lista_.Linhas();
            try {
                parada = ReleLinhas(le, regra, *v.parada, x.grava(), TamanhoParte);
            } catch (...) {
                lista_.VoltaA(antes);
                throw;
            }
            if (!parada) {
                lista_.VoltaA(antes);
                throw Error(kAlterado);
            }
        }
        progresso_.DefinePosicao(progresso_.Posicao() + int(*v.parada));
        x.Para(parada->texto);
    }
    tempos_.varredura = x.relogio.restart();
}

void MotorLeitura::Carrega(Execucao& x)
{
    const qsizetype linhas = x.formato.Carrega(x.arquivo, x, tempos_.carregados);
    tempos_.decodificacao = x.relogio.restart();
    tempos_.linhas = int(linhas);

    // Pass 1: the lines counted.
    progresso_.DefineFaixa(int(linhas));
    progresso_.MostraAmpulheta();
    progresso_.MostraStatus(QStringLiteral("Verificando integridade da estrutura do arquivo..."));
    if (linhas == 0)
        throw Error(kVazio);
    if (x.formato.Regras().enviaAntesDaEstrutura && !x.envio)
        x.EnviaTexto(x.formato.PartesDoTexto(TamanhoParte), false);
}

void MotorLeitura::Estrutura(Execucao& x)
{
    x.formato.Estrutura(x);
    // A file whose structure holds no item (a JSON list with no element) is empty: nothing is stored of it.
    if (x.formato.Registros() == 0)
        throw Error(kVazio);
    // Only the storing, after every check, takes the file row as stored (or its refusal); a rollback takes it
    // back.
    if (!x.envio)
        x.EnviaTexto(x.formato.PartesDoTexto(TamanhoParte), false);
}

void MotorLeitura::Conteudo(Execucao& x)
{
    // A NUL cannot reach the server: a key holding one, or a character nobody sees, refuses the file with its
    // rows before any lookup.
    const ColetaConteudo coleta = x.formato.Coleta(x);
    tempos_.analise = x.relogio.restart();
    if (!coleta.nulos.empty()) {
        x.envio->Abandona();  // rolled back before the box
        for (const Inconsistencia& i : coleta.nulos)
            x.Grava(i);
        RecusaPorLinhas(x.formato);
    }
    // The claims' keys made while the server may still be storing the file's text.
    const ReservaCaixas reserva(coleta.chaves.caixas);
    ConcluiEnvio(x);
    ConfereImportacaoLeitura(x.banco, cabecalho_.idImportacao);
    TravaCaixasImportadas(x.banco, reserva);
    tempos_.travas = x.relogio.restart() - x.esperaEnvio;
    RespostasTabela respostas = Consulta(x, coleta.chaves);
    tempos_.consultas = x.relogio.restart();
    // The claims are deleted while the rows are written (the server's work beside the client's); the answer is
    // taken before the storing. Leaving before, the batch is ended with its object.
    x.soltura.emplace(x.banco);
    SoltaCaixasImportadas(*x.soltura);
    tempos_.travas += x.relogio.restart();
    x.formato.Emite(respostas, x);
    // A box standing on two lines of the file is refused as one already stored is: every line after its first,
    // named with that one.
    const RegrasFormato& regras = x.formato.Regras();
    for (const CaixaRepetida& r : coleta.chaves.repetidas)
        x.Grava({r.linha, regras.posicaoCaixa, r.caixa,
                 QStringLiteral("A Caixa número (%1) está repetida no arquivo (%2 %3 e %4)")
                     .arg(r.caixa, regras.registros)
                     .arg(r.primeira)
                     .arg(r.linha)});
    // Any inconsistency refuses the file.
    if (lista_.gerouInconsistencia)
        RecusaPorLinhas(x.formato);
}

void MotorLeitura::ConcluiEnvio(Execucao& x)
{
    // The connection back: a failure of the server while the pieces went is this reading's failure to store its
    // file (a lost connection keeps its own message, another user's hold on the import past the lock wait the
    // reading's). The wait is counted with the storing.
    QElapsedTimer espera;
    espera.start();
    try {
        x.envio->Conclui();
    } catch (const std::exception& e) {
        if (db::isConnectionLost(e) || ConflitoConcorrencia(e))
            throw;
        ConfereImportacaoRecusada(x.banco, x.transacao, cabecalho_.idImportacao);
        Refusa();
        throw Error(TextoGravacao(QStringLiteral("Falha ao gravar o arquivo."), textoDe(e)));
    }
    x.esperaEnvio = espera.elapsed();
    tempos_.envio = x.esperaEnvio;
    x.divididos.reset();
}

RespostasTabela MotorLeitura::Consulta(Execucao& x, const ColetaChaves& chaves)
{
    RespostasTabela r;
    const qsizetype lote = x.Lote();
    db::Query q(&x.banco);
    // Every chunk of every lookup in one batch, each sent as soon as its list is made; the answers read after the
    // last. A chunk the server refuses is named by the format where it can (RecusaDaConsulta).
    ConsultasEnviadas consultas(x.banco);
    struct Parte {
        ConsultaChave consulta;
        QStringList valores;
        bool ajuste = false;  // a setting of the session between the chunks, no key's
    };
    std::vector<Parte> partes;
    const auto ajusta = [&](const QString& sql) {
        partes.push_back({ConsultaChave::Caixa, {}, true});
        consultas.Ajusta(sql);
    };
    // `liga` binds the chunk's lists; its failure (a key the parameter refuses) is the chunk's as well.
    const auto envia = [&](ConsultaChave consulta, QStringList valores, const std::function<void()>& liga,
                           std::function<void(const PGresult*)> le) {
        partes.push_back({consulta, std::move(valores)});
        try {
            liga();
            consultas.Envia(q, std::move(le));
        } catch (const std::exception& e) {
            x.formato.RecusaDaConsulta(e, consulta, partes.back().valores, x);
            throw;
        }
    };
    const auto Texto = &ConsultasEnviadas::Texto;
    const auto Numero = &ConsultasEnviadas::Numero;

    // Keys: each looked up by its number trimmed, however its file wrote it; the first row of each kept.
    const auto chavesSimples = [&](ConsultaChave consulta, const QString& sql, const char16_t* parametro,
                                   const QStringList& lista, auto guarda) {
        q.setSql(sql);
        if (db::Param* fornecedor = q.params().find(u"CODIGO_FORNECEDOR"))
            fornecedor->setAsFloat(cabecalho_.fornecedor);
        for (qsizetype i = 0; i < lista.size(); i += lote) {
            const QStringList parte = lista.mid(i, lote);
            const auto liga = [&] { q.paramByName(QStringView(parametro)).setAsTextList(parte); };
            envia(consulta, parte, liga, [guarda](const PGresult* res) {
                for (int l = 0; l < PQntuples(res); ++l)
                    guarda(res, l);
            });
        }
    };
    // The box rule's chunks each take the plan made for any list of keys (a generic plan): a plan made for the
    // list at hand weighs every key of it, milliseconds for a chunk of thousands, to come to the same scan of the
    // trimmed numbers' index. The session's own mode comes back after the last chunk, in the same batch.
    if (!chaves.caixas.isEmpty()) {
        ajusta(kSqlGuardaPlano);
        ajusta(kSqlPlanoGenerico);
    }
    chavesSimples(ConsultaChave::Caixa, SqlCaixas(x.formato.Regras().caixasDoFornecedor),
                  u"NUMEROS_CAIXA", chaves.caixas, [&r](const PGresult* res, int l) {
                      const QString caixa = ChaveComparada(ConsultasEnviadas::Texto(res, l, 0));
                      if (!r.caixas.contains(caixa))
                          r.caixas.insert(caixa, ConsultasEnviadas::Texto(res, l, 1));
                  });
    if (!chaves.caixas.isEmpty()) {
        ajusta(kSqlVoltaPlano);
        ajusta(kSqlSoltaPlano);
    }
    chavesSimples(ConsultaChave::Produto, kSqlProdutos, u"CODIGOS_MATERIAL_FORNECEDOR", chaves.codigos,
                  [&r](const PGresult* res, int l) {
                      const QString codigo = ChaveComparada(ConsultasEnviadas::Texto(res, l, 0));
                      if (!r.produtos.contains(codigo))
                          r.produtos.insert(codigo, ConsultasEnviadas::Numero(res, l, 1));
                  });
    chavesSimples(ConsultaChave::Fornecedor, kSqlFornecedor, u"cnpj", chaves.cnpjs, [&r](const PGresult* res, int l) {
        r.cnpjs.insert(ChaveComparada(ConsultasEnviadas::Texto(res, l, 0)), true);
    });

    // Species and ages: the pairs of one chunk asked as two lists, the rows kept only for the pairs asked.
    const auto pares = [&](ConsultaChave consulta, const QString& sql, const char16_t* parametro,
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
            const auto liga = [&] {
                q.paramByName(u"cnpj").setAsTextList(cnpjs);
                q.paramByName(QStringView(parametro)).setAsFloatList(numeros);
            };
            envia(consulta, cnpjs, liga, [&achados, Texto, Numero, pedidos = std::move(pedidos)](const PGresult* res) {
                for (int l = 0; l < PQntuples(res); ++l) {
                    const QString chave = RespostasTabela::ChavePar(Texto(res, l, 0), Numero(res, l, 1));
                    if (pedidos.contains(chave))
                        achados.insert(chave, true);
                }
            });
        }
    };
    pares(ConsultaChave::Especie, kSqlEspecie, u"id_especie_gado_origem", chaves.especies, r.especies);
    pares(ConsultaChave::Idade, kSqlIdade, u"id_idade_origem", chaves.idades, r.idades);
    try {
        consultas.Le();
    } catch (const std::exception& e) {
        const qsizetype falhou = consultas.Falhou();
        if (falhou >= 0 && falhou < qsizetype(partes.size()) && !partes[size_t(falhou)].ajuste)
            x.formato.RecusaDaConsulta(e, partes[size_t(falhou)].consulta, partes[size_t(falhou)].valores, x);
        throw;
    }
    return r;
}

void MotorLeitura::Grava(Execucao& x)
{
    progresso_.MostraStatus(QStringLiteral("Importando Arquivo..."));
    progresso_.DefinePosicao(0);
    tempos_.emissao = x.relogio.restart();
    x.soltura->run();
    tempos_.travas += x.relogio.restart();

    // Every line converted before anything is written: a value that does not convert stops the reading with
    // nothing of the file stored. The time counted is what the conversions still took once pass 3 was done.
    const ItensLeitura& itens = x.formato.Itens(x);
    tempos_.conversao = x.relogio.restart();
    QByteArray idArquivo;
    CopiaNumero(idArquivo, x.envio->IdArquivo());
    GravaArquivo(x);
    const std::vector<QByteArray> sequenciais = Sequenciais(x, itens);
    CopiaLinhas(x, itens, sequenciais, idArquivo);
    tempos_.gravacao = x.relogio.restart() + x.esperaEnvio;
}

void MotorLeitura::GravaArquivo(Execucao& x)
{
    // The file row, with the whole text (the lines, each followed by CR and LF), sent in pieces during the checks;
    // a format whose text was read again must still be storing the file it checked.
    try {
        x.envio->Confere();
        if (!x.formato.Conferido())
            throw PartesDoArquivo::ArquivoAlterado();
        x.envio->Grava();
    } catch (const PartesDoArquivo::ArquivoAlterado&) {
        Refusa();
        throw Error(kAlterado);
    } catch (const std::exception& e) {
        // A lost connection keeps its own message: the same on every screen.
        if (db::isConnectionLost(e))
            throw;
        Refusa();
        throw Error(TextoGravacao(QStringLiteral("Falha ao gravar o arquivo."), textoDe(e)));
    }
}

std::vector<QByteArray> MotorLeitura::Sequenciais(Execucao& x, const ItensLeitura& itens)
{
    // Without a product column every item takes 0.
    std::vector<QByteArray> sequenciais(std::max<size_t>(1, size_t(itens.codigos.size())));
    if (itens.produtos.empty()) {
        CopiaNumero(sequenciais[0], 0);
        return sequenciais;
    }
    // The product mapping again, once for the file's codes: a code that no longer maps refuses the file at its
    // first line.
    const qsizetype lote = x.Lote();
    QHash<QString, double> mapa;
    db::Query produtos(&x.banco);
    produtos.setSql(kSqlProdutos);
    produtos.paramByName(u"CODIGO_FORNECEDOR").setAsFloat(cabecalho_.fornecedor);
    for (qsizetype i = 0; i < itens.codigos.size(); i += lote) {
        produtos.paramByName(u"CODIGOS_MATERIAL_FORNECEDOR").setAsTextList(itens.codigos.mid(i, lote));
        produtos.open();
        for (; !produtos.eof(); produtos.next()) {
            const QString codigo = ChaveComparada(produtos.fieldAt(0).asString());
            if (!mapa.contains(codigo))
                mapa.insert(codigo, produtos.fieldAt(1).asFloat());
        }
        produtos.close();
    }
    for (qsizetype c = 0; c < itens.codigos.size(); ++c) {
        const QString& codigo = itens.codigos[c];
        if (const auto it = mapa.constFind(codigo); it != mapa.constEnd()) {
            CopiaNumero(sequenciais[size_t(c)], it.value());
            continue;
        }
        const auto primeira = std::find(itens.produtos.begin(), itens.produtos.end(), int(c));
        const int linha = itens.linhas[size_t(primeira - itens.produtos.begin())];
        x.Grava({linha, x.formato.Regras().posicaoProduto, codigo, TextoProduto(codigo, linha)});
        RecusaPorLinhas(x.formato);
    }
    return sequenciais;
}

void MotorLeitura::CopiaLinhas(Execucao& x, const ItensLeitura& itens, const std::vector<QByteArray>& sequenciais,
                               const QByteArray& idArquivo)
{
    // The keys of every row first (a statement a chunk), then the rows in one copy straight into the item table,
    // made while the server stores them.
    const size_t total = itens.linhas.size();
    const int lote = x.Lote();
    const ChavesItens chaves = ChavesDosItens(x.banco, total, lote);
    const bool comProduto = !itens.produtos.empty();
    try {
        zorla::CopiaItens(
            x.banco, x.formato.SqlCopia(), chaves, idArquivo, lote,
            [&](QByteArray& dados, size_t i) {
                x.formato.LinhaCopia(dados, i, sequenciais[comProduto ? size_t(itens.produtos[i]) : 0]);
            },
            x.formato.Regras().progressoNaGravacao
                ? std::function<void(size_t)>([this](size_t enviadas) { progresso_.DefinePosicao(int(enviadas)); })
                : std::function<void(size_t)>());
    } catch (const std::exception& e) {
        // A lost connection keeps its own message: the same on every screen.
        if (db::isConnectionLost(e))
            throw;
        // The refused row named by the file's line and field, not by the copy's row; without a row, a failure of
        // the storing as such.
        const std::optional<RecusaCopia> recusa = RecusaDaCopia(textoBruto(e));
        const bool daLinha = recusa && FalhaDaLinha(e);
        QString texto;
        if (!daLinha || recusa->linha < 1 || size_t(recusa->linha) > total)
            texto = (daLinha ? QuebrasCr(DetalheServidor(recusa->texto)) : textoDe(e)) + kFalhaSemLinha;
        else
            texto = QuebrasCr(DetalheServidor(recusa->texto))
                    + x.formato.LugarDaLinha(itens.linhas[size_t(recusa->linha) - 1], recusa->coluna);
        Refusa();
        throw Error(TextoGravacao(QStringLiteral("Falha ao gravar os itens do arquivo."), texto));
    }
}

}  // namespace zorla
