// The built-in layouts' structure pass and the dry run that gathers the keys, run over stretches of lines on
// several threads: for every layout and a table of files whose faults, stops and NULs fall at the first line,
// at either side of a stretch's edge and at the last line, the rows, the stop, the progress, the keys (their
// order, each once) and the NUL rows are those of the layout's own passes over the whole file.
#include "support/Linha447.h"

#include "import/readers/AnaliseTrechos.h"
#include "import/readers/Leitura447.h"
#include "import/readers/LeituraEmbutida.h"
#include "platform/Error.h"
#include "platform/format/Text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include <sys/mman.h>

using namespace zorla;
using zorla::test::Caixa447;

namespace {

// The layout's passes over the whole file only: the reference the stretches are held to.
class PassoInteiro : public LayoutLeitura {
public:
    explicit PassoInteiro(const LayoutLeitura& l) : l_(l) {}
    QString Extensao() const override { return l_.Extensao(); }
    std::optional<ParadaLeitura> Estrutura(const std::function<void(const Inconsistencia&)>& grava,
                                           const std::function<void()>& avanca) const override
    {
        return l_.Estrutura(grava, avanca);
    }
    std::optional<ParadaLeitura> EstruturaLinha(QStringView linha, int numero,
                                                const std::function<void(const Inconsistencia&)>& grava) const override
    {
        return l_.EstruturaLinha(linha, numero, grava);
    }
    QString PosicaoEstrutura() const override { return l_.PosicaoEstrutura(); }
    std::optional<ParadaLeitura> Conteudo(RespostasConsulta& respostas,
                                          const std::function<void(const Inconsistencia&)>& grava,
                                          const std::function<void()>& avanca) const override
    {
        return l_.Conteudo(respostas, grava, avanca);
    }
    std::optional<ParadaLeitura> Itens(std::vector<ItemImportado>& itens, qsizetype inicio,
                                       qsizetype fim) const override
    {
        return l_.Itens(itens, inicio, fim);
    }
    int PrimeiraLinha() const override { return l_.PrimeiraLinha(); }

private:
    const LayoutLeitura& l_;
};

QString texto(const Inconsistencia& i)
{
    return QStringLiteral("%1|%2|%3|%4").arg(i.linha).arg(i.posicao, i.conteudo, i.erro);
}

// What the two checks hand on, as texts.
struct Analise {
    QStringList estrutura;  // the rows, then "parada <line> <text>" when it stopped
    qsizetype progresso = 0;
    QStringList caixas, codigos, cnpjs, pares;
    QStringList nulos;

