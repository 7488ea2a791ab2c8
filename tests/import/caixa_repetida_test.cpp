// A box number standing on two lines of one file is refused as a box of another file is: every line after its
// first gets a row naming both lines, in every format, the built-in ones read in stretches of any size; a blank
// after the number makes no other box; nothing of the file is stored.
#include "LeituraUsuarioFixture.h"
#include "support/LinhaEmbutida.h"

#include "import/engine/MotorLeitura.h"
#include "import/readers/Leitura447.h"
#include "import/readers/LeituraEmbutida.h"

using zorla::test::Caixa218;
using zorla::test::Caixa251;
using zorla::test::Caixa447;
using zorla::test::CaixaCSV;

class CaixaRepetidaTest : public LeituraUsuarioTest {
protected:
    void SetUp() override
    {
        LeituraUsuarioTest::SetUp();
        seed->produto({.fornecedor = fornecedor, .codigoFornecedor = C("A1001")});
    }

    // A built-in layout's reading (1: 447, 2: semicolons, 3: 218, 4: 251), `lote` lines a stretch of its checks.
    Resultado leEmbutida(const QString& caminho, qint64 id, int layout, int lote)
    {
        ProgressoTeste p;
        ListaInconsistencia lista;
        Resultado r;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id),
                                   .idLayout = double(layout), .documento = 4512, .serie = 1};
        cabecalho.MarcaDivergente = [&] { r.divergente = true; };
        const int antes = int(messages.messages().size());
        MotorLeitura motor(cabecalho, lista, p, messages, TelaLeitura{});
        motor.TamanhoLote = lote;
        motor.Le(caminho, [layout](const QStringList& l) -> std::unique_ptr<LayoutLeitura> {
            switch (layout) {
            case 2:
                return std::make_unique<LeituraCSV>(l);
            case 3:
                return std::make_unique<Leitura218>(l, 1, 4512);
            case 4:
                return std::make_unique<Leitura251>(l);
            default:
                return std::make_unique<Leitura447>(l);
            }
        });
        r.mensagens = messages.messages().mid(antes);
        r.linhas = linhasDe(lista);
        EXPECT_FALSE(banco().inTransaction());
        return r;
    }
};

