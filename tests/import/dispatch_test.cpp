// Which reader takes a layout's files, and the refusals before any reader runs.
#include "ImportFixture.h"

#include "import/ImportaArquivo.h"
#include "import/layouts/LayoutArquivo.h"
#include "platform/Error.h"

#include <QFile>

#include <optional>

using namespace zorla;

namespace {

class DispatchTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // A real file has to exist here, because the dispatch checks the path before it looks at
        // the layout. Without it the layout cases would stop at the missing-file refusal.
        arquivo = folder.filePath(QStringLiteral("CAIXAS.TXT"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0000000001\r\n");
    }

    // A dispatch whose eight readers note which one ran, with what.
    std::unique_ptr<ImportaArquivoLayout> despacho()
    {
        auto d = std::make_unique<ImportaArquivoLayout>();
        // The loop's number is both the enum value registered and the number noted, so "tipo 5" in
        // the expected texts means the reader registered under TipoLayout(5). The lambdas hold
        // this fixture's pointer, so the dispatch must not outlive the test.
        for (int t = 0; t <= 7; ++t)
            d->registraLeitor(TipoLayout(t), [this, t](const QString& caminho, int layout) {
                chamadas.push_back({t, caminho, layout});
            });
        return d;
    }

    // The reader type the dispatch chose, or the refusal's text.
    std::string importa(ImportaArquivoLayout& d, int layout, const QVariant& empresa = 1, const QVariant& fornecedor = 5,
                        const QString& caminho = {})
    {
        // One dispatch serves many cases in a loop, so the calls of the case before must go first,
        // or the check for exactly one call would count them too.
        chamadas.clear();
        try {
            // An empty caminho stands for the file written in SetUp. A case that wants to test an
            // empty path therefore cannot go through this helper.
            d.ImportaArquivo(empresa, fornecedor, caminho.isEmpty() ? arquivo : caminho, layout);
        } catch (const Error& e) {
            // Checked on every refusal: a reader that ran before the error was raised would fail
            // here even when the message is the expected one.
            EXPECT_TRUE(chamadas.empty()) << "a refusal runs no reader";
            return e.message().toStdString();
        }
        EXPECT_EQ(chamadas.size(), 1u);
        // EXPECT_EQ does not stop the function, so this guard keeps the next lines from indexing
        // an empty vector. The "?" matches no expected text, so the case fails as well.
        if (chamadas.size() != 1)
            return "?";
        // Path and layout id must reach the reader unchanged.
        EXPECT_EQ(chamadas[0].caminho, caminho.isEmpty() ? arquivo : caminho);
        EXPECT_EQ(chamadas[0].layout, layout);
        return "tipo " + std::to_string(chamadas[0].tipo);
    }

    struct Chamada {
        int tipo;
        QString caminho;
        int layout;
    };
    std::vector<Chamada> chamadas;
    QString arquivo;
};

// Compared whole with the message as UTF-8, so any change of wording, accent or punctuation in the
// application fails these tests.
const char* const kSemLayout = "ATENÇÃO! Layout informado não existe. Por favor verifique.";
const char* const kSemLeitura =
    "ATENÇÃO! O formato do layout informado não possui leitura de arquivo. Por favor verifique.";

}  // namespace

