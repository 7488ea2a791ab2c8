#include "import/LeituraDelimitada.h"

#include "framework/U_ZORLA.h"
#include "import/LeituraFixa.h"
#include "import/LeituraJSON.h"
#include "import/TextoCopia.h"
#include "import/TravaCaixas.h"
#include "import/ValorCampo.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "platform/ui/MessageService.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLeitura)

namespace zorla {

namespace {

const QString kCancelado = QStringLiteral("Processamento Cancelado !");
const QString kInconsistencias = QStringLiteral("Existem inconsistências no arquivo.\r") + kCancelado;
const QString kFalhaLinha =
    QStringLiteral("Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!");
const QString kFalhaItens = QStringLiteral("Falha ao gravar os itens do arquivo.");
const QString kNaoLista =
    QStringLiteral("ATENÇÃO! O arquivo JSON deve conter uma lista de objetos. Por favor verifique.");

// The box already imported for the same supplier, and the product mapping, for a list of keys; the key
// column leads.
const QString kSqlCaixas = QStringLiteral(
    "SELECT IPI.NUMERO_CAIXA, IPA.NOME_ARQUIVO\n"
    "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM IPI,\n"
    "       ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA,\n"
    "       ZORLA_VEN.IMPORTACAO_PRODUTO IP\n"
    " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
    "   AND IP.ID_IMPORTACAO_PRODUTO = IPA.ID_IMPORTACAO_PRODUTO\n"
    "   AND IP.STATUS <> 'C'\n"
    "   AND IP.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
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

// The session's table that a chunk's texts are copied into before the insert converts them.
const QString kTabelaLida = QStringLiteral("ZORLA_ITENS_LIDOS");

const QString kSqlArquivo = QStringLiteral(
    "INSERT INTO ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO\n"
    "  (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, ID_LAYOUT_ARQUIVO_EXP_REC, NOME_ARQUIVO, ARQUIVO)\n"
    "VALUES\n"
    "  (:ID_IMPORTACAO_PRODUTO_ARQUIVO, :ID_IMPORTACAO_PRODUTO, :ID_LAYOUT_ARQUIVO_EXP_REC, :NOME_ARQUIVO, :ARQUIVO)");

// The content check of one item column: the zeros text that counts as not informed, where, and the text.
struct Checagem {
    const char16_t* coluna;
    const char16_t* zeros;
    const char16_t* posicao;
    const char16_t* mensagem;
};

const Checagem kChecagens[] = {
    {u"NUMERO_CAIXA", u"0000000000", u"Número Caixa", u"Número da Caixa não informado"},
    {u"CODIGO_PRODUTO_ARQUIVO", u"000000000000", u"Cód. Produto", u"Código do Produto não informado"},
    {u"DATA_PRODUCAO", u"00000000", u"Data Produção", u"Data Produção não informado"},
    {u"DATA_VALIDADE", u"00000000", u"Data Validade", u"Data Validade não informada"},
    {u"PESO_LIQUIDO", u"000000", u"Peso Líquido", u"Peso Líquido não informado"},
    {u"PESO_BRUTO", u"000000", u"Peso Bruto", u"Peso Bruto não informado"},
    {u"QUANTIDADE", u"000000", u"Quantidade Peças", u"Quantidade não informada ou deve ser maior do que ZERO"},
};

const Checagem* checagemDe(const QString& coluna)
{
    for (const Checagem& c : kChecagens)
        if (coluna == QStringView(c.coluna))
            return &c;
    return nullptr;
}

QString textoProduto(const QString& codigo, int linha)
{
    return QStringLiteral("Produto (%1) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> "
                          "Grupo Fornecedores)!  Linha (%2)")
        .arg(codigo)
        .arg(linha);
}

QString textoDe(const std::exception& e)
{
    if (const auto* z = dynamic_cast<const zorla::Error*>(&e))
        return z->message();
    return QString::fromLocal8Bit(e.what());
}

// Where a failure stands: the line (from 0), or the JSON object (from 1), and the layout field.
QString onde(bool objeto, int linha, const QString& campo)
{
    return (objeto ? QStringLiteral("\rObjeto %1, campo %2") : QStringLiteral("\rLinha %1, campo %2")).arg(linha).arg(campo);
}

// The date as QDate::toString(Qt::ISODate) writes it ("2026-02-25"), made by hand for the years of four
// digits, the only ones a layout's mask reads: a file converts a date or two on each of its lines.
QString dataIso(const QDate& data)
{
    const int ano = data.year();
    if (ano < 1 || ano > 9999)
        return data.toString(Qt::ISODate);
    const int mes = data.month(), dia = data.day();
    const char16_t texto[10] = {char16_t(u'0' + ano / 1000),     char16_t(u'0' + ano / 100 % 10),
                                char16_t(u'0' + ano / 10 % 10),  char16_t(u'0' + ano % 10),
                                u'-',                            char16_t(u'0' + mes / 10),
                                char16_t(u'0' + mes % 10),       u'-',
                                char16_t(u'0' + dia / 10),       char16_t(u'0' + dia % 10)};
    return QString(reinterpret_cast<const QChar*>(texto), 10);
}

struct Finalmente {
    std::function<void()> acao;
    ~Finalmente() { acao(); }
};

}  // namespace

// An item column: its name from the table of names, its type there, and the field that fills it.
struct LeituraDelimitada::Coluna {
    QString nome;
    TipoColunaItem destino;
    QString tipo;
    QString mascara;
    QString campo;  // the layout field's name
    const Checagem* checagem;
    bool grava = true;  // named in the insert
};

// The item rows: per row its line, per cell the row's text and the text the insert binds.
struct LeituraDelimitada::Itens {
    std::vector<Coluna> colunas;
    int colunaProduto = -1;
    std::vector<int> linhas;
    std::vector<QString> produtos;  // row by row, the product column's text
    std::vector<QString> valores;   // row by row
    std::vector<std::pair<int, int>> invalidos;  // (row, column) of texts bound as numbers that are none

