#include "import/engine/FormatoEmbutido.h"

#include "import/engine/TextoArquivo.h"
#include "import/readers/AnaliseTrechos.h"
#include "import/engine/TextoCopia.h"
#include "platform/Error.h"

#include <cmath>
#include <utility>

namespace zorla {

namespace {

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

// Pass 4's conversions of every line, chunk by chunk, into the rows of the copy: the chunks on the checks' threads,
// each into rows of its own, joined in line order. A value that does not convert or a text longer than its column
// stops the reading at its line, before anything is written: the first of the file in line order is the one named
// (a chunk's rows before its stop were converted first). `desiste` set ends it between chunks (its result then
// unused).
ItensConvertidos Converte(const LayoutLeitura& layout, qsizetype quantas, int lote, const std::atomic<bool>& desiste)
{
    // One chunk's rows, with its own list of codes (each once, where it first comes) and each row's index into it.
    struct Parte {
        QByteArray corpo;
        std::vector<qsizetype> fins;
        std::vector<int> linhas;
        std::vector<int> produtos;
        QStringList codigos;
        std::optional<TextoLongo> longo;
        std::optional<ParadaLeitura> parada;
    };
    const qsizetype passo = std::max(1, lote);
    std::vector<Parte> partes(size_t((std::max<qsizetype>(0, quantas) + passo - 1) / passo));
    const auto converte = [&](size_t k, qsizetype inicio, qsizetype fim) {
        if (desiste.load(std::memory_order_relaxed))
            return true;
        Parte& p = partes[k];
        std::vector<ItemImportado> itens;
        p.parada = layout.Itens(itens, inicio, fim);
        p.corpo.reserve(qsizetype(itens.size()) * 160);
        p.fins.reserve(itens.size());
        p.linhas.reserve(itens.size());
        p.produtos.reserve(itens.size());
        QHash<QString, int> indices;
        for (const ItemImportado& item : itens) {
            // The line as the layout's rows number it.
            const int numero = item.linha;
            const auto onde = [numero](const char* coluna) {
                return QStringLiteral("\rLinha %1, campo %2").arg(numero).arg(QLatin1String(coluna));
            };
            for (const std::optional<double>& n : item.numeros) {
                p.corpo += '\t';
                CopiaNumero(p.corpo, n.value_or(std::nan("")));
            }
            for (int c = 0; c < int(ColunaTexto::Quantas); ++c) {
                const QString& t = item.textos[size_t(c)];
                if (const qsizetype n = caracteres(t); n > kLarguraTexto) {
                    p.longo = TextoLongo{QStringLiteral("O valor tem %1 caracteres e a coluna aceita no máximo %2.")
                                             .arg(n)
                                             .arg(kLarguraTexto)
                                         + onde(NomeColuna(ColunaTexto(c)))};
                    return true;
                }
                p.corpo += '\t';
                CopiaTexto(p.corpo, TextoNfc(t));
            }
            for (const std::optional<QDate>& d : item.datas) {
                p.corpo += '\t';
                copiaData(p.corpo, d);
            }
            p.corpo += '\n';
            p.fins.push_back(p.corpo.size());
            p.linhas.push_back(item.linha);
            const QString codigo = ChaveComparada(item.codigoProduto);
            auto it = indices.constFind(codigo);
            if (it == indices.constEnd()) {
                it = indices.insert(codigo, int(p.codigos.size()));
                p.codigos << codigo;
            }
            p.produtos.push_back(it.value());
        }
        return p.parada.has_value();
    };

    ItensConvertidos r;
    r.corpo.reserve(quantas * 160);
    r.fins.reserve(size_t(quantas));
    r.linhas.reserve(size_t(quantas));
    r.produtos.reserve(size_t(quantas));
    QHash<QString, int> indices;
    std::vector<int> globais;
    const auto junta = [&](size_t k) {
        Parte& p = partes[k];
        // The chunk's codes into the file's list, in the order they first come.
        globais.clear();
        for (const QString& codigo : std::as_const(p.codigos)) {
            auto it = indices.constFind(codigo);
            if (it == indices.constEnd()) {
                it = indices.insert(codigo, int(r.codigos.size()));
                r.codigos << codigo;
            }
            globais.push_back(it.value());
        }
        const qsizetype base = r.corpo.size();
        r.corpo += p.corpo;
        for (const qsizetype fim : p.fins)
            r.fins.push_back(base + fim);
        r.linhas.insert(r.linhas.end(), p.linhas.begin(), p.linhas.end());
        for (const int produto : p.produtos)
            r.produtos.push_back(globais[size_t(produto)]);
        // The lines before the stop were checked first: the first fault of the file is the one named.
        if (p.longo)
            throw *p.longo;
        if (p.parada)
            throw Error(p.parada->texto);
        p = {};
    };
    if (layout.PorTrechos()) {
        PorTrechos(quantas, passo, converte, junta);
    } else {
        // A layout that runs its own whole passes converts on this thread alone.
        for (qsizetype linha = 0, k = 0; linha < quantas; linha += passo, ++k) {
            const bool para = converte(size_t(k), linha, std::min(quantas, linha + passo));
            junta(size_t(k));
            if (para)
                break;
        }
    }
    return r;
}

// The pieces of a text sent while the checks run: the checks keep to half of the processors for as long as the
// sending lasts, not until they are done. The sending's thread lets its maker of pieces go once the row is stored
// (or the sending ends otherwise), and the division with it: a small file's text, stored early, leaves the rest of
// the checks every processor.
PartesTexto ComProcessadoresDivididos(PartesTexto partes)
{
    return [partes = std::move(partes), divididos = std::make_shared<ProcessadoresDivididos>()] { return partes(); };
}

}  // namespace

FormatoEmbutido::FormatoEmbutido(Fabrica fabrica, qsizetype envioAntecipado)
    : fabrica_(std::move(fabrica)), envioAntecipado_(envioAntecipado), regrasLayout_(fabrica_(nenhuma_))
{
    regras_.extensao = regrasLayout_->Extensao();
    regras_.primeiraLinha = regrasLayout_->PrimeiraLinha();
    regras_.inconsistencias =
        QStringLiteral("Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !");
    regras_.posicaoProduto = regrasLayout_->PosicaoProduto();
    regras_.posicaoCaixa = regrasLayout_->PosicaoCaixa();
    regras_.progressoNaGravacao = true;
}

FormatoEmbutido::~FormatoEmbutido()
{
    Solta();
}

RegraLinha FormatoEmbutido::RegraDaLinha() const
{
    // Pass 2 of each line and a line far too long, as the file is read piece by piece.
    return [this](const LinhasEmPartes& l, const GravaInconsistencia& grava) {
        const int numero = int(l.Indice()) + regras_.primeiraLinha;
        return l.Longa() ? regrasLayout_->LinhaLonga(numero, grava)
                         : regrasLayout_->EstruturaLinha(l.Texto(), numero, grava);
    };
}

qsizetype FormatoEmbutido::Carrega(const std::shared_ptr<const ArquivoAberto>& arquivo, PassoLeitura& passo,
                                   qint64& carregados)
{
    {
        const QByteArray bytes = arquivo->bytes();
        carregados = bytes.size();
        if (const std::optional<qsizetype> linha = LinhaForaDoUtf8(bytes))
            throw Error(TextoForaDoUtf8(*linha + regras_.primeiraLinha));
        // A large file of plain ASCII (the usual one) sends its text from its bytes at once, while its lines are
        // made and checked.
        // Its size is the pieces' sum, counted on the sending's thread from pieces made again the same way.
        if (bytes.size() >= std::max<qsizetype>(1, envioAntecipado_) && BytesAscii(bytes))
            passo.EnviaTexto(ComProcessadoresDivididos(PartesDosBytesAscii(bytes)), false,
                             [bytes] { return TamanhoDasPartes(PartesDosBytesAscii(bytes)); });
        linhas_ = LinhasDoArquivo(bytes);
    }
    layout_ = fabrica_(linhas_);
    return linhas_.size();
}

void FormatoEmbutido::Estrutura(PassoLeitura& passo)
{
    ProgressoImportacao& progresso = passo.Progresso();
    const std::optional<ParadaLeitura> parada = EstruturaPorTrechos(
        *layout_, linhas_.size(), passo.Lote(), [&passo](const Inconsistencia& i) { passo.Grava(i); },
        [&progresso](qsizetype n) { progresso.DefinePosicao(progresso.Posicao() + int(n)); });
    if (parada)
        passo.Para(parada->texto);
}

PartesTexto FormatoEmbutido::PartesDoTexto(qsizetype)
{
    return PartesDasLinhas(linhas_);
}

ColetaConteudo FormatoEmbutido::Coleta(PassoLeitura& passo)
{
    passo.Progresso().MostraStatus(QStringLiteral("Verificando integridade do conteúdo do arquivo..."));
    passo.Progresso().DefinePosicao(0);
    // The dry run names the keys, with the NUL scan of every line.
    ColetaConteudo coleta = ColetaPorTrechos(*layout_, linhas_, passo.Lote());
    // Pass 4's conversions need no answer of the server: they run on the checks' threads beside the rest of pass 3
    // (the claims and the lookups, which keep this thread waiting on the server, and the real run), once the dry
    // run, which those wait for, has had the threads to itself. What they found is taken only when pass 3 has let
    // the file through, so a fault of pass 3 is still named before any of theirs.
    desiste_ = false;
    conversao_ = std::async(std::launch::async, [this, lote = passo.Lote()] {
        return Converte(*layout_, linhas_.size(), lote, desiste_);
    });
    return coleta;
}

void FormatoEmbutido::Emite(RespostasTabela& respostas, PassoLeitura& passo)
{
    ProgressoImportacao& progresso = passo.Progresso();
    // The answers are only read: the pass runs over stretches of the lines on the checks' threads, its rows and
    // its steps still in line order here.
    struct Trechos {
        LayoutLeitura& layout;
        ~Trechos() { layout.ConteudoEmTrechos(0); }
    } const trechos{*layout_};
    layout_->ConteudoEmTrechos(passo.Lote(), PorTrechos);
    const std::optional<ParadaLeitura> parada =
        layout_->Conteudo(respostas, [&passo](const Inconsistencia& i) { passo.Grava(i); },
                          [&progresso] { progresso.Avanca(); });
    if (parada)
        throw Error(parada->texto);
}

const ItensLeitura& FormatoEmbutido::Itens(PassoLeitura& passo)
{
    try {
        itens_ = conversao_.get();
    } catch (const TextoLongo& longo) {
        passo.Recusa(QStringLiteral("Falha ao gravar os itens do arquivo.\rErro: ") + longo.texto
                     + QStringLiteral("\rProcessamento Cancelado !"));
    }
    return itens_;
}

QString FormatoEmbutido::SqlCopia() const
{
    return sqlCopiaItens();
}

void FormatoEmbutido::LinhaCopia(QByteArray& dados, size_t i, QByteArrayView sequencial) const
{
    dados += sequencial;
    const qsizetype de = i == 0 ? 0 : itens_.fins[i - 1];
    dados.append(itens_.corpo.constData() + de, itens_.fins[i] - de);
}

QString FormatoEmbutido::LugarDaLinha(int linha, const QString& coluna) const
{
    // One row a line: the line as the layout's rows number it.
    QString onde = QStringLiteral("\rLinha %1").arg(linha);
    if (!coluna.isEmpty())
        onde += QStringLiteral(", campo ") + coluna;
    return onde;
}

void FormatoEmbutido::Solta()
{
    // Stopped between chunks, and waited for.
    desiste_ = true;
    if (conversao_.valid())
        conversao_.wait();
}

void FormatoEmbutido::Encerra()
{
    if (conversao_.valid())
        conversao_ = {};
    itens_ = {};
    layout_.reset();
    linhas_ = QStringList();
}

}  // namespace zorla
