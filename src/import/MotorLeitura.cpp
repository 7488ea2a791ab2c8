#include "import/MotorLeitura.h"

#include "framework/Concorrencia.h"
#include "framework/U_ZORLA.h"
#include "import/TextoCopia.h"
#include "import/TravaCaixas.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/format/Text.h"
#include "platform/ui/MessageService.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcLeitura, "zorla.import", QtWarningMsg)

namespace zorla {

namespace {

const QString kCancelado = QStringLiteral("Processamento Cancelado !");
const QString kInconsistencias = QStringLiteral("Existem inconsistências no arquivo. Por favor verifique.\r") + kCancelado;
const QString kSequenciaItem = QStringLiteral("ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ITEM");

// The box rule and the product mapping, for a list of keys; the key column leads.
const QString kSqlCaixas = QStringLiteral(
    "SELECT IPI.NUMERO_CAIXA, IPA.NOME_ARQUIVO\n"
    "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM IPI,\n"
    "       ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA,\n"
    "       ZORLA_VEN.IMPORTACAO_PRODUTO IP\n"
    " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
    "   AND IP.ID_IMPORTACAO_PRODUTO = IPA.ID_IMPORTACAO_PRODUTO\n"
    "   AND IP.STATUS <> 'C'\n"
    "   AND IPI.NUMERO_CAIXA = ANY(:NUMEROS_CAIXA)\n"
    " ORDER BY IPI.NUMERO_CAIXA, IPI.ID_IMPORTACAO_PRODUTO_ITEM");

const QString kSqlProdutos = QStringLiteral(
    "SELECT /*PRG# 0000*/ MF.CODIGO_MATERIAL_FORNECEDOR, PR.SEQUENCIAL_PRODUTO\n"
    "  FROM ZORLA_VEN.PRODUTO PR,\n"
    "       ZORLA_MAT.MATERIAL M,\n"
    "       ZORLA_MAT.MATERIAL_FORNECEDOR MF\n"
    " WHERE PR.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
    "   AND M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL\n"
    "   AND MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
    "   AND MF.CODIGO_MATERIAL_FORNECEDOR = ANY(:CODIGOS_MATERIAL_FORNECEDOR)\n"
    " ORDER BY MF.CODIGO_MATERIAL_FORNECEDOR, PR.SEQUENCIAL_PRODUTO");

// The slaughter block's integration lookups, for lists of keys; a pair is found when a row holds both.
const QString kSqlFornecedor = QStringLiteral(
    "select f.cgc, f.codigo_fornecedor, f.razao_social\n"
    "  from zorla_ven.fornecedor_integracao fi, zorla_mat.fornecedor f\n"
    " where fi.cnpj = f.cgc\n"
    "   and f.cgc = ANY(:cnpj)");

const QString kSqlEspecie = QStringLiteral(
    "select f.cgc, ei.id_especie_gado_origem, f.codigo_fornecedor, f.razao_social\n"
    "  from zorla_pec.especie_gado_integra ei, zorla_ven.fornecedor_integracao fi, zorla_mat.fornecedor f\n"
    " where ei.id_fornecedor_integracao = fi.id_fornecedor_integracao\n"
    "   and fi.cnpj = f.cgc\n"
    "   and f.cgc = ANY(:cnpj)\n"
    "   and ei.id_especie_gado_origem = ANY(:id_especie_gado_origem)");

const QString kSqlIdade = QStringLiteral(
    "select f.cgc, ei.id_idade_origem, f.codigo_fornecedor, f.razao_social\n"
    "  from zorla_pec.idade_integra ei, zorla_ven.fornecedor_integracao fi, zorla_mat.fornecedor f\n"
    " where ei.id_fornecedor_integracao = fi.id_fornecedor_integracao\n"
    "   and fi.cnpj = f.cgc\n"
    "   and f.cgc = ANY(:cnpj)\n"
    "   and ei.id_idade_origem = ANY(:id_idade_origem)");

const QString kSqlArquivo = QStringLiteral(
    "INSERT INTO ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO\n"
    "  (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, ID_LAYOUT_ARQUIVO_EXP_REC, NOME_ARQUIVO, ARQUIVO)\n"
    "VALUES\n"
    "  (:ID_IMPORTACAO_PRODUTO_ARQUIVO, :ID_IMPORTACAO_PRODUTO, :ID_LAYOUT_ARQUIVO_EXP_REC, :NOME_ARQUIVO, :ARQUIVO)");

const QString kSqlChaves = QStringLiteral(
    "SELECT nextval('zorla_ven.sq_importacao_produto_item') SEQUENCIAL FROM generate_series(1, :QUANTIDADE)");

// The chunk's items go as one copy: the keys and the file first, then the columns in the order the rows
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

// Ends the reading's every path: Q_Transacao closed, the normal cursor back.
struct Finalmente {
    std::function<void()> acao;
    ~Finalmente() { acao(); }
};

}  // namespace

MotorLeitura::MotorLeitura(CabecalhoLeitura cabecalho, ListaInconsistencia& lista, ProgressoImportacao& progresso,
                             ui::MessageService& mensagens, TelaLeitura tela)
    : cabecalho_(std::move(cabecalho)), lista_(lista), progresso_(progresso), mensagens_(mensagens),
      tela_(std::move(tela))
{
    Q_Transacao.setSql(QStringLiteral("SELECT 1 FROM DUAL"));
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
    }};

    QString falha;
    bool silenciosa = false;
    bool perdida = false;  // the connection went, and the transaction with it
    try {
        // 1. The transaction is open before any check.
        Q_Transacao.open();
        lista_.gerouInconsistencia = false;
        banco = &Q_Transacao.database();
        banco->startTransaction();

        // 2. The extension.
        const QStringList linhas = [&] {
            QStringList l;
            if (ExtensaoArquivo(caminho) != fabrica(l)->Extensao()) {
                mensagens_.show(ui::MsgKind::Error, QStringLiteral("Extensão de arquivo inválida!"));
                throw SilentAbort();
            }
            QElapsedTimer relogio;
            relogio.start();
            l = LinhasDoArquivo(fmt::readFileBytes(caminho));
            tempos_.decodificacao = relogio.elapsed();
            return l;
        }();
        const std::unique_ptr<LayoutLeitura> layout = fabrica(linhas);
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
        if (const std::optional<ParadaLeitura> parada = layout->Estrutura(gravaLinha, avanca)) {
            mensagens_.show(ui::MsgKind::Error, parada->texto);
            throw SilentAbort();
        }

        // 5. Pass 3: the contents. A dry run names the keys, the lookups answer them, the real run writes.
        progresso_.MostraStatus(QStringLiteral("Verificando integridade do conteúdo do arquivo..."));
        progresso_.DefinePosicao(0);
        ColetaChaves chaves;
        layout->Conteudo(chaves, [](const Inconsistencia&) {}, {});
        tempos_.analise = relogio.restart();
        TravaCaixasImportadas(*banco, chaves.caixas);
        tempos_.travas = relogio.restart();
        RespostasTabela respostas = Consulta(chaves);
        tempos_.consultas = relogio.restart();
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
        Grava(nome, linhas, *layout);
        tempos_.gravacao = relogio.restart() - tempos_.conversao;

        // 9. Commit, the claims of the boxes deleted first (counted with their taking).
        SoltaCaixasImportadas(*banco);
        tempos_.travas += relogio.restart();
        banco->commit();
        tempos_.confirmacao = relogio.restart();
        progresso_.DefinePosicao(0);
        progresso_.MostraStatus(QStringLiteral("Importação do Arquivo Concluída!"));
        return;
    } catch (const SilentAbort&) {
        silenciosa = true;
    } catch (const std::exception& e) {
        // A lock wait past the setting or a deadlock: another user's reading holds the same boxes.
        falha = ConflitoConcorrencia(e) ? MensagemConcorrencia : textoDe(e);
        perdida = db::isConnectionLost(e);
    }

    // The failure handler: roll back, one "Erro" box, the header divergent, the report.
    qCDebug(lcLeitura) << "reading of" << nome << "failed:" << falha;
    try {
        if (banco && banco->inTransaction())
            banco->rollback();
    } catch (const std::exception& e) {
        qCWarning(lcLeitura) << "rollback failed:" << e.what();
    }
    // Without a connection nothing can be stored: the header stays as the database holds it.
    if (perdida)
        Refusa();
    if (!silenciosa)
        mensagens_.show(ui::MsgKind::Error, falha, QStringLiteral("Erro"));
    if (cabecalho_.MarcaDivergente && !perdida)
        cabecalho_.MarcaDivergente();
    if (tela_.ClicaInconsistencia)
        tela_.ClicaInconsistencia();
}

