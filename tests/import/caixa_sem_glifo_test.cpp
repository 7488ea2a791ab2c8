// A key holding a code point Unicode gives no glyph (private use, unassigned, a noncharacter) is refused as a
// character nobody sees is: each font shows it its own way or not at all, so "D1" followed by one looks like "D1"
// and would be a second box beside it.
#include "LeituraUsuarioFixture.h"

namespace {

const QString kInconsistencias = C("Existem inconsistências no arquivo.\rProcessamento Cancelado !");

QString Ponto(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

}  // namespace

class CaixaSemGlifoTest : public LeituraUsuarioTest {
protected:
    QString arquivoDe(QChar formato, const QString& nome, const QString& caixa, const QString& produto = C("A100"))
    {
        if (formato == u'J')
            return escreve(nome, C("[{\"c\": \"%1\", \"p\": \"%2\", \"d\": \"01/01/2022\", \"l\": 1.5, \"b\": 150, \"q\": 3}]\n")
                                     .arg(caixa, produto)
                                     .toUtf8());
        return arquivo(nome, {caixa + u';' + produto + C(";01/01/2022;1.5;150;3")});
    }
};

TEST_F(CaixaSemGlifoTest, ABoxWithACodePointWithNoGlyphIsRefusedAndThePlainBoxStaysOneInEitherOrder)
{
    const char32_t pontos[] = {0xE000, 0xF8FF, 0x100000, 0x10FFFD, 0x0378, 0xFFFF, 0xFDD0, 0x1FFFE};
    for (const QChar formato : {QChar(u'P'), QChar(u'J')}) {
        const qint64 idLayout = layout(formato);
        const QChar leitor = formato == u'J' ? u'J' : u';';
        const QString extensao = formato == u'J' ? C(".json") : C(".TXT");
        const int registro = formato == u'J' ? 1 : 0;
        for (const char32_t ponto : pontos) {
            const QString codigo = QString::number(uint(ponto), 16).toUpper().rightJustified(4, u'0');
            SCOPED_TRACE(std::string(1, char(formato.unicode())) + " U+" + codigo.toStdString());
            const QString recusa = C("%1|NUMERO_CAI|%2<U+%3>|O campo contém um caractere que não se vê nem se digita "
                                     "(U+%3) e não pode ser comparado nem gravado. Por favor verifique o arquivo.");
            // The box with the code point first: refused, nothing stored; the plain box then stored.
            const QString primeira = caixa();
            const qint64 a = importacao();
            const Resultado ra = le(arquivoDe(formato, C("COM") + extensao, primeira + Ponto(ponto)), a, idLayout, leitor);
            EXPECT_EQ(ra.linhas, QStringList{recusa.arg(registro).arg(primeira, codigo)}) << ra.linhas.join(u'\n').toStdString();
            EXPECT_EQ(ra.mensagens, QStringList{kInconsistencias});
            EXPECT_EQ(arquivos(a), "0");
            const qint64 b = importacao();
            EXPECT_TRUE(le(arquivoDe(formato, C("SEM") + extensao, primeira), b, idLayout, leitor).mensagens.isEmpty());
            EXPECT_EQ(coluna(b, "numero_caixa"), primeira.toStdString());
            // The plain box first: the one with the code point is refused in a second pending import.
            const QString segunda = caixa();
            const qint64 c = importacao();
            EXPECT_TRUE(le(arquivoDe(formato, C("SEM") + extensao, segunda), c, idLayout, leitor).mensagens.isEmpty());
            const qint64 d = importacao();
            const Resultado rd = le(arquivoDe(formato, C("COM") + extensao, segunda + Ponto(ponto)), d, idLayout, leitor);
            EXPECT_EQ(rd.linhas, QStringList{recusa.arg(registro).arg(segunda, codigo)}) << rd.linhas.join(u'\n').toStdString();
            EXPECT_EQ(arquivos(d), "0");
            EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item where numero_caixa like '"
                             + segunda.toStdString() + "%'"),
                      "1");
        }
    }
}

TEST_F(CaixaSemGlifoTest, AProductCodeWithACodePointWithNoGlyphIsRefusedToo)
{
    const qint64 idLayout = layout(u'P');
    const qint64 id = importacao();
    const QString cx = caixa();
    const Resultado r = le(arquivoDe(u'P', C("PRODUTO.TXT"), cx, C("A100") + Ponto(0xE000)), id, idLayout);
    EXPECT_EQ(r.linhas, QStringList{C("0|CODIGO_PRO|A100<U+E000>|O campo contém um caractere que não se vê nem se digita "
                                      "(U+E000) e não pode ser comparado nem gravado. Por favor verifique o arquivo.")})
        << r.linhas.join(u'\n').toStdString();
    EXPECT_EQ(arquivos(id), "0");
}
