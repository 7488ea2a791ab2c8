/*
 * Writes a layout, an import and an input file for a case, runs the reader on them and returns
 * what it left as plain values that a test can compare. A test takes ids from layout and
 * importacao and a path from arquivo or escreve, then passes them to le, which picks the reader's
 * entry by format. The stored rows are read back afterwards by SQL through status, coluna and
 * arquivos. Tests of a suite share one database, so box numbers come from a counter that is not
 * reset between tests, while supplier and product are seeded anew for each test.
 */
#pragma once
// The user-layout readers on the real server: a layout and an import per case, the file written, the reader
// run with a progress and a list of its own, and what it left (rows, messages, status texts) collected.
#include "ImportFixture.h"

#include "import/engine/LeituraDelimitada.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/format/FormatSettings.h"

#include <QFile>

using namespace zorla;

namespace {

class ProgressoTeste : public ProgressoImportacao {
public:
    QStringList status;
    int valor = 0;
    int maximo = 0;
    void MostraStatus(const QString& texto) override { status << texto; }
    // A new range starts again from zero, so the last position belongs to the last range set.
    void DefineFaixa(int m) override
    {
        maximo = m;
        valor = 0;
    }
    void DefinePosicao(int v) override { valor = v; }
    int Posicao() const override { return valor; }
    void MostraAmpulheta() override {}
    void RestauraCursor() override {}
};

// Holds copies only, since the progress and the list it is filled from end with the call to le.
struct Resultado {
    QStringList linhas;  // "LINHA|POSICAO|CONTEUDO|ERRO"
    QStringList mensagens;
    QStringList status;
    bool divergente = false;
    bool habilitado = false;
    int posicao = 0;  // the progress bar's last value and its maximum
    int maximo = 0;
};

using Campos = std::vector<test::ImportSeed::Campo>;

QString C(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

class LeituraUsuarioTest : public ImportTest {
protected:
    // The base comes first: it connects the library and sets company 1. The product belongs to the
    // supplier just made and carries the supplier's code A100, which a file line can refer to.
    void SetUp() override
    {
        ImportTest::SetUp();
        fornecedor = seed->fornecedor({});
        produto = seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("A100")});
    }

    // Box, product, production date, net weight (with "."), gross weight (hundredths), pieces.
    static Campos camposPadrao()
    {
        return {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")},  {C("CODIGO_PRODUTO"), C("XXXX")},
                {C("DATA_PRODUCAO"), C("DD/MM/YYYY")}, {C("PESO"), C("9999.999")},
                {C("PESO_BRUTO"), C("99999,99")},      {C("QTDE_PC_CX"), C("999")}};
    }
    qint64 layout(QChar formato = u'P', const Campos& campos = camposPadrao())
    {
        return seed->layout({.formato = formato, .campos = campos});
    }
    // Zero stands for the test's own supplier, so a real id is needed to import for another one.
    qint64 importacao(qint64 doFornecedor = 0, const QString& status = C("P"))
    {
        return seed->importacao({.fornecedor = doFornecedor ? doFornecedor : fornecedor, .status = status});
    }
    // Counts up before use, so the first box of the program is D330001 and no number comes twice.
    QString caixa() { return QStringLiteral("D%1").arg(++ultimaCaixa); }
    QString arquivo(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = folder.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Every line ends in CR LF, the last one too; an empty list therefore writes a single
        // empty line.
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        return caminho;
    }
    static db::Database& banco() { return *db::Database::find(u"Data_Base"); }

    // formato: ',' and ';' the delimited readers, 'F' the fixed-width one, 'J' the JSON one.
    Resultado le(const QString& caminho, qint64 id, qint64 idLayout, QChar formato = u';', int lote = 5000)
    {
        ProgressoTeste p;
        ListaInconsistencia lista;
        Resultado r;
        // The header takes its ids as double; the casts are explicit because braces refuse a
        // narrowing conversion.
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
        // Stands in for the screen: notes the call and sets the import's status to 'D', so a test
        // can check either the flag or the row.
        cabecalho.MarcaDivergente = [&] {
            r.divergente = true;
            seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'D' where id_importacao_produto = $1"), {id});
        };
        TelaLeitura tela{.SelecionaCaminho = {}, .HabilitaInconsistencia = [&] { r.habilitado = true; }, .ClicaInconsistencia = {}};
        // The message service collects over the whole test, so a second call to le must skip what
        // the first one left.
        const int antes = int(messages.messages().size());
        LeituraDelimitada leitor(cabecalho, lista, p, messages, tela);
        // A small batch size lets a short file cross from one batch to the next.
        leitor.TamanhoLote = lote;
        leitor.TamanhoParte = 16;  // the stored text in many pieces
        importaNoFormato(leitor, caminho, idLayout, formato);
        r.mensagens = messages.messages().mid(antes);
        r.status = p.status;
        r.posicao = p.valor;
        r.maximo = p.maximo;
        // However the reading ended, it must not leave a transaction open on the library's
        // connection.
        EXPECT_FALSE(banco().inTransaction());
        r.linhas = linhasDe(lista);
        return r;
    }
    // The reader's entry for `formato` (',', 'F', 'J', else the semicolon one).
    static void importaNoFormato(LeituraDelimitada& leitor, const QString& caminho, qint64 idLayout, QChar formato)
    {
        if (formato == u',')
            leitor.ImportaArquivoVirgula(caminho, int(idLayout));
        else if (formato == u'F')
            leitor.ImportaArquivoFixo(caminho, int(idLayout));
        else if (formato == u'J')
            leitor.ImportaArquivoJSON(caminho, int(idLayout));
        else
            leitor.ImportaArquivoPontoVirgula(caminho, int(idLayout));
    }
    // The rows of the inconsistency list, "LINHA|POSICAO|CONTEUDO|ERRO".
    static QStringList linhasDe(ListaInconsistencia& lista)
    {
        // Walks the list from its first row, moving its cursor, which is why the list is not
        // const.
        QStringList linhas;
        db::MemDataSet& q = lista.Q_Inconsistencia;
        for (q.first(); !q.eof(); q.next())
            linhas << QStringLiteral("%1|%2|%3|%4")
                          .arg(q.field(u"LINHA").asString(), q.field(u"POSICAO").asString(),
                               q.field(u"CONTEUDO").asString(), q.field(u"ERRO").asString());
        return linhas;
    }
    // A file of these bytes in the suite's folder.
    QString escreve(const QString& nome, const QByteArray& conteudo)
    {
        // The bytes go in untouched, with no line ends added and no encoding applied, unlike
        // arquivo. This suits files with NULs, other encodings or no final break.
        const QString caminho = folder.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        return caminho;
    }
    std::string status(qint64 id)
    {
        return scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = " + std::to_string(id));
    }
    std::string coluna(qint64 id, const std::string& expr)
    {
        // One value per stored item of the import, in item id order, joined by '|', with '-' for
        // null: values 1, null and 2 give "1|-|2", and no items give an empty text. The expression
        // goes into the SQL as written and may use the aliases i and a.
        return scalar("select coalesce(string_agg(coalesce((" + expr + ")::text, '-'), '|' order by i.id_importacao_produto_item), '') "
                      "from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                      "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id));
    }
    std::string arquivos(qint64 id)
    {
        return scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id));
    }

    static inline qint64 ultimaCaixa = 330000;
    qint64 fornecedor = 0;
    qint64 produto = 0;
};