RespostasTabela MotorLeitura::Consulta(const ColetaChaves& chaves)
{
    RespostasTabela r;
    const qsizetype lote = std::max(1, TamanhoLote);
    db::Query q(&Q_Transacao.database());

    q.setSql(kSqlCaixas);
    for (qsizetype i = 0; i < chaves.caixas.size(); i += lote) {
        q.paramByName(u"NUMEROS_CAIXA").setAsTextList(fatia(chaves.caixas, i, lote));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString caixa = q.fieldAt(0).asString();
            if (!r.caixas.contains(caixa))
                r.caixas.insert(caixa, q.fieldAt(1).asString());
        }
        q.close();
    }

    q.setSql(kSqlProdutos);
    q.paramByName(u"CODIGO_FORNECEDOR").setAsFloat(cabecalho_.fornecedor);
    for (qsizetype i = 0; i < chaves.codigos.size(); i += lote) {
        q.paramByName(u"CODIGOS_MATERIAL_FORNECEDOR").setAsTextList(fatia(chaves.codigos, i, lote));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString codigo = q.fieldAt(0).asString();
            if (!r.produtos.contains(codigo))
                r.produtos.insert(codigo, q.fieldAt(1).asFloat());
        }
        q.close();
    }

    q.setSql(kSqlFornecedor);
    for (qsizetype i = 0; i < chaves.cnpjs.size(); i += lote) {
        q.paramByName(u"cnpj").setAsTextList(fatia(chaves.cnpjs, i, lote));
        q.open();
        for (; !q.eof(); q.next())
            r.cnpjs.insert(q.fieldAt(0).asString(), true);
        q.close();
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
            q.open();
            for (; !q.eof(); q.next()) {
                const QString chave = RespostasTabela::ChavePar(q.fieldAt(0).asString(), q.fieldAt(1).asFloat());
                if (pedidos.contains(chave))
                    achados.insert(chave, true);
            }
            q.close();
        }
    };
    pares(kSqlEspecie, u"id_especie_gado_origem", chaves.especies, r.especies);
    pares(kSqlIdade, u"id_idade_origem", chaves.idades, r.idades);
    return r;
}

