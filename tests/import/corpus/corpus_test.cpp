// The supplier-file corpus: tools/corpus/gera_corpus.py writes, from fixed seeds, valid and faulty files of
// every layout with a manifest of what a reading must leave behind (the rows of the inconsistency list, the
// message boxes, the import's status, the stored file and items). Each manifest runs here through the
// dispatch with the real readers, on a database of this suite; a mismatch names the case and writes what the
// reading left as actual.json beside its manifest.
#include "support/Caminhos.h"
#include "import/ImportFixture.h"

#include "import/ImportaArquivo.h"
#include "import/readers/Leitura447.h"
#include "import/engine/LeituraDelimitada.h"
#include "import/readers/LeituraEmbutida.h"
#include "import/engine/MotorLeitura.h"
#include "platform/Error.h"
#include "platform/db/Field.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <iostream>
#include <mutex>

using namespace zorla;

namespace {

// The progress as a list of the status texts it was told.
class ProgressoGravado : public ProgressoImportacao {
public:
    // Kept in call order and with repeats, because compara holds the whole list against the
    // manifest's "progresso" when the manifest has one.
    QStringList status;
    int valor = 0;
    void MostraStatus(const QString& texto) override { status << texto; }
    void DefineFaixa(int) override { valor = 0; }
    void DefinePosicao(int v) override { valor = v; }
    int Posicao() const override { return valor; }
    void MostraAmpulheta() override {}
    void RestauraCursor() override {}
};

// Used both as the generator's --out folder and as the root correLayout lists, so the two cannot
// drift apart.
QString pastaCorpus()
{
    return zorla::test::binaryDir() + QStringLiteral("/corpus");
}

// Generates the corpus once per run of this program.
QString corpus()
{
    // The result outlives the call: when the generator fails, each later test of the run gets the
    // same error text instead of starting the generator again.
    static std::once_flag feito;
    static QString erro;
    std::call_once(feito, [] {
        QProcess p;
        p.start(QStringLiteral("python3"), {zorla::test::sourceDir() + QStringLiteral("/tools/corpus/gera_corpus.py"),
                                            QStringLiteral("--out"), pastaCorpus()});
        // Waits up to 300000 ms, five minutes. If python3 cannot be started, waitForFinished gives
        // false at once and both outputs are empty, so the error is just its heading; that is
        // still non-empty, which is what the caller tests.
        if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            erro = QStringLiteral("the generator failed:\n") + QString::fromUtf8(p.readAllStandardError())
                + QString::fromUtf8(p.readAllStandardOutput());
    });
    return erro;
}

// An unopenable file, invalid JSON and a root that is not an object all come back as an empty
// object, so the caller needs a single isEmpty check.
QJsonObject leJson(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// One value of a stored item against the manifest's: numbers by value, {"umDe": [...]} any of them.
bool mesmoValor(const QJsonValue& esperado, const QJsonValue& real)
{
    if (esperado.isObject() && esperado.toObject().contains(u"umDe")) {
        // Each alternative goes through mesmoValor again, so it gets the same number tolerance and
        // null handling as a plain value.
        for (const QJsonValue& v : esperado.toObject().value(u"umDe").toArray())
            if (mesmoValor(v, real))
                return true;
        return false;
    }
    // A key the stored item lacks reads as undefined and counts as null here.
    if (esperado.isNull())
        return real.isNull() || real.isUndefined();
    // The stored side may be a number or a string holding one, so "12.50" matches 12.5. The
    // tolerance is relative above 1 and absolute below it: for an expected 2000000 it is 0.002,
    // for 0.5 it is 1e-9. Text that does not parse as a number leaves ok false and is a mismatch.
    if (esperado.isDouble()) {
        bool ok = real.isDouble();
        const double r = ok ? real.toDouble() : real.toString().toDouble(&ok);
        return ok && std::abs(r - esperado.toDouble()) <= 1e-9 * std::max(1.0, std::abs(esperado.toDouble()));
    }
    return esperado == real;
}

// The message boxes against the manifest's: a text as it stands, {"padrao": ...} a regular expression the
// whole text must match (a text that carries the database server's own message).
bool mesmasMensagens(const QJsonArray& esperadas, const QJsonArray& reais)
{
    // Equal sizes are settled first, so the index below is valid in both arrays and a surplus
    // message cannot pass unnoticed.
    if (esperadas.size() != reais.size())
        return false;
    for (qsizetype i = 0; i < esperadas.size(); ++i) {
        const QJsonValue e = esperadas[i];
        if (e.isObject()) {
            // The dot also matches line breaks, so one pattern can span a message of several
            // lines.
            const QRegularExpression padrao(
                QRegularExpression::anchoredPattern(e.toObject().value(u"padrao").toString()),
                QRegularExpression::DotMatchesEverythingOption);
            // A malformed pattern counts as a mismatch, so a mistake in the manifest shows up as a
            // failed case.
            if (!padrao.isValid() || !padrao.match(reais[i].toString()).hasMatch())
                return false;
        } else if (e != reais[i]) {
            return false;
        }
    }
    return true;
}

// Renders a value for a failure line. Carriage returns are spelled out because they would be
// invisible in the output. Other values are wrapped in an array, since a JSON document cannot hold
// a bare one, and the brackets are then cut off: [12.5] becomes 12.5.
QString texto(const QJsonValue& v)
{
    if (v.isString())
        return QStringLiteral("\"%1\"").arg(v.toString().replace(u'\r', QStringLiteral("\\r")));
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

}  // namespace

// Each test calls correLayout with a folder name; for every case in it, le runs the reading and
// returns its outcome as JSON, and compara lists where that departs from the manifest's
// "esperado". The outcome's keys must therefore be spelled alike in le, compara and the manifests.
class CorpusTest : public ImportTest {
protected:
    static db::Database& banco() { return *db::Database::find(u"Data_Base"); }

    // Reads the case's file through the dispatch and gathers what the reading left.
    QJsonObject le(const QJsonObject& m, const QString& pasta)
    {
        // The case's own preparation runs outside the try block below, so an exception here ends
        // the test and is not recorded as the reading's "erro".
        for (const QJsonValue& s : m.value(u"sql").toArray())
            seed->exec(s.toString());
        const qint64 id = m.value(u"importacao").toInteger();
        const double fornecedor = m.value(u"fornecedor").toDouble();
        const int idLayout = m.value(u"idLayout").toInt();
        const QString caminho = pasta + u'/' + m.value(u"arquivo").toString();

        ProgressoGravado progresso;
        ListaInconsistencia lista;
        bool habilitado = false;
        const QJsonObject contexto = m.value(u"contexto").toObject();
        CabecalhoLeitura cabecalho{.fornecedor = fornecedor, .idImportacao = double(id), .idLayout = double(idLayout),
                                   .documento = contexto.value(u"documento").toDouble(),
                                   .serie = contexto.value(u"serie").toDouble()};
        // Sets the very row whose status is read back after the reading, so a divergence becomes
        // visible to the manifest as status D.
        cabecalho.MarcaDivergente = [&] {
            seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'D' where id_importacao_produto = $1"), {id});
        };
        // The path comes from the manifest, so no file choice is supplied. The one callback given
        // records that the report was enabled, which ends up under "relatorio".
        const TelaLeitura tela{.SelecionaCaminho = {}, .HabilitaInconsistencia = [&] { habilitado = true; },
                               .ClicaInconsistencia = {}};
        ImportaArquivoLayout leitores;
        // The built-in layouts on the engine; the 218 layout takes series and document from the context.
        const auto embutido = [&](MotorLeitura::FabricaLayout fabrica) {
            // fabrica is copied because it is a parameter of embutido and is gone when the
            // dispatch calls this lambda. The rest is held by reference to locals of le, so the
            // readers must not outlive this call. Each reading gets a new engine.
            return [&, fabrica](const QString& c, int) {
                MotorLeitura motor(cabecalho, lista, progresso, messages, tela);
                motor.Le(c, fabrica);
            };
        };
        leitores.registraLeitor(TipoLayout::Arquivo447, embutido([](const QStringList& l) {
                                    return std::make_unique<Leitura447>(l);
                                }));
        leitores.registraLeitor(TipoLayout::CSV, embutido([](const QStringList& l) {
                                    return std::make_unique<LeituraCSV>(l);
                                }));
        // Both values are copied out of the header at registration; a manifest without a
        // "contexto" gives 0 for each.
        leitores.registraLeitor(TipoLayout::Arquivo218, embutido([serie = cabecalho.serie, documento = cabecalho.documento](
                                                                     const QStringList& l) {
                                    return std::make_unique<Leitura218>(l, serie, documento);
                                }));
        leitores.registraLeitor(TipoLayout::Arquivo251, embutido([](const QStringList& l) {
                                    return std::make_unique<Leitura251>(l);
                                }));
        // The user layouts share one class and differ only in the method called, so the method is
        // passed as a member pointer. Unlike the built-in readers, these also receive the layout
        // number.
        const auto usuario = [&](void (LeituraDelimitada::*leitura)(const QString&, int)) {
            return [&, leitura](const QString& c, int layout) {
                LeituraDelimitada leitor(cabecalho, lista, progresso, messages, tela);
                (leitor.*leitura)(c, layout);
            };
        };
        leitores.registraLeitor(TipoLayout::PontoVirgula, usuario(&LeituraDelimitada::ImportaArquivoPontoVirgula));
        leitores.registraLeitor(TipoLayout::Virgula, usuario(&LeituraDelimitada::ImportaArquivoVirgula));
        leitores.registraLeitor(TipoLayout::Fixo, usuario(&LeituraDelimitada::ImportaArquivoFixo));
        leitores.registraLeitor(TipoLayout::JSON, usuario(&LeituraDelimitada::ImportaArquivoJSON));

        QJsonObject real;
        // The message list grows over all cases of a test, so only what comes after this mark
        // belongs to the case: with 5 messages before and 7 after, mid(5) yields the last 2.
        const int antes = int(messages.messages().size());
        try {
            leitores.ImportaArquivo(1, fornecedor, caminho, idLayout);
        } catch (const Error& e) {
            // The key exists only when an Error was thrown. compara then sees undefined on both
            // sides for a clean case, and an unexpected exception shows as a difference.
            real.insert(u"erro", e.message());
        }
        // Checked after a thrown Error as well, and without stopping, so the outcome is still
        // gathered and compared.
        EXPECT_FALSE(banco().inTransaction()) << "the reading leaves no transaction open";

        QJsonArray linhas;
        db::MemDataSet& q = lista.Q_Inconsistencia;
        // The manifest's rows must follow this column order, with LINHA as a number and the other
        // three as strings, because the arrays are compared exactly.
        for (q.first(); !q.eof(); q.next())
            linhas.append(QJsonArray{q.field(u"LINHA").asInteger(), q.field(u"POSICAO").asString(),
                                     q.field(u"CONTEUDO").asString(), q.field(u"ERRO").asString()});
        real.insert(u"inconsistencias", linhas);
        real.insert(u"mensagens", QJsonArray::fromStringList(messages.messages().mid(antes)));
        const std::string chave = std::to_string(id);
        const auto valor = [](const std::string& sql) { return seed->exec(QString::fromStdString(sql)).toString(); };
        real.insert(u"status", valor("select status from zorla_ven.importacao_produto where id_importacao_produto = " + chave));
        real.insert(u"relatorio", habilitado);
        // Ordering by the JSON text makes the choice repeatable should an import have more than
        // one file row.
        const QString arquivo = valor(
            "select json_build_object('nome', nome_arquivo, 'texto', arquivo, 'layout', id_layout_arquivo_exp_rec)::text "
            "from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + chave + " order by 1 limit 1");
        // No stored file is written as an explicit null. The manifest has to say null too, since a
        // missing key reads as undefined and does not equal it.
        real.insert(u"arquivo", arquivo.isEmpty() ? QJsonValue() : QJsonDocument::fromJson(arquivo.toUtf8()).object());
        // json_agg over no rows gives null, so coalesce turns it into an empty array. Sorting by
        // item id fixes the positions by which compara pairs expected and stored items.
        const QString itens = valor(
            "select coalesce(json_agg(to_jsonb(i) order by i.id_importacao_produto_item), '[]')::text "
            "from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
            "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + chave);
        real.insert(u"itens", QJsonDocument::fromJson(itens.toUtf8()).array());
        real.insert(u"progresso", QJsonArray::fromStringList(progresso.status));
        return real;
    }

    // The differences between the manifest's outcome and the reading's, one line each.
    static QStringList compara(const QJsonObject& esperado, const QJsonObject& real)
    {
        QStringList d;
        for (const char16_t* chave : {u"inconsistencias", u"mensagens", u"status", u"relatorio", u"arquivo", u"progresso"}) {
            // Only "progresso" may be left out without effect. A missing "mensagens" reads as an
            // empty list and so demands that no message was shown, while a missing "status" is a
            // difference.
            if (!esperado.contains(chave) && QStringView(chave) == u"progresso")
                continue;
            const bool igual = QStringView(chave) == u"mensagens"
                ? mesmasMensagens(esperado.value(chave).toArray(), real.value(chave).toArray())
                : esperado.value(chave) == real.value(chave);
            if (!igual)
                d << QStringLiteral("%1: expected %2\n      actual %3")
                         .arg(QStringView(chave), texto(esperado.value(chave)), texto(real.value(chave)));
        }
        if (esperado.value(u"erro") != real.value(u"erro"))
            d << QStringLiteral("erro: expected %1, actual %2").arg(texto(esperado.value(u"erro")), texto(real.value(u"erro")));
        const QJsonArray e = esperado.value(u"itens").toArray();
        const QJsonArray r = real.value(u"itens").toArray();
        if (e.size() != r.size())
            d << QStringLiteral("items: expected %1, stored %2").arg(e.size()).arg(r.size());
        // A differing count does not end the comparison: with 3 expected and 2 stored, the count
        // is reported and items 1 and 2 are still compared.
        for (qsizetype i = 0; i < std::min(e.size(), r.size()); ++i) {
            const QJsonObject ei = e[i].toObject();
            const QJsonObject ri = r[i].toObject();
            // Only columns the manifest names are checked, so generated ids and other extra
            // columns do no harm.
            for (auto it = ei.begin(); it != ei.end(); ++it) {
                // PostgreSQL folds unquoted column names to lower case, so the manifest may write
                // them in any case.
                const QJsonValue v = ri.value(it.key().toLower());
                if (!mesmoValor(it.value(), v))
                    d << QStringLiteral("item %1 %2: expected %3, stored %4").arg(i + 1).arg(it.key(), texto(it.value()), texto(v));
            }
        }
        return d;
    }

    // Returns void because the ASSERT macros leave the function with a plain return.
    void correLayout(const QString& layout)
    {
        const QString erro = corpus();
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        QDir dir(pastaCorpus() + u'/' + layout);
        const QStringList casos = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Without this, an empty or misspelt folder would pass with nothing read.
        ASSERT_FALSE(casos.isEmpty()) << "no case of layout " << layout.toStdString();
        int corridos = 0;
        for (const QString& nome : casos) {
            const QString pasta = dir.filePath(nome);
            const QJsonObject m = leJson(pasta + QStringLiteral("/manifest.json"));
            ASSERT_FALSE(m.isEmpty()) << "unreadable manifest of " << nome.toStdString();
            ++corridos;
            const QJsonObject real = le(m, pasta);
            const QStringList diferencas = compara(m.value(u"esperado").toObject(), real);
            const QString atual = pasta + QStringLiteral("/actual.json");
            if (diferencas.isEmpty()) {
                // Clears an outcome left by an earlier failure, so an actual.json in a case's
                // folder means its latest run differed.
                QFile::remove(atual);
                continue;
            }
            QFile f(atual);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(QJsonDocument(real).toJson());
            // Does not stop the loop, so one run reports every differing case of the layout; an
            // unreadable manifest, by contrast, ends it.
            ADD_FAILURE() << m.value(u"caso").toString().toStdString() << " (" << m.value(u"descricao").toString().toStdString()
                          << "), the outcome written to " << atual.toStdString() << ":\n  "
                          << diferencas.join(QStringLiteral("\n  ")).toStdString();
        }
        std::cout << layout.toStdString() << ": " << corridos << " cases read\n";
    }
};

// The argument only picks the folder of cases. Which reader runs is decided by the dispatch from
// the idLayout in each manifest.
TEST_F(CorpusTest, Layout447)
{
    correLayout(QStringLiteral("447"));
}

TEST_F(CorpusTest, Layout218)
{
    correLayout(QStringLiteral("218"));
}

TEST_F(CorpusTest, Layout251)
{
    correLayout(QStringLiteral("251"));
}

TEST_F(CorpusTest, LayoutSemicolonBuiltIn)
{
    correLayout(QStringLiteral("CSV"));
}

TEST_F(CorpusTest, UserLayoutComma)
{
    correLayout(QStringLiteral("T"));
}

TEST_F(CorpusTest, UserLayoutSemicolon)
{
    correLayout(QStringLiteral("P"));
}

// le registers no reader specific to this folder, so its manifests' idLayout must lead the
// dispatch to one of the eight types registered there.
TEST_F(CorpusTest, UserLayoutSpreadsheetText)
{
    correLayout(QStringLiteral("E"));
}

TEST_F(CorpusTest, UserLayoutFixedWidth)
{
    correLayout(QStringLiteral("F"));
}

TEST_F(CorpusTest, UserLayoutJson)
{
    correLayout(QStringLiteral("J"));
}
