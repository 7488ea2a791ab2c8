// A box number under a number mask is the number it names, looked up and claimed as it is stored: the same box
// written two ways on two lines is refused as a repetition, and in a second pending import as a box already
// imported. A number past its mask by its decimals is past it as well as one past it by its whole digits.
#include "LeituraUsuarioFixture.h"

namespace {

const QString kInconsistencias = C("Existem inconsistências no arquivo.\rProcessamento Cancelado !");

}  // namespace

class CaixaMascaraNumeroTest : public LeituraUsuarioTest {
protected:
    void SetUp() override
    {
        LeituraUsuarioTest::SetUp();
        // One box a test: every earlier import of the supplier out of the way.
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where status <> 'C'"), {});
    }
    // The file of `valores`, each a box of product A100 weighing 1 kg, in the layout's format.
    QString arquivoDe(QChar formato, const QString& nome, const QStringList& valores)
    {
        if (formato == u'J') {
            QStringList objetos;
            for (const QString& v : valores)
                objetos << C("{\"NUMERO_CAIXA\": %1, \"CODIGO_PRODUTO\": \"A100\", \"PESO\": 1}").arg(v);
            return escreve(nome, (C("[\n") + objetos.join(C(",\n")) + C("\n]\n")).toUtf8());
        }
        QStringList linhas;
        for (const QString& v : valores)
            linhas << v + C(";A100;1");
        return arquivo(nome, linhas);
    }
};

TEST_F(CaixaMascaraNumeroTest, ABoxUnderANumberMaskIsOneBoxHoweverTheFileWritesIt)
{
    const struct {
        const char* mascara;
        QChar formato;
        const char* uma;    // the box as the first line writes it
        const char* outra;  // the same number written another way
        const char* gravada;
    } casos[] = {
        {"99999999,99", u'P', "150", "1,5e2", "1.5"},  // hundredths: 150 is 1.50
        {"99999999,99", u'P', "150", "0150", "1.5"},
        {"99999999.99", u'P', "150", "1.5e2", "150"},
        {"99999999.99", u'P', "150", "150e0", "150"},
        {"99999999,99", u'J', "150", "1.5e2", "1.5"},
        {"99999999.99", u'J', "150", "\"1.5e2\"", "150"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.mascara) + " " + char(c.formato.unicode()) + " " + c.uma + " " + c.outra);
        seed->exec(C("update zorla_ven.importacao_produto set status = 'C' where status <> 'C'"), {});
        const qint64 idLayout = layout(c.formato == u'J' ? u'J' : u'P', {{C("NUMERO_CAIXA"), C(c.mascara)},
                                                                         {C("CODIGO_PRODUTO"), C("XXXX")},
                                                                         {C("PESO"), C("9999.999")}});
        const QChar leitor = c.formato == u'J' ? u'J' : u';';
        const QString extensao = c.formato == u'J' ? C(".json") : C(".TXT");
        const QString registro = c.formato == u'J' ? C("objetos") : C("linhas");
        const QString posicao = C("Número Cai");
        // Two lines of one file.
        const qint64 umaSo = importacao();
        const Resultado r = le(arquivoDe(c.formato, C("DUAS") + extensao, {C(c.uma), C(c.outra)}), umaSo, idLayout, leitor);
        const int primeira = c.formato == u'J' ? 1 : 0;
        EXPECT_EQ(r.linhas, QStringList{C("%1|%2|%3|A Caixa número (%3) está repetida no arquivo (%4 %5 e %1)")
                                            .arg(primeira + 1)
                                            .arg(posicao, C(c.gravada), registro)
                                            .arg(primeira)})
            << r.linhas.join(u'\n').toStdString();
        EXPECT_EQ(r.mensagens, QStringList{kInconsistencias});
        EXPECT_EQ(arquivos(umaSo), "0");
        // Two pending imports, one line each: the second finds the first's box.
        const qint64 primeiraImportacao = importacao();
        const Resultado a = le(arquivoDe(c.formato, C("PRIMEIRO") + extensao, {C(c.uma)}), primeiraImportacao, idLayout, leitor);
        EXPECT_TRUE(a.mensagens.isEmpty()) << a.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(coluna(primeiraImportacao, "numero_caixa"), c.gravada);
        const qint64 segunda = importacao();
        const Resultado b = le(arquivoDe(c.formato, C("SEGUNDO") + extensao, {C(c.outra)}), segunda, idLayout, leitor);
        EXPECT_EQ(b.linhas, QStringList{C("%1|%2|%3|A Caixa número (%3) já foi importada no arquivo (PRIMEIRO%4)")
                                            .arg(primeira)
                                            .arg(posicao, C(c.gravada), extensao)})
            << b.linhas.join(u'\n').toStdString();
        EXPECT_EQ(arquivos(segunda), "0");
        EXPECT_EQ(coluna(segunda, "numero_caixa"), "");
    }
}

