#include "import/LeituraDelimitada.h"

#include "framework/Concorrencia.h"
#include "framework/DeploymentSettings.h"
#include "framework/U_ZORLA.h"
#include "import/LeituraFixa.h"
#include "import/LeituraJSON.h"
#include "import/TextoArquivo.h"
#include "import/TextoCopia.h"
#include "import/TravaCaixas.h"
#include "import/ValorCampo.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
#include "platform/ui/MessageService.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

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
// column leads. A key is compared as its number is trimmed of blanks on both sides, however a file wrote it
// (ChaveComparada).
const QString kSqlCaixas = QStringLiteral(
    "SELECT BTRIM(IPI.NUMERO_CAIXA) NUMERO_CAIXA, IPA.NOME_ARQUIVO\n"
    "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM IPI,\n"
    "       ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA,\n"
    "       ZORLA_VEN.IMPORTACAO_PRODUTO IP\n"
    " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
    "   AND IP.ID_IMPORTACAO_PRODUTO = IPA.ID_IMPORTACAO_PRODUTO\n"
    "   AND IP.STATUS <> 'C'\n"
    "   AND IP.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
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

// The width of the item's text columns.
constexpr qsizetype kLarguraColuna = 70;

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
    return TextoFalhaImportacao(e);
}

// The server's text as it came, for reading the row a copy names.
QString textoBruto(const std::exception& e)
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
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);  // one conversion from the day number, not three
    if (ano < 1 || ano > 9999)
        return data.toString(Qt::ISODate);
    const char16_t texto[10] = {char16_t(u'0' + ano / 1000),     char16_t(u'0' + ano / 100 % 10),
                                char16_t(u'0' + ano / 10 % 10),  char16_t(u'0' + ano % 10),
                                u'-',                            char16_t(u'0' + mes / 10),
                                char16_t(u'0' + mes % 10),       u'-',
                                char16_t(u'0' + dia / 10),       char16_t(u'0' + dia % 10)};
    return QString(reinterpret_cast<const QChar*>(texto), 10);
}

// A JSON pair's text into `valor`, its storage reused: plain ASCII, the usual text, widened as it stands.
void LeValorJSON(const DocumentoJSON& documento, qsizetype objeto, qsizetype par, QString& valor)
{
    const QByteArrayView bytes = documento.bytes(objeto, par);
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) {
            valor = QString::fromUtf8(bytes);
            return;
        }
    valor.resize(bytes.size());
    char16_t* destino = reinterpret_cast<char16_t*>(valor.data());
    for (const char b : bytes)
        *destino++ = char16_t(static_cast<unsigned char>(b));
}

// The date as dataIso writes it, straight into a row of the COPY: plain ASCII, nothing to escape.
void CopiaDataIso(QByteArray& copia, const QDate& data)
{
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);
    if (ano < 1 || ano > 9999) {
        CopiaTexto(copia, data.toString(Qt::ISODate));
        return;
    }
    const char texto[10] = {char('0' + ano / 1000),    char('0' + ano / 100 % 10), char('0' + ano / 10 % 10),
                            char('0' + ano % 10),      '-',                        char('0' + mes / 10),
                            char('0' + mes % 10),      '-',                        char('0' + dia / 10),
                            char('0' + dia % 10)};
    copia.append(texto, 10);
}

// A text into a date column: day/month/year, year-month-day or yyyymmdd, the year in four digits, a time of
// day after a blank or a "T" read and dropped; as the library writes a date, or as the database and JSON
// files do.
std::optional<QDate> DataDeTexto(QStringView texto)
{
    static const QRegularExpression forma(
        QStringLiteral("^(?:(\\d{1,2}/\\d{1,2}/\\d{4})|\\d{4}-\\d{1,2}-\\d{1,2}|\\d{8})([ T]|$)"));
    QString t = texto.toString();
    const QRegularExpressionMatch m = forma.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    if (m.capturedLength(2) == 1)
        t[m.capturedStart(2)] = u' ';
    // Each form by its own mask: the one read by the other's could give another date.
    return TentaConverteData(t, m.capturedLength(1) > 0 ? u"DD/MM/YYYY HH24:MI:SS" : u"YYYY-MM-DD HH24:MI:SS");
}

// A number read with the workstation's decimal separator, times 0.01, as a text the server reads exactly:
// "1234" is "1234e-2", "1,5e3" is "1.5e1". Empty when the text is not a plain number.
QString CentesimosExatos(const QString& valor)
{
    QString t = Apara(valor).toString();
    const QChar separador = fmt::formatSettings().decimalSeparator;
    if (separador != u'.') {
        if (t.contains(u'.'))
            return {};
        t.replace(separador, u'.');
    }
    if (!TextoNumerico(t))
        return {};
    const qsizetype e = std::max(t.indexOf(u'e'), t.indexOf(u'E'));
    if (e < 0)
        return t + QStringLiteral("e-2");
    bool ok = false;
    const qint64 expoente = QStringView(t).mid(e + 1).toLongLong(&ok);
    if (!ok || expoente < -1000000000 || expoente > 1000000000)
        return {};
    return t.left(e + 1) + QString::number(expoente - 2);
}