    const QString& produto(size_t linha) const { return produtos[linha]; }
};

// One content check to write: the line, the column and the trimmed text.
struct LeituraDelimitada::Verificacao {
    int linha;
    int coluna;
    QString valor;
};

LeituraDelimitada::LeituraDelimitada(CabecalhoLeitura cabecalho, ListaInconsistencia& lista,
                                     ProgressoImportacao& progresso, ui::MessageService& mensagens, TelaLeitura tela)
    : cabecalho_(std::move(cabecalho)), lista_(lista), progresso_(progresso), mensagens_(mensagens),
      tela_(std::move(tela))
{
    Q_CamposLayout.setSql(SqlCamposLayout());
    Q_Transacao.setSql(QStringLiteral("SELECT 1 FROM DUAL"));
}

void LeituraDelimitada::ImportaArquivoVirgula(const QString& caminho, int idLayout)
{
    Le(caminho, idLayout, Formato::Virgula);
}

void LeituraDelimitada::ImportaArquivoPontoVirgula(const QString& caminho, int idLayout)
{
    Le(caminho, idLayout, Formato::PontoVirgula);
}

void LeituraDelimitada::ImportaArquivoFixo(const QString& caminho, int idLayout)
{
    Le(caminho, idLayout, Formato::Fixo);
}

void LeituraDelimitada::ImportaArquivoJSON(const QString& caminho, int idLayout)
{
    Le(caminho, idLayout, Formato::JSON);
}

void LeituraDelimitada::grava(const QString& nome, const Inconsistencia& i)
{
    lista_.GravaInconsistencia(0, i.linha, nome, i.posicao, i.conteudo, i.erro);
}

void LeituraDelimitada::Refusa()
{
    if (tela_.SelecionaCaminho)
        tela_.SelecionaCaminho();
    progresso_.MostraStatus(QString());
    progresso_.DefinePosicao(0);
}

void LeituraDelimitada::Le(const QString& caminho, int idLayout, Formato formato)
{
    tempos_ = {};
    const bool fixo = formato == Formato::Fixo;
    const bool json = formato == Formato::JSON;
    const QChar delimitador = formato == Formato::Virgula ? u',' : u';';
    const int largura = json ? 70 : 60;
    const QString nome = NomeArquivo(caminho);
    const QString entreAspas = QStringLiteral("\"%1\"").arg(delimitador);
    db::Database* banco = nullptr;

    Finalmente fim{[this] {
        Q_Transacao.close();
        Q_CamposLayout.close();
        progresso_.RestauraCursor();
    }};

    QString falha;
    bool silenciosa = false;
    bool perdida = false;  // the connection went, and the transaction with it
    try {
        // The field list, before anything else.
        const std::vector<CampoLayout> campos = LeCamposLayout(Q_CamposLayout, idLayout);
        const int J = int(campos.size()) - 1;

        // 1. The transaction is open before any check.
        Q_Transacao.open();
        lista_.gerouInconsistencia = false;
        banco = &Q_Transacao.database();
        banco->startTransaction();

        // 2. The extension.
        const bool planilha = !campos.empty() && campos.front().formatoLayout == u"E";
        const QString extensao = json                                               ? QStringLiteral(".JSON")
                                 : formato == Formato::PontoVirgula && planilha ? QStringLiteral(".CSV")
                                                                                : QStringLiteral(".TXT");
        if (ExtensaoArquivo(caminho) != extensao) {
            mensagens_.show(ui::MsgKind::Error, QStringLiteral("Extensão de arquivo inválida!"));
            throw SilentAbort();
        }
        QElapsedTimer relogio;
        relogio.start();
        // The JSON file is parsed and stored from its text in UTF-8 and needs its lines only counted.
        QStringList linhas;
        QByteArray textoJSON;
        qsizetype nLinhas = 0;
        if (json) {
            textoJSON = TextoUtf8DoArquivo(fmt::readFileBytes(caminho));
            nLinhas = ContaLinhasUtf8(textoJSON);
        } else {
            linhas = SeparaLinhas(fmt::readTextFile(caminho));
            nLinhas = linhas.size();
        }
        tempos_.decodificacao = relogio.restart();
        tempos_.linhas = int(nLinhas);

        // 3. Pass 1: the lines counted.
        progresso_.DefineFaixa(int(nLinhas));
        progresso_.MostraAmpulheta();
        progresso_.MostraStatus(QStringLiteral("Verificando integridade da estrutura do arquivo..."));
        if (nLinhas == 0)
            throw Error(QStringLiteral("ERRO! O arquivo está vazio. Por favor verifique."));

        // 4. Pass 2: the delimiters of every line; the JSON file's parse and the pairs of every object; none
        // in the fixed-width reader.
        DocumentoJSON documento;
        if (json) {
            documento = LeDocumentoJSON(textoJSON);
            if (!documento.lista)
                throw Error(kNaoLista);
            for (qsizetype o = 0; o < documento.elementos; ++o) {
                if (o == documento.naoObjeto)
                    throw Error(kNaoLista);
                if (documento.pares(o) != qsizetype(campos.size())) {
                    const QString texto = QStringLiteral("Layout fora do Padrão. Quantidade de Campos Fora do Layout");
                    grava(nome, {int(o + 1), QStringLiteral("Padrão"), QString(), u' ' + texto + u' '});
                    mensagens_.show(ui::MsgKind::Error, texto + u'.');
                    throw SilentAbort();
                }
                progresso_.Avanca();
            }
        }
        for (int i = 0; i < linhas.size() && !fixo && !json; ++i) {
            const QString& linha = linhas[i];
            QString texto;
            if (!linha.contains(delimitador))
                texto = QStringLiteral("Layout fora do Padrão. Náo encontrado Delimitador ") + entreAspas;
            else if (PosicaoDelimitador(J, linha, delimitador) == 0)
                texto = QStringLiteral("Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (%1)").arg(J);
            else if (PosicaoDelimitador(J + 1, linha, delimitador) > 0)
                texto = QStringLiteral("Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (%1)").arg(J);
            if (!texto.isEmpty()) {
                grava(nome, {i, QStringLiteral("Padrão"), QString(), u' ' + texto + u' '});
                mensagens_.show(ui::MsgKind::Error, texto);
                throw SilentAbort();
            }
            progresso_.Avanca();
        }

        // The item columns: one per field with an item column, never two fields on one. The JSON reader
        // first refuses a field listed twice.
        if (json) {
            progresso_.MostraStatus(QStringLiteral("Verificando integridade do conteúdo do arquivo..."));
            progresso_.DefinePosicao(0);
            for (const CampoLayout& c : campos) {
                const NomeCampoLayout* n = c.campoTabela.isEmpty() ? nullptr : ColunaItemLayout(c.campoTabela);
                if (n && c.qtdCampo > 1) {
                    mensagens_.show(ui::MsgKind::Error,
                                    QStringLiteral("Campo %1 está duplicado! Verifique o Layout de Importação!")
                                        .arg(QString::fromUtf16(n->campoTabela)));
                    throw SilentAbort();
                }
            }
        }
        Itens itens;
        std::vector<int> colunaDoCampo(campos.size(), -1);
        for (size_t k = 0; k < campos.size(); ++k) {
            const CampoLayout& c = campos[k];
            if (c.campoTabela.isEmpty())
                continue;
            const NomeCampoLayout* n = ColunaItemLayout(c.campoTabela);
            if (!n)
                continue;
            const QString coluna = QString::fromUtf16(n->campoTabela);
            for (const Coluna& existente : itens.colunas)
                if (existente.nome == coluna)
                    throw Error(QStringLiteral("Campo %1 está duplicado! Verifique o Layout de Importação!").arg(coluna));
            colunaDoCampo[k] = int(itens.colunas.size());
            if (coluna == u"CODIGO_PRODUTO_ARQUIVO")
                itens.colunaProduto = int(itens.colunas.size());
            itens.colunas.push_back({coluna, n->tipo, c.tipoFormato, c.formato, c.campoLayout, checagemDe(coluna),
                                     !(fixo && coluna == u"UNIDADE_MEDIDA")});
        }

        // 5. Pass 3: the contents. Parse and convert every line, look the keys up, write the rows in order.
        if (!fixo && !json)
            progresso_.MostraStatus(QStringLiteral("Verificando integridade do conteúdo do arquivo..."));
        progresso_.DefinePosicao(0);
        const size_t nRegistros = json ? size_t(documento.objetos()) : size_t(linhas.size());
        const size_t nColunas = itens.colunas.size();
        itens.linhas.reserve(nRegistros);
        if (itens.colunaProduto >= 0)
            itens.produtos.reserve(nRegistros);
        itens.valores.reserve(nRegistros * nColunas);
        std::vector<Verificacao> verificacoes;
        verificacoes.reserve(nRegistros * 2);
        struct FalhaLinha {
            int linha;
            QString campo;
            QString texto;
        };
        std::optional<FalhaLinha> falhaLinha;
        int linhasLidas = 0;
        const fmt::FormatSettings& formatos = fmt::formatSettings();
        for (size_t r = 0; r < nRegistros && !falhaLinha; ++r) {
            // Lines from 0, objects from 1.
            const int i = json ? int(r) + 1 : int(r);
            const QString linha = json ? QString() : linhas[qsizetype(r)];
            const LinhaFixa linhaFixa(linha);
            int posicao = fixo ? 1 : 0;
            const size_t linhaItem = itens.linhas.size();
            itens.linhas.push_back(i);
            if (itens.colunaProduto >= 0)
                itens.produtos.emplace_back();
            itens.valores.resize(itens.valores.size() + nColunas);
            for (size_t k = 0; k < campos.size(); ++k) {
                const CampoLayout& campo = campos[k];
                const int c = colunaDoCampo[k];
                QVariant convertido;
                try {
                    QString valor;
                    if (json) {
                        if (c >= 0)  // a pair has its place: one without an item column is not copied
                            valor = documento.valor(qsizetype(r), qsizetype(k));
                    } else if (fixo)
                        valor = ProximoCampoFixo(linhaFixa, posicao, campo.tipoFormato, campo.formato, campo.tamanho,
                                                 campo.qtdeFixo);
                    else
                        valor = ProximoCampo(linha, posicao, delimitador);
                    if (c < 0)
                        continue;
                    const Coluna& coluna = itens.colunas[size_t(c)];
                    convertido = fixo && coluna.tipo == QStringView(kTipoReal)
                                     ? QVariant(valor)
                                     : ConverteValorCampo(valor, coluna.tipo, coluna.mascara);
                } catch (const std::exception& e) {
                    falhaLinha = FalhaLinha{i, campo.campoLayout, textoDe(e)};
                    break;
                }
                const Coluna& coluna = itens.colunas[size_t(c)];
                // The row's text of a column (the one its checks read) is made only where something reads
                // it: a check can only find a value empty or all zeros, which neither a date nor a number
                // written out is; the box and the product read theirs whatever it holds.
                const bool chave = c == itens.colunaProduto || coluna.nome == u"NUMERO_CAIXA";
                QString texto, ligado;
                bool numeroValido = true;
                bool verifica = coluna.checagem != nullptr;
                if (convertido.typeId() == QMetaType::QDateTime) {
                    const QDate data = convertido.toDateTime().date();
                    const bool dataLigada = coluna.destino == TipoColunaItem::Data && data.isValid();
                    if (data.isValid() && (chave || !dataLigada))
                        texto = fmt::formatDateTime(formatos.shortDateFormat, data);
                    ligado = dataLigada ? dataIso(data) : texto;
                    numeroValido = coluna.destino != TipoColunaItem::Numero || !data.isValid();
                    verifica = verifica && (chave || !data.isValid());
                } else if (convertido.typeId() == QMetaType::Double) {
                    const double numero = convertido.toDouble();
                    if (chave)
                        texto = fmt::floatToStr(numero).left(largura);
                    ligado = QString::number(numero, 'g', 15);
                    verifica = verifica && chave;
                } else {
                    texto = convertido.toString().left(largura);
                    ligado = texto;
                    if (coluna.destino == TipoColunaItem::Numero)
                        numeroValido = ligado.isEmpty() || TextoNumerico(ligado);
                }
                if (!numeroValido)
                    itens.invalidos.emplace_back(int(linhaItem), c);
                if (verifica) {
                    const QStringView aparado = Apara(texto);
                    if (chave || aparado.isEmpty() || aparado == QStringView(coluna.checagem->zeros))
                        verificacoes.push_back({i, c, aparado.size() == texto.size() ? texto : aparado.toString()});
                }
                if (c == itens.colunaProduto)
                    itens.produtos[linhaItem] = std::move(texto);
                itens.valores[linhaItem * nColunas + size_t(c)] = std::move(ligado);
            }
            if (!falhaLinha)
                ++linhasLidas;
        }
        tempos_.analise = relogio.restart();

        // The lookups, chunk by chunk: a failing chunk names the first check that needed it.
        QHash<QString, QString> caixas;
        QHash<QString, double> produtos;
        {
            QStringList chavesCaixa, chavesProduto;
            QHash<QString, bool> vistas, vistos;
            for (const Verificacao& v : verificacoes) {
                const Checagem* ch = itens.colunas[size_t(v.coluna)].checagem;
                if (v.valor.isEmpty() || v.valor == QStringView(ch->zeros))
                    continue;
                if (itens.colunas[size_t(v.coluna)].nome == u"NUMERO_CAIXA" && !vistas.contains(v.valor)) {
                    vistas.insert(v.valor, true);
                    chavesCaixa << v.valor;
                } else if (int(v.coluna) == itens.colunaProduto && !vistos.contains(v.valor)) {
                    vistos.insert(v.valor, true);
                    chavesProduto << v.valor;
                }
            }
            const qsizetype lote = std::max(1, TamanhoLote);
            db::Query q(banco);
            const auto consulta = [&](const QString& sql, const char16_t* parametro, const QStringList& chaves,
                                      const std::function<bool(const Verificacao&)>& daConsulta,
                                      const std::function<void(db::Query&)>& le) {
                q.setSql(sql);
                q.paramByName(u"CODIGO_FORNECEDOR").setAsFloat(cabecalho_.fornecedor);
                for (qsizetype i = 0; i < chaves.size(); i += lote) {
                    const QStringList parte = chaves.mid(i, lote);
                    try {
                        q.paramByName(QStringView(parametro)).setAsTextList(parte);
                        q.open();
                        for (; !q.eof(); q.next())
                            le(q);
                        q.close();
                    } catch (const std::exception& e) {
                        if (db::isConnectionLost(e))
                            throw;
                        const QHash<QString, bool> naParte = [&] {
                            QHash<QString, bool> h;
                            for (const QString& s : parte)
                                h.insert(s, true);
                            return h;
                        }();
                        for (const Verificacao& v : verificacoes)
                            if (daConsulta(v) && naParte.contains(v.valor)) {
                                Refusa();
                                const QString lugar = onde(json, v.linha, itens.colunas[size_t(v.coluna)].campo);
                                if (json)
                                    throw Error(textoDe(e) + lugar);
                                throw Error(kFalhaLinha + QStringLiteral("\rErro: ") + textoDe(e) + lugar + u'\r'
                                            + kCancelado);
                            }
                        throw;
                    }
                }
            };
            const auto daCaixa = [&](const Verificacao& v) { return itens.colunas[size_t(v.coluna)].nome == u"NUMERO_CAIXA"; };
            const auto doProduto = [&](const Verificacao& v) { return v.coluna == itens.colunaProduto; };
            TravaCaixasImportadas(*banco, chavesCaixa);
            consulta(kSqlCaixas, u"NUMEROS_CAIXA", chavesCaixa, daCaixa, [&](db::Query& r) {
                const QString caixa = r.fieldAt(0).asString();
                if (!caixas.contains(caixa))
                    caixas.insert(caixa, r.fieldAt(1).asString());
            });
            consulta(kSqlProdutos, u"CODIGOS_MATERIAL_FORNECEDOR", chavesProduto, doProduto, [&](db::Query& r) {
                const QString codigo = r.fieldAt(0).asString();
                if (!produtos.contains(codigo))
                    produtos.insert(codigo, r.fieldAt(1).asFloat());
            });
        }
        tempos_.consultas = relogio.restart();

        // The rows, in the order the checks ran; the progress a step a line.
        {
            for (int i = 0; i < linhasLidas; ++i)
                progresso_.Avanca();
            for (const Verificacao& vf : verificacoes) {
                const Coluna& coluna = itens.colunas[size_t(vf.coluna)];
                const Checagem& ch = *coluna.checagem;
                const QString posicao = QString::fromUtf16(ch.posicao);
                if (vf.valor.isEmpty() || vf.valor == QStringView(ch.zeros)) {
                    grava(nome, {vf.linha, posicao, vf.valor, QString::fromUtf16(ch.mensagem)});
                } else if (coluna.nome == u"NUMERO_CAIXA") {
                    const auto it = caixas.constFind(vf.valor);
                    if (it != caixas.constEnd())
                        grava(nome, {vf.linha, posicao, vf.valor,
                                     QStringLiteral("A Caixa número (%1) já foi importada no arquivo (%2)")
                                         .arg(vf.valor, it.value())});
                } else if (int(vf.coluna) == itens.colunaProduto) {
                    if (!produtos.contains(vf.valor))
                        grava(nome, {vf.linha, posicao, vf.valor, textoProduto(vf.valor, vf.linha)});
                }
            }
        }
        tempos_.emissao = relogio.restart();
        if (falhaLinha) {
            Refusa();
            const QString lugar = onde(json, falhaLinha->linha, falhaLinha->campo);
            if (json)
                throw Error(falhaLinha->texto + lugar);
            throw Error(kFalhaLinha + QStringLiteral("\rErro: ") + falhaLinha->texto + lugar + u'\r' + kCancelado);
        }

        // 6. Any inconsistency refuses the file.
        if (lista_.gerouInconsistencia) {
            Refusa();
            if (tela_.HabilitaInconsistencia)
                tela_.HabilitaInconsistencia();
            throw Error(kInconsistencias);
        }

        // 7 and 8. The storing.
        progresso_.MostraStatus(QStringLiteral("Importando Arquivo..."));
        progresso_.DefinePosicao(0);
        Grava(nome, json ? JuntaLinhasCrLfUtf8(QByteArrayView(textoJSON)) : JuntaLinhasCrLfUtf8(linhas),
              json ? int(cabecalho_.idLayout) : idLayout, itens, json);
        tempos_.gravacao = relogio.restart();

        // 9. Commit, the claims of the boxes deleted first.
        SoltaCaixasImportadas(*banco);
        banco->commit();
        tempos_.confirmacao = relogio.restart();
        progresso_.DefinePosicao(0);
        progresso_.MostraStatus(QStringLiteral("Importação do Arquivo Concluída!"));
        return;
    } catch (const SilentAbort&) {
        silenciosa = true;
    } catch (const std::exception& e) {
        falha = textoDe(e);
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

void LeituraDelimitada::Grava(const QString& nome, const QByteArray& arquivo, int idLayout, const Itens& itens,
                              bool objetos)
{
    db::Database& banco = Q_Transacao.database();
    const auto falhaGravacao = [this](const QString& inicio, const std::exception& e, const QString& local) {
        // A lost connection keeps its own message: the same on every screen.
        if (db::isConnectionLost(e))
            throw;
        Refusa();
        return Error(inicio + QStringLiteral("\rErro: ") + textoDe(e) + local + u'\r' + kCancelado);
    };

    const double idArquivo = ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ARQUIVO"));
    try {
        db::Query q(&banco);
        q.setSql(kSqlArquivo);
        q.paramByName(u"ID_IMPORTACAO_PRODUTO_ARQUIVO").setAsFloat(idArquivo);
        q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(cabecalho_.idImportacao);
        q.paramByName(u"ID_LAYOUT_ARQUIVO_EXP_REC").setAsFloat(idLayout);
        q.paramByName(u"NOME_ARQUIVO").setAsString(nome);
        q.paramByName(u"ARQUIVO").setAsUtf8Text(arquivo);
        q.execSQL();
    } catch (const std::exception& e) {
        throw falhaGravacao(QStringLiteral("Falha ao gravar o arquivo."), e, QString());
    }

    // A chunk's values go as texts by one copy into a table of the session, then one insert converts them
    // on the server into the item columns, each by its type, as the items have always been converted.
    QStringList colunas, valores, textos;
    for (const Coluna& c : itens.colunas) {
        if (!c.grava)
            continue;
        colunas << c.nome;
        textos << c.nome + QStringLiteral(" text");
        const QString u = QStringLiteral("u.") + c.nome;
        switch (c.destino) {
        case TipoColunaItem::Numero:
            valores << QStringLiteral("CAST(%1 AS numeric)").arg(u);
            break;
        case TipoColunaItem::Data:
            valores << QStringLiteral("CAST(%1 AS timestamp(0))").arg(u);
            break;
        case TipoColunaItem::Texto:
            valores << (c.tipo == QStringView(kTipoReal) ? QStringLiteral("CAST(CAST(%1 AS numeric) AS varchar)").arg(u)
                                                         : QStringLiteral("CAST(%1 AS varchar)").arg(u));
            break;
        }
    }
    const auto comVirgula = [](const QStringList& l) {
        return l.isEmpty() ? QString() : l.join(QStringLiteral(", ")) + QStringLiteral(", ");
    };
    const QString sqlTabela = QStringLiteral("CREATE TEMPORARY TABLE %1 (%2SEQUENCIAL_PRODUTO numeric) ON COMMIT DROP")
                                  .arg(kTabelaLida, comVirgula(textos));
    const QString sqlCopia =
        QStringLiteral("COPY %1 (%2SEQUENCIAL_PRODUTO) FROM STDIN").arg(kTabelaLida, comVirgula(colunas));
    const QString sql =
        QStringLiteral("INSERT INTO ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM\n"
                       "  (ID_IMPORTACAO_PRODUTO_ITEM, ID_IMPORTACAO_PRODUTO_ARQUIVO, %1SEQUENCIAL_PRODUTO)\n"
                       "SELECT nextval('zorla_ven.sq_importacao_produto_item'), :ID_IMPORTACAO_PRODUTO_ARQUIVO, "
                       "%2u.SEQUENCIAL_PRODUTO\n"
                       "  FROM %3 u")
            .arg(comVirgula(colunas), comVirgula(valores), kTabelaLida);
    try {
        banco.execute(sqlTabela);
    } catch (const std::exception& e) {
        throw falhaGravacao(kFalhaItens, e, QString());
    }
    db::Query insercao(&banco);
    insercao.setSql(sql);
    insercao.paramByName(u"ID_IMPORTACAO_PRODUTO_ARQUIVO").setAsFloat(idArquivo);
    db::Query produtos(&banco);
    produtos.setSql(kSqlProdutos);
    produtos.paramByName(u"CODIGO_FORNECEDOR").setAsFloat(cabecalho_.fornecedor);

    const size_t nColunas = itens.colunas.size();
    const size_t total = itens.linhas.size();
    const size_t lote = size_t(std::max(1, TamanhoLote));
    size_t proximoInvalido = 0;
    for (size_t inicio = 0; inicio < total; inicio += lote) {
        const size_t fim = std::min(total, inicio + lote);

        // The product mapping again; a code that no longer maps writes its row and refuses the file.
        QList<double> sequenciais;
        if (itens.colunaProduto >= 0) {
            QStringList codigos;
            QHash<QString, double> mapa;
            for (size_t r = inicio; r < fim; ++r) {
                const QString codigo = Apara(itens.produto(r)).toString();
                if (!mapa.contains(codigo)) {
                    mapa.insert(codigo, 0);
                    codigos << codigo;
                }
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
            for (size_t r = inicio; r < fim; ++r) {
                const QString codigo = Apara(itens.produto(r)).toString();
                const auto it = mapa.constFind(codigo);
                if (it == mapa.constEnd()) {
                    grava(nome, {itens.linhas[r], QStringLiteral("Código Produto"), codigo,
                                 textoProduto(codigo, itens.linhas[r])});
                    Refusa();
                    if (tela_.HabilitaInconsistencia)
                        tela_.HabilitaInconsistencia();
                    throw Error(kInconsistencias);
                }
                sequenciais << it.value();
            }
        } else {
            sequenciais = QList<double>(qsizetype(fim - inicio), 0.0);
        }

        try {
            QByteArray dados;
            dados.reserve(qsizetype(fim - inicio) * qsizetype(nColunas + 1) * 12);
            for (size_t r = inicio; r < fim; ++r) {
                for (size_t c = 0; c < nColunas; ++c) {
                    if (!itens.colunas[c].grava)
                        continue;
                    CopiaTexto(dados, itens.valores[r * nColunas + c]);
                    dados += '\t';
                }
                CopiaNumero(dados, sequenciais[qsizetype(r - inicio)]);
                dados += '\n';
            }
            banco.copyIn(sqlCopia, dados);
            insercao.execSQL();
            banco.execute(QStringLiteral("TRUNCATE ") + kTabelaLida);
        } catch (const std::exception& e) {
            // The first value of the chunk that the server cannot read as a number says where.
            while (proximoInvalido < itens.invalidos.size() && size_t(itens.invalidos[proximoInvalido].first) < inicio)
                ++proximoInvalido;
            QString local;
            if (proximoInvalido < itens.invalidos.size() && size_t(itens.invalidos[proximoInvalido].first) < fim) {
                const auto [r, c] = itens.invalidos[proximoInvalido];
                local = onde(objetos, itens.linhas[size_t(r)], itens.colunas[size_t(c)].campo);
            }
            throw falhaGravacao(kFalhaItens, e, local);
        }
    }
}

}  // namespace zorla
