#include "import/engine/FormatoUsuario.h"

#include "framework/Concorrencia.h"
#include "import/engine/FalhaLeitura.h"
#include "import/engine/TextoArquivo.h"
#include "import/engine/TextoCopia.h"
#include "import/readers/LeituraFixa.h"
#include "import/readers/LeituraJSON.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace zorla {

namespace {

const QString kCancelado = QStringLiteral("Processamento Cancelado !");
const QString kInconsistencias = QStringLiteral("Existem inconsistências no arquivo.\r") + kCancelado;
const QString kFalhaLinha =
    QStringLiteral("Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!");
const QString kNaoLista =
    QStringLiteral("ATENÇÃO! O arquivo JSON deve conter uma lista de objetos. Por favor verifique.");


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

QString textoDe(const std::exception& e)
{
    return TextoFalhaImportacao(e);
}

QString textoProduto(const QString& codigo, int linha)
{
    return QStringLiteral("Produto (%1) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> "
                          "Grupo Fornecedores)!  Linha (%2)")
        .arg(codigo)
        .arg(linha);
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

// A JSON pair's text into `valor`, its storage reused: plain ASCII, the usual text, widened as it stands; any
// other, a byte-order mark that begins it included, as the text it is.
void LeValorJSON(const DocumentoJSON& documento, qsizetype objeto, qsizetype par, QString& valor)
{
    const QByteArrayView bytes = documento.bytes(objeto, par);
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) {
            valor = fmt::decodeUtf8Part(bytes);  // a mark that begins the value is a character of it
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
    PontoNoLugar(QStringView(d, n), (ponto < 0 ? 0 : n - ponto) + 2, plano);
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

// An item column: its name from the table of names, its type there, and the field that fills it.
struct Coluna {
    QString nome;
    TipoColunaItem destino;
    QString tipo;
    QString mascara;
    QString campo;  // the layout field's name
    const Checagem* checagem;
    bool grava = true;  // named in the copy
    QStringView zeros = checagem ? QStringView(checagem->zeros) : QStringView();  // the check's zeros text
    int inteiros = -1;  // the digits before the point a number under the mask may have (-1: a mask of no digit)
    int decimais = 0;   // and after it
};

// The digits before the point of a plain number as PontoNoLugar writes it ("12.5": 2, "0.5" and "0": 0).
qint64 InteirosDoPlano(QStringView plano)
{
    const qsizetype sinal = plano.startsWith(u'-') ? 1 : 0;
    qsizetype ponto = plano.indexOf(u'.');
    if (ponto < 0)
        ponto = plano.size();
    return ponto - sinal == 1 && plano[sinal] == u'0' ? 0 : ponto - sinal;
}

// Whether a number with `inteiros` digits before its point (`ligado`, as the server reads it; `escrito`, as the
// file writes it) passes what its column's mask holds: a mask of digits holds up to its largest number ("9999.99"
// holds 9999.99, not 9999.991). A mask of no digit (a text mask on a numeric column) bounds it by its characters or
// the value's as written, whichever is more: an exponent may not write it past them ("1e308" under "XXX").
bool PassaDaMascaraDaColuna(const Coluna& coluna, qint64 inteiros, QStringView ligado, QStringView escrito)
{
    if (coluna.inteiros >= 0)
        return inteiros > coluna.inteiros
            || (inteiros == coluna.inteiros && PassaDaMascara(ligado, coluna.inteiros, coluna.decimais));
    return inteiros > std::max(coluna.mascara.size(), Apara(escrito).size());
}

// A number with more digits before its point than its column's mask holds.
QString TextoForaDaMascara(const Coluna& coluna)
{
    return QStringLiteral("O valor do campo %1 passa do maior número que a sua máscara (%2) comporta.")
        .arg(coluna.campo, coluna.mascara);
}

// One content check to write, in the order the reading met it: the line, the column and the trimmed text,
// a view of the reading's buffer of checked texts; a value the column cannot take has tamanho -1 and inicio
// the index of its row in the list of faults.
struct Verificacao {
    qsizetype inicio;
    int linha;
    qint16 coluna;
    qint16 tamanho;
};

// A failure while a line was handled: where, and its text.
struct FalhaLinha {
    int linha;
    QString campo;
    QString texto;
};

}  // namespace

// One reading's state: the field list, the file (its lines or its parsed objects), and the item rows held
// compactly: per row its line, the texts the copy takes already written as the row of a COPY (every stored
// column's value and a tab) in one buffer, and the product column's text as an index into its distinct texts.
struct FormatoUsuario::Leitura {
    std::vector<CampoLayout> campos;
    int J = 0;
    std::vector<bool> guardados;  // the fields whose values go into an item column (a line must reach each)
    std::shared_ptr<const ArquivoAberto> arquivo;

    // The file: its lines; the JSON file's parsed objects, what its text was made of, where its parse stopped.
    QStringList linhas;
    DocumentoJSON documento;
    MarcaArquivo marcaJSON;
    std::optional<qint64> foraDaSintaxe;
    bool soBrancos = false;  // the JSON file holds nothing but blanks

    std::vector<Coluna> colunas;
    std::vector<int> colunaDoCampo;
    int colunaProduto = -1;
    int colunaCaixa = -1;
    std::vector<qsizetype> inicios{0};  // row r is copia[inicios[r] .. inicios[r + 1])
    QByteArray copia;
    QStringList codigos;  // the product texts, each once
    QHash<QString, int> indiceCodigo;
    ItensLeitura itens;

    std::vector<Verificacao> verificacoes;
    QString checados;  // the texts the checks read, one after the other
    std::vector<Inconsistencia> faltas;  // values the columns cannot take
    std::optional<FalhaLinha> falhaLinha;
    int linhasLidas = 0;
    QString valor;  // the field's text, written over the last field's when no string of it is kept

    QStringView valorDe(const Verificacao& v) const { return QStringView(checados).mid(v.inicio, v.tamanho); }
};

// One value as its column takes it: the text its checks read, the text the copy writes (or its date), and what
// refuses it.
struct FormatoUsuario::Valor {
    QString texto, ligado;
    QDate ligadoData;  // a date column's date, written to the row as ISO without a text of its own
    QString erro;
    QString conteudo;  // what the row of `erro` shows, when not the value as converted
    bool verifica = false;
};

FormatoUsuario::FormatoUsuario(Formato formato, int idLayout, db::Query& camposLayout)
    : formato_(formato), idLayout_(idLayout), fixo_(formato == Formato::Fixo), json_(formato == Formato::JSON),
      delimitador_(formato == Formato::Virgula ? u',' : u';'), largura_(json_ ? 70 : 60), camposLayout_(camposLayout)
{
    regras_.primeiraLinha = json_ ? 1 : 0;
    regras_.inconsistencias = kInconsistencias;
    regras_.posicaoProduto = QStringLiteral("Código Produto");
    regras_.posicaoCaixa = QStringLiteral("Número Caixa");
    if (json_)
        regras_.registros = QStringLiteral("objetos");
    regras_.caixasDoFornecedor = true;
    if (!json_) {
        regras_.idLayout = double(idLayout);
        regras_.enviaAntesDaEstrutura = true;
    }
}

FormatoUsuario::~FormatoUsuario() = default;

void FormatoUsuario::Prepara()
{
    // The field list, before anything else.
    l_ = std::make_unique<Leitura>();
    l_->campos = LeCamposLayout(camposLayout_, idLayout_);
    l_->J = int(l_->campos.size()) - 1;
    const bool planilha = !l_->campos.empty() && l_->campos.front().formatoLayout == u"E";
    regras_.extensao = json_                                                ? QStringLiteral(".JSON")
                       : formato_ == Formato::PontoVirgula && planilha ? QStringLiteral(".CSV")
                                                                          : QStringLiteral(".TXT");
    l_->guardados.resize(l_->campos.size());
    for (size_t k = 0; k < l_->campos.size(); ++k)
        l_->guardados[k] = !l_->campos[k].campoTabela.isEmpty() && ColunaItemLayout(l_->campos[k].campoTabela);
}

void FormatoUsuario::Encerra()
{
    camposLayout_.close();
    l_.reset();
}

RegraLinha FormatoUsuario::RegraDaLinha() const
{
    if (json_)
        return {};
    return [this](const LinhasEmPartes& l, const GravaInconsistencia& grava) {
        return EstruturaLinha(l.Texto(), l.Longa(), int(l.Indice()), grava);
    };
}

std::optional<ParadaLeitura> FormatoUsuario::EstruturaLinha(QStringView linha, bool longa, int i,
                                                            const GravaInconsistencia& grava) const
{
    // Pass 2 of a line (from 0): a line far too long; the delimiters it needs, J; the fixed-width line that ends
    // before a field that goes into an item column. Its row to `grava`; the stop's text is its box's.
    if (longa || LinhaAlemDoMaximo(linha)) {
        grava({i, QStringLiteral("Padrão"), QString(), TextoLinhaLonga()});
        return ParadaLeitura{ParadaLeitura::Tipo::Estrutura, i, TextoLinhaLonga()};
    }
    if (fixo_) {
        const std::optional<Inconsistencia> curta = LinhaCurtaFixa(LinhaFixa(linha), i, l_->campos, l_->guardados);
        if (!curta)
            return std::nullopt;
        grava(*curta);
        return ParadaLeitura{ParadaLeitura::Tipo::Estrutura, i, curta->erro};
    }
    const QString texto = ForaDosDelimitadores(linha, delimitador_, l_->J);
    if (texto.isEmpty())
        return std::nullopt;
    grava({i, QStringLiteral("Padrão"), QString(), u' ' + texto + u' '});
    return ParadaLeitura{ParadaLeitura::Tipo::Estrutura, i, texto};
}

qsizetype FormatoUsuario::Carrega(const std::shared_ptr<const ArquivoAberto>& arquivo, PassoLeitura& passo,
                                  qint64& carregados)
{
    l_->arquivo = arquivo;
    return json_ ? CarregaJSON(passo) : CarregaLinhas(carregados);
}

qsizetype FormatoUsuario::CarregaLinhas(qint64& carregados)
{
    // Split on this thread: the lines' memory, freed before the storing, is what the storing and the import's
    // grid take again (lines made on other threads stay in those threads' pools). The file's bytes go before the
    // lines are made.
    const QString texto = [&] {
        const QByteArray bytes = l_->arquivo->bytes();
        carregados = bytes.size();
        // Lines from 0 as these layouts' rows count them.
        if (const std::optional<qsizetype> linha = LinhaForaDoUtf8(bytes))
            throw Error(TextoForaDoUtf8(*linha));
        return fmt::decodeText(bytes);
    }();
    l_->linhas = SeparaLinhas(texto);
    return l_->linhas.size();
}

qsizetype FormatoUsuario::CarregaJSON(PassoLeitura& passo)
{
    // Parsed while it is read piece by piece: only the pairs kept and a piece of its text are held, none of it
    // once an object breaks the layout's shape. It is parsed and stored from its text in UTF-8 and needs its lines
    // only counted.
    const std::vector<CampoLayout>& campos = l_->campos;
    std::vector<bool> comoEscritos(campos.size());
    for (size_t k = 0; k < campos.size(); ++k) {
        // A box number keeps the text a JSON number is written with: "1.0" and "1" are two numbers.
        comoEscritos[k] = campos[k].campoTabela == u"NUMERO_CAIXA" && campos[k].tipoFormato != u"REAL"
                          && campos[k].tipoFormato != u"DATA";
    }
    passo.Progresso().MostraAmpulheta();
    TextoJSONEmPartes texto(LeitorDoArquivo(*l_->arquivo), passo.Parte());
    const std::function<QByteArrayView()> proxima = [&texto] { return texto.Proxima(); };
    try {
        // Only the pairs of fields with an item column keep their texts.
        l_->documento = LeDocumentoJSON(proxima, qsizetype(campos.size()), &l_->guardados, &comoEscritos);
    } catch (const ForaDaSintaxeJSON& e) {
        l_->foraDaSintaxe = e.posicao;
        l_->documento = DocumentoJSON();
    }
    // The rest of the text read, for its lines and for a mixing of encodings, said before anything else (the
    // JSON file's lines, not its objects, from 1).
    while (!proxima().isEmpty()) {
    }
    if (const std::optional<qsizetype> linha = texto.fonte().ForaDoUtf8())
        throw Error(TextoForaDoUtf8(*linha + 1));
    l_->marcaJSON = texto.Marca();
    l_->soBrancos = texto.SoBrancos();
    if (l_->foraDaSintaxe)
        *l_->foraDaSintaxe = std::clamp<qint64>(*l_->foraDaSintaxe, 1, std::max<qint64>(1, texto.Tamanho()));
    return texto.Linhas();
}

void FormatoUsuario::Estrutura(PassoLeitura& passo)
{
    // The delimiters of every line, or the length of a fixed-width one; the JSON file's parse and the pairs of
    // every object.
    if (json_) {
        EstruturaJSON(passo);
        return;
    }
    const GravaInconsistencia grava = [&passo](const Inconsistencia& r) { passo.Grava(r); };
    for (int i = 0; i < l_->linhas.size(); ++i) {
        if (const std::optional<ParadaLeitura> parada = EstruturaLinha(l_->linhas[i], false, i, grava))
            passo.Para(parada->texto);
        passo.Progresso().Avanca();
    }
}

void FormatoUsuario::EstruturaJSON(PassoLeitura& passo)
{
    const DocumentoJSON& documento = l_->documento;
    // Nothing but blanks: no value, and so no item (Registros), which the engine refuses as the empty file.
    if (l_->soBrancos)
        return;
    if (l_->foraDaSintaxe) {
        TextoJSONEmPartes texto(LeitorDoArquivo(*l_->arquivo), passo.Parte());
        const auto [linha, coluna] = LugarNoTextoJSON([&texto] { return texto.Proxima(); }, *l_->foraDaSintaxe);
        throw ErroSintaxeJSON(linha, coluna);
    }
    if (!documento.lista)
        throw Error(kNaoLista);
    // The first element that breaks the shape, the objects before it passed.
    const qsizetype fora = documento.naoObjeto < 0       ? documento.paresDiferentes
                           : documento.paresDiferentes < 0 ? documento.naoObjeto
                                                           : std::min(documento.naoObjeto, documento.paresDiferentes);
    if (fora >= 0 && fora == documento.naoObjeto)
        throw Error(kNaoLista);
    if (fora >= 0) {
        passo.Progresso().DefinePosicao(int(fora));
        const QString texto = QStringLiteral("Layout fora do Padrão. Quantidade de Campos Fora do Layout");
        passo.Grava({int(fora + 1), QStringLiteral("Padrão"), QString(), u' ' + texto + u' '});
        passo.Para(texto + u'.');
    }
}

qsizetype FormatoUsuario::Registros() const
{
    if (!json_)
        return l_->linhas.size();
    return l_->soBrancos ? 0 : l_->documento.elementos;
}

PartesTexto FormatoUsuario::PartesDoTexto(qsizetype parte)
{
    if (!json_)
        return PartesDasLinhas(l_->linhas, parte);
    // The JSON file's text is not held through the contents: it is read again, piece by piece, through the
    // descriptor it was first read with, and sent while the checks go on (by the sending's thread); it must be
    // the bytes these values came from.
    return [aberto = l_->arquivo, marca = l_->marcaJSON, parte, partes = std::shared_ptr<PartesDoArquivo>()]() mutable {
        if (!partes)
            partes = std::make_shared<PartesDoArquivo>(aberto, marca, parte);
        return partes->proxima();
    };
}

void FormatoUsuario::ColunasDosCampos(PassoLeitura& passo)
{
    // The item columns: one per field with an item column, never two fields on one. The JSON reader first
    // refuses a field listed twice.
    const std::vector<CampoLayout>& campos = l_->campos;
    if (json_) {
        passo.Progresso().DefinePosicao(int(l_->documento.elementos));
        passo.Progresso().MostraStatus(QStringLiteral("Verificando integridade do conteúdo do arquivo..."));
        passo.Progresso().DefinePosicao(0);
        for (const CampoLayout& c : campos) {
            const NomeCampoLayout* n = c.campoTabela.isEmpty() ? nullptr : ColunaItemLayout(c.campoTabela);
            if (n && c.qtdCampo > 1)
                passo.Para(QStringLiteral("Campo %1 está duplicado! Verifique o Layout de Importação!")
                               .arg(QString::fromUtf16(n->campoTabela)));
        }
    }
    l_->colunaDoCampo.assign(campos.size(), -1);
    for (size_t k = 0; k < campos.size(); ++k) {
        const CampoLayout& c = campos[k];
        if (c.campoTabela.isEmpty())
            continue;
        const NomeCampoLayout* n = ColunaItemLayout(c.campoTabela);
        if (!n)
            continue;
        const QString coluna = QString::fromUtf16(n->campoTabela);
        for (const Coluna& existente : l_->colunas)
            if (existente.nome == coluna)
                throw Error(QStringLiteral("Campo %1 está duplicado! Verifique o Layout de Importação!").arg(coluna));
        l_->colunaDoCampo[k] = int(l_->colunas.size());
        if (coluna == u"CODIGO_PRODUTO_ARQUIVO")
            l_->colunaProduto = int(l_->colunas.size());
        if (coluna == u"NUMERO_CAIXA")
            l_->colunaCaixa = int(l_->colunas.size());
        l_->colunas.push_back({coluna, n->tipo, c.tipoFormato, c.formato, c.campoLayout, checagemDe(coluna),
                               !(fixo_ && coluna == u"UNIDADE_MEDIDA")});
        l_->colunas.back().inteiros = DigitosInteirosMascara(c.formato);
        l_->colunas.back().decimais = DigitosDecimaisMascara(c.formato);
    }
}

ColetaConteudo FormatoUsuario::Coleta(PassoLeitura& passo)
{
    ColunasDosCampos(passo);
    // Pass 3: parse and convert every line, the checks kept to be written in order once the keys are looked up.
    if (!fixo_ && !json_)
        passo.Progresso().MostraStatus(QStringLiteral("Verificando integridade do conteúdo do arquivo..."));
    passo.Progresso().DefinePosicao(0);
    const size_t nRegistros = json_ ? size_t(l_->documento.objetos()) : size_t(l_->linhas.size());
    l_->itens.linhas.reserve(nRegistros);
    l_->inicios.reserve(nRegistros + 1);
    if (l_->colunaProduto >= 0)
        l_->itens.produtos.reserve(nRegistros);
    for (size_t r = 0; r < nRegistros && !l_->falhaLinha; ++r) {
        LeRegistro(r);
        // The buffers sized once from the first rows, rather than doubled as they grow.
        if (r + 1 == 1024 && nRegistros > 2048) {
            const double fator = double(nRegistros) / 1024.0 * 1.1;
            l_->copia.reserve(qsizetype(double(l_->copia.size()) * fator));
            l_->checados.reserve(qsizetype(double(l_->checados.size()) * fator));
            l_->verificacoes.reserve(size_t(double(l_->verificacoes.size()) * fator));
        }
    }
    // The parsed document and the lines are no longer read (the text's sending holds its own lines).
    l_->documento = DocumentoJSON();
    l_->linhas = QStringList();
    ColetaConteudo coleta;
    ChavesDaColeta(coleta.chaves);
    return coleta;
}

void FormatoUsuario::ChavesDaColeta(ColetaChaves& chaves) const
{
    // Each distinct key once, in QStringView's own order (by UTF-16 unit, then length), compared inline; a box met
    // again kept with the line it first stands on (the checks run in line order, and the sort keeps it).
    struct Caixa {
        QStringView valor;
        int linha;
    };
    std::vector<Caixa> chavesCaixa;
    std::vector<QStringView> chavesProduto;
    for (const Verificacao& v : l_->verificacoes) {
        if (v.tamanho <= 0)
            continue;  // a fault, or an empty text
        const QStringView valor = l_->valorDe(v);
        if (valor == l_->colunas[size_t(v.coluna)].zeros)
            continue;
        if (int(v.coluna) == l_->colunaCaixa)
            chavesCaixa.push_back({valor, v.linha});
        else if (int(v.coluna) == l_->colunaProduto)
            chavesProduto.push_back(valor);
    }
    const auto unidades = [](QStringView v) { return std::u16string_view(v.utf16(), size_t(v.size())); };
    std::stable_sort(chavesCaixa.begin(), chavesCaixa.end(),
                     [&](const Caixa& a, const Caixa& b) { return unidades(a.valor) < unidades(b.valor); });
    chaves.caixas.reserve(qsizetype(chavesCaixa.size()));
    chaves.linhasCaixas.reserve(chavesCaixa.size());
    for (size_t i = 0; i < chavesCaixa.size(); ++i) {
        if (i > 0 && unidades(chavesCaixa[i].valor) == unidades(chavesCaixa[i - 1].valor)) {
            chaves.repetidas.push_back({chaves.caixas.back(), chaves.linhasCaixas.back(), chavesCaixa[i].linha});
            continue;
        }
        chaves.caixas << chavesCaixa[i].valor.toString();
        chaves.linhasCaixas.push_back(chavesCaixa[i].linha);
    }
    std::stable_sort(chaves.repetidas.begin(), chaves.repetidas.end(),
                     [](const CaixaRepetida& a, const CaixaRepetida& b) { return a.linha < b.linha; });
    std::sort(chavesProduto.begin(), chavesProduto.end(),
              [&](QStringView a, QStringView b) { return unidades(a) < unidades(b); });
    chavesProduto.erase(std::unique(chavesProduto.begin(), chavesProduto.end(),
                                    [&](QStringView a, QStringView b) { return unidades(a) == unidades(b); }),
                        chavesProduto.end());
    chaves.codigos.reserve(qsizetype(chavesProduto.size()));
    for (const QStringView c : chavesProduto)
        chaves.codigos << c.toString();
}

void FormatoUsuario::Falta(int linha, const QString& campo, const QString& valor, const QString& erro)
{
    // The NUL shown as \0, where the clerk can see it.
    QString conteudo = valor;
    conteudo = Apara(conteudo.replace(QChar(0), QStringLiteral("\\0"))).toString();
    l_->verificacoes.push_back({qsizetype(l_->faltas.size()), linha, 0, qint16(-1)});
    l_->faltas.push_back({linha, campo, conteudo, erro});
}

namespace {
QString textoNulo(const QString& campo)
{
    return QStringLiteral("O campo %1 contém o caractere nulo (NUL).").arg(campo);
}
}  // namespace

// Its steps (ProximoValor, GuardaValor and the value's kind) compiled into it: they run for every field of every
// line, as one body.
[[gnu::flatten]] void FormatoUsuario::LeRegistro(size_t r)
{
    // Lines from 0, objects from 1.
    const int i = json_ ? int(r) + 1 : int(r);
    const QString linha = json_ ? QString() : l_->linhas[qsizetype(r)];
    const LinhaFixa linhaFixa(fixo_ ? QStringView(linha) : QStringView());
    int posicao = fixo_ ? 1 : 0;
    l_->itens.linhas.push_back(i);
    int produtoDaLinha = -1;
    // A NUL cannot be stored, in an item nor in the file's text: each is named by its field, and one outside every
    // field by its line.
    const bool linhaComNulo = linha.contains(QChar(0));
    bool nuloNomeado = false;
    for (size_t k = 0; k < l_->campos.size(); ++k) {
        const CampoLayout& campo = l_->campos[k];
        const int c = l_->colunaDoCampo[k];
        std::optional<ValorConvertido> convertido;  // none: a NUL found
        try {
            ProximoValor(r, k, linha, linhaFixa, posicao, linhaComNulo);
            const QString& valor = l_->valor;
            if (linhaComNulo && valor.contains(QChar(0))) {
                nuloNomeado = true;
                if (c < 0)
                    Falta(i, campo.campoLayout, valor, textoNulo(campo.campoLayout));
            }
            if (c < 0)
                continue;
            const Coluna& coluna = l_->colunas[size_t(c)];
            // A NUL is no character of a text the database keeps: found before any conversion.
            if (!valor.contains(QChar(0))) {
                if (fixo_ && coluna.tipo == NomeTipo(kTipoReal))
                    convertido = ValorConvertido{ValorConvertido::Tipo::Texto, {}, 0, valor};
                else
                    convertido = ConverteCampo(valor, coluna.tipo, coluna.mascara);
            }
        } catch (const std::exception& e) {
            l_->falhaLinha = FalhaLinha{i, campo.campoLayout, textoDe(e)};
            break;
        }
        GuardaValor(i, c, convertido, produtoDaLinha);
    }
    if (linhaComNulo && !nuloNomeado && !l_->falhaLinha)
        Falta(i, QStringLiteral("Linha"), linha, QStringLiteral("A linha contém o caractere nulo (NUL)."));
    if (l_->colunaProduto >= 0)
        l_->itens.produtos.push_back(std::max(0, produtoDaLinha));
    l_->inicios.push_back(l_->copia.size());
    if (!l_->falhaLinha)
        ++l_->linhasLidas;
}

void FormatoUsuario::ProximoValor(size_t r, size_t k, const QString& linha, const LinhaFixa& linhaFixa, int& posicao,
                                  bool linhaComNulo)
{
    // How a line becomes its fields: the object's pair of the field's place, the next fixed-width field, or the
    // next delimited one.
    const CampoLayout& campo = l_->campos[k];
    QString& valor = l_->valor;
    if (json_) {
        if (l_->colunaDoCampo[k] >= 0)  // a pair has its place: one without an item column is not copied
            LeValorJSON(l_->documento, qsizetype(r), qsizetype(k), valor);
        else
            valor.resize(0);
    } else if (fixo_) {
        const QStringView trecho = linhaFixa.trecho(posicao, std::max(campo.tamanho, campo.qtdeFixo));
        if (linhaComNulo && trecho.contains(QChar(0))) {
            valor = trecho.toString();  // named before a number is made of it
            posicao += campo.qtdeFixo;
        } else {
            ProximoCampoFixo(linhaFixa, posicao, campo.tipoFormato, campo.formato, campo.tamanho, campo.qtdeFixo,
                             valor);
        }
    } else {
        ProximoCampo(linha, posicao, delimitador_, valor);
        // A NUL ends a delimited field as any control character does: the field it ended holds it.
        if (posicao >= 1 && posicao <= linha.size() && linha[posicao - 1] == QChar(0))
            valor += QChar(0);
    }
}

void FormatoUsuario::GuardaValor(int i, int c, const std::optional<ValorConvertido>& convertido, int& produtoDaLinha)
{
    const Coluna& coluna = l_->colunas[size_t(c)];
    const bool chave = c == l_->colunaProduto || c == l_->colunaCaixa;
    Valor v;
    v.verifica = coluna.checagem != nullptr;
    if (!convertido)
        v.erro = textoNulo(coluna.campo);
    else if (convertido->tipo == ValorConvertido::Tipo::Data)
        ValorData(c, *convertido, v);
    else if (convertido->tipo == ValorConvertido::Tipo::Numero)
        ValorNumero(c, *convertido, v);
    else
        ValorTexto(i, c, *convertido, v);
    if (!v.erro.isEmpty()) {
        Falta(i, coluna.campo, !v.conteudo.isEmpty() ? v.conteudo : convertido ? TextoConvertido(*convertido) : l_->valor,
              v.erro);
        v.ligado.clear();
        v.ligadoData = QDate();
        v.verifica = false;
        v.texto.clear();
    }
    if (v.verifica) {
        const QStringView aparado = Apara(v.texto);
        if (chave || aparado.isEmpty() || aparado == coluna.zeros) {
            l_->verificacoes.push_back({l_->checados.size(), i, qint16(c), qint16(aparado.size())});
            l_->checados += aparado;
        }
    }
    if (c == l_->colunaProduto) {
        auto it = l_->indiceCodigo.constFind(v.texto);
        if (it == l_->indiceCodigo.constEnd()) {
            it = l_->indiceCodigo.insert(v.texto, int(l_->codigos.size()));
            l_->codigos << v.texto;
        }
        produtoDaLinha = it.value();
    }
    if (coluna.grava) {
        if (v.ligadoData.isValid())
            CopiaDataIso(l_->copia, v.ligadoData);
        else
            CopiaTexto(l_->copia, v.ligado);
        l_->copia += '\t';
    }
}

void FormatoUsuario::ValorData(int c, const ValorConvertido& convertido, Valor& v) const
{
    // The row's text of a column (the one its checks read) is made only where something reads it: a check can
    // only find a value empty or all zeros, which a date written out is not.
    const Coluna& coluna = l_->colunas[size_t(c)];
    const bool chave = c == l_->colunaProduto || c == l_->colunaCaixa;
    const QDate data = convertido.data;
    const bool dataLigada = coluna.destino == TipoColunaItem::Data && data.isValid();
    if (data.isValid() && (chave || !dataLigada))
        v.texto = fmt::formatDateTime(fmt::formatSettings().shortDateFormat, data);
    if (dataLigada)
        v.ligadoData = data;
    else
        v.ligado = v.texto;
    if (coluna.destino == TipoColunaItem::Numero && data.isValid())
        v.erro = QStringLiteral("O valor do campo %1 não é um número válido.").arg(coluna.campo);
    v.verifica = v.verifica && (chave || !data.isValid());
}

void FormatoUsuario::ValorNumero(int c, const ValorConvertido& convertido, Valor& v) const
{
    const Coluna& coluna = l_->colunas[size_t(c)];
    const bool chave = c == l_->colunaProduto || c == l_->colunaCaixa;
    const double numero = convertido.numero;
    if (chave)
        v.texto = fmt::leftChars(fmt::floatToStr(numero), largura_);
    // The hundredths of the digits as written, not of a double's 15: the text with its point and an exponent two
    // lower is the same number, exactly.
    bool foraDaFaixa = false;
    qint64 inteiros = 0;  // before the point
    const QString& valor = l_->valor;
    const QString exato = CentesimosDeDigitos(Apara(valor), fmt::formatSettings().decimalSeparator, v.ligado)
                              ? QString()
                              : CentesimosExatos(valor);
    if (!v.ligado.isEmpty()) {
        // digits only, the usual value: made by hand
        inteiros = InteirosDoPlano(v.ligado);
    } else if (!exato.isEmpty()) {
        QString plano;
        foraDaFaixa = LeNumeroServidor(exato, &plano, 1000, &inteiros) == LeituraNumero::ForaDaFaixa;
        v.ligado = plano.isEmpty() ? exato : SemZerosDaFracao(plano);
    } else {
        v.ligado = QString::number(numero, 'g', 15);
        LeNumeroServidor(v.ligado, nullptr, 0, &inteiros);
    }
    v.verifica = v.verifica && chave;
    if (!std::isfinite(numero) || foraDaFaixa) {
        v.erro = QStringLiteral("O valor do campo %1 excede o limite de um número.").arg(coluna.campo);
    } else if (coluna.destino == TipoColunaItem::Data) {
        v.erro = QStringLiteral("O valor do campo %1 não é uma data válida.").arg(coluna.campo);
    } else {
        if (coluna.destino == TipoColunaItem::Texto) {
            QString plano;
            LeNumeroServidor(v.ligado, &plano, kLarguraColuna);
            v.ligado = plano;
            if (plano.isEmpty()) {
                v.erro = QStringLiteral("O valor do campo %1 excede %2 caracteres.").arg(coluna.campo).arg(kLarguraColuna);
                return;
            }
        }
        if (PassaDaMascaraDaColuna(coluna, inteiros, v.ligado, valor)) {
            v.erro = TextoForaDaMascara(coluna);
            v.conteudo = Apara(valor).toString();  // as the file writes it, not as a double writes it
        } else if (c == l_->colunaCaixa) {
            // A box is looked up and claimed as it is stored: "150" under a mask of hundredths is the box "1.5", and
            // "1.5e2" under a mask with a point is the box "150", whichever way the file writes it.
            v.texto = v.ligado;
        }
    }
}

void FormatoUsuario::ValorTexto(int i, int c, const ValorConvertido& convertido, Valor& v)
{
    const Coluna& coluna = l_->colunas[size_t(c)];
    const bool chave = c == l_->colunaProduto || c == l_->colunaCaixa;
    // In its composed form: a letter written whole or with its accent apart is one text, checked and stored alike.
    const QString comoLido = TextoNfc(convertido.texto);
    const bool longo = c == l_->colunaCaixa && fmt::charCount(comoLido) > largura_;
    // Only a text is cut to the width: a number or a date cut would be another value, and is checked whole
    // against its column instead.
    const bool corta = coluna.destino == TipoColunaItem::Texto && coluna.tipo != NomeTipo(kTipoReal);
    v.texto = corta ? fmt::leftChars(comoLido, largura_) : comoLido;
    v.ligado = v.texto;
    if (longo) {
        v.erro = QStringLiteral("O número da caixa do campo %1 excede %2 caracteres.").arg(coluna.campo).arg(largura_);
    } else if (const qsizetype invisivel = chave ? CaracterInvisivel(comoLido) : -1; invisivel >= 0) {
        // A key nobody can tell from another: refused before any lookup or claim.
        const Inconsistencia r = InconsistenciaInvisivel(i, coluna.campo, comoLido);
        Falta(i, coluna.campo, r.conteudo, r.erro);
        v.verifica = false;
        v.texto.clear();
        v.ligado.clear();
    } else if (coluna.destino == TipoColunaItem::Data) {
        // A text (a mask that reads no date) into a date column: a date as the library writes it, or as the
        // database does, a time of day read and dropped. Empty or all zeros is a date not informed: the content
        // check writes its row.
        const QStringView aparado = Apara(v.texto);
        if (aparado.isEmpty() || (coluna.checagem && aparado == coluna.zeros)) {
            v.ligado.clear();
        } else if (const std::optional<QDate> data = DataDeTexto(aparado)) {
            v.ligado = dataIso(*data);
        } else {
            v.erro = QStringLiteral("O valor do campo %1 não é uma data válida.").arg(coluna.campo);
        }
    } else if (!v.ligado.isEmpty()
               && (coluna.destino == TipoColunaItem::Numero || coluna.tipo == NomeTipo(kTipoReal))) {
        // What the copy reads as a number: a number the column holds, and for a text column its digits as the
        // server writes them back, within the column.
        QString plano;
        qint64 inteiros = 0;
        const bool colunaTexto = coluna.destino == TipoColunaItem::Texto;
        const LeituraNumero numero =
            LeNumeroServidor(v.ligado, colunaTexto ? &plano : nullptr, kLarguraColuna, &inteiros);
        if (numero == LeituraNumero::Invalido)
            v.erro = QStringLiteral("O valor do campo %1 não é um número válido.").arg(coluna.campo);
        else if (numero == LeituraNumero::ForaDaFaixa)
            v.erro = QStringLiteral("O valor do campo %1 excede o limite de um número.").arg(coluna.campo);
        else if (colunaTexto && plano.isEmpty())
            v.erro = QStringLiteral("O valor do campo %1 excede %2 caracteres.").arg(coluna.campo).arg(kLarguraColuna);
        else if (PassaDaMascaraDaColuna(coluna, inteiros, v.ligado, v.ligado))
            v.erro = TextoForaDaMascara(coluna);
        else if (colunaTexto)
            v.ligado = plano;
        if (v.erro.isEmpty() && c == l_->colunaCaixa)
            v.texto = v.ligado;  // looked up and claimed as stored
    }
}

QString FormatoUsuario::TextoFalhaLinha(int linha, const QString& campo, const QString& texto) const
{
    // The JSON reader lets the failure's own text through; the others name it the line-failure's way.
    const QString lugar = onde(json_, linha, campo);
    if (json_)
        return texto + lugar;
    return kFalhaLinha + QStringLiteral("\rErro: ") + texto + lugar + u'\r' + kCancelado;
}

void FormatoUsuario::RecusaDaConsulta(const std::exception& e, ConsultaChave consulta, const QStringList& valores,
                                      PassoLeitura& passo)
{
    // A failure of a chunk (its list refused, or the server refusing it) named by the first check whose value the
    // chunk asked; a lost connection, or a failure of the server's own (a timeout, a full disk), is no line's.
    if (db::isConnectionLost(e) || !TextoFalhaServidor(e).isEmpty())
        return;
    const int coluna = consulta == ConsultaChave::Caixa ? l_->colunaCaixa : l_->colunaProduto;
    const QSet<QString> naParte(valores.begin(), valores.end());
    for (const Verificacao& v : l_->verificacoes)
        if (v.tamanho > 0 && int(v.coluna) == coluna && naParte.contains(l_->valorDe(v).toString()))
            passo.Recusa(TextoFalhaLinha(v.linha, l_->colunas[size_t(v.coluna)].campo, textoDe(e)));
}

void FormatoUsuario::Emite(RespostasTabela& respostas, PassoLeitura& passo)
{
    // The rows, in the order the checks ran; the progress a step a line.
    for (int i = 0; i < l_->linhasLidas; ++i)
        passo.Progresso().Avanca();
    for (const Verificacao& vf : l_->verificacoes) {
        if (vf.tamanho < 0) {
            passo.Grava(l_->faltas[size_t(vf.inicio)]);
            continue;
        }
        const Coluna& coluna = l_->colunas[size_t(vf.coluna)];
        const Checagem& ch = *coluna.checagem;
        const auto posicao = [&ch] { return QString::fromUtf16(ch.posicao); };
        const QString valor = l_->valorDe(vf).toString();
        if (valor.isEmpty() || valor == coluna.zeros) {
            passo.Grava({vf.linha, posicao(), valor, QString::fromUtf16(ch.mensagem)});
        } else if (int(vf.coluna) == l_->colunaCaixa) {
            // The checked text is the key as the lookups compare it (trimmed, composed): found in the tables as it
            // stands.
            const auto it = respostas.caixas.constFind(valor);
            if (it != respostas.caixas.constEnd())
                passo.Grava({vf.linha, posicao(), valor,
                             QStringLiteral("A Caixa número (%1) já foi importada no arquivo (%2)").arg(valor, it.value())});
        } else if (int(vf.coluna) == l_->colunaProduto) {
            if (!respostas.produtos.contains(valor))
                passo.Grava({vf.linha, posicao(), valor, textoProduto(valor, vf.linha)});
        }
    }
    l_->verificacoes = {};
    l_->checados = QString();
    if (const std::optional<FalhaLinha>& f = l_->falhaLinha)
        passo.Recusa(TextoFalhaLinha(f->linha, f->campo, f->texto));
}

const ItensLeitura& FormatoUsuario::Itens(PassoLeitura&)
{
    // The codes as the product mapping compares them.
    ItensLeitura& itens = l_->itens;
    if (l_->colunaProduto < 0) {
        itens.produtos.clear();
        return itens;
    }
    itens.codigos.reserve(l_->codigos.size());
    for (const QString& codigo : l_->codigos)
        itens.codigos << ChaveComparada(Apara(codigo));
    return itens;
}

bool FormatoUsuario::Conferido()
{
    // The JSON file's text went while it was checked: what is stored is still the file as it stands.
    return !json_ || ArquivoComoLido(*l_->arquivo, l_->marcaJSON);
}

QString FormatoUsuario::SqlCopia() const
{
    // Every value was read into its column's own text while the file was read (and checked against the column),
    // so the rows need no conversion on the server.
    QStringList colunas{QStringLiteral("ID_IMPORTACAO_PRODUTO_ITEM"), QStringLiteral("ID_IMPORTACAO_PRODUTO_ARQUIVO")};
    for (const Coluna& c : l_->colunas)
        if (c.grava)
            colunas << c.nome;
    colunas << QStringLiteral("SEQUENCIAL_PRODUTO");
    return QStringLiteral("COPY ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM (%1) FROM STDIN").arg(colunas.join(QStringLiteral(", ")));
}

void FormatoUsuario::LinhaCopia(QByteArray& dados, size_t r, QByteArrayView sequencial) const
{
    dados.append(l_->copia.constData() + l_->inicios[r], l_->inicios[r + 1] - l_->inicios[r]);
    dados += sequencial;
    dados += '\n';
}

QString FormatoUsuario::LugarDaLinha(int linha, const QString& coluna) const
{
    // The refused row named by its line (or object) and its layout field.
    QString campo = coluna;
    for (const Coluna& c : l_->colunas)
        if (c.grava && c.nome == campo)
            campo = c.campo;
    if (campo.isEmpty())
        return (json_ ? QStringLiteral("\rObjeto %1") : QStringLiteral("\rLinha %1")).arg(linha);
    return onde(json_, linha, campo);
}

}  // namespace zorla