// The common case of the above made by hand: a number written as digits with at most one decimal separator
// ("1234", "12,5", ",5"), times 0.01, into `plano` as the plain text the server writes back for that exact
// value, without zeros ending its fraction ("12.34", "0.125", "0"): the text CentesimosExatos, LeNumeroServidor
// and SemZerosDaFracao make of it. False, and `plano` untouched, for any other text.
bool CentesimosDeDigitos(QStringView t, QChar separador, QString& plano)
{
    constexpr qsizetype kMaximo = 300;  // far within what the server writes back plainly
    char16_t d[kMaximo];
    qsizetype n = 0, ponto = -1;
    for (const QChar c : t) {
        if (c >= u'0' && c <= u'9') {
            if (n == kMaximo)
                return false;
            d[n++] = c.unicode();
        } else if (c == separador && ponto < 0) {
            ponto = n;
        } else {
            return false;
        }
    }
    if (n == 0)
        return false;
    const qsizetype casas = (ponto < 0 ? 0 : n - ponto) + 2;
    const qsizetype inteiros = std::max<qsizetype>(0, n - casas);
    qsizetype inicio = 0;
    while (inicio < inteiros && d[inicio] == u'0')
        ++inicio;
    qsizetype fim = n;
    while (fim > inteiros && d[fim - 1] == u'0')
        --fim;
    const qsizetype zeros = std::max<qsizetype>(0, casas - n);
    plano.clear();
    plano.reserve((inicio == inteiros ? 1 : inteiros - inicio) + (fim > inteiros ? 1 + zeros + fim - inteiros : 0));
    if (inicio == inteiros)
        plano += u'0';
    else
        plano.append(reinterpret_cast<const QChar*>(d + inicio), inteiros - inicio);
    if (fim > inteiros) {
        plano += u'.';
        for (qsizetype z = 0; z < zeros; ++z)
            plano += u'0';
        plano.append(reinterpret_cast<const QChar*>(d + inteiros), fim - inteiros);
    }
    return true;
}

// A converted value as its QVariant writes it (ConverteValorCampo's), for the list of faults.
QString TextoConvertido(const ValorConvertido& v)
{
    switch (v.tipo) {
    case ValorConvertido::Tipo::Data:
        return QVariant(v.data.isValid() ? makeDateTime(v.data) : QDateTime()).toString();
    case ValorConvertido::Tipo::Numero:
        return QVariant(v.numero).toString();
    case ValorConvertido::Tipo::Texto:
        break;
    }
    return v.texto;
}

// "1.50" as "1.5", "0.00" as "0": the number as the double the value used to be read into is written.
QString SemZerosDaFracao(QString plano)
{
    if (!plano.contains(u'.'))
        return plano;
    while (plano.endsWith(u'0'))
        plano.chop(1);
    if (plano.endsWith(u'.'))
        plano.chop(1);
    if (plano == u"-0")
        plano = QStringLiteral("0");
    return plano;
}

struct Finalmente {
    std::function<void()> acao;
    ~Finalmente() { acao(); }
};

// The text of a delimited line's structural fault, the J delimiters it needs counted (up to one more): none, fewer
// or more; empty when it has its J.
QString ForaDosDelimitadores(QStringView linha, QChar delimitador, int J)
{
    // PosicaoDelimitador(n) is 0 exactly when the line holds fewer than n, n at least 1.
    const qsizetype limite = std::max(J + 1, 1);
    qsizetype delimitadores = 0;
    for (const QChar ch : linha)
        if (ch == delimitador && ++delimitadores == limite)
            break;
    if (delimitadores == 0)
        return QStringLiteral("Layout fora do Padrão. Náo encontrado Delimitador \"%1\"").arg(delimitador);
    if (delimitadores < std::max(J, 1))
        return QStringLiteral("Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (%1)").arg(J);
    if (delimitadores >= limite)
        return QStringLiteral("Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (%1)").arg(J);
    return {};
}

// A fixed-width line (numbered `i`) that ends before a field whose value goes into an item column (`guardados`, by
// the field's place): the row naming the first such field, instead of a value the file does not hold ("0").
std::optional<Inconsistencia> LinhaCurtaFixa(const LinhaFixa& linha, int i, const std::vector<CampoLayout>& campos,
                                             const std::vector<bool>& guardados)
{
    int posicao = 1;
    for (size_t k = 0; k < campos.size(); ++k) {
        const CampoLayout& campo = campos[k];
        if (guardados[k] && posicao > linha.comprimento())
            return Inconsistencia{i, campo.campoLayout, QString(),
                                  QStringLiteral("A linha tem %1 caracteres e termina antes do campo %2, que começa na "
                                                 "posição %3.")
                                      .arg(linha.comprimento())
                                      .arg(campo.campoLayout)
                                      .arg(posicao)};
        posicao += LarguraCampoFixo(linha, posicao, campo.tipoFormato, campo.tamanho, campo.qtdeFixo);
    }
    return std::nullopt;
}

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
    QStringView zeros = checagem ? QStringView(checagem->zeros) : QStringView();  // the check's zeros text
};

// The item rows, held compactly: per row its line, the texts the insert binds already written as the row of
// a COPY (every stored column's value and a tab) in one buffer, and the product column's text as an index
// into its distinct texts.
struct LeituraDelimitada::Itens {
    std::vector<Coluna> colunas;
    int colunaProduto = -1;
    std::vector<int> linhas;
    std::vector<qsizetype> inicios{0};  // row r is copia[inicios[r] .. inicios[r + 1])
    QByteArray copia;
    std::vector<int> produtos;  // row by row, an index into codigos
    QStringList codigos;
    QHash<QString, int> indiceCodigo;

    const QString& produto(size_t linha) const { return codigos[produtos[linha]]; }
};

// One content check to write, in the order the reading met it: the line, the column and the trimmed text,
// a view of the reading's buffer of checked texts; a value the column cannot take has tamanho -1 and inicio
// the index of its row in the list of faults.
struct LeituraDelimitada::Verificacao {
    qsizetype inicio;
    int linha;
    qint16 coluna;
    qint16 tamanho;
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
    db::Database* banco = nullptr;

    Finalmente fim{[this] {
        Q_Transacao.close();
        Q_CamposLayout.close();
        progresso_.RestauraCursor();
    }};