TEST_F(DispatchTest, EachLayoutGoesToTheReaderOfItsClass)
{
    struct Caso {
        QString descricao;
        char formato;
        int usoInterno;
        std::string esperado;
    };
    // The seeded rows get ids of their own, so a case reaching types 0 to 3 shows that the
    // description together with the internal flag decides, not the id. The match is exact: "CSV"
    // internal gives type 1, while "CSV " with a trailing space and format P falls through to type
    // 5.
    const Caso casos[] = {
        // built-in: internal and described exactly
        {QStringLiteral("Brevanto ERP"), 'F', 1, "tipo 0"},
        {QStringLiteral("CSV"), 'P', 1, "tipo 1"},
        {QStringLiteral("TXT - 218 Posições"), 'F', 1, "tipo 2"},
        {QStringLiteral("TXT - 251 Posições"), 'F', 1, "tipo 3"},
        {QStringLiteral("CSV"), 'J', 1, "tipo 1"},  // the description decides before the format
        // the same descriptions on user layouts: read by their format
        {QStringLiteral("Brevanto ERP"), 'F', 0, "tipo 7"},
        {QStringLiteral("CSV"), 'P', 0, "tipo 5"},
        {QStringLiteral("TXT - 218 Posições"), 'F', 0, "tipo 7"},
        {QStringLiteral("TXT - 251 Posições"), 'T', 0, "tipo 6"},
        // near misses of internal layouts: read by their format
        {QStringLiteral("TXT - 218 Posicoes"), 'F', 1, "tipo 7"},
        {QStringLiteral("CSV "), 'P', 1, "tipo 5"},
        {QStringLiteral(" Brevanto ERP"), 'T', 1, "tipo 6"},
        {QStringLiteral("BREVANTO ERP"), 'J', 1, "tipo 4"},
        {QStringLiteral("csv"), 'E', 1, "tipo 5"},
        // user layouts by format
        {QStringLiteral("JSON DO FORNECEDOR"), 'J', 0, "tipo 4"},
        {QStringLiteral("PONTO E VIRGULA"), 'P', 0, "tipo 5"},
        {QStringLiteral("PLANILHA"), 'E', 0, "tipo 5"},
        {QStringLiteral("VIRGULA"), 'T', 0, "tipo 6"},
        {QStringLiteral("FIXO"), 'F', 0, "tipo 7"},
        // no reader: the pipe-separated format and codes outside the table
        {QStringLiteral("PIPE"), 'I', 0, kSemLeitura},
        {QStringLiteral("Brevanto ERP "), 'I', 1, kSemLeitura},
        {QStringLiteral("DESCONHECIDO"), 'X', 0, kSemLeitura},
        {QStringLiteral("MINUSCULO"), 'f', 0, kSemLeitura},
    };
    auto d = despacho();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao.toStdString() + " / " + c.formato + " / " + std::to_string(c.usoInterno));
        const qint64 layout = seed->layout({.descricao = c.descricao, .formato = QChar(c.formato), .usoInterno = c.usoInterno});
        EXPECT_EQ(importa(*d, int(layout)), c.esperado);
        // After the import the dispatch's query still stands on the layout it looked up, and
        // callers can read its fields.
        EXPECT_EQ(d->Q_TipoLayout.field(u"DESCRICAO").asString(), c.descricao);
    }
    // The built-in rows of the database.
    for (int layout = 1; layout <= 4; ++layout)
        EXPECT_EQ(importa(*d, layout), "tipo " + std::to_string(layout - 1));
}

TEST_F(DispatchTest, AnUnknownLayoutIdIsRefusedBeforeAnythingIsRead)
{
    auto d = despacho();
    EXPECT_EQ(importa(*d, 987654), kSemLayout);
    EXPECT_EQ(importa(*d, 0), kSemLayout);
    // The lookup is left open but without rows, which tells a layout that was searched for and not
    // found from one never searched for.
    EXPECT_TRUE(d->Q_TipoLayout.active());
    EXPECT_TRUE(d->Q_TipoLayout.isEmpty());
}

TEST_F(DispatchTest, ATypeWithoutItsReaderIsRefusedLikeAFormatWithoutOne)
{
    auto d = despacho();
    // Registering an empty function takes the reader away again: temLeitor turns false and a JSON
    // layout is then refused, while the other types, such as the fixed one below, keep theirs.
    d->registraLeitor(TipoLayout::JSON, {});
    EXPECT_FALSE(d->temLeitor(TipoLayout::JSON));
    const qint64 json = seed->layout({.descricao = "JSON", .formato = u'J'});
    EXPECT_EQ(importa(*d, int(json)), kSemLeitura);
    const qint64 fixo = seed->layout({.descricao = "FIXO", .formato = u'F'});
    EXPECT_EQ(importa(*d, int(fixo)), "tipo 7");
    // A fresh dispatch has no reader at all.
    ImportaArquivoLayout vazio;
    // Layout 1 exists, so the refusal comes from the missing reader and not from the lookup.
    EXPECT_EQ(importa(vazio, 1), kSemLeitura);
}