TEST_F(CaixaMascaraNumeroTest, ANumberPastItsMaskByItsDecimalsIsRefused)
{
    // Net weight under 9999.99 (a point), gross weight in hundredths under 99999,99, pieces under 999.
    const Campos campos = {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")},
                           {C("PESO"), C("9999.99")},         {C("PESO_BRUTO"), C("99999,99")},
                           {C("QTDE_PC_CX"), C("999")}};
    const struct {
        const char* peso;
        const char* bruto;
        const char* pecas;
        const char* recusado;  // the field refused, empty when the line is stored
    } casos[] = {
        {"9999.99", "9999999", "999", ""},
        {"9999.990", "9999999,0", "999.0", ""},
        {"-9999.99", "-9999999", "-999", ""},
        {"1.23456", "1,23456", "2.5", ""},  // more decimals than the mask, within its range: as written
        {"9999.991", "1", "1", "PESO"},
        {"-9999.9901", "1", "1", "PESO"},
        {"999999e-2", "1", "1", ""},
        {"9999991e-3", "1", "1", "PESO"},
        {"1", "9999999,1", "1", "PESO_BRUTO"},
        {"1", "999999999e-2", "1", "PESO_BRUTO"},
        {"1", "1", "999.5", "QTDE_PC_CX"},
        {"1", "1", "999.0001", "QTDE_PC_CX"},
    };
    for (const QChar formato : {QChar(u'P'), QChar(u'J')}) {
        const qint64 idLayout = layout(formato, campos);
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(1, char(formato.unicode())) + " " + c.peso + " " + c.bruto + " " + c.pecas);
            const QString cx = caixa();
            const qint64 id = importacao();
            const QString caminho =
                formato == u'J'
                    ? escreve(C("pesos.json"), C("[{\"a\": \"%1\", \"b\": \"A100\", \"c\": \"%2\", \"d\": \"%3\", \"e\": \"%4\"}]")
                                                   .arg(cx, C(c.peso), C(c.bruto), C(c.pecas))
                                                   .toUtf8())
                    : arquivo(C("pesos.TXT"), {C("%1;A100;%2;%3;%4").arg(cx, C(c.peso), C(c.bruto), C(c.pecas))});
            const Resultado r = le(caminho, id, idLayout, formato == u'J' ? u'J' : u';');
            if (*c.recusado == 0) {
                EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
                EXPECT_EQ(arquivos(id), "1");
                continue;
            }
            const QString campo = C(c.recusado);
            const QString mascara = campo == u"PESO" ? C("9999.99") : campo == u"PESO_BRUTO" ? C("99999,99") : C("999");
            const QString valor = campo == u"PESO" ? C(c.peso) : campo == u"PESO_BRUTO" ? C(c.bruto) : C(c.pecas);
            EXPECT_EQ(r.linhas, QStringList{C("%1|%2|%3|O valor do campo %2 passa do maior número que a sua máscara (%4) "
                                              "comporta.")
                                                .arg(formato == u'J' ? 1 : 0)
                                                .arg(campo, valor, mascara)})
                << r.linhas.join(u'\n').toStdString();
            EXPECT_EQ(r.mensagens, QStringList{kInconsistencias});
            EXPECT_EQ(arquivos(id), "0");
            EXPECT_EQ(coluna(id, "numero_caixa"), "");
        }
    }
}