void MotorLeitura::Grava(const QString& nome, const QStringList& linhas, const LayoutLeitura& layout)
{
    db::Database& banco = Q_Transacao.database();
    const auto falhaGravacao = [this](const QString& inicio, const std::exception& e) {
        // A lost connection keeps its own message: the same on every screen.
        if (db::isConnectionLost(e))
            throw;
        Refusa();
        return Error(inicio + QStringLiteral("\rErro: ") + textoDe(e) + QStringLiteral("\r") + kCancelado);
    };

    // The file row, with the whole text: the lines, each followed by CR and LF.
    const double idArquivo = ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ARQUIVO"));
    try {
        db::Query q(&banco);
        q.setSql(kSqlArquivo);
        q.paramByName(u"ID_IMPORTACAO_PRODUTO_ARQUIVO").setAsFloat(idArquivo);
        q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(cabecalho_.idImportacao);
        q.paramByName(u"ID_LAYOUT_ARQUIVO_EXP_REC").setAsFloat(cabecalho_.idLayout);
        q.paramByName(u"NOME_ARQUIVO").setAsString(nome);
        q.paramByName(u"ARQUIVO").setAsUtf8Text(JuntaLinhasCrLfUtf8(linhas));
        q.execSQL();
    } catch (const std::exception& e) {
        throw falhaGravacao(QStringLiteral("Falha ao gravar o arquivo."), e);
    }

    db::Query produtos(&banco);
    produtos.setSql(kSqlProdutos);
    produtos.paramByName(u"CODIGO_FORNECEDOR").setAsFloat(cabecalho_.fornecedor);
    db::Query chaves(&banco);
    chaves.setSql(kSqlChaves);
    const QString sqlCopia = sqlCopiaItens();
    QByteArray idArquivoTexto;
    CopiaNumero(idArquivoTexto, idArquivo);

    // Chunk by chunk: the lines' values converted (a value that does not convert ends the storing at its
    // line), the products mapped again, the keys taken, the items inserted.
    const qsizetype lote = std::max(1, TamanhoLote);
    QElapsedTimer relogio;
    for (qsizetype linha = 0; linha < linhas.size(); linha += lote) {
        relogio.start();
        std::vector<ItemImportado> itens;
        const std::optional<ParadaLeitura> paradaItens = layout.Itens(itens, linha, linha + lote);
        tempos_.conversao += relogio.elapsed();
        const size_t inicio = 0;
        const size_t fim = itens.size();
        if (itens.empty())
            throw Error(paradaItens->texto);

        // The product mapping again: a code that no longer maps refuses the file.
        QStringList codigos;
        QHash<QString, double> mapa;
        for (size_t i = inicio; i < fim; ++i)
            if (!mapa.contains(itens[i].codigoProduto)) {
                mapa.insert(itens[i].codigoProduto, std::nan(""));
                codigos << itens[i].codigoProduto;
            }
        mapa.clear();
        produtos.paramByName(u"CODIGOS_MATERIAL_FORNECEDOR").setAsTextList(codigos);
        produtos.open();
        for (; !produtos.eof(); produtos.next()) {
            const QString codigo = produtos.fieldAt(0).asString();
            if (!mapa.contains(codigo))
                mapa.insert(codigo, produtos.fieldAt(1).asFloat());
        }
        produtos.close();
        for (size_t i = inicio; i < fim; ++i) {
            const auto it = mapa.constFind(itens[i].codigoProduto);
            if (it == mapa.constEnd()) {
                grava(nome, {itens[i].linha, layout.PosicaoProduto(), itens[i].codigoProduto,
                             QStringLiteral("Produto (%1) não configurado para o fornecedor (Cadastro de Materiais "
                                            "-> Aba Compra -> Grupo Fornecedores)!  Linha (%2)")
                                 .arg(itens[i].codigoProduto)
                                 .arg(itens[i].linha)});
                Refusa();
                if (tela_.HabilitaInconsistencia)
                    tela_.HabilitaInconsistencia();
                throw Error(kInconsistencias);
            }
        }

        // The chunk's keys, in one statement.
        QList<double> ids;
        try {
            chaves.paramByName(u"QUANTIDADE").setAsInteger(qint64(fim - inicio));
            chaves.open();
            for (; !chaves.eof(); chaves.next())
                ids << chaves.fieldAt(0).asFloat();
            chaves.close();
        } catch (const std::exception& e) {
            if (db::isConnectionLost(e))
                throw;
            throw Error(QStringLiteral("Sequence ") + kSequenciaItem + QStringLiteral(" não existe!"));
        }
        if (size_t(ids.size()) != fim - inicio)
            throw Error(QStringLiteral("Sequence ") + kSequenciaItem + QStringLiteral(" não existe!"));

        // The chunk's items, in one copy.
        try {
            QByteArray dados;
            dados.reserve(qsizetype(fim - inicio) * 256);
            for (size_t i = inicio; i < fim; ++i) {
                const ItemImportado& item = itens[i];
                CopiaNumero(dados, ids[qsizetype(i - inicio)]);
                dados += '\t';
                dados += idArquivoTexto;
                dados += '\t';
                CopiaNumero(dados, mapa.value(item.codigoProduto));
                for (const std::optional<double>& n : item.numeros) {
                    dados += '\t';
                    CopiaNumero(dados, n.value_or(std::nan("")));
                }
                for (const QString& t : item.textos) {
                    dados += '\t';
                    CopiaTexto(dados, t);
                }
                for (const std::optional<QDate>& d : item.datas) {
                    dados += '\t';
                    // A date the calendar text cannot hold goes empty, as no date.
                    CopiaTexto(dados, d ? d->toString(Qt::ISODate) : QString());
                }
                dados += '\n';
            }
            banco.copyIn(sqlCopia, dados);
        } catch (const std::exception& e) {
            throw falhaGravacao(QStringLiteral("Falha ao gravar os itens do arquivo."), e);
        }
        progresso_.DefinePosicao(int(linha + qsizetype(fim)));
        // A value that does not convert: the lines before it were stored, all is undone.
        if (paradaItens)
            throw Error(paradaItens->texto);
    }
}

}  // namespace zorla