TEST_F(CaixaRepetidaTest, ABoxOnTwoLinesOfOneFileIsRefusedNamingBothInEveryFormat)
{
    const QString embutidas = C("Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !");
    const QString usuario = C("Existem inconsistências no arquivo.\rProcessamento Cancelado !");
    const Campos caixaSexo{{C("NUMERO_CAIXA"), C("XXXXXXXXXXXX")}, {C("SEXO"), C("X")}};
    struct Caso {
        const char* nome;
        QChar formato;   // '1' to '4' the built-in layouts, else a user layout's
        QString arquivo;
        // One line of the file for box number `numero` (as the layout writes it), `branco`: a blank after it.
        std::function<QString(const QString& numero, bool branco)> linha;
        QString posicao;
        int primeira;    // the number the layout's rows give the first line
        QString registros;
    };
    const Caso casos[] = {
        {"447", u'1', C("REPETIDA.TXT"),
         [](const QString& n, bool) { Caixa447 c; c.abate = false; c.caixa = n; return c.linha(); },
         C("182 a 206"), 1, C("linhas")},
        {"218", u'3', C("REPETIDA.TXT"), [](const QString& n, bool) { Caixa218 c; c.caixa = n; return c.linha(); },
         C("5 a 14"), 1, C("linhas")},
        {"251", u'4', C("REPETIDA.TXT"),
         [](const QString& n, bool) { Caixa251 c; c.caixa = n.rightJustified(25, u'0'); return c.linha(); },
         C("179 a 203"), 1, C("linhas")},
        {"built-in semicolons", u'2', C("repetida.csv"),
         [](const QString& n, bool branco) { CaixaCSV c; c.campos[0] = branco ? n + u' ' : n; return c.linha(); },
         C("Número Cai"), 0, C("linhas")},
        {"semicolons", u';', C("repetida.txt"), [](const QString& n, bool branco) { return n + (branco ? C(" ;M") : C(";M")); },
         C("Número Cai"), 0, C("linhas")},
        {"commas", u',', C("repetida.txt"), [](const QString& n, bool branco) { return n + (branco ? C(" ,M") : C(",M")); },
         C("Número Cai"), 0, C("linhas")},
        {"fixed width", u'F', C("repetida.txt"), [](const QString& n, bool) { return n.leftJustified(12, u' ') + C("M"); },
         C("Número Cai"), 0, C("linhas")},
        {"JSON", u'J', C("repetida.json"),
         [](const QString& n, bool branco) { return C("{\"c\": \"%1%2\", \"s\": \"M\"}").arg(n, branco ? C(" ") : QString()); },
         C("Número Cai"), 1, C("objetos")},
    };
    for (const Caso& c : casos) {
        const bool embutido = c.formato >= u'1' && c.formato <= u'4';
        for (const int lote : embutido ? std::vector<int>{5000, 1} : std::vector<int>{5000}) {
            SCOPED_TRACE(std::string(c.nome) + ", stretches of " + std::to_string(lote));
            const QString a = QStringLiteral("%1").arg(++ultimaCaixa, 10, 10, QLatin1Char('0'));
            const QString b = QStringLiteral("%1").arg(++ultimaCaixa, 10, 10, QLatin1Char('0'));
            // The box of the first line again on the third (a blank after it) and on the fourth.
            const QStringList linhas{c.linha(a, false), c.linha(b, false), c.linha(a, true), c.linha(a, false)};
            const qint64 id = importacao();
            Resultado r;
            if (embutido) {
                r = leEmbutida(arquivo(c.arquivo, linhas), id, c.formato.unicode() - u'0', lote);
            } else if (c.formato == u'J') {
                r = le(escreve(c.arquivo, (u'[' + linhas.join(C(",\n")) + u']').toUtf8()), id, layout(u'J', caixaSexo), u'J');
            } else {
                r = le(arquivo(c.arquivo, linhas), id, layout(c.formato == u',' ? u'T' : c.formato == u'F' ? u'F' : u'P', caixaSexo),
                       c.formato);
            }
            const QString chave = c.formato == u'4' ? RemoveZerosEsquerda(a) : a;
            const auto repetida = [&](int linha) {
                return C("%1|%2|%3|A Caixa número (%3) está repetida no arquivo (%4 %5 e %1)")
                    .arg(linha)
                    .arg(c.posicao, chave, c.registros)
                    .arg(c.primeira);
            };
            EXPECT_EQ(r.linhas, (QStringList{repetida(c.primeira + 2), repetida(c.primeira + 3)}));
            EXPECT_EQ(r.mensagens, QStringList{embutido ? embutidas : usuario});
            EXPECT_EQ(arquivos(id), "0");
            EXPECT_EQ(coluna(id, "numero_caixa"), "");
        }
    }
}

// The rows of the file's other faults come first, in line order; the repetitions after them. A box that is not
// informed is no repetition however often it stands.
TEST_F(CaixaRepetidaTest, TheRepetitionsFollowTheOtherRowsAndABoxNotInformedIsNone)
{
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")}});
    const QString a = caixa();
    const qint64 id = importacao();
    const Resultado r = le(arquivo(C("faltas.txt"), {a + C(";A100"), C(";A100"), a + C(";B999"), C("0000000000;A100"),
                                                      C(";A100"), C("0000000000;A100")}),
                           id, idLayout);
    EXPECT_EQ(r.linhas,
              (QStringList{C("1|Número Cai||Número da Caixa não informado"),
                           C("2|Cód. Produ|B999|Produto (B999) não configurado para o fornecedor (Cadastro de Materiais -> "
                             "Aba Compra -> Grupo Fornecedores)!  Linha (2)"),
                           C("3|Número Cai|0000000000|Número da Caixa não informado"),
                           C("4|Número Cai||Número da Caixa não informado"),
                           C("5|Número Cai|0000000000|Número da Caixa não informado"),
                           C("2|Número Cai|%1|A Caixa número (%1) está repetida no arquivo (linhas 0 e 2)").arg(a)}))
        << r.linhas.join(u'\n').toStdString();
    EXPECT_EQ(arquivos(id), "0");
}