TEST_F(DispatchTest, CompanySupplierAndFileAreCheckedInThisOrderBeforeTheLayout)
{
    auto d = despacho();
    const QString ausente = folder.filePath(QStringLiteral("NAO_EXISTE.TXT"));
    const char* const empresa = "ATENÇÃO! É necessário informar a empresa. Por favor verifique.";
    const char* const fornecedor = "ATENÇÃO! É necessário informar o fornecedor. Por favor verifique.";
    const char* const arquivoAusente = "ATENÇÃO! Aquivo informado não existe. Por favor verifique.";
    struct Caso {
        QVariant empresa;
        QVariant fornecedor;
        QString caminho;
        int layout;
        std::string esperado;
    };
    // Most rows carry several faults at once, and the message shows which check comes first. The
    // first row has no company, no supplier, no file and no such layout, and must name the
    // company. Zero, 0.0 and a null QVariant all count as not informed.
    const Caso casos[] = {
        {0, 0, ausente, 987654, empresa},
        {QVariant(), 5, ausente, 987654, empresa},
        {0.0, 5, arquivo, 1, empresa},
        {1, 0, ausente, 987654, fornecedor},
        {1, QVariant(), arquivo, 1, fornecedor},
        {1, 5, ausente, 987654, arquivoAusente},
        // A folder is no file, and is named as what it is.
        {1, 5, folder.path(), 1,
         QStringLiteral("O caminho \"%1\" não é um arquivo, e sim uma pasta: não pode ser importado. Por favor verifique.")
             .arg(folder.path())
             .toStdString()},
        {1, 5, arquivo, 987654, kSemLayout},
        {1, 5, arquivo, 1, "tipo 0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(importa(*d, c.layout, c.empresa, c.fornecedor, c.caminho), c.esperado);
    }
}

TEST_F(DispatchTest, WhatAReaderRaisesPassesUp)
{
    auto d = despacho();
    d->registraLeitor(TipoLayout::Arquivo447, [](const QString&, int) {
        throw Error(QStringLiteral("Extensão de arquivo inválida!"));
    });
    try {
        // Called directly rather than through importa, which would turn the error into a string
        // and so hide whether it came out as an Error.
        d->ImportaArquivo(1, 5, arquivo, 1);
        FAIL() << "the reader's failure must reach the caller";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Extensão de arquivo inválida!"));
    }
}

TEST(LayoutTexts, FormatsKindsAndFlags)
{
    std::string codigos;
    for (const FormatoLayout& f : FormatosLayout())
        codigos += f.codigo.toLatin1();
    // The order of the list is fixed too, not only its codes.
    EXPECT_EQ(codigos, "TPFJEI");
    // Codes outside the table give an empty text, not an error: an unknown letter, an empty code,
    // two letters together, and a lower-case one, since case counts.
    const std::pair<const char*, const char*> formatos[] = {
        {"T", "Texto delimitado por vírgula"}, {"P", "Texto delimitado por ponto e vírgula"}, {"F", "Texto Fixo"},
        {"J", "JSON"}, {"E", "Excel"}, {"I", "Texto delimitado por Pipe (|)"}, {"X", ""}, {"", ""}, {"TP", ""},
        {"t", ""}};
    for (const auto& [codigo, texto] : formatos)
        EXPECT_EQ(TextoFormatoLayout(QString::fromUtf8(codigo)), QString::fromUtf8(texto)) << codigo;
    // The first flag is expedition and the second reception; swapping them would still compile, as
    // both are plain numbers.
    EXPECT_EQ(TextoTipoLayout(1, 0), QStringLiteral("Expedição"));
    EXPECT_EQ(TextoTipoLayout(0, 1), QStringLiteral("Recepção"));
    EXPECT_EQ(TextoTipoLayout(1, 1), QStringLiteral("Expedição/Recepção"));
    EXPECT_EQ(TextoTipoLayout(0, 0), QString());
    EXPECT_EQ(TextoSimNao(1), QStringLiteral("Sim"));
    EXPECT_EQ(TextoSimNao(0), QStringLiteral("Não"));
}