    QString falha;
    bool silenciosa = false;
    bool perdida = false;  // the connection went, and the transaction with it
    bool alterada = false;  // another user's status on the import, not to be written over
    try {
        // The field list, before anything else.
        const std::vector<CampoLayout> campos = LeCamposLayout(Q_CamposLayout, idLayout);
        const int J = int(campos.size()) - 1;

        // 1. The transaction is open before any check.
        Q_Transacao.open();
        lista_.gerouInconsistencia = false;
        banco = &Q_Transacao.database();
        banco->startTransaction();
        // Every failure rolls the reading back whole: its statements need no savepoint each.
        const db::WholeTransaction inteira(*banco);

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
        MarcaArquivo marcaJSON;  // what the parsed text was made of
        qsizetype nLinhas = 0;
        // Opened once, and read again (the JSON file's text for its storing) through the same descriptor: refused
        // at once when it is no regular file or too large to be a supplier's.
        const auto arquivo =
            std::make_shared<const ArquivoAberto>(caminho, DeploymentSettings::load().importacaoTamanhoMaximo);
        const Finalmente contaLidos{[this, &arquivo] { tempos_.lidos = arquivo->lidos(); }};
        const auto confereCodificacao = [&](const QByteArray& bytes) {
            // Lines from 0 as these layouts' rows count them; the JSON file's lines (not its objects) from 1.
            if (const std::optional<qsizetype> linha = LinhaForaDoUtf8(bytes))
                throw Error(TextoForaDoUtf8(*linha + (json ? 1 : 0)));
        };
        // The fields whose values go into an item column (a line must reach each), by their place in the list.
        std::vector<bool> guardados(campos.size());
        for (size_t k = 0; k < campos.size(); ++k)
            guardados[k] = !campos[k].campoTabela.isEmpty() && ColunaItemLayout(campos[k].campoTabela);
        // Pass 2 of a line (from 0): a line far too long; the delimiters it needs, J; the fixed-width line that ends
        // before a field that goes into an item column. Its row to `grava`; the text of its box.
        const auto estruturaLinha = [&](QStringView linha, bool longa, int i,
                                        const std::function<void(const Inconsistencia&)>& gravaLinha) -> std::optional<QString> {
            if (longa || LinhaAlemDoMaximo(linha)) {
                gravaLinha({i, QStringLiteral("Padrão"), QString(), TextoLinhaLonga()});
                return TextoLinhaLonga();
            }
            if (fixo) {
                const std::optional<Inconsistencia> curta = LinhaCurtaFixa(LinhaFixa(linha), i, campos, guardados);
                if (curta)
                    gravaLinha(*curta);
                return curta ? std::optional<QString>(curta->erro) : std::nullopt;
            }
            const QString texto = ForaDosDelimitadores(linha, delimitador, J);
            if (texto.isEmpty())
                return std::nullopt;
            gravaLinha({i, QStringLiteral("Padrão"), QString(), u' ' + texto + u' '});
            return texto;
        };
        if (!json) {
            // Pass 2 of each line and the mixing of encodings over the file read piece by piece: a file they refuse
            // is never held whole.
            tempos_.varredura = ConfereAntesDeCarregar(
                *arquivo,
                [&](const LinhasEmPartes& l, const std::function<void(const Inconsistencia&)>& gravaLinha) {
                    const int i = int(l.Indice());
                    const std::optional<QString> texto = estruturaLinha(l.Texto(), l.Longa(), i, gravaLinha);
                    return texto ? std::optional<ParadaLeitura>(ParadaLeitura{ParadaLeitura::Tipo::Estrutura, i, *texto})
                                 : std::nullopt;
                },
                0, TamanhoParte, progresso_, *banco, mensagens_, [&](const Inconsistencia& i) { grava(nome, i); });
            relogio.restart();
        }
        // The JSON file is parsed while it is read piece by piece: only the pairs kept and a piece of its text are
        // held, none of it once an object breaks the layout's shape.
        DocumentoJSON documento;
        std::optional<qint64> foraDaSintaxe;  // where the parser stopped, in a text that does not parse
        if (json) {
            std::vector<bool> comoEscritos(campos.size());
            for (size_t k = 0; k < campos.size(); ++k) {
                // A box number keeps the text a JSON number is written with: "1.0" and "1" are two numbers.
                comoEscritos[k] = campos[k].campoTabela == u"NUMERO_CAIXA" && campos[k].tipoFormato != u"REAL"
                                  && campos[k].tipoFormato != u"DATA";
            }
            progresso_.MostraAmpulheta();
            TextoJSONEmPartes texto(LeitorDoArquivo(*arquivo), TamanhoParte);
            const std::function<QByteArrayView()> proxima = [&texto] { return texto.Proxima(); };
            try {
                // Only the pairs of fields with an item column keep their texts.
                documento = LeDocumentoJSON(proxima, qsizetype(campos.size()), &guardados, &comoEscritos);
            } catch (const ForaDaSintaxeJSON& e) {
                foraDaSintaxe = e.posicao;
                documento = DocumentoJSON();
            }
            // The rest of the text read, for its lines and for a mixing of encodings, said before anything else.
            while (!proxima().isEmpty()) {
            }
            if (const std::optional<qsizetype> linha = texto.fonte().ForaDoUtf8())
                throw Error(TextoForaDoUtf8(*linha + 1));
            marcaJSON = texto.Marca();
            nLinhas = texto.Linhas();
            if (foraDaSintaxe)
                *foraDaSintaxe = std::clamp<qint64>(*foraDaSintaxe, 1, std::max<qint64>(1, texto.Tamanho()));
        } else {
            // Split on this thread: the lines' memory, freed before the storing, is what the storing and the
            // import's grid take again (lines made on other threads stay in those threads' pools).
            // The file's bytes go before the lines are made.
            const QString texto = [&] {
                const QByteArray bytes = arquivo->bytes();
                tempos_.carregados = bytes.size();
                confereCodificacao(bytes);
                return fmt::decodeText(bytes);
            }();
            linhas = SeparaLinhas(texto);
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

        // The file row and its stored text go into the transaction while passes 2 and 3 check the file on
        // this thread, which meanwhile runs no statement and shows no box: the connection is the sending's
        // until it is concluded before the claims, or given up on the way out (a box shown first). The lines'
        // text is made from them from here on; the JSON file's is read again from the file (and must be the
        // bytes parsed) once its parse has let its whole text go, so that the two are not held at once. Only
        // the storing, after every check, takes the row as stored (or its refusal); a rollback takes it back.
        std::optional<EnvioPartesArquivo> envio;
        const LinhaArquivo linhaArquivo{cabecalho_.idImportacao, json ? cabecalho_.idLayout : double(idLayout), nome};
        if (!json)
            envio.emplace(*banco, linhaArquivo, PartesDasLinhas(linhas, TamanhoParte));
        // A stop's box waits for the user: nothing of the reading is held meanwhile.
        const auto mostraParada = [&](const QString& texto) {
            MostraParada(envio ? &*envio : nullptr, *banco, mensagens_, texto);
        };

        // 4. Pass 2: the delimiters of every line, or the length of a fixed-width one; the JSON file's parse and
        // the pairs of every object.
        if (json) {
            if (foraDaSintaxe) {
                TextoJSONEmPartes texto(LeitorDoArquivo(*arquivo), TamanhoParte);
                const auto [linha, coluna] = LugarNoTextoJSON([&texto] { return texto.Proxima(); }, *foraDaSintaxe);
                throw ErroSintaxeJSON(linha, coluna);
            }
            if (!documento.lista)
                throw Error(kNaoLista);
            // The first element that breaks the shape, the objects before it passed.
            const qsizetype fora = documento.naoObjeto < 0 ? documento.paresDiferentes
                                   : documento.paresDiferentes < 0
                                       ? documento.naoObjeto
                                       : std::min(documento.naoObjeto, documento.paresDiferentes);
            if (fora >= 0 && fora == documento.naoObjeto)
                throw Error(kNaoLista);
            if (fora >= 0) {
                progresso_.DefinePosicao(int(fora));
                const QString texto = QStringLiteral("Layout fora do Padrão. Quantidade de Campos Fora do Layout");
                grava(nome, {int(fora + 1), QStringLiteral("Padrão"), QString(), u' ' + texto + u' '});
                mostraParada(texto + u'.');
                throw SilentAbort();
            }
            // The file's text is not held through the contents: it is read again, piece by piece, through the
            // descriptor it was first read with, and sent while the checks go on (by the sending's thread); it must
            // be the bytes these values came from.
            envio.emplace(*banco, linhaArquivo, [aberto = arquivo, marcaJSON, tamanho = TamanhoParte,
                                   partes = std::shared_ptr<PartesDoArquivo>()]() mutable {
                if (!partes)
                    partes = std::make_shared<PartesDoArquivo>(aberto, marcaJSON, tamanho);
                return partes->proxima();
            });
            progresso_.DefinePosicao(int(documento.elementos));
        }
        for (int i = 0; i < linhas.size() && !json; ++i) {
            if (const std::optional<QString> texto =
                    estruturaLinha(linhas[i], false, i, [&](const Inconsistencia& r) { grava(nome, r); })) {
                mostraParada(*texto);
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
                    mostraParada(QStringLiteral("Campo %1 está duplicado! Verifique o Layout de Importação!")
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

        // The box column's index, -1 without one.
        int colunaCaixa = -1;
        for (size_t c = 0; c < itens.colunas.size(); ++c)
            if (itens.colunas[c].nome == u"NUMERO_CAIXA")
                colunaCaixa = int(c);

        // 5. Pass 3: the contents. Parse and convert every line, look the keys up, write the rows in order.
        if (!fixo && !json)
            progresso_.MostraStatus(QStringLiteral("Verificando integridade do conteúdo do arquivo..."));
        progresso_.DefinePosicao(0);
        const size_t nRegistros = json ? size_t(documento.objetos()) : size_t(linhas.size());
        itens.linhas.reserve(nRegistros);
        itens.inicios.reserve(nRegistros + 1);
        if (itens.colunaProduto >= 0)
            itens.produtos.reserve(nRegistros);
        std::vector<Verificacao> verificacoes;
        QString checados;  // the texts the checks read, one after the other
        std::vector<Inconsistencia> faltas;  // values the columns cannot take
        struct FalhaLinha {
            int linha;
            QString campo;
            QString texto;
        };
        std::optional<FalhaLinha> falhaLinha;
        int linhasLidas = 0;
        const fmt::FormatSettings& formatos = fmt::formatSettings();
        const auto recusa = [&](int linha, const QString& campo, const QString& valor, const QString& erro) {
            // The NUL shown as \0, where the clerk can see it.
            QString conteudo = valor;
            conteudo = Apara(conteudo.replace(QChar(0), QStringLiteral("\\0"))).toString();
            verificacoes.push_back({qsizetype(faltas.size()), linha, 0, qint16(-1)});
            faltas.push_back({linha, campo, conteudo, erro});
        };
        const auto textoNulo = [](const QString& campo) {
            return QStringLiteral("O campo %1 contém o caractere nulo (NUL).").arg(campo);
        };
        // The field's text, written over the last field's when no string of it is kept.
        QString valor;
        for (size_t r = 0; r < nRegistros && !falhaLinha; ++r) {
            // Lines from 0, objects from 1.
            const int i = json ? int(r) + 1 : int(r);
            const QString linha = json ? QString() : linhas[qsizetype(r)];
            const LinhaFixa linhaFixa(fixo ? QStringView(linha) : QStringView());
            int posicao = fixo ? 1 : 0;
            itens.linhas.push_back(i);
            int produtoDaLinha = -1;
            // A NUL cannot be stored, in an item nor in the file's text: each is named by its field, and one
            // outside every field by its line.
            const bool linhaComNulo = linha.contains(QChar(0));
            bool nuloNomeado = false;
            for (size_t k = 0; k < campos.size(); ++k) {
                const CampoLayout& campo = campos[k];
                const int c = colunaDoCampo[k];
                std::optional<ValorConvertido> convertido;  // none: a NUL found
                try {
                    if (json) {
                        if (c >= 0)  // a pair has its place: one without an item column is not copied
                            LeValorJSON(documento, qsizetype(r), qsizetype(k), valor);
                        else
                            valor.resize(0);
                    } else if (fixo) {
                        const QStringView trecho = linhaFixa.trecho(posicao, std::max(campo.tamanho, campo.qtdeFixo));
                        if (linhaComNulo && trecho.contains(QChar(0))) {
                            valor = trecho.toString();  // named before a number is made of it
                            posicao += campo.qtdeFixo;
                        } else {
                            ProximoCampoFixo(linhaFixa, posicao, campo.tipoFormato, campo.formato, campo.tamanho,
                                             campo.qtdeFixo, valor);
                        }
                    } else {
                        ProximoCampo(linha, posicao, delimitador, valor);
                        // A NUL ends a delimited field as any control character does: the field it ended holds it.
                        if (posicao >= 1 && posicao <= linha.size() && linha[posicao - 1] == QChar(0))
                            valor += QChar(0);
                    }
                    if (linhaComNulo && valor.contains(QChar(0))) {
                        nuloNomeado = true;
                        if (c < 0)
                            recusa(i, campo.campoLayout, valor, textoNulo(campo.campoLayout));
                    }
                    if (c < 0)
                        continue;
                    const Coluna& coluna = itens.colunas[size_t(c)];
                    // A NUL is no character of a text the database keeps: found before any conversion.
                    if (!valor.contains(QChar(0))) {
                        if (fixo && coluna.tipo == NomeTipo(kTipoReal))
                            convertido = ValorConvertido{ValorConvertido::Tipo::Texto, {}, 0, valor};
                        else
                            convertido = ConverteCampo(valor, coluna.tipo, coluna.mascara);
                    }
                } catch (const std::exception& e) {
                    falhaLinha = FalhaLinha{i, campo.campoLayout, textoDe(e)};
                    break;
                }
                const Coluna& coluna = itens.colunas[size_t(c)];
                QString texto, ligado;
                QDate ligadoData;  // a date column's date, written to the row as ISO without a text of its own
                QString erro;
                const bool chave = c == itens.colunaProduto || c == colunaCaixa;
                bool verifica = coluna.checagem != nullptr;
                if (!convertido) {
                    erro = textoNulo(coluna.campo);
                } else if (convertido->tipo == ValorConvertido::Tipo::Data) {
                    // The row's text of a column (the one its checks read) is made only where something reads
                    // it: a check can only find a value empty or all zeros, which a date written out is not.
                    const QDate data = convertido->data;
                    const bool dataLigada = coluna.destino == TipoColunaItem::Data && data.isValid();
                    if (data.isValid() && (chave || !dataLigada))
                        texto = fmt::formatDateTime(formatos.shortDateFormat, data);
                    if (dataLigada)
                        ligadoData = data;
                    else
                        ligado = texto;
                    if (coluna.destino == TipoColunaItem::Numero && data.isValid())
                        erro = QStringLiteral("O valor do campo %1 não é um número válido.").arg(coluna.campo);
                    verifica = verifica && (chave || !data.isValid());
                } else if (convertido->tipo == ValorConvertido::Tipo::Numero) {
                    const double numero = convertido->numero;
                    if (chave)
                        texto = fmt::leftChars(fmt::floatToStr(numero), largura);
                    // The hundredths of the digits as written, not of a double's 15: the text with its point
                    // and an exponent two lower is the same number, exactly.
                    bool foraDaFaixa = false;
                    const QString exato = CentesimosDeDigitos(Apara(valor), formatos.decimalSeparator, ligado)
                                              ? QString()
                                              : CentesimosExatos(valor);
                    if (!ligado.isEmpty()) {
                        // digits only, the usual value: made by hand
                    } else if (!exato.isEmpty()) {
                        QString plano;
                        foraDaFaixa = LeNumeroServidor(exato, &plano, 1000) == LeituraNumero::ForaDaFaixa;
                        ligado = plano.isEmpty() ? exato : SemZerosDaFracao(plano);
                    } else {
                        ligado = QString::number(numero, 'g', 15);
                    }
                    verifica = verifica && chave;
                    if (!std::isfinite(numero) || foraDaFaixa)
                        erro = QStringLiteral("O valor do campo %1 excede o limite de um número.").arg(coluna.campo);
                    else if (coluna.destino == TipoColunaItem::Data)
                        erro = QStringLiteral("O valor do campo %1 não é uma data válida.").arg(coluna.campo);
                    else if (coluna.destino == TipoColunaItem::Texto) {
                        QString plano;
                        LeNumeroServidor(ligado, &plano, kLarguraColuna);
                        if (plano.isEmpty())
                            erro = QStringLiteral("O valor do campo %1 excede %2 caracteres.").arg(coluna.campo).arg(kLarguraColuna);
                        ligado = plano;
                    }
                } else {
                    // In its composed form: a letter written whole or with its accent apart is one text, checked and
                    // stored alike.
                    const QString comoLido = TextoNfc(convertido->texto);
                    const bool longo = c == colunaCaixa && fmt::charCount(comoLido) > largura;
                    // Only a text is cut to the width: a number or a date cut would be another value, and
                    // is checked whole against its column instead.
                    const bool corta = coluna.destino == TipoColunaItem::Texto && coluna.tipo != NomeTipo(kTipoReal);
                    texto = corta ? fmt::leftChars(comoLido, largura) : comoLido;
                    ligado = texto;
                    if (longo) {
                        erro = QStringLiteral("O número da caixa do campo %1 excede %2 caracteres.").arg(coluna.campo).arg(largura);
                    } else if (const qsizetype invisivel = chave ? CaracterInvisivel(comoLido) : -1; invisivel >= 0) {
                        // A key nobody can tell from another: refused before any lookup or claim.
                        const Inconsistencia r = InconsistenciaInvisivel(i, coluna.campo, comoLido);
                        recusa(i, coluna.campo, r.conteudo, r.erro);
                        verifica = false;
                        texto.clear();
                        ligado.clear();
                    } else if (coluna.destino == TipoColunaItem::Data) {
                        // A text (a mask that reads no date) into a date column: a date as the library writes
                        // it, or as the database does, a time of day read and dropped.
                        // Empty or all zeros is a date not informed: the content check writes its row.
                        const QStringView aparado = Apara(texto);
                        if (aparado.isEmpty() || (coluna.checagem && aparado == coluna.zeros)) {
                            ligado.clear();
                        } else {
                            const std::optional<QDate> data = DataDeTexto(aparado);
                            if (data)
                                ligado = dataIso(*data);
                            else
                                erro = QStringLiteral("O valor do campo %1 não é uma data válida.").arg(coluna.campo);
                        }
                    } else if (!ligado.isEmpty()
                               && (coluna.destino == TipoColunaItem::Numero || coluna.tipo == NomeTipo(kTipoReal))) {
                        // What the insert reads as a number: a number the column holds, and for a text column
                        // its digits as the server writes them back, within the column.
                        QString plano;
                        const bool colunaTexto = coluna.destino == TipoColunaItem::Texto;
                        const LeituraNumero numero = LeNumeroServidor(ligado, colunaTexto ? &plano : nullptr, kLarguraColuna);
                        if (numero == LeituraNumero::Invalido)
                            erro = QStringLiteral("O valor do campo %1 não é um número válido.").arg(coluna.campo);
                        else if (numero == LeituraNumero::ForaDaFaixa)
                            erro = QStringLiteral("O valor do campo %1 excede o limite de um número.").arg(coluna.campo);
                        else if (colunaTexto && plano.isEmpty())
                            erro = QStringLiteral("O valor do campo %1 excede %2 caracteres.").arg(coluna.campo).arg(kLarguraColuna);
                        else if (colunaTexto)
                            ligado = plano;
                    }
                }
                if (!erro.isEmpty()) {
                    recusa(i, coluna.campo, convertido ? TextoConvertido(*convertido) : valor, erro);
                    ligado.clear();
                    ligadoData = QDate();
                    verifica = false;
                    texto.clear();
                }
                if (verifica) {
                    const QStringView aparado = Apara(texto);
                    if (chave || aparado.isEmpty() || aparado == coluna.zeros) {
                        verificacoes.push_back({checados.size(), i, qint16(c), qint16(aparado.size())});
                        checados += aparado;
                    }
                }
                if (c == itens.colunaProduto) {
                    auto it = itens.indiceCodigo.constFind(texto);
                    if (it == itens.indiceCodigo.constEnd()) {
                        it = itens.indiceCodigo.insert(texto, int(itens.codigos.size()));
                        itens.codigos << texto;
                    }
                    produtoDaLinha = it.value();
                }
                if (coluna.grava) {
                    if (ligadoData.isValid())
                        CopiaDataIso(itens.copia, ligadoData);
                    else
                        CopiaTexto(itens.copia, ligado);
                    itens.copia += '\t';
                }
            }
            if (linhaComNulo && !nuloNomeado && !falhaLinha)
                recusa(i, QStringLiteral("Linha"), linha, QStringLiteral("A linha contém o caractere nulo (NUL)."));
            if (itens.colunaProduto >= 0)
                itens.produtos.push_back(std::max(0, produtoDaLinha));
            itens.inicios.push_back(itens.copia.size());
            if (!falhaLinha)
                ++linhasLidas;
            // The buffers sized once from the first rows, rather than doubled as they grow.
            if (r + 1 == 1024 && nRegistros > 2048) {
                const double fator = double(nRegistros) / 1024.0 * 1.1;
                itens.copia.reserve(qsizetype(double(itens.copia.size()) * fator));
                checados.reserve(qsizetype(double(checados.size()) * fator));
                verificacoes.reserve(size_t(double(verificacoes.size()) * fator));
            }
        }
        // The parsed document is no longer read.
        documento = DocumentoJSON();
        tempos_.analise = relogio.restart();

        // The lookups, chunk by chunk: a failing chunk names the first check that needed it. Each distinct
        // key once, as a view of the checked texts.
        const auto valorDe = [&](const Verificacao& v) { return QStringView(checados).mid(v.inicio, v.tamanho); };
        QHash<QString, QString> caixas;
        QHash<QString, double> produtos;
        qint64 esperaEnvio = 0;  // the wait for the last pieces
        {
            std::vector<QStringView> chavesCaixa, chavesProduto;
            for (const Verificacao& v : verificacoes) {
                if (v.tamanho <= 0)
                    continue;  // a fault, or an empty text
                const QStringView valor = valorDe(v);
                if (valor == itens.colunas[size_t(v.coluna)].zeros)
                    continue;
                if (int(v.coluna) == colunaCaixa)
                    chavesCaixa.push_back(valor);
                else if (int(v.coluna) == itens.colunaProduto)
                    chavesProduto.push_back(valor);
            }
            // QStringView's own order (by UTF-16 unit, then length), compared inline: a key a line.
            const auto unidades = [](QStringView v) { return std::u16string_view(v.utf16(), size_t(v.size())); };
            for (std::vector<QStringView>* chaves : {&chavesCaixa, &chavesProduto}) {
                std::sort(chaves->begin(), chaves->end(),
                          [&](QStringView a, QStringView b) { return unidades(a) < unidades(b); });
                chaves->erase(std::unique(chaves->begin(), chaves->end(),
                                          [&](QStringView a, QStringView b) { return unidades(a) == unidades(b); }),
                              chaves->end());
            }
            // The connection back: a failure of the server while the pieces went is this reading's failure
            // to store its file (a lost connection keeps its own message, another user's hold on the import
            // past the lock wait the message of every lock wait). The lines are no longer read. The wait is
            // counted with the storing.
            QElapsedTimer espera;
            espera.start();
            try {
                envio->Conclui();
            } catch (const std::exception& e) {
                if (db::isConnectionLost(e))
                    throw;
                if (ConflitoConcorrencia(e))
                    throw Error(MensagemConcorrencia);
                ConfereImportacaoRecusada(*banco, cabecalho_.idImportacao);
                Refusa();
                throw Error(QStringLiteral("Falha ao gravar o arquivo.\rErro: ") + textoDe(e) + u'\r' + kCancelado);
            }
            esperaEnvio = espera.elapsed();
            ConfereImportacaoLeitura(*banco, cabecalho_.idImportacao);
            linhas = QStringList();
            const size_t lote = size_t(std::max(1, TamanhoLote));
            db::Query q(banco);
            // Every chunk of both lookups in one batch, each sent as soon as its list is made; the answers read
            // after the last. A chunk the server refuses names the first check whose value it asked.
            ConsultasEnviadas consultas(*banco);
            struct Parte {
                QStringList valores;
                std::function<bool(const Verificacao&)> daConsulta;
            };
            std::vector<Parte> partes;
            // A failure of a chunk (its list refused, or the server refusing it) named by the first check whose
            // value the chunk asked; a lost connection keeps its own message.
            const auto recusa = [&](const std::exception& e, const Parte& parte) {
                // A lost connection, or a failure of the server's own (a timeout, a full disk), is no line's.
                if (db::isConnectionLost(e) || !TextoFalhaServidor(e).isEmpty())
                    return;
                const QSet<QString> naParte(parte.valores.begin(), parte.valores.end());
                for (const Verificacao& v : verificacoes)
                    if (v.tamanho > 0 && parte.daConsulta(v) && naParte.contains(valorDe(v).toString())) {
                        Refusa();
                        const QString lugar = onde(json, v.linha, itens.colunas[size_t(v.coluna)].campo);
                        if (json)
                            throw Error(textoDe(e) + lugar);
                        throw Error(kFalhaLinha + QStringLiteral("\rErro: ") + textoDe(e) + lugar + u'\r' + kCancelado);
                    }
            };
            const auto consulta = [&](const QString& sql, const char16_t* parametro, const std::vector<QStringView>& chaves,
                                      const std::function<bool(const Verificacao&)>& daConsulta,
                                      const std::function<void(const PGresult*, int)>& le) {
                q.setSql(sql);
                q.paramByName(u"CODIGO_FORNECEDOR").setAsFloat(cabecalho_.fornecedor);
                for (size_t i = 0; i < chaves.size(); i += lote) {
                    QStringList parte;
                    parte.reserve(qsizetype(std::min(lote, chaves.size() - i)));
                    for (size_t k = i; k < chaves.size() && k < i + lote; ++k)
                        parte << chaves[k].toString();
                    partes.push_back({parte, daConsulta});
                    try {
                        q.paramByName(QStringView(parametro)).setAsTextList(parte);
                        consultas.Envia(q, [le](const PGresult* r) {
                            for (int l = 0; l < PQntuples(r); ++l)
                                le(r, l);
                        });
                    } catch (const std::exception& e) {
                        recusa(e, partes.back());
                        throw;
                    }
                }
            };
            const auto daCaixa = [&](const Verificacao& v) { return int(v.coluna) == colunaCaixa; };
            const auto doProduto = [&](const Verificacao& v) { return v.coluna == itens.colunaProduto; };
            {
                QElapsedTimer travas;
                travas.start();
                TravaCaixasImportadas(*banco, chavesCaixa);
                tempos_.travas = travas.elapsed();
            }
            consulta(kSqlCaixas, u"NUMEROS_CAIXA", chavesCaixa, daCaixa, [&](const PGresult* r, int l) {
                // Found by its number trimmed, however its file wrote it: known by the number the checks read.
                const QString caixa = ChaveComparada(ConsultasEnviadas::Texto(r, l, 0));
                if (!caixas.contains(caixa))
                    caixas.insert(caixa, ConsultasEnviadas::Texto(r, l, 1));
            });
            consulta(kSqlProdutos, u"CODIGOS_MATERIAL_FORNECEDOR", chavesProduto, doProduto, [&](const PGresult* r, int l) {
                const QString codigo = ChaveComparada(ConsultasEnviadas::Texto(r, l, 0));
                if (!produtos.contains(codigo))
                    produtos.insert(codigo, ConsultasEnviadas::Numero(r, l, 1));
            });
            try {
                consultas.Le();
            } catch (const std::exception& e) {
                const qsizetype falhou = consultas.Falhou();
                if (falhou >= 0 && falhou < qsizetype(partes.size()))
                    recusa(e, partes[size_t(falhou)]);
                throw;
            }
        }
        // The claims are deleted while the rows are written (the server's work beside the client's); the answer
        // is taken before the storing. Leaving before, the batch is ended with its object.
        db::Pipeline soltura(*banco);
        SoltaCaixasImportadas(soltura);
        tempos_.consultas = relogio.restart() - tempos_.travas - esperaEnvio;

        // The rows, in the order the checks ran; the progress a step a line.
        {
            for (int i = 0; i < linhasLidas; ++i)
                progresso_.Avanca();
            for (const Verificacao& vf : verificacoes) {
                if (vf.tamanho < 0) {
                    grava(nome, faltas[size_t(vf.inicio)]);
                    continue;
                }
                const Coluna& coluna = itens.colunas[size_t(vf.coluna)];
                const Checagem& ch = *coluna.checagem;
                const auto posicao = [&ch] { return QString::fromUtf16(ch.posicao); };
                const QString valor = valorDe(vf).toString();
                if (valor.isEmpty() || valor == coluna.zeros) {
                    grava(nome, {vf.linha, posicao(), valor, QString::fromUtf16(ch.mensagem)});
                } else if (int(vf.coluna) == colunaCaixa) {
                    const auto it = caixas.constFind(valor);
                    if (it != caixas.constEnd())
                        grava(nome, {vf.linha, posicao(), valor,
                                     QStringLiteral("A Caixa número (%1) já foi importada no arquivo (%2)")
                                         .arg(valor, it.value())});
                } else if (int(vf.coluna) == itens.colunaProduto) {
                    if (!produtos.contains(valor))
                        grava(nome, {vf.linha, posicao(), valor, textoProduto(valor, vf.linha)});
                }
            }
        }
        verificacoes = {};
        checados = QString();
        caixas = {};
        produtos = {};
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
        // The JSON file's text went while it was checked: what is stored is still the file as it stands.
        const auto conferido = [&] { return ArquivoComoLido(*arquivo, marcaJSON); };
        const qint64 antesDaSoltura = relogio.elapsed();
        soltura.run();
        const qint64 esperaSoltura = relogio.elapsed() - antesDaSoltura;
        tempos_.travas += esperaSoltura;
        Grava(nome, *envio, itens, json, json ? conferido : std::function<bool()>());
        tempos_.gravacao = relogio.restart() - esperaSoltura + esperaEnvio;

        // 9. Commit.
        banco->commit();
        tempos_.confirmacao = relogio.restart();
        // Concluded: the bar full, as the status says.
        progresso_.DefinePosicao(int(nLinhas));
        progresso_.MostraStatus(QStringLiteral("Importação do Arquivo Concluída!"));
        return;
    } catch (const SilentAbort&) {
        silenciosa = true;
    } catch (const std::exception& e) {
        falha = textoDe(e);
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

void LeituraDelimitada::Grava(const QString& nome, EnvioPartesArquivo& envio, const Itens& itens, bool objetos,
                              const std::function<bool()>& conferido)
{
    db::Database& banco = Q_Transacao.database();
    const auto falhaGravacao = [this](const QString& inicio, const std::exception& e, const QString& local) {
        // A lost connection keeps its own message: the same on every screen.
        if (db::isConnectionLost(e))
            throw;
        Refusa();
        return Error(inicio + QStringLiteral("\rErro: ") + textoDe(e) + local + u'\r' + kCancelado);
    };

    const double idArquivo = envio.IdArquivo();
    try {
        envio.Confere();
        if (conferido && !conferido())
            throw PartesDoArquivo::ArquivoAlterado();
        envio.Grava();
    } catch (const PartesDoArquivo::ArquivoAlterado&) {
        Refusa();
        throw Error(QStringLiteral("O arquivo foi alterado durante a leitura. Nada foi gravado.\r") + kCancelado);
    } catch (const std::exception& e) {
        throw falhaGravacao(QStringLiteral("Falha ao gravar o arquivo."), e, QString());
    }

    // The product mapping again, once for the file's codes: a code that no longer maps writes the row of
    // its first line and refuses the file.
    const size_t total = itens.linhas.size();
    const qsizetype lote = std::max(1, TamanhoLote);
    std::vector<QByteArray> sequenciais(itens.colunaProduto >= 0 ? size_t(itens.codigos.size()) : 1);
    if (itens.colunaProduto < 0) {
        CopiaNumero(sequenciais[0], 0);
    } else {
        QStringList codigos;
        codigos.reserve(itens.codigos.size());
        for (const QString& codigo : itens.codigos)
            codigos << ChaveComparada(Apara(codigo));
        QHash<QString, double> mapa;
        db::Query produtos(&banco);
        produtos.setSql(kSqlProdutos);
        produtos.paramByName(u"CODIGO_FORNECEDOR").setAsFloat(cabecalho_.fornecedor);
        for (qsizetype i = 0; i < codigos.size(); i += lote) {
            produtos.paramByName(u"CODIGOS_MATERIAL_FORNECEDOR").setAsTextList(codigos.mid(i, lote));
            produtos.open();
            for (; !produtos.eof(); produtos.next()) {
                const QString codigo = ChaveComparada(produtos.fieldAt(0).asString());
                if (!mapa.contains(codigo))
                    mapa.insert(codigo, produtos.fieldAt(1).asFloat());
            }
            produtos.close();
        }
        for (size_t r = 0; r < total; ++r) {
            const int c = itens.produtos[r];
            if (!sequenciais[size_t(c)].isEmpty())
                continue;
            const QString& codigo = codigos[c];
            const auto it = mapa.constFind(codigo);
            if (it == mapa.constEnd()) {
                grava(nome, {itens.linhas[r], QStringLiteral("Código Produto"), codigo, textoProduto(codigo, itens.linhas[r])});
                Refusa();
                if (tela_.HabilitaInconsistencia)
                    tela_.HabilitaInconsistencia();
                throw Error(kInconsistencias);
            }
            CopiaNumero(sequenciais[size_t(c)], it.value());
        }
    }

    // The keys of every row first (a statement a chunk), then the rows in one copy straight into the item table,
    // made while the server stores them. Every value was read into its column's own text while the file was
    // read (and checked against the column), so the rows need no conversion on the server.
    QStringList colunas{QStringLiteral("ID_IMPORTACAO_PRODUTO_ITEM"), QStringLiteral("ID_IMPORTACAO_PRODUTO_ARQUIVO")};
    for (const Coluna& c : itens.colunas)
        if (c.grava)
            colunas << c.nome;
    colunas << QStringLiteral("SEQUENCIAL_PRODUTO");
    const QString sqlCopia = QStringLiteral("COPY ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM (%1) FROM STDIN")
                                 .arg(colunas.join(QStringLiteral(", ")));
    const ChavesItens chaves = ChavesDosItens(banco, total, int(lote));
    QByteArray idArquivoTexto;
    CopiaNumero(idArquivoTexto, idArquivo);
    try {
        CopiaItens(
            banco, sqlCopia, chaves, idArquivoTexto, int(lote),
            [&itens, &sequenciais](QByteArray& dados, size_t r) {
                dados.append(itens.copia.constData() + itens.inicios[r], itens.inicios[r + 1] - itens.inicios[r]);
                dados += sequenciais[itens.colunaProduto >= 0 ? size_t(itens.produtos[r]) : 0];
                dados += '\n';
            },
            {});
    } catch (const std::exception& e) {
        // A lost connection keeps its own message: the same on every screen.
        if (db::isConnectionLost(e))
            throw;
        // The refused row named by its line (or object) and its layout field, not by the copy's row.
        const std::optional<RecusaCopia> recusa = RecusaDaCopia(textoBruto(e));
        if (!recusa || recusa->linha < 1 || size_t(recusa->linha) > total || !FalhaDaLinha(e)) {
            Refusa();
            throw Error(kFalhaItens + QStringLiteral("\rErro: ")
                        + (recusa && FalhaDaLinha(e) ? QuebrasCr(recusa->texto) : textoDe(e)) + kFalhaSemLinha
                        + u'\r' + kCancelado);
        }
        const int linha = itens.linhas[size_t(recusa->linha) - 1];
        QString campo = recusa->coluna;
        for (const Coluna& c : itens.colunas)
            if (c.grava && c.nome == campo)
                campo = c.campo;
        Refusa();
        throw Error(kFalhaItens + QStringLiteral("\rErro: ") + QuebrasCr(recusa->texto)
                    + (campo.isEmpty() ? (objetos ? QStringLiteral("\rObjeto %1") : QStringLiteral("\rLinha %1")).arg(linha)
                                       : onde(objetos, linha, campo))
                    + u'\r' + kCancelado);
    }
}

}  // namespace zorla