    bool operator==(const Analise&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Analise& a)
{
    const auto bloco = [&](const char* nome, const QStringList& l) { o << nome << ": " << l.join(u'\n').toStdString() << "\n"; };
    bloco("estrutura", a.estrutura);
    o << "progresso: " << a.progresso << "\n";
    bloco("caixas", a.caixas);
    bloco("codigos", a.codigos);
    bloco("cnpjs", a.cnpjs);
    bloco("pares", a.pares);
    bloco("nulos", a.nulos);
    return o;
}

Analise analisa(const LayoutLeitura& layout, const QStringList& linhas, qsizetype tamanho)
{
    Analise a;
    const std::optional<ParadaLeitura> parada = EstruturaPorTrechos(
        layout, linhas.size(), tamanho, [&](const Inconsistencia& i) { a.estrutura << texto(i); },
        [&](qsizetype n) { a.progresso += n; });
    if (parada) {
        a.estrutura << QStringLiteral("parada %1 %2").arg(parada->linha).arg(parada->texto);
        return a;
    }
    const ColetaConteudo c = ColetaPorTrechos(layout, linhas, tamanho);
    a.caixas = c.chaves.caixas;
    a.codigos = c.chaves.codigos;
    a.cnpjs = c.chaves.cnpjs;
    for (const auto& [cnpj, n] : c.chaves.especies)
        a.pares << QStringLiteral("especie %1 %2").arg(cnpj).arg(n);
    for (const auto& [cnpj, n] : c.chaves.idades)
        a.pares << QStringLiteral("idade %1 %2").arg(cnpj).arg(n);
    for (const Inconsistencia& i : c.nulos)
        a.nulos << texto(i);
    return a;
}

// The kinds of line a file of the table is made of.
enum class Tipo {
    Boa,        // clean; its box its own, its product one of three
    Falta,      // a required field blank (a row of the contents, not of the dry run)
    Longa,      // a row of the structure that does not stop it (447 only; Boa elsewhere)
    Curta,      // the structure's stop
    NuloChave,  // a NUL in the box
    NuloFora,   // a NUL outside every key
    Para,       // a tare that does not convert: the dry run stops there
    NuloCnpj,   // a NUL in the slaughter block's CNPJ (447; NuloChave elsewhere)
};

QString poe(QString linha, int posicao, const QString& valor)
{
    linha.replace(posicao - 1, valor.size(), valor);
    return linha;
}

const QChar kNul(u'\0');

QString linha447(int i, Tipo t)
{
    Caixa447 c;
    c.caixa = QStringLiteral("%1").arg(1000 + i, 10, 10, QLatin1Char('0'));
    c.produto = QStringList{QStringLiteral("A100"), QStringLiteral("B200"), QStringLiteral("C300")}[i % 3];
    c.especie = QStringLiteral("00000000%1").arg(i % 2 + 1);
    switch (t) {
    case Tipo::Boa: break;
    case Tipo::Falta: c.producao = QStringLiteral("        "); break;
    case Tipo::Longa: return c.linha() + u'X';
    case Tipo::Curta: return c.linha().left(150);
    case Tipo::NuloChave: c.caixa = QStringLiteral("00001") + kNul + QStringLiteral("2345"); break;
    case Tipo::NuloFora: c.campos[{300, 1}] = QString(kNul); break;
    case Tipo::Para: c.taraInterna = QStringLiteral("0a0100"); break;
    case Tipo::NuloCnpj: c.cnpj = QStringLiteral("123456") + kNul + QStringLiteral("8000195"); c.especie = QStringLiteral("000000001"); break;
    }
    return c.linha();
}

QString linha218(int i, Tipo t)
{
    QString l = poe(QString(218, u'1'), 5, QStringLiteral("%1").arg(2000 + i, 10, 10, QLatin1Char('0')));
    l = poe(l, 48, QStringList{QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("P0003")}[i % 3]);
    switch (t) {
    case Tipo::Boa: case Tipo::Longa: return l;
    case Tipo::Falta: return poe(l, 173, QStringLiteral("        "));
    case Tipo::Curta: return l.left(100);
    case Tipo::NuloChave: case Tipo::NuloCnpj: return poe(l, 7, QString(kNul));
    case Tipo::NuloFora: return poe(l, 210, QString(kNul));
    case Tipo::Para: return poe(l, 158, QStringLiteral("1a111"));
    }
    return l;
}

QString linha251(int i, Tipo t)
{
    QString l = poe(QString(251, u'1'), 179, QStringLiteral("%1").arg(3000 + i, 25, 10, QLatin1Char('0')));
    l = poe(l, 34, QStringList{QStringLiteral("000000000A10"), QStringLiteral("000000000B20"), QStringLiteral("000000000C30")}[i % 3]);
    switch (t) {
    case Tipo::Boa: case Tipo::Longa: return l;
    case Tipo::Falta: return poe(l, 50, QStringLiteral("        "));
    case Tipo::Curta: return l.left(100);
    case Tipo::NuloChave: case Tipo::NuloCnpj: return poe(l, 190, QString(kNul));
    case Tipo::NuloFora: return poe(l, 240, QString(kNul));
    case Tipo::Para: return poe(l, 88, QStringLiteral("1a1111"));
    }
    return l;
}

QString linhaCSV(int i, Tipo t)
{
    QStringList campos{QStringLiteral("%1").arg(4000 + i), QStringList{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")}[i % 3],
                       QStringLiteral("01012026"), QStringLiteral("01072026"), QStringLiteral("1000"), QStringLiteral("100"),
                       QStringLiteral("100"), QStringLiteral("1200"), QStringLiteral("1"), QStringLiteral("fim")};
    switch (t) {
    case Tipo::Boa: case Tipo::Longa: break;
    case Tipo::Falta: campos[2] = QString(); break;
    case Tipo::Curta: return campos.join(u',');
    case Tipo::NuloChave: case Tipo::NuloCnpj: campos[0].insert(1, kNul); break;
    case Tipo::NuloFora: campos[9].insert(1, kNul); break;
    case Tipo::Para: campos[5] = QStringLiteral("1a"); break;
    }
    return campos.join(u';');
}

struct Arquivo {
    const char* nome;
    std::map<int, Tipo> tipos;  // line index -> kind; the others Boa
};

// Ten lines; the stretches of 1 to 4 lines put an edge between indices 2|3, 3|4 and others.
const std::vector<Arquivo>& arquivos()
{
    using T = Tipo;
    static const std::vector<Arquivo> a = {
        {"clean, keys repeated across stretches", {}},
        {"contents faults at the first, either side of an edge and the last line",
         {{0, T::Falta}, {2, T::Falta}, {3, T::Falta}, {9, T::Falta}}},
        {"structure rows at the first, an edge and the last line", {{0, T::Longa}, {3, T::Longa}, {4, T::Longa}, {9, T::Longa}}},
        {"structure stop at the first line", {{0, T::Curta}, {5, T::Curta}}},
        {"structure stop after an edge, rows before and after it", {{1, T::Longa}, {3, T::Longa}, {4, T::Curta}, {6, T::Longa}, {8, T::Curta}}},
        {"structure stop at the last line", {{2, T::Longa}, {9, T::Curta}}},
        {"NULs in keys and outside at the first, an edge and the last line",
         {{0, T::NuloChave}, {3, T::NuloFora}, {4, T::NuloChave}, {5, T::NuloFora}, {9, T::NuloChave}}},
        {"the dry run stops after an edge: later NULs named by their character",
         {{1, T::NuloChave}, {4, T::Para}, {5, T::NuloChave}, {7, T::Para}, {8, T::NuloFora}}},
        {"the dry run stops at the first line", {{0, T::Para}, {2, T::NuloChave}}},
        {"the dry run stops at the last line", {{3, T::NuloChave}, {9, T::Para}}},
        {"a key with a NUL repeated across an edge", {{2, T::NuloCnpj}, {3, T::NuloCnpj}, {4, T::NuloCnpj}, {6, T::NuloCnpj}}},
    };
    return a;
}

struct Familia {
    const char* nome;
    std::function<QString(int, Tipo)> linha;
    std::function<std::unique_ptr<LayoutLeitura>(const QStringList&)> layout;
};

TEST(AnaliseTrechos, EveryStretchSizeGivesTheRowsStopsKeysAndNulsOfOnePass)
{
    const std::vector<Familia> familias = {
        {"447", linha447, [](const QStringList& l) { return std::make_unique<Leitura447>(l); }},
        {"218", linha218, [](const QStringList& l) { return std::make_unique<Leitura218>(l, 1, 2); }},
        {"251", linha251, [](const QStringList& l) { return std::make_unique<Leitura251>(l); }},
        {"CSV", linhaCSV, [](const QStringList& l) { return std::make_unique<LeituraCSV>(l); }},
    };
    for (const Familia& f : familias) {
        for (const Arquivo& arquivo : arquivos()) {
            SCOPED_TRACE(std::string(f.nome) + ": " + arquivo.nome);
            QStringList linhas;
            for (int i = 0; i < 10; ++i) {
                const auto it = arquivo.tipos.find(i);
                linhas << f.linha(i, it == arquivo.tipos.end() ? Tipo::Boa : it->second);
            }
            const std::unique_ptr<LayoutLeitura> layout = f.layout(linhas);
            ASSERT_TRUE(layout->PorTrechos());
            const Analise inteira = analisa(PassoInteiro(*layout), linhas, 1);
            for (const qsizetype tamanho : {1, 2, 3, 4, 7, 10, 100}) {
                SCOPED_TRACE(tamanho);
                EXPECT_EQ(analisa(*layout, linhas, tamanho), inteira);
            }
        }
    }
}

// The contents pass against the server's answers (some boxes already imported, a code and a CNPJ not found, a
// species pair not found), over stretches of every size: the rows, the steps of the bar and the stop are those of
// the one pass, in line order; a line whose answer throws ends the pass there as the one pass does, the rows and
// steps of the lines before it given first.
struct Emissao {
    QStringList linhas;  // the rows, then "parada <line> <text>" or "falha <text>"
    qsizetype passos = 0;

    bool operator==(const Emissao&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Emissao& e)
{
    return o << e.linhas.join(u'\n').toStdString() << "\npassos: " << e.passos << "\n";
}

// Answers read from tables; the box on the line `falha` (as the layout numbers it) throws.
struct RespostasComFalha : RespostasTabela {
    int falha = -1;
    std::optional<QString> caixaImportada(const QString& caixa, int linha) override
    {
        if (linha == falha)
            throw Error(QStringLiteral("resposta perdida na linha %1").arg(linha));
        return RespostasTabela::caixaImportada(caixa, linha);
    }
};

Emissao emite(const LayoutLeitura& layout, RespostasConsulta& respostas)
{
    Emissao e;
    try {
        const std::optional<ParadaLeitura> parada = layout.Conteudo(
            respostas, [&](const Inconsistencia& i) { e.linhas << texto(i); }, [&] { ++e.passos; });
        if (parada)
            e.linhas << QStringLiteral("parada %1 %2").arg(parada->linha).arg(parada->texto);
    } catch (const Error& erro) {
        e.linhas << QStringLiteral("falha ") + erro.message();
    }
    return e;
}

TEST(AnaliseTrechos, TheContentsPassOverStretchesGivesTheRowsStepsAndStopOfOnePass)
{
    const std::vector<Familia> familias = {
        {"447", linha447, [](const QStringList& l) { return std::make_unique<Leitura447>(l); }},
        {"218", linha218, [](const QStringList& l) { return std::make_unique<Leitura218>(l, 1, 2); }},
        {"251", linha251, [](const QStringList& l) { return std::make_unique<Leitura251>(l); }},
        {"CSV", linhaCSV, [](const QStringList& l) { return std::make_unique<LeituraCSV>(l); }},
    };
    for (const Familia& f : familias) {
        for (const Arquivo& arquivo : arquivos()) {
            QStringList linhas;
            for (int i = 0; i < 10; ++i) {
                const auto it = arquivo.tipos.find(i);
                linhas << f.linha(i, it == arquivo.tipos.end() ? Tipo::Boa : it->second);
            }
            const std::unique_ptr<LayoutLeitura> layout = f.layout(linhas);
            // The answers from the dry run's keys: every third box imported, the last code and the first CNPJ
            // not found, every other species pair not found.
            const ColetaConteudo coleta = ColetaPorTrechos(*layout, linhas, 100);
            RespostasComFalha respostas;
            for (qsizetype i = 0; i < coleta.chaves.caixas.size(); ++i)
                if (i % 3 == 1)
                    respostas.caixas.insert(coleta.chaves.caixas[i], QStringLiteral("ANTERIOR.TXT"));
            for (qsizetype i = 0; i + 1 < coleta.chaves.codigos.size(); ++i)
                respostas.produtos.insert(coleta.chaves.codigos[i], double(i + 1));
            for (qsizetype i = 1; i < coleta.chaves.cnpjs.size(); ++i)
                respostas.cnpjs.insert(coleta.chaves.cnpjs[i], true);
            for (size_t i = 0; i < coleta.chaves.especies.size(); i += 2)
                respostas.especies.insert(RespostasTabela::ChavePar(coleta.chaves.especies[i].first,
                                                                    coleta.chaves.especies[i].second), true);
            for (const auto& [cnpj, idade] : coleta.chaves.idades)
                respostas.idades.insert(RespostasTabela::ChavePar(cnpj, idade), true);
            for (const int falha : {-1, 0, 3, 4, 9}) {
                respostas.falha = falha < 0 ? -1 : falha + layout->PrimeiraLinha();
                SCOPED_TRACE(std::string(f.nome) + ": " + arquivo.nome + ", throwing at " + std::to_string(falha));
                layout->ConteudoEmTrechos(0);
                const Emissao inteira = emite(*layout, respostas);
                // A clean file's pass meets the throwing box (a short line's box is blank: no lookup).
                if (falha >= 0 && arquivo.tipos.empty())
                    EXPECT_EQ(inteira.linhas.last(), QStringLiteral("falha resposta perdida na linha %1").arg(respostas.falha));
                for (const qsizetype tamanho : {1, 2, 3, 4, 7, 9}) {
                    SCOPED_TRACE(tamanho);
                    layout->ConteudoEmTrechos(tamanho, PorTrechos);
                    EXPECT_EQ(emite(*layout, respostas), inteira);
                }
            }
        }
    }
}

// The reference above holds rows of every kind: a box already imported, a code not found, a contents fault.
TEST(AnaliseTrechos, TheContentsReferenceWritesTheLookupsRows)
{
    QStringList linhas;
    for (int i = 0; i < 4; ++i)
        linhas << linhaCSV(i, i == 2 ? Tipo::Falta : Tipo::Boa);
    LeituraCSV layout(linhas);
    RespostasTabela respostas;
    respostas.caixas.insert(QStringLiteral("4001"), QStringLiteral("ANTERIOR.CSV"));
    respostas.produtos.insert(QStringLiteral("K1"), 1);
    respostas.produtos.insert(QStringLiteral("K3"), 3);
    layout.ConteudoEmTrechos(1, PorTrechos);
    const Emissao e = emite(layout, respostas);
    EXPECT_EQ(e.passos, 4);
    ASSERT_EQ(e.linhas.size(), 3) << e;
    EXPECT_TRUE(e.linhas[0].startsWith(QStringLiteral("1|Número Caixa|4001|A Caixa número (4001) já foi importada"))) << e;
    EXPECT_TRUE(e.linhas[1].startsWith(QStringLiteral("1|Cód. Produto|K2|Produto (K2) não configurado"))) << e;
    EXPECT_TRUE(e.linhas[2].startsWith(QStringLiteral("2|Data Produção||Data Produção não informado"))) << e;
}

// The keys the table's files gather and the NUL rows they give, as one pass over the file gives them: what
// the reference above must itself hold for the comparison to mean anything.
TEST(AnaliseTrechos, TheReferenceGathersTheKeysAndNamesTheNuls)
{
    QStringList linhas;
    for (int i = 0; i < 6; ++i)
        linhas << linha447(i, i == 2 || i == 3 ? Tipo::NuloCnpj : i == 5 ? Tipo::NuloFora : Tipo::Boa);
    const Analise a = analisa(Leitura447(linhas), linhas, 2);
    EXPECT_EQ(a.caixas, (QStringList{"0000001000", "0000001001", "0000001002", "0000001003", "0000001004", "0000001005"}));
    EXPECT_EQ(a.codigos, (QStringList{"A100", "B200", "C300"}));
    EXPECT_EQ(a.progresso, 6);
    const QString nul = QStringLiteral("O campo contém o caractere nulo (NUL), que não pode ser gravado. Por favor verifique o arquivo.");
    // The CNPJ is looked up where it changes (line 3), not on the next line that repeats it: that line's NUL
    // is named by its character.
    EXPECT_EQ(a.nulos, (QStringList{QStringLiteral("3|434 a 447|123456<NUL>8000195|") + nul,
                                    QStringLiteral("4|440|") + u'|' + nul, QStringLiteral("6|300|") + u'|' + nul}));
}

// Thousands of keys, many repeated within and across stretches: each kept once where one pass first needs it.
TEST(AnaliseTrechos, ManyKeysRepeatedAcrossStretchesKeepTheOrderOfOnePass)
{
    QStringList linhas;
    for (int i = 0; i < 6000; ++i) {
        Caixa447 c;
        c.caixa = QStringLiteral("%1").arg((i * 7919) % 4500 + 1, 10, 10, QLatin1Char('0'));
        c.produto = QStringLiteral("P%1").arg(i * 31 % 5000);
        c.cnpj = QStringLiteral("%1").arg(10000000000000ll + i / 50, 14, 10, QLatin1Char('0'));
        c.especie = QStringLiteral("%1").arg(i % 5 + 1, 9, 10, QLatin1Char('0'));
        c.idade = QStringLiteral("%1").arg(i / 100 % 3 + 1, 9, 10, QLatin1Char('0'));
        linhas << c.linha();
    }
    const Leitura447 layout(linhas);
    const Analise inteira = analisa(PassoInteiro(layout), linhas, 1);
    ASSERT_EQ(inteira.caixas.size(), 4500);
    ASSERT_GT(inteira.codigos.size(), 4096);
    for (const qsizetype tamanho : {7, 1000, 5000}) {
        SCOPED_TRACE(tamanho);
        EXPECT_EQ(analisa(layout, linhas, tamanho), inteira);
    }
}

// A file of several megabytes is split on several threads, cut just after a line feed: every way a line can
// end (CR LF, LF, a lone CR, CR LF split across a cut's neighbourhood, empty lines, no final break) gives the
// lines of its text; a character outside ASCII anywhere gives the decoded text's lines.
TEST(AnaliseTrechos, TheLinesOfALargeFileAreTheLinesOfItsText)
{
    const QByteArray quebras[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\n", "\r\r\n"};
    QByteArray bytes;
    for (int i = 0; bytes.size() < (qsizetype(3) << 20) + 777; ++i) {
        bytes += QByteArray::number(i).repeated(1 + i % 37);
        bytes += quebras[i % std::size(quebras)];
    }
    bytes += "sem quebra no fim";
    const QStringList esperadas = SeparaLinhas(fmt::decodeText(bytes));
    ASSERT_GT(esperadas.size(), 40000);
    EXPECT_EQ(LinhasDoArquivo(bytes), esperadas);

    // A lone CR right before and right after each point a cut may fall near.
    for (const qsizetype onde : {bytes.size() / 3, bytes.size() / 2, bytes.size() * 2 / 3}) {
        QByteArray b = bytes;
        b[onde] = '\r';
        b[onde + 1] = '\n';
        b[onde + 2] = '\r';
        EXPECT_EQ(LinhasDoArquivo(b), SeparaLinhas(fmt::decodeText(b))) << onde;
    }
    // UTF-8 and Windows-1252 bytes in the last stretch.
    for (const QByteArray& fora : {QByteArray("a\xc3\xa7\xc3\xa3o"), QByteArray("a\xe7\xe3o")}) {
        QByteArray b = bytes;
        b.insert(b.size() - 5, fora);
        const QStringList linhas = LinhasDoArquivo(b);
        EXPECT_EQ(linhas, SeparaLinhas(fmt::decodeText(b)));
        EXPECT_TRUE(linhas.last().contains(QStringLiteral("ação")));
    }
}

// Every short mix of breaks (CR LF, lone CRs and LFs, runs of them, at the start and at the end, none at all) and of
// the bytes between them gives the lines of its text (and its text with every line ended by CR LF), and the same once
// inside a file large enough to be cut.
TEST(AnaliseTrechos, EveryMixOfBreaksGivesTheLinesOfItsText)
{
    QRandomGenerator sorteio(4021);
    const char alfabeto[] = {'a', 'b', '\r', '\n', '\0', '\t'};
    QByteArray grande;
    while (grande.size() < (qsizetype(2) << 20))
        grande += "linha de enchimento\r\n";
    for (int caso = 0; caso < 5000; ++caso) {
        QByteArray bytes;
        const int n = int(sorteio.bounded(20));
        for (int i = 0; i < n; ++i)
            bytes += alfabeto[sorteio.bounded(int(sizeof alfabeto))];
        const QStringList linhas = SeparaLinhas(fmt::decodeText(bytes));
        ASSERT_EQ(LinhasDoArquivo(bytes), linhas) << bytes.toPercentEncoding().toStdString();
        // The same lines, each followed by CR LF, made straight from the text.
        ASSERT_EQ(JuntaLinhasCrLfUtf8(QByteArrayView(bytes)), JuntaLinhasCrLfUtf8(linhas))
            << bytes.toPercentEncoding().toStdString();
        if (caso % 500 == 0) {
            const QByteArray b = grande + bytes + grande + bytes;
            ASSERT_EQ(LinhasDoArquivo(b), SeparaLinhas(fmt::decodeText(b))) << bytes.toPercentEncoding().toStdString();
        }
    }
}

// A file's bytes read in parts side by side are the bytes read in one go, at sizes on either side of the size
// from which the parts start and of a part's edge, and at sizes whose part is a whole number of pages;
// a file that cannot be read gives the same message.
TEST(AnaliseTrechos, AFilesBytesReadInPartsAreItsBytes)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QRandomGenerator aleatorio(71);
    const qsizetype mega = qsizetype(1) << 20;
    const qsizetype tamanhos[] = {0, 1, mega - 1, mega, mega + 1, 8 * 4096 * 40 + 3, 2 * 4096 * 160 + 1,
                                  3 * mega + 777, 9 * mega};
    for (const qsizetype tamanho : tamanhos) {
        SCOPED_TRACE(tamanho);
        QByteArray bytes(tamanho, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(aleatorio.bounded(256));  // NULs, CRs and LFs among them
        const QString caminho = pasta.filePath(QStringLiteral("ARQUIVO%1.TXT").arg(tamanho));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), tamanho);
        f.close();
        const QByteArray lidos = BytesDoArquivo(caminho);
        EXPECT_EQ(lidos.size(), tamanho);
        EXPECT_TRUE(lidos == bytes) << "the bytes differ from the file's";
        EXPECT_TRUE(lidos == fmt::readFileBytes(caminho));
    }
    for (const QString& caminho : {pasta.filePath(QStringLiteral("NAO_EXISTE.TXT")), pasta.path()}) {
        SCOPED_TRACE(caminho.toStdString());
        const auto mensagem = [](auto&& le) -> std::string {
            try {
                le();
            } catch (const Error& e) {
                return e.message().toStdString();
            }
            return "read";
        };
        const std::string esperada = mensagem([&] { fmt::readFileBytes(caminho); });
        EXPECT_EQ(mensagem([&] { BytesDoArquivo(caminho); }), esperada);
    }
}

// Lines made on the threads that find no memory for themselves fail the reading with std::bad_alloc on the
// caller's thread, where the screens' guard shows it, as lines made there would: the host's process goes on.
// The child process (the test program run again) gets no allocation above 4 MB, so that every line of 3 MB
// fails on whichever thread makes it; its bytes are mapped, not allocated.
[[noreturn]] void LinhasSemMemoria()
{
    const qsizetype tamanho = qsizetype(16) << 20;
    const qsizetype linha = qsizetype(3) << 20;
    void* mapa = mmap(nullptr, size_t(tamanho), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapa == MAP_FAILED)
        std::_Exit(2);
    char* d = static_cast<char*>(mapa);
    std::memset(d, 'a', size_t(tamanho));
    for (qsizetype i = linha; i < tamanho; i += linha + 1)
        d[i] = '\n';
    try {
        LinhasDoArquivo(QByteArray::fromRawData(d, tamanho));
    } catch (const std::bad_alloc&) {
        std::_Exit(0);
    }
    std::_Exit(1);  // the lines were made: the limit did not bite
}

TEST(AnaliseTrechos, LinesWithoutMemoryFailTheReadingNotTheProcess)
{
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the allocation limit is the address sanitizer's";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray opcoes = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", opcoes + ":allocator_may_return_null=1:max_allocation_size_mb=4");
    EXPECT_EXIT(LinhasSemMemoria(), testing::ExitedWithCode(0), "");
    qputenv("ASAN_OPTIONS", opcoes);
#endif
}

}  // namespace
